/*
 * Keeps the alias table. It loads alias.ini, taken from the data folder unless a path was given,
 * as lines of alias, blank and full text, and saves it back the same way with CRLF line ends.
 * Lookups match an alias without regard to case. A flag set when an existing file could not be
 * read blocks every save while that file still stands. Free functions suggest an alias for an
 * address and move a legacy alias.txt out of the program folder.
 */
#include "address/AliasTable.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "platform/TextCodec.h"

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString LeftTrimmed(const QString& text)
{
    qsizetype i = 0;
    // Only leading whitespace is removed; any whitespace counts, not just space and tab.
    while (i < text.size() && text.at(i).isSpace()) {
        ++i;
    }
    return text.mid(i);
}

// The host as the user typed it (QUrl lowercases it): after "scheme://", up
// to the path, without user info and port.
QString TypedHost(const QString& text)
{
    QString rest = text;
    const qsizetype scheme = rest.indexOf(QLatin1String("://"));
    if (scheme >= 0) {
        rest = rest.mid(scheme + 3);
    }
    const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[/?#\\\\]")));
    if (end >= 0) {
        rest.truncate(end);
    }
    const qsizetype at = rest.lastIndexOf(u'@');
    if (at >= 0) {
        rest = rest.mid(at + 1);
    }
    const qsizetype colon = rest.indexOf(u':');
    if (colon >= 0) {
        rest.truncate(colon);
    }
    return rest;
}

bool IsPlainDomainName(const QString& host)
{
    // A host with capitals is refused, so "Example.com" falls back to the last-element rule in
    // SuggestAlias.
    if (host.size() <= 5 || !host.contains(u'.') || host.contains(u'_')) {
        return false;
    }
    for (const QChar c : host) {
        if (c.isUpper()) {
            return false;
        }
    }
    const QStringList labels = host.split(u'.');
    for (const QString& label : labels) {
        // An empty label, as in "a..com" or a trailing dot, refuses the host.
        if (label.isEmpty()) {
            return false;
        }
        for (const QChar c : label) {
            const bool ok =
                (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
            if (!ok) {
                return false;
            }
        }
    }
    return true;
}

bool IsTopLevelLabel(const QString& label)
{
    static const char* const kLabels[] = {"net", "edu", "org", "com", "biz", "gov", "mil", "info"};
    for (const char* top : kLabels) {
        if (label == QLatin1String(top)) {
            return true;
        }
    }
    return false;
}

// The last path element of `text` without its extension.
QString LastElementStem(QString text)
{
    // Only text with "://" loses its query and fragment; a plain file path keeps "?" and "#".
    if (text.contains(QLatin1String("://"))) {
        const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[?#]")));
        if (end >= 0) {
            text.truncate(end);
        }
    }
    while (text.endsWith(u'/') || text.endsWith(u'\\')) {
        text.chop(1);
    }
    const qsizetype slash = std::max(text.lastIndexOf(u'/'), text.lastIndexOf(u'\\'));
    QString element = text.mid(slash + 1);
    const qsizetype dot = element.lastIndexOf(u'.');
    if (dot >= 0) {
        element.truncate(dot);
    }
    return element;
}

bool HasSchemeAndHost(const QUrl& url)
{
    return url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty();
}

bool CopyReplacing(const QString& from, const QString& to)
{
    // QFile::copy does not overwrite an existing target, so the old copy is removed first; a
    // failed remove fails the copy.
    if (QFileInfo::exists(to) && !QFile::remove(to)) {
        return false;
    }
    return QFile::copy(from, to);
}

}  // namespace

CAliasTable::CAliasTable(const QString& path) : m_strPath(path) {}

CAliasTable& CAliasTable::Instance()
{
    // A function-local static, created on first call.
    static CAliasTable table;
    return table;
}

QString CAliasTable::FilePath() const
{
    // The default path is computed on each call rather than stored.
    return m_strPath.isEmpty() ? GetDataFolder() + QStringLiteral("alias.ini") : m_strPath;
}

CAliasURL CAliasTable::ParseAliasLine(const QString& line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (IsBlank(line.at(i))) {
            return CAliasURL{line.left(i), LeftTrimmed(line.mid(i + 1))};
        }
    }
    return CAliasURL{QString(), line};
}

QList<CAliasURL> CAliasTable::ParseAliases(const QStringList& lines)
{
    QList<CAliasURL> aliases;
    for (const QString& line : lines) {
        // Blank and whitespace-only lines are skipped rather than read as empty aliases.
        if (line.trimmed().isEmpty()) {
            continue;
        }
        aliases.append(ParseAliasLine(line));
    }
    return aliases;
}

QString CAliasTable::FormatAliases(const QList<CAliasURL>& aliases)
{
    QString text;
    for (const CAliasURL& alias : aliases) {
        // A single space separates the fields and each line ends in CRLF, which ParseAliasLine
        // reads back because Check refuses blanks in aliases.
        text += alias.Alias + QLatin1Char(' ') + alias.FullText + QLatin1String("\r\n");
    }
    return text;
}

int CAliasTable::LoadAliases()
{
    m_aliases.clear();
    const QString path = FilePath();
    bool ok = false;
    const QStringList lines = ReadTextLines(path, 0, &ok);
    // A missing file does not set the flag; only a file that exists but failed to read does. Both
    // cases return -1 with an empty table.
    m_bFileUnreadable = !ok && QFileInfo::exists(path);
    if (!ok) {
        return -1;
    }
    m_aliases = ParseAliases(lines);
    return 0;
}

bool CAliasTable::UnreadableFileStands() const
{
    // Existence is checked again, so deleting the unreadable file lifts the block.
    return m_bFileUnreadable && QFileInfo::exists(FilePath());
}

int CAliasTable::SaveAliases()
{
    // A file that could not be read holds aliases this table never saw.
    if (UnreadableFileStands() || !WriteTextFile8(FilePath(), FormatAliases(m_aliases))) {
        CPrompter::Current().Message(QStringLiteral("Can't save alias file!"), PromptButtons::Ok,
                                     PromptIcon::Error);
        return -1;
    }
    // A successful write replaces the file, so the flag no longer applies.
    m_bFileUnreadable = false;
    return 0;
}

int CAliasTable::SaveAliasesAtExit()
{
    // At exit an unreadable file is left alone without any message, and 0 is returned.
    if (UnreadableFileStands()) {
        return 0;
    }
    return SaveAliases();
}

QString CAliasTable::LookupAlias(const QString& text)
{
    if (text.isEmpty()) {
        return QString();
    }
    for (const CAliasURL& alias : m_aliases) {
        // The first match in table order wins, and rows with an empty alias never match.
        if (!alias.Alias.isEmpty() && alias.Alias.compare(text, Qt::CaseInsensitive) == 0) {
            return alias.FullText;
        }
    }
    return QString();
}

QString SuggestAlias(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Addresses starting with "file:" never take the domain route.
    const bool isFile = trimmed.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
    QString parsedText = trimmed;
    QUrl url(trimmed);
    if (!HasSchemeAndHost(url)) {
        parsedText = QStringLiteral("http://") + trimmed;
        url = QUrl(parsedText);
    }
    if (!isFile && HasSchemeAndHost(url) &&
        (url.path().isEmpty() || url.path() == QLatin1String("/"))) {
        const QString host = TypedHost(parsedText);
        if (IsPlainDomainName(host)) {
            const QStringList labels = host.split(u'.');
            for (qsizetype i = 1; i < labels.size(); ++i) {
                if (IsTopLevelLabel(labels.at(i))) {
                    return labels.at(i - 1);
                }
            }
            // A plain domain with no listed top-level label, such as "example.co.uk", gives an
            // empty suggestion rather than the last-element rule.
            return QString();
        }
    }
    return LastElementStem(trimmed);
}

bool ConvertLegacyAliasFile(const QString& programFolder, const QString& dataFolder)
{
    const QString program = WithTrailingSlash(programFolder);
    const QString data = WithTrailingSlash(dataFolder);
    const QString legacy = program + QStringLiteral("alias.txt");
    if (!QFileInfo(legacy).isFile()) {
        return false;
    }
    const QString current = data + QStringLiteral("alias.ini");
    // An existing alias.ini is never replaced, but the legacy file is still retired below.
    if (!QFileInfo::exists(current)) {
        QDir().mkpath(data);
        if (!QFile::copy(legacy, current)) {
            // Without its copy the old file is the only one: keep it.
            return true;
        }
    }
    // The backup goes next to the legacy file first, and the legacy file is removed only after
    // that copy succeeds.
    if (CopyReplacing(legacy, program + QStringLiteral("alias.txt.bak"))) {
        QFile::remove(legacy);
    } else {
        // A read-only program folder: keep the backup with the user's data
        // and leave alias.txt alone.
        CopyReplacing(legacy, data + QStringLiteral("alias.txt.bak"));
    }
    // true means a legacy alias.txt was found, whether or not it was moved.
    return true;
}
