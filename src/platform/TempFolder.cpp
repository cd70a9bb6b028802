/*
 * Finds or makes the private temporary folder and keeps data folders private. TempFolder tries its
 * candidates in order and takes the first one that EnsurePrivateFolder accepts. When none passes,
 * the replaceable failure handler runs. MakeFolderPrivate differs from EnsurePrivateFolder in two
 * ways: it follows links, and it creates missing parents.
 */
#include "platform/TempFolder.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

#include "platform/Folders.h"
#include "platform/Prompter.h"

namespace {

void DefaultFailure()
{
    CPrompter::Current().Message(
        QStringLiteral("No temporary folder was found. Set the environment variable "
                       "XDG_RUNTIME_DIR to a folder of your own and start Corvane again."),
        PromptButtons::Ok, PromptIcon::Error);
    // std::_Exit ends the process at once, running no atexit handlers and no static destructors.
    std::_Exit(0);
}

std::function<void()>& FailureHandler()
{
    static std::function<void()> handler = DefaultFailure;
    return handler;
}

}  // namespace

void SetTempFolderFailureHandler(std::function<void()> handler)
{
    // Calling an empty std::function throws bad_function_call in TempFolder, so an empty handler
    // brings back the default.
    FailureHandler() = handler ? std::move(handler) : std::function<void()>(DefaultFailure);
}

bool EnsurePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info;
    // lstat, not stat: a link at the path is judged as a link and fails the folder check below
    // instead of being followed.
    if (lstat(native.constData(), &info) != 0) {
        if (mkdir(native.constData(), 0700) != 0 || lstat(native.constData(), &info) != 0) {
            return false;
        }
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
        return false;
    }
    if ((info.st_mode & 07777) != 0700) {
        if (chmod(native.constData(), 0700) != 0) {
            return false;
        }
    }
    return true;
}

bool MakeFolderPrivate(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    const QByteArray native = QFile::encodeName(clean);
    struct stat info;
    if (stat(native.constData(), &info) != 0) {
        // For a missing folder, the parents are made first; EEXIST is accepted, since another
        // process may have made the folder in the meantime.
        const QString parent = QDir::cleanPath(clean + QStringLiteral("/.."));
        if (!QDir().mkpath(parent) || (mkdir(native.constData(), 0700) != 0 && errno != EEXIST) ||
            stat(native.constData(), &info) != 0) {
            return false;
        }
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
        return false;
    }
    return (info.st_mode & 07777) == 0700 || chmod(native.constData(), 0700) == 0;
}

QString TempFolder()
{
    QStringList candidates;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        candidates.append(WithTrailingSlash(runtime) + QStringLiteral("corvane/"));
    }
    candidates.append(GetDataFolder() + QStringLiteral("tmp/"));

    for (const QString& candidate : candidates) {
        // The candidate ends with "/", so ".../corvane/.." cleans to the folder that must exist
        // for the mkdir in EnsurePrivateFolder.
        const QString parent = QDir::cleanPath(candidate + QStringLiteral(".."));
        if (!QDir(parent).exists() && !QDir().mkpath(parent)) {
            continue;
        }
        if (EnsurePrivateFolder(QDir::cleanPath(candidate))) {
            return candidate;
        }
    }
    FailureHandler()();
    return QString();
}
