// The page view as a user meets it: a page given on the command line shows
// with its title and is remembered in the history; a page that opens a
// window gets a second site, which goes away when that page closes itself.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include "CorvaneTest.h"
#include "E2EProgram.h"
#include "TestHttpServer.h"

class PageViewE2ETest : public QObject
{
    Q_OBJECT

    CTestHttpServer m_server;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        m_server.Route(QStringLiteral("/corvx/"), CTestHttpResponse::Ok(E2EPage("Maker")));
        m_server.Route(QStringLiteral("/a.html"), CTestHttpResponse::Ok(E2EPage("Page A")));
        m_server.Route(QStringLiteral("/opener.html"),
                       CTestHttpResponse::Ok(E2EPage(
                           "Opener", "<script>window.open('/closer.html');</script>Opener")));
        m_server.Route(QStringLiteral("/closer.html"),
                       CTestHttpResponse::Ok(E2EPage(
                           "Closer", "<script>setTimeout(() => window.close(), 1500);</script>")));
    }

    void aVisitedPageIsShownAndRemembered()
    {
        CE2EProgram program(m_server.Url(QString()));
        const QString a = m_server.Url(QStringLiteral("/a.html"));
        QVERIFY(program.Start({a}));
        QVERIFY(program.WaitForPage(a, QStringLiteral("Page A")));
        QCOMPARE(program.Stop(), 0);

        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e-history"));
        db.setDatabaseName(program.DataFolder() + QStringLiteral("urlhistory.db"));
        QVERIFY(db.open());
        {
            QSqlQuery query(db);
            QVERIFY(query.prepare(QStringLiteral("SELECT title FROM urls WHERE url = ?")));
            query.addBindValue(a);
            QVERIFY(query.exec());
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toString(), QStringLiteral("Page A"));
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("e2e-history"));
    }

    void aPageOpensAWindowThatClosesItself()
    {
        CE2EProgram program(m_server.Url(QString()));
        const QString opener = m_server.Url(QStringLiteral("/opener.html"));
        const QString closer = m_server.Url(QStringLiteral("/closer.html"));
        // The window opens on load, without a click: only with the popup
        // blocker off does it show.
        program.SetSetting(QStringLiteral("AutoClosePopup"), 0);
        QVERIFY(program.Start({QStringLiteral("-nosp"), opener}));
        QVERIFY(program.WaitForPage(opener, QStringLiteral("Opener")));
        QVERIFY(program.WaitForPage(closer, QStringLiteral("Closer")));
        QTRY_VERIFY_WITH_TIMEOUT(!program.Lists(closer), 20000);
        QVERIFY(program.Lists(opener));
        QCOMPARE(program.Stop(), 0);
    }
};

CORVANE_TEST_CLASS(PageViewE2ETest)
#include "PageViewE2ETest.moc"
