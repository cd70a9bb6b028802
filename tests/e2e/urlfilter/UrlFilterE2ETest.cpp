// The URL filter as a user meets it: with a black list in the data folder and
// the filter switched on in the settings, a page's black-listed resources
// are never requested, a white-listed one is, and the lists are left as the
// user kept them.

#include <QTest>

#include "CorvaneTest.h"
#include "E2EProgram.h"
#include "TestHttpServer.h"

class UrlFilterE2ETest : public QObject
{
    Q_OBJECT

    CTestHttpServer m_server;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        m_server.Route(QStringLiteral("/corvx/"), CTestHttpResponse::Ok(E2EPage("Maker")));
        m_server.Route(QStringLiteral("/ads.html"),
                       CTestHttpResponse::Ok(E2EPage("Ads",
                                                     "<img src='/ads/banner.gif'>"
                                                     "<script src='/ads/count.js'></script>"
                                                     "<iframe src='/ads/frame.html'></iframe>"
                                                     "<img src='/ads/good/logo.gif'>"
                                                     "<img src='/last.gif'>")));
        for (const char* path :
             {"/ads/banner.gif", "/ads/good/logo.gif", "/last.gif", "/ads/frame.html"}) {
            m_server.Route(QString::fromLatin1(path),
                           CTestHttpResponse::Ok(CorvaneTest::TestPng(4), "image/png"));
        }
        m_server.Route(QStringLiteral("/ads/count.js"),
                       CTestHttpResponse::Ok("var counted = 1;", "text/javascript"));
    }

    void blackListedAddressesAreNeverRequested()
    {
        CE2EProgram program(m_server.Url(QString()));
        // A hand-kept list: comments and sections stay as they are at exit.
        const QByteArray black = "# my ads\r\n[list]\r\n/ADS/\r\n";
        QVERIFY(PlantFile(program.DataFolder() + QStringLiteral("ufblack.ini"), black));
        QVERIFY(PlantFile(program.DataFolder() + QStringLiteral("ufwhite.ini"), "/ads/good/\r\n"));
        program.SetSetting(QStringLiteral("EnableNSHdl"), 1);
        const QString page = m_server.Url(QStringLiteral("/ads.html"));
        QVERIFY(program.Start({page}));
        QVERIFY(program.WaitForPage(page, QStringLiteral("Ads")));
        // The page's last image comes after the others.
        QTRY_VERIFY_WITH_TIMEOUT(m_server.Requests(QStringLiteral("/last.gif")).size() == 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(
            m_server.Requests(QStringLiteral("/ads/good/logo.gif")).size() == 1, 20000);
        QTest::qWait(500);
        for (const char* path : {"/ads/banner.gif", "/ads/count.js", "/ads/frame.html"}) {
            QVERIFY2(m_server.Requests(QString::fromLatin1(path)).isEmpty(), path);
        }
        QCOMPARE(program.Stop(), 0);
        QCOMPARE(program.SettingInt(QStringLiteral("EnableNSHdl")), 1);
        QCOMPARE(CorvaneTest::ReadTestFile(program.DataFolder() + QStringLiteral("ufblack.ini")),
                 black);
    }
};

CORVANE_TEST_CLASS(UrlFilterE2ETest)
#include "UrlFilterE2ETest.moc"
