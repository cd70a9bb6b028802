/*
 * Holds the quick-search history as one shared list, read from and written to searchhis.ini in the
 * data folder. Load first moves a copy left in the program folder, Add keeps the list free of
 * case-insensitive duplicates with the newest first, Save writes only the first 256, and Clean
 * drops the list, the file and the toolbars' histories.
 */
#include "address/quicksearch/SearchHistory.h"

#include <QFile>

#include "platform/Folders.h"
#include "platform/TextCodec.h"

namespace {

const QString kFileName = QStringLiteral("searchhis.ini");

}  // namespace

QString CSearchHistory::FilePath()
{
    return GetDataFolder() + kFileName;
}

CSearchHistory& CSearchHistory::Instance()
{
    static CSearchHistory history;
    return history;
}

void CSearchHistory::Load()
{
    const QString legacy = GetProgramFolder() + kFileName;
    const QString path = FilePath();
    // The old file is deleted only when the data folder already has one or the copy worked, so a
    // failed copy keeps the only history.
    if (legacy != path && QFile::exists(legacy)) {
        if (QFile::exists(path) || QFile::copy(legacy, path)) {
            QFile::remove(legacy);
        }
    }
    m_entries.clear();
    for (const QString& line : ReadTextLines(path)) {
        m_entries.append(line.trimmed());
    }
}

void CSearchHistory::Add(const QString& keyword)
{
    const QString word = keyword.trimmed();
    if (word.isEmpty()) {
        return;
    }
    // Example: with "Cats", "dogs" present, Add("cats ") leaves "cats", "dogs".
    m_entries.removeIf(
        [&word](const QString& entry) { return entry.compare(word, Qt::CaseInsensitive) == 0; });
    m_entries.prepend(word);
}

bool CSearchHistory::Save() const
{
    const QStringList saved = m_entries.mid(0, kMaxSavedEntries);
    QString text;
    for (const QString& entry : saved) {
        text += entry + QStringLiteral("\r\n");
    }
    return WriteTextFile8(FilePath(), text);
}

void CSearchHistory::Clean()
{
    m_entries.clear();
    QFile::remove(FilePath());
    if (clearToolbarHistories) {
        clearToolbarHistories();
    }
}
