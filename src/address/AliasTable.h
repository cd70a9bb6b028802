#pragma once

// Aliases: short words that stand for a whole address or command line.
//
// The table lives in alias.ini in the data folder, one alias per line: the
// alias, a space or tab, and the full text (leading white space of the full
// text is dropped). A line with neither space nor tab is an entry with an
// empty alias, which no lookup ever matches. Lines blank after trimming are
// skipped. The file is written whole as "alias full-text" lines with CR LF.

#include <QList>
#include <QString>
#include <QStringList>

#include "address/CommandHost.h"

struct CAliasURL
{
    QString Alias;
    QString FullText;

    bool operator==(const CAliasURL& other) const = default;
};

class CAliasTable : public IAliasLookup
{
public:
    // `path` empty: alias.ini in the data folder, looked up at each load and
    // save.
    explicit CAliasTable(const QString& path = QString());

    // The program's table.
    static CAliasTable& Instance();

    QString FilePath() const;

    // Empties the table and reads the file: 0, or -1 (and an empty table)
    // when the file cannot be read. A file that exists but cannot be read is
    // remembered: it is never overwritten with the (empty) table.
    int LoadAliases();
    // Writes the table: 0, or -1 after telling the user "Can't save alias
    // file!".
    int SaveAliases();
    // The save of SaveAllData: skipped silently (0) while a file that could
    // not be read at load still stands in its place.
    int SaveAliasesAtExit();

    // The full text of the first alias equal to the whole `text` without
    // regard to case; empty when there is none.
    QString LookupAlias(const QString& text) override;

    const QList<CAliasURL>& Aliases() const { return m_aliases; }
    void SetAliases(const QList<CAliasURL>& aliases) { m_aliases = aliases; }

    static CAliasURL ParseAliasLine(const QString& line);
    static QList<CAliasURL> ParseAliases(const QStringList& lines);
    static QString FormatAliases(const QList<CAliasURL>& aliases);

private:
    bool UnreadableFileStands() const;

    QString m_strPath;
    QList<CAliasURL> m_aliases;
    bool m_bFileUnreadable = false;
};

// A short word for an address, to prefill the alias and site-name dialogs.
// A bare host such as "www.example.com" gives the label before its first
// top-level-domain label ("example"); anything else gives the last path
// element without its extension ("page" for ".../dir/page.html").
QString SuggestAlias(const QString& text);

// The legacy alias.txt in the program folder, converted at start-up: copied
// to alias.ini in the data folder unless that exists, then copied to
// alias.txt.bak beside it (overwriting) and deleted. When the program folder
// cannot take the backup, the backup goes to the data folder and alias.txt
// stays where it is (later starts never overwrite alias.ini). Both folders end
// with "/" or not. Returns whether an alias.txt was found.
bool ConvertLegacyAliasFile(const QString& programFolder, const QString& dataFolder);
