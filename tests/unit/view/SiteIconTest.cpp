/*
 * Checks three site-icon helpers: reducing an address to its host and port, turning image bytes
 * into a small icon, and fetching a site's favicon over HTTP. The address cases are data rows. The
 * icon case feeds generated PNG bytes directly. The fetch case runs a local test server and waits
 * on the callback.
 */
#include <QTest>

#include "CorvaneTest.h"
#include "TestHttpServer.h"
#include "view/SiteIcon.h"

class SiteIconTest : public QObject
{
    Q_OBJECT
private slots:
    void siteOfUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("site");
        // Only http and https addresses yield a site, written as the host plus any explicit port;
        // file, about and javascript addresses yield an empty string.
        QTest::newRow("http") << "http://www.example.com/a/b?c"
                              << "www.example.com";
        QTest::newRow("https with port") << "https://h.example:8443/x"
                                         << "h.example:8443";
        QTest::newRow("file") << "file:///tmp/x.htm"
                              << "";
        QTest::newRow("about") << "about:blank"
                               << "";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "";
    }
    void siteOfUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, site);
        QCOMPARE(SiteOfUrl(url), site);
    }

    void iconsAreSmall()
    {
        const QIcon icon = SiteIconFromBytes(CorvaneTest::TestPng(32));
        QVERIFY(!icon.isNull());
        // A 32-pixel source image comes back with 16x16 as its first available size, while text
        // bytes and an empty array both give a null icon.
        QCOMPARE(icon.availableSizes().value(0), QSize(16, 16));
        QVERIFY(SiteIconFromBytes("not an image").isNull());
        QVERIFY(SiteIconFromBytes(QByteArray()).isNull());
    }

    void fetchedFromTheSite()
    {
        CTestHttpServer server;
        QVERIFY(server.Start());
        server.Route(QStringLiteral("/favicon.ico"),
                     CTestHttpResponse::Ok(CorvaneTest::TestPng(48), "image/png"));
        QObject receiver;
        QIcon fetched;
        int reports = 0;
        // The site is given in the host:port form that SiteOfUrl returns; the callback stores the
        // icon and counts how many times it ran.
        FetchSiteIcon(QStringLiteral("127.0.0.1:") + QString::number(server.Port()), &receiver,
                      [&](const QIcon& icon) {
                          fetched = icon;
                          ++reports;
                      });
        // Spins the event loop for up to 10000 ms until the callback has run once; the server must
        // then have seen exactly one favicon request.
        QTRY_COMPARE_WITH_TIMEOUT(reports, 1, 10000);
        QVERIFY(!fetched.isNull());
        QCOMPARE(server.Requests(QStringLiteral("/favicon.ico")).size(), 1);
    }
};

CORVANE_TEST_CLASS(SiteIconTest)
#include "SiteIconTest.moc"
