#pragma once

// The history of visited addresses: "urlhistory.db" in the data folder, a
// SQLite database written on every top-level navigation and read by the
// history views, address completion and privacy cleaning.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct CUrlHistoryEntry
{
    QString url;
    QString title;
    qint64 lastVisited = 0;  // UTC milliseconds
    qint64 lastUpdated = 0;
};

// The texts an address is found by while typing, all in lower case: the
// address; the address past its "scheme://" (null without one); and past a
// "www." that then begins it (null without one). "exa" thus finds
// "http://www.example.com/".
struct CUrlMatchKeys
{
    QString whole;
    QString pastScheme;
    QString pastWww;
};
CUrlMatchKeys UrlMatchKeys(const QString& url);

class CUrlHistory
{
public:
    // Opens (or makes) the database at `path`. A file that is not a readable
    // database is renamed to "<path>.bad" and a new one is made; when that
    // fails too, the store is unavailable.
    explicit CUrlHistory(const QString& path);
    ~CUrlHistory();
    CUrlHistory(const CUrlHistory&) = delete;
    CUrlHistory& operator=(const CUrlHistory&) = delete;

    // The program's store, in the data folder.
    static CUrlHistory& Instance();
    // Closes the program's store (tests, and before the data folder moves).
    static void CloseInstance();

    bool IsAvailable() const { return m_bAvailable; }
    // Inserts the address or updates its last-visited time.
    bool AddUrl(const QString& url);
    // Sets the title of an address already in the history.
    bool SetTitle(const QString& url, const QString& title);
    QList<CUrlHistoryEntry> EnumUrls() const;
    // The addresses one of whose match keys begins with `prefix` without
    // regard to case, at most `maxCount`, in the order of the key that
    // matched; none for an empty prefix. Reads only the matches (indexed).
    QStringList UrlsWithPrefix(const QString& prefix, int maxCount = 50) const;
    bool DeleteUrl(const QString& url);
    bool ClearHistory();

    // The clock, UTC milliseconds; tests replace it.
    void SetClock(qint64 (*clock)()) { m_clock = clock; }

private:
    bool Open();
    bool CreateSchema();
    bool AddMatchKeys();

    QString m_strPath;
    QString m_strConnection;
    bool m_bAvailable = false;
    qint64 (*m_clock)() = nullptr;
};
