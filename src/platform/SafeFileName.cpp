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
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}
