/*
 * Converts form data between lists of pairs and the "&"/"=" text that pages hand back, and turns
 * pairs into FillFormField script lines. Encoding and decoding undo each other for the characters
 * EncodeFormPart escapes. For example, a literal "+" goes out as "%2B" and comes back as "+",
 * while a space goes out raw and is also read back as a space.
 */
#include "forms/FormText.h"

#include "platform/JsString.h"

namespace {

// Gives the value 0 to 15 of one hexadecimal digit in either case, or -1; callers test for -1 so
// that a malformed escape stays as text.
int HexDigit(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
        return c.unicode() - '0';
    }
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) {
        return c.unicode() - 'a' + 10;
    }
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) {
        return c.unicode() - 'A' + 10;
    }
    return -1;
}

// Escapes only the characters that would split a field or change how it decodes. arg with width 2
// and base 16, followed by toUpper, turns "&" (0x26) into "%26" and "=" into "%3D".
QString EncodeFormPart(const QString& text)
{
    QString encoded;
    encoded.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
            case '%':
            case '&':
            case '=':
            case '+':
            case '\r':
            case '\n':
                encoded +=
                    QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
                break;
            default:
                encoded += c;
        }
    }
    return encoded;
}

}  // namespace

QString UrlDecodeForm(const QString& text)
{
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('+')) {
            decoded += QLatin1Char(' ');
        } else if (c == QLatin1Char('%') && i + 2 < text.size() && HexDigit(text.at(i + 1)) >= 0 &&
                   HexDigit(text.at(i + 2)) >= 0) {
            // Each escape becomes one character whose code is the byte value, so "%c3%a9" yields
            // two characters.
            decoded += QChar(HexDigit(text.at(i + 1)) * 16 + HexDigit(text.at(i + 2)));
            i += 2;
        } else {
            decoded += c;
        }
    }
    return decoded;
}

QList<CFormPair> ParseFormDataText(const QString& text)
{
    QList<CFormPair> pairs;
    // "a=1&&b=2" gives two fields. "a=b=c" gives the name "a" and the value "b=c", and "=x" still
    // gives a pair, with an empty name.
    const QStringList fields = text.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString& field : fields) {
        const qsizetype equals = field.indexOf(QLatin1Char('='));
        if (equals < 0) {
            continue;
        }
        pairs.append({UrlDecodeForm(field.left(equals)), UrlDecodeForm(field.mid(equals + 1))});
    }
    return pairs;
}

QString EncodeFormDataText(const QList<CFormPair>& pairs)
{
    QStringList fields;
    for (const CFormPair& pair : pairs) {
        // Names and values are escaped alike; an empty list joins to an empty text.
        fields.append(EncodeFormPart(pair.first) + QLatin1Char('=') + EncodeFormPart(pair.second));
    }
    return fields.join(QLatin1Char('&'));
}

QString FillFormFieldLines(const QList<CFormPair>& pairs)
{
    QString lines;
    for (const CFormPair& pair : pairs) {
        lines += QStringLiteral("FillFormField(document,0,") + JsStringLiteral(pair.first) +
                 QLatin1Char(',') + JsStringLiteral(pair.second) + QStringLiteral(");\n");
    }
    return lines;
}
