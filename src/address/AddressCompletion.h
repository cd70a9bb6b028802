#pragma once

// Completion of typed addresses: the entries, each once, whose text starts
// with what was typed without regard to case, also past a leading "scheme://"
// and "www." ("exa" finds "http://www.example.com/"; the keys of
// UrlMatchKeys, as the history's index has them). Built once per list; one
// keystroke is a binary search in the sorted keys.

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class CUrlHistory;

class CAddressCompletionIndex
{
public:
    void SetEntries(const QStringList& typed, const QStringList& history);
    // At most `maxCount` candidates for `text`, in entry order; none for empty
    // text.
    QStringList Candidates(const QString& text, int maxCount = 50) const;
    qsizetype Size() const { return m_entries.size(); }

private:
    QStringList m_entries;
    // Lowercase match keys, sorted, with the entry each belongs to.
    std::vector<std::pair<QString, int>> m_keys;
};

// The candidates of an address box while typing: its typed addresses first
// (indexed when they change), then the history's matches (asked for each
// keystroke, so nothing is read before the first one), each address once.
class CAddressCandidates
{
public:
    void SetTyped(const QStringList& typed) { m_typed.SetEntries(typed, QStringList()); }
    // May be null: the typed addresses only.
    void SetHistory(CUrlHistory* history) { m_pHistory = history; }
    QStringList For(const QString& text, int maxCount = 50) const;

private:
    CAddressCompletionIndex m_typed;
    CUrlHistory* m_pHistory = nullptr;
};
