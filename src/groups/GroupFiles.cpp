#include "groups/GroupFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "app/DataFolderSetup.h"
#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/TextCodec.h"

namespace {
// Longer lines are read in pieces of this many characters, each a line.
constexpr int kMaxLineLength = 1023;

// The session snapshots stand for the sites open at one moment: an old one
// must not outlive a moment with nothing to keep, or the next start or crash
// recovery would bring back sites the user had closed. Every other group file
// (b4closeall.sgp, the user's groups) keeps its content then.
bool IsSessionSnapshot(const QString& path)
{
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QDir data(GetDataFolder());
    return file == QDir::cleanPath(data.absoluteFilePath(QStringLiteral("lastsession.sgp"))) ||
           file == QDir::cleanPath(data.absoluteFilePath(QStringLiteral("autosave.sgp")));
}
}  // namespace

QString CGroupFiles::ResolveGroupPath(const QString& nameOrPath)
{
    QString path = FromStoredPath(nameOrPath.trimmed());
    if (!nameOrPath.contains(QLatin1Char('\\')) && !nameOrPath.contains(QLatin1Char('/'))) {
        path = DataSubFolder(QStringLiteral("Groups")) + QLatin1Char('/') + path;
    }
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".sgp");
    }
    return path;
}

QString CGroupFiles::DisplayedAddress(const QString& url)
{
    const QUrl parsed(url);
    if (parsed.isLocalFile()) {
        return parsed.toLocalFile();
    }
    return url;
}

int CGroupFiles::OpenGroupFile(const QString& path)
{
    if (path.trimmed().isEmpty()) {
        return 0;
    }
    const QString resolved = ResolveGroupPath(path);
    bool ok = false;
    const QStringList lines = ReadTextLines(resolved, kMaxLineLength, &ok);
    if (!ok) {
        return -1;
    }
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            m_pFrame->NewBlankSite();
        }
        m_pFrame->RunCommandLines(lines.at(i).trimmed());
    }
    return static_cast<int>(lines.size());
}

void CGroupFiles::OpenGroup(const QString& nameOrPath)
{
    OpenGroupFile(nameOrPath);
}

bool CGroupFiles::SaveOpenSites(const QString& path)
{
    QStringList entries;
    for (const QString& url : m_pFrame->OpenSiteAddresses()) {
        if (url.isEmpty() || url.startsWith(QLatin1String("about:"), Qt::CaseInsensitive)) {
            continue;
        }
        entries.append(DisplayedAddress(url));
    }
    if (entries.isEmpty()) {
        if (IsSessionSnapshot(path)) {
            QFile::remove(path);
            return !QFileInfo::exists(path);
        }
        return true;  // an existing file keeps its content
    }
    return WriteTextFile8(path, entries.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}
