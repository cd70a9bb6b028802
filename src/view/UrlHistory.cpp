/*
 * Keeps visited addresses in one SQLite table reached through a Qt SQL connection named for each
 * object. The constructor opens or makes the schema and sets the availability flag that every
 * public method checks first. Each address is stored with three lower-case match keys in indexed
 * columns, so completion runs one bounded range query per key and merges the results. The
 * program-wide instance is made on first use and destroyed through a Qt post routine while the SQL
 * layer still exists; the clock stamps visit and title times and can be swapped.
 */
#include "view/UrlHistory.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <QSet>

#include <algorithm>
#include <atomic>
#include <memory>

#include "app/ErrorLog.h"
#include "platform/Folders.h"

namespace {

// 1: the addresses; 2: their match keys, indexed for completion.
constexpr int kSchemaVersion = 2;

// The smallest text above every text that begins with `prefix`, in the
// database's order (code points, as UTF-8 compares); null when there is none.
QString PrefixUpperBound(const QString& prefix)
{
    // Raises the last code point that can still grow and drops trailing ones that cannot: "ab"
    // gives "ac", and "a" followed by U+10FFFF gives "b".
    QList<uint> points = prefix.toUcs4();
    while (!points.isEmpty()) {
        uint last = points.takeLast();
        if (last < 0x10FFFF) {
            ++last;
            if (last >= 0xD800 && last <= 0xDFFF) {
                last = 0xE000;  // no text holds a lone surrogate
            }
            points.append(last);
            return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()),
                                     points.size());
        }
    }
    // Only a prefix made entirely of U+10FFFF gets here; the caller then uses an open-ended range.
    return QString();
}

QVariant NullIfEmpty(const QString& key)
{
    // A null key is bound as SQL NULL, so the partial indexes leave out addresses that lack that
    // key.
    return key.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(key);
}

qint64 SystemClock()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString NextConnectionName()
{
    static std::atomic<int> counter{0};
    // The counter gives every object its own connection name, so two stores never replace or
    // remove each other's connection.
    return QStringLiteral("corvane-urlhistory-") + QString::number(++counter);
}

std::unique_ptr<CUrlHistory>& InstancePointer()
{
    static std::unique_ptr<CUrlHistory> instance;
    return instance;
}

}  // namespace

CUrlMatchKeys UrlMatchKeys(const QString& url)
{
    CUrlMatchKeys keys;
    keys.whole = url.toLower();
    QString rest = keys.whole;
    const qsizetype scheme = rest.indexOf(QLatin1String("://"));
    if (scheme > 0) {
        rest = rest.mid(scheme + 3);
        keys.pastScheme = rest;
    }
    if (rest.startsWith(QLatin1String("www."))) {
        keys.pastWww = rest.mid(4);
    }
    return keys;
}

CUrlHistory::CUrlHistory(const QString& path)
    : m_strPath(path), m_strConnection(NextConnectionName()), m_clock(SystemClock)
{
    if (Open()) {
        return;
    }
    // Not a database we can use: keep it aside and start a new one.
    QSqlDatabase::removeDatabase(m_strConnection);
    const QString bad = m_strPath + QStringLiteral(".bad");
    // QFile::rename does not overwrite, so an older ".bad" file would make the rename fail.
    QFile::remove(bad);
    if (QFile::rename(m_strPath, bad) && Open()) {
        return;
    }
    QSqlDatabase::removeDatabase(m_strConnection);
    m_bAvailable = false;
    ReportError(QStringLiteral("URL history unavailable: ") + m_strPath);
}

CUrlHistory::~CUrlHistory()
{
    {
        // The handle lives in its own scope so it is gone before removeDatabase, which expects no
        // handle to the connection to remain.
        QSqlDatabase db = QSqlDatabase::database(m_strConnection, false);
        if (db.isOpen()) {
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_strConnection);
}

CUrlHistory& CUrlHistory::Instance()
{
    auto& instance = InstancePointer();
    // After CloseInstance the next call makes a new store and registers the post routine again; a
    // second reset of an empty pointer does nothing.
    if (!instance) {
        instance = std::make_unique<CUrlHistory>(GetDataFolder() + QStringLiteral("urlhistory.db"));
        // The database must close while Qt's SQL layer still exists, which is
        // no longer so when static objects are destroyed after main.
        if (QCoreApplication::instance()) {
            qAddPostRoutine(&CUrlHistory::CloseInstance);
        }
    }
    return *instance;
}

void CUrlHistory::CloseInstance()
{
    InstancePointer().reset();
}

bool CUrlHistory::Open()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_strConnection);
    db.setDatabaseName(m_strPath);
    if (!db.open()) {
        return false;
    }
    // A failed schema step closes the connection, so the constructor can move the file aside.
    m_bAvailable = CreateSchema();
    if (!m_bAvailable) {
        db.close();
    }
    return m_bAvailable;
}

bool CUrlHistory::CreateSchema()
{
    QSqlDatabase db = QSqlDatabase::database(m_strConnection, false);
    QSqlQuery query(db);
    // Reading the version fails on a file that is not a database.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        return false;
    }
    const int version = query.value(0).toInt();
    query.finish();
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) {
        return false;
    }
    query.finish();
    if (version > kSchemaVersion) {
        return false;  // made by a newer program: leave it alone
    }
    if (version == kSchemaVersion) {
        return true;
    }
    // Made new, or brought up from an older version, in one transaction.
    if (!db.transaction()) {
        return false;
    }
    const bool made = query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS urls ("
                                                "url TEXT NOT NULL UNIQUE, "
                                                "title TEXT NOT NULL DEFAULT '', "
                                                "last_visited INTEGER NOT NULL, "
                                                "last_updated INTEGER NOT NULL)")) &&
                      AddMatchKeys() &&
                      query.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    // SQLite runs ALTER and CREATE inside the transaction, so a rollback leaves a version-1 file
    // as it was.
    if (!made) {
        db.rollback();
        return false;
    }
    return db.commit();
}

// The match keys of every address, in columns of their own, each with an
// index: a prefix is then a range of each index.
bool CUrlHistory::AddMatchKeys()
{
    QSqlDatabase db = QSqlDatabase::database(m_strConnection, false);
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("ALTER TABLE urls ADD COLUMN key_whole TEXT")) ||
        !query.exec(QStringLiteral("ALTER TABLE urls ADD COLUMN key_past_scheme TEXT")) ||
        !query.exec(QStringLiteral("ALTER TABLE urls ADD COLUMN key_past_www TEXT"))) {
        return false;
    }
    // Every row is read and the query finished before the same QSqlQuery is prepared again for the
    // updates.
    QList<QPair<qint64, QString>> rows;
    if (!query.exec(QStringLiteral("SELECT rowid, url FROM urls"))) {
        return false;
    }
    while (query.next()) {
        rows.append({query.value(0).toLongLong(), query.value(1).toString()});
    }
    query.finish();
    query.prepare(
        QStringLiteral("UPDATE urls SET key_whole = ?, key_past_scheme = ?, "
                       "key_past_www = ? WHERE rowid = ?"));
    for (const auto& [rowid, url] : rows) {
        const CUrlMatchKeys keys = UrlMatchKeys(url);
        query.addBindValue(keys.whole);
        query.addBindValue(NullIfEmpty(keys.pastScheme));
        query.addBindValue(NullIfEmpty(keys.pastWww));
        query.addBindValue(rowid);
        if (!query.exec()) {
            return false;
        }
    }
    // The indexes are built after the keys are filled, so each one is made once over the final
    // values.
    return query.exec(QStringLiteral("CREATE INDEX urls_key_whole ON urls (key_whole)")) &&
           query.exec(QStringLiteral("CREATE INDEX urls_key_past_scheme ON urls "
                                     "(key_past_scheme) WHERE key_past_scheme IS NOT NULL")) &&
           query.exec(QStringLiteral("CREATE INDEX urls_key_past_www ON urls "
                                     "(key_past_www) WHERE key_past_www IS NOT NULL"));
}

bool CUrlHistory::AddUrl(const QString& url)
{
    if (!m_bAvailable || url.isEmpty()) {
        return false;
    }
    // A new address gets one time for both its visit and its update.
    const qint64 now = m_clock();
    const CUrlMatchKeys keys = UrlMatchKeys(url);
    QSqlQuery query(QSqlDatabase::database(m_strConnection, false));
    // When the address already exists, only last_visited changes; its title, last_updated and keys
    // stay as they are, and the rowid stays too.
    query.prepare(
        QStringLiteral("INSERT INTO urls (url, title, last_visited, last_updated, key_whole, "
                       "key_past_scheme, key_past_www) VALUES (?, '', ?, ?, ?, ?, ?) "
                       "ON CONFLICT(url) DO UPDATE SET last_visited = excluded.last_visited"));
    query.addBindValue(url);
    query.addBindValue(now);
    query.addBindValue(now);
    query.addBindValue(keys.whole);
    query.addBindValue(NullIfEmpty(keys.pastScheme));
    query.addBindValue(NullIfEmpty(keys.pastWww));
    return query.exec();
}

bool CUrlHistory::SetTitle(const QString& url, const QString& title)
{
    if (!m_bAvailable) {
        return false;
    }
    QSqlQuery query(QSqlDatabase::database(m_strConnection, false));
    query.prepare(QStringLiteral("UPDATE urls SET title = ?, last_updated = ? WHERE url = ?"));
    query.addBindValue(title);
    query.addBindValue(m_clock());
    query.addBindValue(url);
    // An address not in the history gives false; SetTitle never adds a row.
    return query.exec() && query.numRowsAffected() > 0;
}

QList<CUrlHistoryEntry> CUrlHistory::EnumUrls() const
{
    QList<CUrlHistoryEntry> entries;
    if (!m_bAvailable) {
        return entries;
    }
    QSqlQuery query(QSqlDatabase::database(m_strConnection, false));
    // Rowid order is first-insertion order, because a repeat visit updates the existing row in
    // place.
    if (!query.exec(QStringLiteral(
            "SELECT url, title, last_visited, last_updated FROM urls ORDER BY rowid"))) {
        // A failed query looks the same as an empty history.
        return entries;
    }
    while (query.next()) {
        entries.append({query.value(0).toString(), query.value(1).toString(),
                        query.value(2).toLongLong(), query.value(3).toLongLong()});
    }
    return entries;
}

QStringList CUrlHistory::UrlsWithPrefix(const QString& prefix, int maxCount) const
{
    QStringList urls;
    if (!m_bAvailable || prefix.isEmpty() || maxCount <= 0) {
        return urls;
    }
    // The keys are stored lower-case, so lowering the prefix makes the comparison ignore case.
    const QString low = prefix.toLower();
    // The prefix becomes a half-open range: "exa" gives "exb", and the keys in [exa, exb) are
    // exactly those that begin with "exa". A null bound picks the open-ended form of each query.
    const QString high = PrefixUpperBound(low);
    // One range of each key's index, each cut at maxCount; an address found
    // by several keys counts once, at its first key.
    static const char* const kRanges[][2] = {
        {"SELECT key_whole, url FROM urls WHERE key_whole >= ? ORDER BY key_whole LIMIT ?",
         "SELECT key_whole, url FROM urls WHERE key_whole >= ? AND key_whole < ? "
         "ORDER BY key_whole LIMIT ?"},
        {"SELECT key_past_scheme, url FROM urls WHERE key_past_scheme >= ? "
         "ORDER BY key_past_scheme LIMIT ?",
         "SELECT key_past_scheme, url FROM urls WHERE key_past_scheme >= ? AND "
         "key_past_scheme < ? ORDER BY key_past_scheme LIMIT ?"},
        {"SELECT key_past_www, url FROM urls WHERE key_past_www >= ? "
         "ORDER BY key_past_www LIMIT ?",
         "SELECT key_past_www, url FROM urls WHERE key_past_www >= ? AND key_past_www < ? "
         "ORDER BY key_past_www LIMIT ?"},
    };
    QList<QPair<QString, QString>> found;  // key, address
    QSqlQuery query(QSqlDatabase::database(m_strConnection, false));
    for (const auto& range : kRanges) {
        query.prepare(QLatin1String(range[high.isNull() ? 0 : 1]));
        query.addBindValue(low);
        if (!high.isNull()) {
            query.addBindValue(high);
        }
        // Each range is limited to maxCount rows, so at most three times maxCount rows are read in
        // all.
        query.addBindValue(maxCount);
        if (!query.exec()) {
            // A failed range returns an empty list, even when earlier ranges matched.
            return urls;
        }
        while (query.next()) {
            found.append({query.value(0).toString(), query.value(1).toString()});
        }
    }
    std::sort(found.begin(), found.end());
    QSet<QString> seen;
    for (const auto& [key, url] : std::as_const(found)) {
        // The limit counts distinct addresses, so duplicates do not use up places.
        if (urls.size() >= maxCount) {
            break;
        }
        if (!seen.contains(url)) {
            seen.insert(url);
            urls.append(url);
        }
    }
    return urls;
}

bool CUrlHistory::DeleteUrl(const QString& url)
{
    if (!m_bAvailable) {
        return false;
    }
    QSqlQuery query(QSqlDatabase::database(m_strConnection, false));
    query.prepare(QStringLiteral("DELETE FROM urls WHERE url = ?"));
    query.addBindValue(url);
    // True even when no row had this address, unlike SetTitle.
    return query.exec();
}

bool CUrlHistory::ClearHistory()
{
    if (!m_bAvailable) {
        return false;
    }
    QSqlQuery query(QSqlDatabase::database(m_strConnection, false));
    // Only the rows go; the table, its indexes and the schema version stay.
    return query.exec(QStringLiteral("DELETE FROM urls"));
}
