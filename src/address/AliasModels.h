#pragma once

// The list dialogs of aliases and site names, without their widgets. Each
// operation returns the message to show ("" when it went through), and the
// rows stay in the order the dialog shows them.
//
// Checks beyond "not empty": a field that the file would read back as
// something else is refused with that field's message: an alias with a space
// or tab, a site name with ";", any field with a line break.

#include <QList>
#include <QString>

#include "address/AliasTable.h"
#include "address/SiteNames.h"

class CPrompter;

// The text of the Remove question of both dialogs.
inline constexpr char kRemoveQuestion[] = "Are you sure to delete the selected entries?";

// Alias dialog (211): rows sorted by alias.
class CAliasDialogModel
{
public:
    explicit CAliasDialogModel(const QList<CAliasURL>& aliases);

    const QList<CAliasURL>& Rows() const { return m_rows; }
    // The row the last Add or Change left selected, or -1.
    int Selected() const { return m_nSelected; }

    // The alias is stored lowercased; an alias equal to a row's without regard
    // to case is refused.
    QString Add(const QString& alias, const QString& fullText);
    // Asks first; true when the rows were removed.
    bool Remove(const QList<int>& rows, CPrompter& prompter);
    // Replaces the row's texts as typed (no lowercasing, no duplicate check).
    QString Change(int row, const QString& alias, const QString& fullText);
    // The full text to run for the row, or the message when none is selected.
    QString Open(int row, QString* fullText) const;

    // Close: the table becomes the rows in their order and is saved.
    int Apply(CAliasTable& table) const;

    static QString Check(const QString& alias, const QString& fullText);

private:
    int Sort(int row);

    QList<CAliasURL> m_rows;
    int m_nSelected = -1;
};

// Site-name list dialog (329): rows sorted by address fragment.
class CSiteNameDialogModel
{
public:
    explicit CSiteNameDialogModel(const QList<CSiteName>& names);

    const QList<CSiteName>& Rows() const { return m_rows; }
    int Selected() const { return m_nSelected; }
    // The first row named exactly `name`, or -1.
    int RowNamed(const QString& name) const;

    // The address is lowercased; then "URL already exists!" before "Name
    // already exists!" (both exact).
    QString Add(const QString& name, const QString& url);
    bool Remove(const QList<int>& rows, CPrompter& prompter);
    // Stores the name as typed and the address lowercased (so that it matches).
    QString Change(int row, const QString& name, const QString& url);
    QString Open(int row, QString* url) const;

    // Close: the table becomes the rows and is saved.
    bool Apply(CSiteNameTable& table) const;

    static QString Check(const QString& name, const QString& url);

private:
    int Sort(int row);

    QList<CSiteName> m_rows;
    int m_nSelected = -1;
};

// The assign dialog's OK (330): the address lowercased, entries checked in
// table order ("Name already exists!", "URL already exists!", exact), else the
// entry is appended. Returns the message, or "" when it was appended.
QString AssignSiteName(CSiteNameTable& table, const QString& name, const QString& url);
