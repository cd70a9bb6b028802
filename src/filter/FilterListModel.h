#pragma once

// The list editor's model: a sorted copy of one filter list with its
// selection. Entries are trimmed; blank text and duplicates are refused.
// A small policy says how one list differs from another. The dialog
// (FilterListDlg.h) shows it; the caller takes Entries() on OK.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// An entry as the lists keep it: `text` trimmed; empty when it holds
// nothing but white space, and then refused.
QString CleanListEntry(const QString& text);

// How a list is edited. The defaults are the popup lists': exact text, one
// selected entry, kept by the caller.
struct CFilterListPolicy
{
    // Entries are lower-cased and duplicates are compared without case.
    bool foldCase = false;
    // Several entries can be selected; Remove deletes them all and Modify
    // needs exactly one.
    bool multiSelect = false;
    // An entry that begins with "#" or "[" gets a leading "*": it matches the
    // same text and is not taken for a comment or a section when the list
    // file is read back.
    bool starBeforeCommentMark = false;
    // Called with the entries when the dialog's OK is pressed.
    std::function<void(const QStringList& entries)> saveOnOk;
};

class CFilterListModel
{
public:
    // NotOneSelected: Modify with several entries selected.
    enum class EResult { Done, Duplicate, Blank, NoSelection, NotOneSelected };

    explicit CFilterListModel(const QStringList& entries = {}, CFilterListPolicy policy = {});

    const CFilterListPolicy& Policy() const { return m_policy; }
    // `text` as this list stores it; empty when it is refused as blank.
    QString Clean(const QString& text) const;

    // In the list box's order: case-insensitive, ties in character order.
    const QStringList& Entries() const { return m_entries; }
    // The selected row when exactly one is selected, else -1.
    int Selected() const { return m_selected.size() == 1 ? m_selected.first() : -1; }
    // The selected rows in ascending order.
    const QList<int>& SelectedRows() const { return m_selected; }
    // Selects a row (-1 for none) and returns its text, which goes into the
    // edit field.
    QString Select(int row);
    // Selects the rows (several only when the policy allows it) and returns
    // the edit field's text: the entry when exactly one is selected, else "".
    QString SelectRows(const QList<int>& rows);

    // Adds the text unless the list holds exactly that text already.
    EResult Add(const QString& text);
    // Removes the selected entries; the entry now at the first one's place,
    // or the new last one, is selected.
    EResult Remove();
    // Replaces the one selected entry unless another entry holds that text.
    EResult Modify(const QString& text);

private:
    // Sorts and selects the row of `text` (-1 when absent).
    void SortAndSelect(const QString& text);
    // The row of another entry equal to `text` (by the policy), else -1.
    int Holder(const QString& text) const;

    CFilterListPolicy m_policy;
    QStringList m_entries;
    QList<int> m_selected;
};
