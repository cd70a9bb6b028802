/*
 * Writes files all or nothing through QSaveFile and finds files by a case-insensitive path.
 * WriteFileAtomically clears the thread-local reason, creates the parent folder, writes, then
 * hands the file to CommitSaveFile, which flushes and commits. Each failure stores its reason for
 * LastFileWriteError. FindFileNoCase walks a stored path one component at a time.
 */
#include "platform/FileUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace {

thread_local QString t_lastWriteError;

// Why `file` failed: its own description, or the system's when the file
// gives none (a flush cut short by a size limit reports no reason).
QString FailureOf(const QFileDevice& file, int systemError)
{
    const QString text = file.errorString();
    // Only an empty or generic text is replaced, and only when errno is nonzero.
    if (systemError != 0 && (text.isEmpty() || text == QLatin1String("Unknown error"))) {
        return qt_error_string(systemError);
    }
    return text;
}

}  // namespace

QString LastFileWriteError()
{
    return t_lastWriteError;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    t_lastWriteError.clear();
    const QFileInfo info(path);
    if (!info.dir().exists() && !QDir().mkpath(info.absolutePath())) {
        t_lastWriteError = QStringLiteral("Cannot create the folder %1").arg(info.absolutePath());
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        t_lastWriteError = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        t_lastWriteError = file.errorString();
        // Cancelling discards the temporary file, so the target stays as it was.
        file.cancelWriting();
        return false;
    }
    return CommitSaveFile(file);
}

bool CommitSaveFile(QSaveFile& file)
{
    // The reason is taken before cancelling, which replaces it.
    errno = 0;
    if (!file.flush()) {
        t_lastWriteError = FailureOf(file, errno);
        file.cancelWriting();
        return false;
    }
    // Zeroed again so that a value left behind by the flush is not blamed on the commit.
    errno = 0;
    if (!file.commit()) {
        t_lastWriteError = FailureOf(file, errno);
        return false;
    }
    return true;
}

QString FindFileNoCase(const QString& folder, const QString& name)
{
    if (name.isEmpty()) {
        return QString();
    }
    QString current = QDir::cleanPath(folder);
    const QStringList parts = FromStoredPath(name).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // Any ".." component ends the search, so "a/../b" gives "".
        if (part == QLatin1String("..")) {
            return QString();
        }
        if (part == QLatin1String(".")) {
            continue;
        }
        const QString exact = current + QLatin1Char('/') + part;
        // An exact match is tried first. Only then is the folder listed, and the first entry that
        // matches ignoring case is taken, in entryList order.
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        const QStringList entries = QDir(current).entryList(QDir::AllEntries | QDir::Hidden |
                                                            QDir::System | QDir::NoDotAndDotDot);
        QString found;
        for (const QString& entry : entries) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                found = entry;
                break;
            }
        }
        if (found.isEmpty()) {
            return QString();
        }
        current += QLatin1Char('/') + found;
    }
    // A name made only of separators or "." parts gives "" rather than the folder itself.
    return parts.isEmpty() ? QString() : current;
}

QString FromStoredPath(const QString& text)
{
    QString result = text;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}
