#pragma once

// The wildcard matcher shared by the URL filter and the history search: "*"
// matches any run of characters (none included), one configurable character
// (`single`, "@" in the URL filter, "?" in the history search) matches any
// one character, and every other character matches itself. A pattern matches
// when it matches any part of the text, as if it began and ended with "*".
//
// The pattern is a row of pieces between stars that must occur in the text in
// order, without overlapping. Each piece is found at its leftmost place after
// the previous one (greedy, which is exact because every piece has a fixed
// length), with a linear search: Knuth-Morris-Pratt for plain pieces and
// bit-parallel shift-and for pieces holding the single-character wildcard.
// The cost is linear in the text's length for any pattern, never
// backtracking. Case matters: callers lower-case both sides.

#include <QChar>
#include <QStringView>

// `single` may be a null QChar: then only "*" is special.
bool WildcardMatches(QStringView pattern, QStringView text, QChar single);

// The least length a text needs to match `pattern` (its characters other
// than "*").
qsizetype WildcardMinLength(QStringView pattern);
