#pragma once

#include <QString>

// The one escaper for text inserted into generated page script. Returns a
// double-quoted JavaScript string literal that evaluates to exactly `text`
// (UTF-16 code unit for code unit). Backslash, both quotes, CR, LF, U+2028,
// U+2029, "<" (so "</script>" and "<!--" cannot end a script block), NUL and
// other control characters and lone surrogates are escaped.
QString JsStringLiteral(const QString& text);
