/*
 * Reads a file through ReadDecodedFile and reports success only when the caller passes ok.
 */
#include "app/TextFile.h"

#include "platform/TextCodec.h"

QString ReadTextFile(const QString& path, const QString& codePage, bool* ok)
{
    QString text;
    const bool read = ReadDecodedFile(path, &text, codePage);
    if (ok) {
        *ok = read;
    }
    return text;
}
