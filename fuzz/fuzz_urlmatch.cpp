// Fuzz target: the wildcard matcher against a plain dynamic-programming
// matcher, and the URL filter list's index against trying every pattern.
// The input is patterns, one per line, then a NUL byte, then the text.

#include "filter/urlfilter/UrlFilterList.h"
#include "filter/urlfilter/WildcardMatch.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_urlmatch: %s\n", what);
        std::abort();
    }
}

// The textbook matcher, with "*" added at both ends.
bool ReferenceMatches(const QString& pattern, const QString& text, QChar single)
{
    // The stars at both ends make the reference ask whether the pattern matches somewhere inside
    // the text, not whether it matches the whole text.
    const QString full = QLatin1Char('*') + pattern + QLatin1Char('*');
    const qsizetype n = text.size();
    // row[j] is 1 when the pattern characters read so far can match exactly the first j text
    // characters. row[0] = 1 is the empty pattern matching the empty prefix.
    std::vector<char> row(size_t(n + 1), 0);
    row[0] = 1;
    for (const QChar p : full) {
        std::vector<char> next(size_t(n + 1), 0);
        if (p == QLatin1Char('*')) {
            char any = 0;
            // A star extends any earlier match, so next[j] is a running OR of row[0..j]. For
            // example, a row of 1,0,0 becomes 1,1,1.
            for (qsizetype j = 0; j <= n; ++j) {
                any = char(any | row[size_t(j)]);
                next[size_t(j)] = any;
            }
        } else {
            // A literal or the single-character wildcard consumes one text character, so next[0]
            // stays 0 and next[j] depends on row[j-1].
            for (qsizetype j = 1; j <= n; ++j) {
                next[size_t(j)] = char(row[size_t(j - 1)] && (p == text[j - 1] || p == single));
            }
        }
        row = std::move(next);
    }
    return row[size_t(n)] != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Without a NUL, the whole input is patterns and the text is empty.
    const qsizetype split = bytes.indexOf('\0');
    const QString patternText = QString::fromLatin1(split < 0 ? bytes : bytes.left(split));
    const QString text = split < 0 ? QString() : QString::fromLatin1(bytes.mid(split + 1));
    if (patternText.size() > 4096 || text.size() > 4096) {
        return 0;
    }
    const QStringList patterns = patternText.split(QLatin1Char('\n'));
    for (const QString& pattern : patterns) {
        // Pairs whose table would exceed 200000 cells are skipped here, but the index check below
        // still sees every pattern.
        if (pattern.size() * text.size() > 200000) {
            continue;
        }
        // Each pattern is tried with '@' and then with '?' as the single wildcard, so the other
        // character is also checked as a literal.
        for (const QChar single : {QChar(u'@'), QChar(u'?')}) {
            Check(WildcardMatches(pattern, text, single) == ReferenceMatches(pattern, text, single),
                  "the matcher and the reference disagree");
        }
    }
    const CUrlFilterList list(patterns);
    Check(list.FirstMatch(text) == list.FirstMatchByScan(text),
          "the index and the plain scan disagree");
    return 0;
}
