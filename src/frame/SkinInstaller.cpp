/*
 * Installs a skin named by a page and then loads it through the skin frame. InstallSkin accepts
 * only a single path component. For a skin that is already here, it asks whether to download it
 * again; otherwise it picks the program folder if new files can go there, else the data folder. It
 * then makes the folder, downloads the archive to the temp folder, unpacks it and loads the skin.
 * A static probe, replaceable through SetWritableProbe, decides whether a folder is writable.
 */
#include "frame/SkinInstaller.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QUrl>

#include "app/ServiceHosts.h"
#include "app/Unzip.h"
#include "frame/SkinFrame.h"
#include "language/Translate.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "platform/SafeFileName.h"
#include "platform/TempFolder.h"
#include "skins/Skin.h"
#include "view/download/DownloadWithProgress.h"

namespace {

std::function<bool(const QString&)>& Probe()
{
    // A function-local static, so one probe is shared by every installer and exists before first
    // use.
    static std::function<bool(const QString&)> probe;
    return probe;
}

// A file of our own, with a name no user file has, tells whether the folder
// takes new files; it is removed at once.
bool CanWriteIn(const QString& folder)
{
    if (Probe()) {
        return Probe()(folder);
    }
    QTemporaryFile probe(folder + QStringLiteral(".skinprobe-XXXXXX"));
    // QTemporaryFile deletes its file when it goes out of scope, so opening it only tests whether
    // the folder accepts new files.
    return probe.open();
}

}  // namespace

CSkinInstaller::CSkinInstaller(CSkinFrame& frame) : m_frame(frame) {}

void CSkinInstaller::SetWritableProbe(std::function<bool(const QString&)> probe)
{
    Probe() = std::move(probe);
}

bool CSkinInstaller::InstallSkin(const QString& title)
{
    // The title comes from a page: it becomes a folder, a file name and a query.
    if (!IsSinglePathComponent(title)) {
        return false;
    }
    QString target = FindSkinFolder(title);
    if (!target.isEmpty()) {
        const PromptResult answer = CPrompter::Current().Message(
            Translate(QStringLiteral("It seems this skin already exists on your hard drive.\nDo "
                                     "you want to download it again?\nClick No to use local "
                                     "copy.")),
            PromptButtons::YesNoCancel, PromptIcon::Question);
        // No loads the local copy, Cancel or a closed prompt does nothing, and Yes downloads again
        // into the existing folder.
        if (answer == PromptResult::No) {
            return m_frame.LoadSkin(title);
        }
        if (answer != PromptResult::Yes) {
            return false;
        }
    } else {
        const QString root = CanWriteIn(GetProgramFolder()) ? GetProgramFolder() : GetDataFolder();
        target = root + QStringLiteral("skins/") + title;
    }
    // Checked before mkpath, so only a folder this call creates is removed after a failure; an
    // existing skin folder is kept.
    const bool made = !QFileInfo::exists(target);
    if (!QDir().mkpath(target)) {
        CPrompter::Current().Message(Translate(QStringLiteral("Unable to create skin folder!")) +
                                     QLatin1Char('\n') + target);
        return false;
    }
    // A folder made here and left empty goes again.
    const auto dropEmptyFolder = [&] {
        if (made) {
            // QDir::rmdir removes only an empty folder, so a folder holding files stays.
            QDir().rmdir(target);
        }
    };
    // The archive goes into the temp folder as "~<title>.zip", and the title is percent-encoded in
    // the query: "My Skin" becomes "My%20Skin".
    const QString archive = TempFolder() + QLatin1Char('~') + title + QStringLiteral(".zip");
    const QString address = MakerHome() + QStringLiteral("/corvx/dlskin.php?title=") +
                            QString::fromLatin1(QUrl::toPercentEncoding(title));
    if (!DownloadWithProgress(address, archive, Translate(QStringLiteral("Downloading Skin...")),
                              DownloadOption::ThroughTempFile | DownloadOption::RefuseErrorPage)) {
        dropEmptyFolder();
        CPrompter::Current().Message(Translate(QStringLiteral("Failed to download skin!")));
        return false;
    }
    if (!UnzipToFolder(archive, target)) {
        dropEmptyFolder();
        CPrompter::Current().Message(
            Translate(QStringLiteral("Failed to unpack skin zip archive!")));
        return false;
    }
    QFile::remove(archive);
    // The install's result is LoadSkin's result.
    return m_frame.LoadSkin(title);
}
