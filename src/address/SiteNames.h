#pragma once

// Site names: a label for every page whose address contains a fragment
// ("Docs" for every page under example.com/docs). The site tab strip shows it
// in place of the page title.
//
// The table lives in sitename.ini in the data folder, one "name;fragment" line
// per entry: the line is trimmed, the name is the text before the first ";",
// the fragment the text after it, left-trimmed and lowercased (no ";": an
// empty name and the whole line as fragment). Written whole, CR LF.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include "view/ViewServices.h"

struct CSiteName
{
    QString Url;  // an address fragment, lowercase
    QString Name;

    bool operator==(const CSiteName& other) const = default;
};

class CSiteNameTable : public ISiteNames
{
public:
    // `path` empty: sitename.ini in the data folder, looked up at each load
    // and save.
    explicit CSiteNameTable(const QString& path = QString());

    // The program's table (also what the page views ask).
    static CSiteNameTable& Instance();
    static std::shared_ptr<CSiteNameTable> SharedInstance();

    QString FilePath() const;

    // Empties the table and reads the file; false (and an empty table) when it
    // cannot be read. A file that exists but cannot be read is never
    // overwritten with the (empty) table.
    bool LoadSiteNames();
    // Writes the table; false after telling the user "Can't save site name
    // mapping file!".
    bool SaveSiteNames();
    // The save of SaveAllData: skipped silently (true) while a file that could
    // not be read at load still stands in its place.
    bool SaveSiteNamesAtExit();

    // The name for `url`: empty when "UseAssignedSiteName" is 0 or no entry
    // matches.
    QString SiteNameFor(const QString& url) override;

    const QList<CSiteName>& SiteNames() const { return m_names; }
    void SetSiteNames(const QList<CSiteName>& names) { m_names = names; }
    void Append(const CSiteName& name) { m_names.append(name); }

    static QList<CSiteName> ParseSiteNames(const QStringList& lines);
    static QString FormatSiteNames(const QList<CSiteName>& names);
    // The matching rule alone: an entry matches when its fragment occurs in
    // the address; a later match replaces the first only when its fragment
    // contains the first's (it is more specific).
    static QString MatchSiteName(const QList<CSiteName>& names, const QString& url);

private:
    bool UnreadableFileStands() const;

    QString m_strPath;
    QList<CSiteName> m_names;
    bool m_bFileUnreadable = false;
};

// An address as the site names compare it: a "file:" address becomes its
// local "/" path (percent escapes decoded); any other stays as it is.
QString SiteNameAddress(const QString& url);
