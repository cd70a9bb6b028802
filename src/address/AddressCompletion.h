#pragma once

// The candidates of the address box's completion: typed addresses first, then
// history addresses, each once, whose text starts with what was typed without
// regard to case, also past a leading "scheme://" and "www." ("exa" finds
// "http://www.example.com/"). Built once per list; one keystroke is a binary
// search in the sorted keys.

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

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
