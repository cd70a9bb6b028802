#include "filter/FilterListModel.h"

#include <algorithm>

namespace {

bool ListBoxLess(const QString& a, const QString& b)
{
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

}  // namespace

QString CleanListEntry(const QString& text)
{
    return text.trimmed();
}

CFilterListModel::CFilterListModel(const QStringList& entries)
{
    for (const QString& entry : entries) {
        if (const QString clean = CleanListEntry(entry); !clean.isEmpty()) {
            m_entries.append(clean);
        }
    }
    SortAndSelect(QString());
}

QString CFilterListModel::Select(int row)
{
    m_nSelected = row >= 0 && row < m_entries.size() ? row : -1;
    return m_nSelected < 0 ? QString() : m_entries.at(m_nSelected);
}

CFilterListModel::EResult CFilterListModel::Add(const QString& text)
{
    const QString clean = CleanListEntry(text);
    if (clean.isEmpty()) {
        return EResult::Blank;
    }
    if (m_entries.contains(clean)) {
        return EResult::Duplicate;
    }
    m_entries.append(clean);
    SortAndSelect(QString());
    return EResult::Done;
}

CFilterListModel::EResult CFilterListModel::Remove()
{
    if (m_nSelected < 0) {
        return EResult::NoSelection;
    }
    m_entries.removeAt(m_nSelected);
    m_nSelected = m_entries.isEmpty() ? -1 : std::min<int>(m_nSelected, m_entries.size() - 1);
    return EResult::Done;
}

CFilterListModel::EResult CFilterListModel::Modify(const QString& text)
{
    if (m_nSelected < 0) {
        return EResult::NoSelection;
    }
    const QString clean = CleanListEntry(text);
    if (clean.isEmpty()) {
        return EResult::Blank;
    }
    const int holder = m_entries.indexOf(clean);
    if (holder >= 0 && holder != m_nSelected) {
        return EResult::Duplicate;
    }
    m_entries[m_nSelected] = clean;
    SortAndSelect(clean);
    return EResult::Done;
}

void CFilterListModel::SortAndSelect(const QString& text)
{
    std::stable_sort(m_entries.begin(), m_entries.end(), ListBoxLess);
    m_nSelected = text.isEmpty() ? -1 : int(m_entries.indexOf(text));
}
