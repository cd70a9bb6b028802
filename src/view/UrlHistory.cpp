#include "view/UrlHistory.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <memory>

#include "app/ErrorLog.h"
#include "platform/Folders.h"

namespace {

constexpr int kSchemaVersion = 1;

qint64 SystemClock()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString NextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("corvane-urlhistory-") + QString::number(++counter);
}

std::unique_ptr<CUrlHistory>& InstancePointer()
{
    static std::unique_ptr<CUrlHistory> instance;
    return instance;
}

}  // namespace

CUrlHistory::CUrlHistory(const QString& path)
    : m_strPath(path), m_strConnection(NextConnectionName()), m_clock(SystemClock)
{
    if (Open()) {
        return;
    }
    // Not a database we can use: keep it aside and start a new one.
    QSqlDatabase::removeDatabase(m_strConnection);
    const QString bad = m_strPath + QStringLiteral(".bad");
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
    return query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS urls ("
                                     "url TEXT NOT NULL UNIQUE, "
                                     "title TEXT NOT NULL DEFAULT '', "
                                     "last_visited INTEGER NOT NULL, "
                                     "last_updated INTEGER NOT NULL)")) &&
           query.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
}

bool CUrlHistory::AddUrl(const QString& url)
{
    if (!m_bAvailable || url.isEmpty()) {
        return false;
    }
    const qint64 now = m_clock();
    QSqlQuery query(QSqlDatabase::database(m_strConnection, false));
    query.prepare(QStringLiteral(
        "INSERT INTO urls (url, title, last_visited, last_updated) VALUES (?, '', ?, ?) "
        "ON CONFLICT(url) DO UPDATE SET last_visited = excluded.last_visited"));
    query.addBindValue(url);
    query.addBindValue(now);
    query.addBindValue(now);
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
    return query.exec() && query.numRowsAffected() > 0;
}

QList<CUrlHistoryEntry> CUrlHistory::EnumUrls() const
{
    QList<CUrlHistoryEntry> entries;
    if (!m_bAvailable) {
        return entries;
    }
    QSqlQuery query(QSqlDatabase::database(m_strConnection, false));
    if (!query.exec(QStringLiteral(
            "SELECT url, title, last_visited, last_updated FROM urls ORDER BY rowid"))) {
        return entries;
    }
    while (query.next()) {
        entries.append({query.value(0).toString(), query.value(1).toString(),
                        query.value(2).toLongLong(), query.value(3).toLongLong()});
    }
    return entries;
}

bool CUrlHistory::DeleteUrl(const QString& url)
{
    if (!m_bAvailable) {
        return false;
    }
    QSqlQuery query(QSqlDatabase::database(m_strConnection, false));
    query.prepare(QStringLiteral("DELETE FROM urls WHERE url = ?"));
    query.addBindValue(url);
    return query.exec();
}

bool CUrlHistory::ClearHistory()
{
    if (!m_bAvailable) {
        return false;
    }
    QSqlQuery query(QSqlDatabase::database(m_strConnection, false));
    return query.exec(QStringLiteral("DELETE FROM urls"));
}
