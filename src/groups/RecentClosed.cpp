/*
 * Keeps the recently closed sites as a bounded list, newest first, stored as UTF-16 text behind a
 * byte-order mark. Record and LoadRecentClosed both cut the list back to kMaxEntries. Recorded
 * titles pass through ListedTitle, which keeps each on one line of the file so that Decode can
 * rebuild entries by pairing lines.
 */
#include "groups/RecentClosed.h"

#include <QFile>
#include <QStringList>

#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"

namespace RecentClosed {

bool IsRecordable(const QString& url)
{
    // The "about:" test ignores case, so "About:blank" is also left out.
    return !url.isEmpty() && !url.startsWith(QLatin1String("about:"), Qt::CaseInsensitive);
}

QString ListedTitle(const QString& url, const QString& title)
{
    QString listed = title.isEmpty() || title == QLatin1String("(untitled)") ? url : title;
    // A line break would split the title over two lines of the file and shift
    // every later pair.
    for (QChar& c : listed) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t')) {
            c = QLatin1Char(' ');
        }
    }
    // A 150-character title keeps 97 characters plus "...", making exactly 100. If the 97th is a
    // high surrogate, only 96 are kept so the pair is not split, giving 99.
    if (listed.size() > kMaxTitleLength) {
        qsizetype keep = kMaxTitleLength - 3;
        if (listed.at(keep - 1).isHighSurrogate()) {
            --keep;
        }
        listed = listed.left(keep) + QStringLiteral("...");
    }
    return listed;
}

QByteArray Encode(const QList<CWebSite>& entries)
{
    QString text;
    for (const CWebSite& site : entries) {
        text += site.title + QStringLiteral("\r\n") + site.url + QStringLiteral("\r\n");
    }
    // The mark goes first so that Decode can recognise the format; each UTF-16 unit of the text
    // then adds two bytes.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

bool Decode(const QByteArray& bytes, QList<CWebSite>* entries)
{
    entries->clear();
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes.at(0)) != 0xFF ||
        static_cast<unsigned char>(bytes.at(1)) != 0xFE) {
        return false;
    }
    // An odd trailing byte is left out by the integer division.
    const qsizetype units = (bytes.size() - 2) / 2;
    QString text(units, Qt::Uninitialized);
    for (qsizetype i = 0; i < units; ++i) {
        const auto lo = static_cast<unsigned char>(bytes.at(2 + 2 * i));
        const auto hi = static_cast<unsigned char>(bytes.at(3 + 2 * i));
        // Each unit is put together low byte first, whatever the host's byte order.
        text[i] = QChar(static_cast<char16_t>(lo | (hi << 8)));
    }
    // Splitting at LF leaves each CR at a line's end; the trims below remove it.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();  // the final line end makes no line
    }
    // Pairs are taken from the start, and a pair with an empty line is dropped whole, so the
    // pairing never shifts. A final unpaired line is ignored, and reading stops once kMaxEntries
    // entries are kept.
    for (qsizetype i = 0; i + 1 < lines.size() && entries->size() < kMaxEntries; i += 2) {
        const QString title = lines.at(i).trimmed();
        const QString url = lines.at(i + 1).trimmed();
        if (!title.isEmpty() && !url.isEmpty()) {
            entries->append({url, title});
        }
    }
    return true;
}

}  // namespace RecentClosed

QString CRecentClosedList::FilePath()
{
    return GetDataFolder() + QStringLiteral("RecentCloseW.ini");
}

void CRecentClosedList::Record(const QString& url, const QString& title)
{
    if (!RecentClosed::IsRecordable(url)) {
        return;
    }
    // The newest site goes first; the oldest fall off the end beyond kMaxEntries.
    m_entries.prepend({url, RecentClosed::ListedTitle(url, title)});
    while (m_entries.size() > RecentClosed::kMaxEntries) {
        m_entries.removeLast();
    }
}

void CRecentClosedList::ClearRecentClosed()
{
    m_entries.clear();
    // The file is removed at once, so an emptied list stays empty after a restart even without a
    // save.
    QFile::remove(FilePath());
}

bool CRecentClosedList::SaveRecentClosed() const
{
    const QString path = FilePath();
    if (!WriteFileAtomically(path, RecentClosed::Encode(m_entries))) {
        CPrompter::Current().Message(QStringLiteral("Can't open ") + path + QStringLiteral("!"),
                                     PromptButtons::Ok, PromptIcon::Error);
        return false;
    }
    return true;
}

void CRecentClosedList::LoadRecentClosed()
{
    QFile file(FilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    QList<CWebSite> entries;
    if (RecentClosed::Decode(file.readAll(), &entries)) {
        // Loaded entries go after any recorded since start, which are newer; the total is then cut
        // back to kMaxEntries.
        m_entries += entries;
        while (m_entries.size() > RecentClosed::kMaxEntries) {
            m_entries.removeLast();
        }
    }
}
