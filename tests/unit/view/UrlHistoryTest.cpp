#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "app/ErrorLog.h"
#include "platform/Folders.h"
#include "view/UrlHistory.h"

namespace {

// Current time for TestClock; a test sets it before each call that should stamp a particular time.
qint64 g_now = 1000;
qint64 TestClock()
{
    return g_now;
}

// Collects just the addresses from EnumUrls, in the order it returns them.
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
        // Held inside an inner block so that this handle and the query are destroyed before
        // removeDatabase below; while handles remain, Qt warns that the connection is still in
        // use. The name "peek" keeps it apart from the default connection.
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
            // Both first visits are stamped 1000; the revisit of a and the title of b are stamped
            // 2000.
            g_now = 1000;
            QVERIFY(history.AddUrl(QStringLiteral("http://a.example/")));
            QVERIFY(history.AddUrl(QStringLiteral("http://b.example/")));
            g_now = 2000;
            QVERIFY(history.AddUrl(QStringLiteral("http://a.example/")));  // a visit again
            QVERIFY(history.SetTitle(QStringLiteral("http://b.example/"), QStringLiteral("B")));
            // SetTitle on an address never added fails rather than creating a row, and AddUrl
            // refuses an empty address.
            QVERIFY(
                !history.SetTitle(QStringLiteral("http://never.example/"), QStringLiteral("N")));
            QVERIFY(!history.AddUrl(QString()));

            const QList<CUrlHistoryEntry> entries = history.EnumUrls();
            QCOMPARE(entries.size(), 2);
            QCOMPARE(entries[0].url, QStringLiteral("http://a.example/"));
            // a's revisit moves lastVisited to 2000 but leaves lastUpdated at 1000, while b's
            // title change moves lastUpdated to 2000 and leaves lastVisited at 1000.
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
        // Read through a separate connection after the history has been destroyed by leaving its
        // block: schema version 2, with the journal in write-ahead mode.
        QCOMPARE(Pragma(path, QStringLiteral("user_version")), QStringLiteral("2"));
        QCOMPARE(Pragma(path, QStringLiteral("journal_mode")), QStringLiteral("wal"));
    }

    void prefixQuery_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("past the scheme and www., any case")
            << "EXA" << 50
            << QStringList{"http://www.exam.org/", "http://www.example.com/",
                           "https://Example.com/a"};
        QTest::newRow("the whole address")
            << "http://www.exam" << 50
            << QStringList{"http://www.exam.org/", "http://www.example.com/"};
        QTest::newRow("past the scheme")
            << "www.example" << 50 << QStringList{"http://www.example.com/"};
        // Only the start of a key counts, so a word in the middle of a host matches nothing; an
        // empty prefix also returns nothing.
        QTest::newRow("a word inside finds nothing") << "ample" << 50 << QStringList();
        QTest::newRow("longer than any address") << "example.com/a/b" << 50 << QStringList();
        QTest::newRow("empty prefix") << "" << 50 << QStringList();
        QTest::newRow("found by two keys, listed once")
            << "w" << 50
            << QStringList{"www.wiki.example/", "http://www.exam.org/", "http://www.example.com/"};
        // maxCount 2 keeps the first two of the three "exa" matches shown in the first row.
        QTest::newRow("cut at the limit")
            << "exa" << 2 << QStringList{"http://www.exam.org/", "http://www.example.com/"};
        // The prefix is the surrogate pair for the same code point that starts the last stored
        // address, so a lookup at the very top of the Unicode range still finds it.
        QTest::newRow("beyond the last code point")
            << QString(QChar(0xDBFF)) + QChar(0xDFFF) << 50
            << QStringList{QString(QChar(0xDBFF)) + QChar(0xDFFF) + QStringLiteral("x")};
        // The quote is matched as a character. "%" finds nothing even though "it's%" contains one,
        // so it does not act as a wildcard.
        QTest::newRow("a quote is text") << "it's" << 50 << QStringList{"it's%"};
        QTest::newRow("like patterns are text") << "%" << 50 << QStringList();
    }
    void prefixQuery()
    {
        QFETCH(QString, prefix);
        QFETCH(int, maxCount);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        CUrlHistory history(dir.path() + QStringLiteral("/urlhistory.db"));
        // The addresses include ones with no scheme, with ftp, with mixed case, with a quote and
        // percent sign, and with a code point outside the basic plane, to feed the rows above.
        for (const char* url : {"http://www.example.com/", "https://Example.com/a",
                                "ftp://other.example/", "http://www.exam.org/", "www.wiki.example/",
                                "it's%", "\xf4\x8f\xbf\xbfx"}) {  // U+10FFFF then "x"
            QVERIFY(history.AddUrl(QString::fromUtf8(url)));
        }
        QCOMPARE(history.UrlsWithPrefix(prefix, maxCount), expected);
    }

    // A history of the first version gets the keys of its addresses.
    void olderHistoryIsBroughtUp()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/urlhistory.db");
        {
            // Builds a first-version file by hand, with the old urls table and user_version 1; the
            // connection is closed and removed before CUrlHistory opens the same file.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral(
                "CREATE TABLE urls (url TEXT NOT NULL UNIQUE, title TEXT NOT NULL DEFAULT '', "
                "last_visited INTEGER NOT NULL, last_updated INTEGER NOT NULL)")));
            QVERIFY(query.exec(QStringLiteral(
                "INSERT INTO urls VALUES ('http://www.old.example/', 'Old', 5, 6)")));
            QVERIFY(query.exec(QStringLiteral("PRAGMA user_version = 1")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("old"));
        {
            CUrlHistory history(path);
            QVERIFY(history.IsAvailable());
            // Finding the old row by "old" shows that keys were made for existing rows when the
            // file was opened, and that the title was carried over.
            QCOMPARE(history.UrlsWithPrefix(QStringLiteral("old")),
                     QStringList{QStringLiteral("http://www.old.example/")});
            QCOMPARE(history.EnumUrls().first().title, QStringLiteral("Old"));
            QVERIFY(history.AddUrl(QStringLiteral("http://older.example/")));
        }
        // The upgrade is written to disk as version 2, and an address added afterwards is found by
        // the same prefix once the file is reopened.
        QCOMPARE(Pragma(path, QStringLiteral("user_version")), QStringLiteral("2"));
        CUrlHistory reopened(path);
        QCOMPARE(reopened.UrlsWithPrefix(QStringLiteral("old")),
                 (QStringList{QStringLiteral("http://www.old.example/"),
                              QStringLiteral("http://older.example/")}));
    }

    void addressesAreDataNotStatements()
    {
        QTemporaryDir dir;
        CUrlHistory history(dir.path() + QStringLiteral("/urlhistory.db"));
        // Quotes, a semicolon and a SQL comment in the address and title must come back unchanged,
        // and a delete by that exact text must remove the row.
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
        // 4096 bytes of 'x' are not a SQLite database. The history still opens, the old bytes are
        // moved intact to the same path with ".bad" appended, and a fresh empty history takes
        // their place.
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
        // Points the program folder at the temporary folder; the override is cleared at the end so
        // later tests see the default again.
        SetProgramFolderOverride(dir.path());
        // The database's folder is a file: nothing can be opened or set aside.
        QVERIFY(CorvaneTest::WriteTestFile(dir.path() + QStringLiteral("/blocked"), "file"));
        CUrlHistory history(dir.path() + QStringLiteral("/blocked/urlhistory.db"));
        // Because the database's folder cannot exist, every write returns false and listing
        // returns empty, and the reason is written to the error log under the "URL history
        // unavailable: " prefix.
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
