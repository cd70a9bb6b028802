/*
 * Keeps one filter list sorted in list-box order, with its selection held as ascending row
 * numbers. Each input is cleaned by the policy (trimmed, optionally lower-cased, optionally given
 * a leading "*") before Add or Modify checks it for blank text and for an existing holder. Every
 * successful Add or Modify re-sorts the list, while Remove places the selection itself. Rows
 * passed in are range-checked, so stale ones are ignored.
 */
#include "filter/FilterListModel.h"

#include <algorithm>

namespace {

bool ListBoxLess(const QString& a, const QString& b)
{
    const int folded = a.compare(b, Qt::CaseInsensitive);
    // Case-insensitive order first, with ties broken by exact compare: "a", "B", "b" sort in that
    // order.
    return folded != 0 ? folded < 0 : a < b;
}

}  // namespace

QString CleanListEntry(const QString& text)
{
    return text.trimmed();
}

CFilterListModel::CFilterListModel(const QStringList& entries, CFilterListPolicy policy)
    : m_policy(std::move(policy))
{
    for (const QString& entry : entries) {
        // Entries that clean to blank are dropped on load; duplicates already in the input are
        // kept.
        if (const QString clean = Clean(entry); !clean.isEmpty()) {
            m_entries.append(clean);
        }
    }
    SortAndSelect(QString());
}

QString CFilterListModel::Clean(const QString& text) const
{
    QString clean = CleanListEntry(text);
    if (m_policy.foldCase) {
        clean = clean.toLower();
    }
    if (m_policy.starBeforeCommentMark &&
        (clean.startsWith(QLatin1Char('#')) || clean.startsWith(QLatin1Char('[')))) {
        clean.prepend(QLatin1Char('*'));
    }
    return clean;
}

QString CFilterListModel::Select(int row)
{
    return SelectRows(row >= 0 ? QList<int>{row} : QList<int>{});
}

QString CFilterListModel::SelectRows(const QList<int>& rows)
{
    m_selected.clear();
    for (int row : rows) {
        // Out-of-range and repeated rows are dropped; e.g. rows {3, 1, 3, 9} with five entries
        // select {1, 3}.
        if (row >= 0 && row < m_entries.size() && !m_selected.contains(row)) {
            m_selected.append(row);
        }
    }
    std::sort(m_selected.begin(), m_selected.end());
    if (!m_policy.multiSelect && m_selected.size() > 1) {
        // Without multiSelect, only the lowest of several valid rows is kept.
        m_selected.resize(1);
    }
    return m_selected.size() == 1 ? m_entries.at(m_selected.first()) : QString();
}

int CFilterListModel::Holder(const QString& text) const
{
    const Qt::CaseSensitivity cs = m_policy.foldCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).compare(text, cs) == 0) {
            return row;
        }
    }
    return -1;
}

CFilterListModel::EResult CFilterListModel::Add(const QString& text)
{
    const QString clean = Clean(text);
    if (clean.isEmpty()) {
        return EResult::Blank;
    }
    if (Holder(clean) >= 0) {
        return EResult::Duplicate;
    }
    m_entries.append(clean);
    SortAndSelect(QString());
    return EResult::Done;
}

CFilterListModel::EResult CFilterListModel::Remove()
{
    if (m_selected.isEmpty()) {
        return EResult::NoSelection;
    }
    const int first = m_selected.first();
    // Removing from the highest row down keeps the lower rows' indexes valid.
    for (auto row = m_selected.crbegin(); row != m_selected.crend(); ++row) {
        m_entries.removeAt(*row);
    }
    m_selected.clear();
    if (!m_entries.isEmpty()) {
        // For example, with five entries and rows {3, 4} removed, three remain and the first row,
        // 3, clamps to row 2.
        m_selected.append(std::min<int>(first, m_entries.size() - 1));
    }
    return EResult::Done;
}

CFilterListModel::EResult CFilterListModel::Modify(const QString& text)
{
    if (m_selected.isEmpty()) {
        return EResult::NoSelection;
    }
    if (m_selected.size() > 1) {
        return EResult::NotOneSelected;
    }
    const int selected = m_selected.first();
    const QString clean = Clean(text);
    if (clean.isEmpty()) {
        return EResult::Blank;
    }
    const int holder = Holder(clean);
    // Setting an entry to the text it already holds is allowed, since the holder is the entry
    // itself.
    if (holder >= 0 && holder != selected) {
        return EResult::Duplicate;
    }
    m_entries[selected] = clean;
    SortAndSelect(clean);
    return EResult::Done;
}

void CFilterListModel::SortAndSelect(const QString& text)
{
    // stable_sort keeps exact-equal entries in their current order.
    std::stable_sort(m_entries.begin(), m_entries.end(), ListBoxLess);
    m_selected.clear();
    // indexOf finds the first exact match, so with duplicate entries the first of them is
    // selected.
    if (const int row = text.isEmpty() ? -1 : int(m_entries.indexOf(text)); row >= 0) {
        m_selected.append(row);
    }
}
