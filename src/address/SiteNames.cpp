/*
 * Keeps the site-name table that labels pages by address fragment. ParseSiteNames and
 * FormatSiteNames convert between file lines and entries, LoadSiteNames and SaveSiteNames move the
 * table to and from the file, and SiteNameFor applies MatchSiteName to each address. A flag set at
 * load stops a save from replacing a file that exists but could not be read.
 */
#include "address/SiteNames.h"

#include <QFileInfo>
#include <QUrl>

#include "app/Settings.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "platform/TextCodec.h"

namespace {

// Only leading blanks are removed; the fragment's end was already trimmed with the whole line.
QString LeftTrimmed(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace()) {
        ++i;
    }
    return text.mid(i);
}

}  // namespace

QString SiteNameAddress(const QString& url)
{
    // The scheme test ignores case; an address whose local path comes out empty is compared as it
    // is.
    if (url.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QString path = QUrl(url).toLocalFile();
        if (!path.isEmpty()) {
            return path;
        }
    }
    return url;
}

CSiteNameTable::CSiteNameTable(const QString& path) : m_strPath(path) {}

std::shared_ptr<CSiteNameTable> CSiteNameTable::SharedInstance()
{
    // A function-local static: one table is created on first use, and every later call shares it.
    static const std::shared_ptr<CSiteNameTable> table = std::make_shared<CSiteNameTable>();
    return table;
}

CSiteNameTable& CSiteNameTable::Instance()
{
    return *SharedInstance();
}

QString CSiteNameTable::FilePath() const
{
    // With no path given, the data folder is asked again on each call.
    return m_strPath.isEmpty() ? GetDataFolder() + QStringLiteral("sitename.ini") : m_strPath;
}

QList<CSiteName> CSiteNameTable::ParseSiteNames(const QStringList& lines)
{
    QList<CSiteName> names;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) {
            continue;
        }
        // Only the first ";" splits: "Docs;Example.com/docs" gives the name "Docs" and the
        // fragment "example.com/docs".
        const qsizetype semicolon = line.indexOf(u';');
        if (semicolon < 0) {
            names.append(CSiteName{line.toLower(), QString()});
        } else {
            names.append(
                CSiteName{LeftTrimmed(line.mid(semicolon + 1)).toLower(), line.left(semicolon)});
        }
    }
    return names;
}

QString CSiteNameTable::FormatSiteNames(const QList<CSiteName>& names)
{
    QString text;
    for (const CSiteName& name : names) {
        // Writes name then fragment, the order ParseSiteNames reads back.
        text += name.Name + QLatin1Char(';') + name.Url + QLatin1String("\r\n");
    }
    return text;
}

QString CSiteNameTable::MatchSiteName(const QList<CSiteName>& names, const QString& url)
{
    // The address is lowercased so it compares with fragments that were lowercased at parse time.
    const QString address = SiteNameAddress(url.toLower());
    const CSiteName* candidate = nullptr;
    for (const CSiteName& name : names) {
        // An empty fragment would occur in every address, so it never matches.
        if (name.Url.isEmpty() || !address.contains(name.Url)) {
            continue;
        }
        // With "example.com" (Ex) and "example.com/docs" (Docs), the page "example.com/docs/a"
        // gets Docs in either entry order; between two unrelated matches the first one stays.
        if (!candidate || name.Url.contains(candidate->Url)) {
            candidate = &name;
        }
    }
    return candidate ? candidate->Name : QString();
}

bool CSiteNameTable::LoadSiteNames()
{
    m_names.clear();
    const QString path = FilePath();
    bool ok = false;
    const QStringList lines = ReadTextLines(path, 0, &ok);
    // A missing file also returns false but leaves the flag clear, so a later save may create the
    // file.
    m_bFileUnreadable = !ok && QFileInfo::exists(path);
    if (!ok) {
        return false;
    }
    m_names = ParseSiteNames(lines);
    return true;
}

bool CSiteNameTable::UnreadableFileStands() const
{
    // Existence is checked again, so once the unreadable file has been removed, saving is allowed.
    return m_bFileUnreadable && QFileInfo::exists(FilePath());
}

bool CSiteNameTable::SaveSiteNames()
{
    // A file that could not be read holds names this table never saw.
    if (UnreadableFileStands() || !WriteTextFile8(FilePath(), FormatSiteNames(m_names))) {
        CPrompter::Current().Message(QStringLiteral("Can't save site name mapping file!"),
                                     PromptButtons::Ok, PromptIcon::Error);
        return false;
    }
    // A successful write replaces the file, so the flag no longer applies.
    m_bFileUnreadable = false;
    return true;
}

bool CSiteNameTable::SaveSiteNamesAtExit()
{
    if (UnreadableFileStands()) {
        // Unlike SaveSiteNames, this case shows no message.
        return true;
    }
    return SaveSiteNames();
}

QString CSiteNameTable::SiteNameFor(const QString& url)
{
    // The setting is read on every call, so a change takes effect without a reload.
    if (AppSettings().Int(QStringLiteral("UseAssignedSiteName")) == 0) {
        return QString();
    }
    return MatchSiteName(m_names, url);
}
