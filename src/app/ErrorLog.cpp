/*
 * Appends error messages to the log file named by ErrorLogPath as UTF-8 lines ending in CR LF, and
 * can show each one in a warning box first. Before every append the log is cut down to its tail,
 * which keeps its size bounded.
 */
#include "app/ErrorLog.h"

#include <QFile>
#include <QFileInfo>

#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"

namespace {
constexpr qint64 kLogLimit = 100000;
constexpr int kLogPercentKept = 60;
}  // namespace

QString ErrorLogPath()
{
    return ProgramFolderFileForWriting(QStringLiteral("Corvane.log"));
}

bool TrimFileToTail(const QString& path, qint64 limit, int percent)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() < limit) {
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // With the 100000 limit and 60 percent, keep is 60000: a 120000-byte file seeks to byte 60000
    // and keeps only its last 60000 bytes.
    const qint64 keep = limit * percent / 100;
    const qint64 size = file.size();
    if (!file.seek(size - keep)) {
        return false;
    }
    const QByteArray tail = file.read(keep);
    file.close();
    return WriteFileAtomically(path, tail);
}

void ReportError(const QString& message, int flags)
{
    if (flags & ReportSuppress) {
        return;
    }
    if (flags & ReportShowMessage) {
        CPrompter::Current().Message(message, PromptButtons::Ok, PromptIcon::Warning);
    }
    const QString path = ErrorLogPath();
    TrimFileToTail(path, kLogLimit, kLogPercentKept);
    QFile log(path);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return;  // a log that cannot be opened drops the line
    }
    log.write(message.toUtf8() + "\r\n");
}
