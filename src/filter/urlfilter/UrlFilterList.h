#pragma once

// One list of URL filter patterns (the black list or the white list): the
// patterns in file order, the file they belong to, and an index compiled from
// them. A list is immutable once built; a change builds a new one that
// replaces it whole, so a request being decided never sees half an edit.
//
// The index narrows an address to a few candidate patterns in one scan over
// it. Each pattern is keyed on one rare plain run of 8 characters (4, 3 or 2
// when it has no longer run; "*" and "@" split runs), in a table of that
// width behind a bitmap that rejects most positions of the address with one
// bit test. Candidates are checked in list order, so the first match found is
// the first in the list. Patterns without a run of two are checked directly.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class CUrlPatternIndex;

class CUrlFilterList
{
public:
    // The wildcard that matches one character in URL filter patterns.
    static constexpr char16_t kSingle = u'@';

    CUrlFilterList();
    // `patterns` as they are (lower-cased by the caller); the index is built here.
    explicit CUrlFilterList(QStringList patterns, QString path = QString());
    ~CUrlFilterList();
    CUrlFilterList(const CUrlFilterList&);
    CUrlFilterList& operator=(const CUrlFilterList&);

    const QStringList& Patterns() const { return m_patterns; }
    const QString& Path() const { return m_path; }
    bool IsEmpty() const { return m_patterns.isEmpty(); }

    // The 1-based number of the first pattern that matches `url` (lower-case,
    // encoded form), or 0.
    int FirstMatch(QStringView url) const;
    // The same by trying every pattern in turn (the reference for the index).
    int FirstMatchByScan(QStringView url) const;
    // Memory the compiled index takes, in bytes (patterns not counted).
    qsizetype IndexBytes() const;

private:
    QStringList m_patterns;
    QString m_path;
    std::shared_ptr<const CUrlPatternIndex> m_index;
};

// The 1-based number of the first pattern of `list` matching `url`, or 0.
int MatchesUrlList(const CUrlFilterList& list, QStringView url);

// A pattern in the form the address is matched in: every character outside
// ASCII becomes the percent-encoding of its UTF-8 bytes in lower-case hex
// ("café" -> "caf%c3%a9"), as it appears in an encoded address.
QString UrlPatternForMatching(const QString& pattern);
