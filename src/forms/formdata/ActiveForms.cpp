/*
 * Places the forms folder under the data folder, copies old form files from the program folder on
 * first use, and keeps the run's single active form list with the form data built from it. Load or
 * SetNames mark the list as known and rebuild the data from the folder; Save writes the list back
 * only after one of them has run.
 */
#include "forms/formdata/ActiveForms.h"

#include <QDir>
#include <QFileInfo>

#include "app/DataFolderSetup.h"
#include "app/Settings.h"
#include "platform/Folders.h"
#include "platform/TempFolder.h"

QString FormsFolder()
{
    return GetDataFolder() + QStringLiteral("forms/");
}

bool EnsureFormsFolder()
{
    QString folder = FormsFolder();
    // Drops the trailing slash so the private-folder call gets the folder path itself, e.g.
    // ".../forms/" becomes ".../forms".
    folder.chop(1);
    // The data folder itself may not exist yet on a first run.
    QDir().mkpath(GetDataFolder());
    return EnsurePrivateFolder(folder);
}

bool MigrateProgramFormsFolder()
{
    // Migration runs only while the forms folder is absent, so once the folder exists it is not
    // attempted again.
    if (QFileInfo::exists(FormsFolder())) {
        return false;
    }
    const QString old = GetProgramFolder() + QStringLiteral("forms");
    if (QDir(old).entryList({QStringLiteral("*.fmd")}, QDir::Files).isEmpty()) {
        return false;
    }
    if (!EnsureFormsFolder()) {
        return false;
    }
    return CopyTreeWithoutOverwriting(old, FormsFolder());
}

CActiveForms& CActiveForms::Instance()
{
    static CActiveForms active;
    return active;
}

void CActiveForms::Load()
{
    m_names = SplitActiveFormList(AppSettings().String(QStringLiteral("ActiveFormList")));
    m_bKnown = true;
    Rebuild();
}

void CActiveForms::SetNames(const QStringList& names)
{
    m_names = names;
    m_bKnown = true;
    Rebuild();
}

void CActiveForms::Rebuild()
{
    m_data = BuildActiveFormData(FormsFolder(), m_names);
}

void CActiveForms::Save() const
{
    // An exit before the window existed must not empty the user's list.
    if (!m_bKnown) {
        return;
    }
    AppSettings().SetString(QStringLiteral("ActiveFormList"), JoinActiveFormList(m_names));
}
