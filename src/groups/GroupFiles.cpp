#include "groups/GroupFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "app/DataFolderSetup.h"
#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "platform/TextCodec.h"

namespace {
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

// The feed address a rendered feed page was made from ("rss_url=" line).
QString FeedAddressOf(const QString& pagePath)
{
    QString text;
    if (!ReadDecodedFile(pagePath, &text)) {
        return QString();
    }
    const qsizetype start = text.indexOf(QLatin1String("rss_url="));
    if (start < 0) {
        return QString();
    }
    const qsizetype from = start + 8;
    const qsizetype end = text.indexOf(QLatin1Char('\n'), from);
    QString address = text.mid(from, end < 0 ? -1 : end - from);
    address.remove(QLatin1Char('\r'));
    return address;
}
}  // namespace

QString CGroupFiles::ResolveGroupPath(const QString& nameOrPath)
{
    QString path = nameOrPath.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.startsWith(QLatin1Char('/'))) {
        path = WithTrailingSlash(DataSubFolder(QStringLiteral("Groups"))) + path;
    }
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".sgp");
    }
    return path;
}

QString CGroupFiles::DisplayedAddress(const QString& url)
{
    const QUrl parsed(url);
    if (!parsed.isLocalFile()) {
        return url;
    }
    const QString local = parsed.toLocalFile();
    const QString feeds = QDir::cleanPath(GetDataFolder() + QStringLiteral("rss_render_html"));
    if (QDir::cleanPath(QFileInfo(local).absolutePath()) == feeds) {
        const QString feed = FeedAddressOf(local);
        const qsizetype colon = feed.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            return QStringLiteral("rss") + feed.mid(colon);
        }
    }
    return local;
}

int CGroupFiles::OpenGroupFile(const QString& path, bool reportErrors)
{
    if (path.trimmed().isEmpty()) {
        return 0;
    }
    const QString resolved = ResolveGroupPath(path);
    QStringList lines;
    if (!ReadGroupLines(resolved, &lines)) {
        if (reportErrors) {
            ReportCantOpen(resolved);
        }
        return -1;
    }
    RunLines(m_pFrame, lines);
    return static_cast<int>(lines.size());
}

void CGroupFiles::RunLines(IMainFrame* frame, const QStringList& lines)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            frame->NewBlankSite();
        }
        frame->RunCommandLines(lines.at(i));
    }
}

bool CGroupFiles::ReadGroupLines(const QString& path, QStringList* lines)
{
    bool ok = false;
    QStringList read = ReadTextLines(path, 0, &ok);
    if (!ok) {
        return false;
    }
    for (QString& line : read) {
        line = line.trimmed();
    }
    *lines = read;
    return true;
}

void CGroupFiles::ReportCantOpen(const QString& path)
{
    CPrompter::Current().Message(QStringLiteral("Can't open ") + path + QStringLiteral("!"),
                                 PromptButtons::Ok, PromptIcon::Error);
}

void CGroupFiles::OpenGroup(const QString& nameOrPath)
{
    OpenGroupFile(nameOrPath, false);
}

bool CGroupFiles::SaveOpenSites(const QString& path, bool quiet)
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
    // One atomic replacement: a crash or a full disk leaves the old file whole.
    if (!WriteTextFile8(path, entries.join(QLatin1Char('\n')) + QLatin1Char('\n'))) {
        if (!quiet) {
            ReportCantOpen(path);
        }
        return false;
    }
    return true;
}
