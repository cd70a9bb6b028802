#pragma once

// The list editor's model: a sorted copy of one filter list with a selected
// entry. Entries are trimmed; blank text and exact duplicates are refused.
// The dialog (FilterListDlg.h) shows it; the caller takes Entries() on OK.

#include <QString>
#include <QStringList>

// An entry as the lists keep it: `text` trimmed; empty when it holds
// nothing but white space, and then refused.
QString CleanListEntry(const QString& text);

class CFilterListModel
{
public:
    enum class EResult { Done, Duplicate, Blank, NoSelection };

    explicit CFilterListModel(const QStringList& entries = {});

    // In the list box's order: case-insensitive, ties in character order.
    const QStringList& Entries() const { return m_entries; }
    // The selected row, -1 when none.
    int Selected() const { return m_nSelected; }
    // Selects a row (-1 for none) and returns its text, which goes into the
    // edit field.
    QString Select(int row);

    // Adds the text unless the list holds exactly that text already.
    EResult Add(const QString& text);
    // Removes the selected entry; the entry now at its place, or the new
    // last one, is selected.
    EResult Remove();
    // Replaces the selected entry unless another entry holds that text.
    EResult Modify(const QString& text);

private:
    // Sorts and selects the row of `text` (-1 when absent).
    void SortAndSelect(const QString& text);

    QStringList m_entries;
    int m_nSelected = -1;
};
