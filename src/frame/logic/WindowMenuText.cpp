/*
 * Turns a document title into literal Window menu text by shortening it and neutralising "&" and
 * tab characters.
 */
#include "frame/logic/WindowMenuText.h"

QString WindowMenuText(const QString& title)
{
    QString text = title.size() > 60 ? title.left(57) + QStringLiteral("...") : title;
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}
