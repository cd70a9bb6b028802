#pragma once

// The quick-search history: searchhis.ini in the data folder, one keyword a
// line, most recent first. Loaded when the main window is made, saved at exit
// (the first 256 entries), emptied by "Clean Quick-Search History".

#include <QString>
#include <QStringList>

#include <functional>

class CSearchHistory
{
public:
    static constexpr int kMaxSavedEntries = 256;

    const QStringList& Entries() const { return m_entries; }

    // Moves a program-folder searchhis.ini to the data folder unless one is
    // there already (the old copy is deleted where allowed), then reads the
    // data folder's file: whole lines, trimmed; a blank line is an empty entry.
    void Load();
    // Trimmed; an empty keyword changes nothing; equal entries (any case) go,
    // the keyword goes to the top.
    void Add(const QString& keyword);
    // Writes the first 256 entries (UTF-8, CR LF, atomic).
    bool Save() const;
    // Empties the list, deletes the file and clears the toolbars' histories.
    void Clean();

    // Clears the XML toolbars' search histories; empty until they exist.
    std::function<void()> clearToolbarHistories;

    static QString FilePath();
    static CSearchHistory& Instance();

private:
    QStringList m_entries;
};
