#include "platform/JsString.h"

namespace {

void AppendUnicodeEscape(QString& out, char16_t unit)
{
    static const char hex[] = "0123456789abcdef";
    out += QLatin1String("\\u");
    out += QLatin1Char(hex[(unit >> 12) & 0xF]);
    out += QLatin1Char(hex[(unit >> 8) & 0xF]);
    out += QLatin1Char(hex[(unit >> 4) & 0xF]);
    out += QLatin1Char(hex[unit & 0xF]);
}

}  // namespace

QString JsStringLiteral(const QString& text)
{
    QString out;
    // An estimate of room for escapes and the two quotes; the string grows past it when needed.
    out.reserve(text.size() + text.size() / 8 + 2);
    out += QLatin1Char('"');
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = text.at(i).unicode();
        switch (unit) {
            case u'\\':
                out += QLatin1String("\\\\");
                continue;
            case u'"':
                out += QLatin1String("\\\"");
                continue;
            case u'\'':
                out += QLatin1String("\\'");
                continue;
            case u'\n':
                out += QLatin1String("\\n");
                continue;
            case u'\r':
                out += QLatin1String("\\r");
                continue;
            case u'\t':
                out += QLatin1String("\\t");
                continue;
            case u'<':
            case u'>':
            case 0x2028:
            case 0x2029:
            case 0x7F:
                AppendUnicodeEscape(out, unit);
                continue;
            default:
                break;
        }
        if (unit < 0x20) {
            AppendUnicodeEscape(out, unit);
        } else if (QChar::isHighSurrogate(unit)) {
            // A valid pair is copied whole; a lone surrogate is escaped, so the literal still
            // evaluates to the same units.
            if (i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                out += QChar(unit);
                out += text.at(++i);
            } else {
                AppendUnicodeEscape(out, unit);
            }
        } else if (QChar::isLowSurrogate(unit)) {
            AppendUnicodeEscape(out, unit);
        } else {
            out += QChar(unit);
        }
    }
    out += QLatin1Char('"');
    return out;
}
