/*
 * Percent-escapes each UTF-16 unit that is not a letter, digit or "_". Only the unit's low byte is
 * kept.
 */
#include "app/UrlEscape.h"

QString EscapeUrlText(const QString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size() * 3);
    for (const QChar ch : text) {
        if (ch.isLetter() || ch.isDigit() || ch == QLatin1Char('_')) {
            out += ch;
        } else {
            // The high byte is dropped: a space (0x20) and "†" (U+2020) both give "%20".
            const unsigned low = ch.unicode() & 0xFF;
            out += QLatin1Char('%');
            out += QLatin1Char(hex[low >> 4]);
            out += QLatin1Char(hex[low & 0xF]);
        }
    }
    return out;
}
