/*
 * Cleans names from outside for use in paths: SafeFileName turns unsafe characters into spaces,
 * and IsSinglePathComponent rejects names that still cannot be one component.
 */
#include "platform/SafeFileName.h"

QString SafeFileName(const QString& text)
{
    static const QString kUnsafe = QStringLiteral(":/\\*?\"<>|");
    QString result = text;
    for (QChar& c : result) {
        if (kUnsafe.contains(c)) {
            c = QLatin1Char(' ');
        }
    }
    return result;
}

bool IsSinglePathComponent(const QString& name)
{
    // The length counts UTF-8 bytes, so 100 three-byte characters make 300 bytes and fail.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.toUtf8().size() > 255) {
        return false;
    }
    for (const QChar c : name) {
        const char16_t unit = c.unicode();
        if (unit < 0x20 || unit == 0x7F || unit == u'/' || unit == u'\\' || unit == u':') {
            return false;
        }
    }
    return true;
}
