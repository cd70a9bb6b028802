#pragma once

// Where form data files live and which of them fill pages.
//
// The forms folder is <data folder>/forms/: the files hold form values,
// passwords included, so the folder is private to the user (0700) and never
// the program folder, which other users share and which is often read-only.

#include <QString>
#include <QStringList>

#include "forms/formdata/FormData.h"

// "<data folder>/forms/".
QString FormsFolder();
// Makes the forms folder private (created with mode 0700 when missing);
// false when it cannot be had.
bool EnsureFormsFolder();
// At start-up: while the forms folder does not exist yet, the .fmd files an
// older version kept in the program folder's forms/ are copied into it, never
// replacing a file. Returns whether anything was copied.
bool MigrateProgramFormsFolder();

// The active form list and the active form data, for the whole run.
class CActiveForms
{
public:
    static CActiveForms& Instance();

    const QStringList& Names() const { return m_names; }
    const CFormDataList& Data() const { return m_data; }

    // The list from the setting "ActiveFormList", then the data rebuilt.
    void Load();
    // A new active list; the data is rebuilt from the forms folder.
    void SetNames(const QStringList& names);
    void Rebuild();
    // Puts the list into the setting "ActiveFormList" (saved with the
    // settings); a list never loaded or set leaves the setting as it is.
    void Save() const;

private:
    bool m_bKnown = false;
    QStringList m_names;
    CFormDataList m_data;
};
