#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "app/ErrorLog.h"
#include "platform/Folders.h"
#include "view/UrlHistory.h"

namespace {

qint64 g_now = 1000;
qint64 TestClock()
{
    return g_now;
}

QStringList Urls(const CUrlHistory& history)
{
    QStringList urls;
    for (const CUrlHistoryEntry& entry : history.EnumUrls()) {
        urls.append(entry.url);
    }
    return urls;
}

// Reads one pragma of a database file through a connection of its own.
QString Pragma(const QString& path, const QString& pragma)
{
    QString value;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("PRAGMA ") + pragma) && query.next()) {
                value = query.value(0).toString();
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return value;
}

}  // namespace

class UrlHistoryTest : public QObject
{
    Q_OBJECT
private slots:
    void addSetTitleEnumerate()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/urlhistory.db");
        {
            CUrlHistory history(path);
            QVERIFY(history.IsAvailable());
            history.SetClock(TestClock);
            g_now = 1000;
            QVERIFY(history.AddUrl(QStringLiteral("http://a.example/")));
            QVERIFY(history.AddUrl(QStringLiteral("http://b.example/")));
            g_now = 2000;
            QVERIFY(history.AddUrl(QStringLiteral("http://a.example/")));  // a visit again
            QVERIFY(history.SetTitle(QStringLiteral("http://b.example/"), QStringLiteral("B")));
            QVERIFY(
                !history.SetTitle(QStringLiteral("http://never.example/"), QStringLiteral("N")));
            QVERIFY(!history.AddUrl(QString()));

            const QList<CUrlHistoryEntry> entries = history.EnumUrls();
            QCOMPARE(entries.size(), 2);
            QCOMPARE(entries[0].url, QStringLiteral("http://a.example/"));
            QCOMPARE(entries[0].lastVisited, qint64(2000));
            QCOMPARE(entries[0].lastUpdated, qint64(1000));
            QCOMPARE(entries[1].title, QStringLiteral("B"));
            QCOMPARE(entries[1].lastVisited, qint64(1000));
            QCOMPARE(entries[1].lastUpdated, qint64(2000));
        }
        // Kept on disk, in the format other readers expect.
        CUrlHistory reopened(path);
        QCOMPARE(Urls(reopened), (QStringList{QStringLiteral("http://a.example/"),
                                              QStringLiteral("http://b.example/")}));
        QCOMPARE(Pragma(path, QStringLiteral("user_version")), QStringLiteral("1"));
        QCOMPARE(Pragma(path, QStringLiteral("journal_mode")), QStringLiteral("wal"));
    }

    void addressesAreDataNotStatements()
    {
        QTemporaryDir dir;
        CUrlHistory history(dir.path() + QStringLiteral("/urlhistory.db"));
        const QString hostile = QStringLiteral("http://x/'); DROP TABLE urls; --");
        QVERIFY(history.AddUrl(hostile));
        QVERIFY(history.SetTitle(hostile, QStringLiteral("it's \"quoted\"")));
        QCOMPARE(Urls(history), QStringList{hostile});
        QCOMPARE(history.EnumUrls().first().title, QStringLiteral("it's \"quoted\""));
        QVERIFY(history.DeleteUrl(hostile));
        QVERIFY(history.EnumUrls().isEmpty());
        QVERIFY(history.AddUrl(QStringLiteral("http://c.example/")));
        QVERIFY(history.ClearHistory());
        QVERIFY(history.EnumUrls().isEmpty());
    }

    void unreadableFileIsSetAside()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/urlhistory.db");
        QVERIFY(CorvaneTest::WriteTestFile(path, QByteArray(4096, 'x')));
        CUrlHistory history(path);
        QVERIFY(history.IsAvailable());
        QCOMPARE(CorvaneTest::ReadTestFile(path + QStringLiteral(".bad")), QByteArray(4096, 'x'));
        QVERIFY(history.AddUrl(QStringLiteral("http://a.example/")));
        QCOMPARE(Urls(history), QStringList{QStringLiteral("http://a.example/")});
    }

    void unavailableStoreDoesNothing()
    {
        QTemporaryDir dir;
        SetProgramFolderOverride(dir.path());
        // The database's folder is a file: nothing can be opened or set aside.
        QVERIFY(CorvaneTest::WriteTestFile(dir.path() + QStringLiteral("/blocked"), "file"));
        CUrlHistory history(dir.path() + QStringLiteral("/blocked/urlhistory.db"));
        QVERIFY(!history.IsAvailable());
        QVERIFY(!history.AddUrl(QStringLiteral("http://a.example/")));
        QVERIFY(!history.SetTitle(QStringLiteral("http://a.example/"), QStringLiteral("A")));
        QVERIFY(history.EnumUrls().isEmpty());
        QVERIFY(!history.DeleteUrl(QStringLiteral("http://a.example/")));
        QVERIFY(!history.ClearHistory());
        QVERIFY(CorvaneTest::ReadTestFile(ErrorLogPath()).startsWith("URL history unavailable: "));
        SetProgramFolderOverride(QString());
    }
};

CORVANE_TEST_CLASS(UrlHistoryTest)
#include "UrlHistoryTest.moc"
