/*
 * Reads custom.ini from the program folder into a file-wide record that CustomIni() hands out.
 * Until ReadCustomIni has run, that record holds its defaults, with the data-folder choice
 * undecided. An undecided choice is settled once: on a removable drive the user is asked, and a
 * yes copies the data into the program folder. The answer is written back when the folder allows
 * it, and SetMobileEdition is then called from the result. The removable-drive test is a
 * replaceable function, so tests can stand in their own.
 */
#include "app/CustomIni.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStorageInfo>

#include "app/DataFolderSetup.h"
#include "language/Translate.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/Prompter.h"

namespace {

CCustomIni g_custom;

// Devices outside /dev (tmpfs, network mounts) and devices with no /sys/block entry for any prefix
// of their name count as not removable.
bool SystemRemovableCheck(const QString& path)
{
    // The block device under the path, e.g. /dev/sdb1 -> /sys/block/sdb/removable.
    const QStorageInfo storage(path);
    QString device = QString::fromLocal8Bit(storage.device());
    if (!device.startsWith(QLatin1String("/dev/"))) {
        return false;
    }
    device = QFileInfo(device).canonicalFilePath().mid(5);  // follows /dev/disk/by-* links
    QString disk = device;
    while (!disk.isEmpty() && !QFileInfo::exists(QStringLiteral("/sys/block/") + disk)) {
        disk.chop(1);  // sdb1 -> sdb, mmcblk0p1 -> mmcblk0p -> mmcblk0
    }
    if (disk.isEmpty()) {
        return false;
    }
    QFile removable(QStringLiteral("/sys/block/") + disk + QStringLiteral("/removable"));
    return removable.open(QIODevice::ReadOnly) && removable.readAll().trimmed() == "1";
}

// Held as a function-local static so that IsOnRemovableDrive and SetRemovableDriveCheck work on
// one object, which is set up on first use.
std::function<bool(const QString&)>& RemovableCheck()
{
    static std::function<bool(const QString&)> check = SystemRemovableCheck;
    return check;
}

}  // namespace

const CCustomIni& CustomIni()
{
    return g_custom;
}

bool IsOnRemovableDrive(const QString& path)
{
    return RemovableCheck()(path);
}

void SetRemovableDriveCheck(std::function<bool(const QString&)> check)
{
    // An empty function puts the sysfs check back, so IsOnRemovableDrive never calls an empty
    // std::function.
    RemovableCheck() = check ? std::move(check) : SystemRemovableCheck;
}

void MoveDataToProgramFolder()
{
    std::unique_ptr<QLabel> wait;
    // The wait label is shown only under a widget application; without one the copy runs silently.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        wait = std::make_unique<QLabel>(
            Translate(QStringLiteral("Please wait while Corvane copies data and settings...")));
        wait->setWindowTitle(QStringLiteral("Corvane"));
        wait->setMargin(24);
        wait->show();
        QCoreApplication::processEvents();
    }
    const QString userData = GetDataFolder();
    const QString program = GetProgramFolder();
    // Existing files under appdata/ and favorites/ are kept, and the per-user folders stay where
    // they are.
    CopyTreeWithoutOverwriting(userData, program + QStringLiteral("appdata"));
    CopyTreeWithoutOverwriting(GetFavoritesFolder(), program + QStringLiteral("favorites"));
}

void ReadCustomIni()
{
    const QString path = GetProgramFolder() + QStringLiteral("custom.ini");
    IniFile file(path);
    g_custom.edition = file.GetString(QStringLiteral("edition"));
    g_custom.package = file.GetString(QStringLiteral("package"));
    g_custom.xmlToolbarName = file.GetString(QStringLiteral("XmlTBName"));
    g_custom.xmlToolbarUrl = file.GetString(QStringLiteral("XmlTBUrl"));
    // A missing key gives -1, which means undecided.
    g_custom.appDataInProgDir = file.GetInt(QStringLiteral("AppDataInProgDir"), -1);

    if (g_custom.appDataInProgDir == -1) {
        // A "No" answer and a fixed drive both store 0, so the question comes only while the value
        // is still undecided.
        int decided = 0;
        if (IsOnRemovableDrive(GetProgramFolder())) {
            const PromptResult answer = CPrompter::Current().Message(
                QStringLiteral(
                    "You've installed Corvane on a mobile disk. Do you want to configure "
                    "Corvane to run as the mobile edition? All data and settings "
                    "including favorites are stored inside the program folder in the "
                    "mobile edition."),
                PromptButtons::YesNo, PromptIcon::Question);
            if (answer == PromptResult::Yes) {
                decided = 1;
                MoveDataToProgramFolder();
            }
        }
        g_custom.appDataInProgDir = decided;
        // When the program folder is read-only, the decision lives only in memory and the question
        // comes again on the next start.
        if (QFileInfo(GetProgramFolder()).isWritable()) {
            file.PutInt(QStringLiteral("AppDataInProgDir"), decided);
        }
    }
    // Only 1 selects the mobile edition; any other stored number, for example 2, is kept as read
    // and means the per-user folder, with no question.
    SetMobileEdition(g_custom.appDataInProgDir == 1);
}
