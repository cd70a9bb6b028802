/*
 * Tests DownloadUrlToMemory and DownloadToMemoryInBackground against a local HTTP server. The
 * server's routes give a plain body, a redirect, an error status and a redirect to a file:
 * address. A failed download must leave the caller's buffer as it was. A background download must
 * report once while its receiver lives, and never after the receiver has been deleted.
 */
#include <QTest>

#include "CorvaneTest.h"
#include "TestHttpServer.h"
#include "app/Download.h"

class MemoryDownloadTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        m_server.Route(QStringLiteral("/icon"), CTestHttpResponse::Ok("ICON", "image/x-icon"));
        // "/moved" sends the client on to "/icon", so following the redirect yields the body
        // "ICON".
        m_server.Route(QStringLiteral("/moved"), CTestHttpResponse::Redirect("/icon"));
        m_server.Route(QStringLiteral("/missing"), CTestHttpResponse::Status(404, "no"));
        // The redirect points off the server to a local file, and the row expects it to fail.
        m_server.Route(QStringLiteral("/to-file"),
                       CTestHttpResponse::Redirect("file:///etc/hostname"));
    }

    void intoMemory_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("body") << m_server.Url(QStringLiteral("/icon")) << true
                              << QByteArray("ICON");
        QTest::newRow("redirected")
            << m_server.Url(QStringLiteral("/moved")) << true << QByteArray("ICON");
        QTest::newRow("error status")
            << m_server.Url(QStringLiteral("/missing")) << false << QByteArray("kept");
        QTest::newRow("redirect to a file")
            << m_server.Url(QStringLiteral("/to-file")) << false << QByteArray("kept");
        // An address without a scheme is refused rather than guessed.
        QTest::newRow("no scheme")
            << QStringLiteral("127.0.0.1/icon") << false << QByteArray("kept");
    }
    void intoMemory()
    {
        QFETCH(QString, address);
        QFETCH(bool, ok);
        QFETCH(QByteArray, body);
        // The buffer is seeded with "kept" so that a failure that leaves the buffer untouched
        // shows in the comparison.
        QByteArray received("kept");
        QCOMPARE(DownloadUrlToMemory(address, &received), ok);
        QCOMPARE(received, body);
    }

    void inBackgroundOnlyWhileTheReceiverLives()
    {
        QObject receiver;
        int reports = 0;
        QByteArray received;
        DownloadToMemoryInBackground(m_server.Url(QStringLiteral("/icon")), &receiver,
                                     [&](bool ok, const QByteArray& body) {
                                         ++reports;
                                         QVERIFY(ok);
                                         received = body;
                                     });
        // The report arrives later through the event loop, so the test polls for up to ten
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(reports, 1, 10000);
        QCOMPARE(received, QByteArray("ICON"));

        auto* gone = new QObject;
        DownloadToMemoryInBackground(m_server.Url(QStringLiteral("/icon")), gone,
                                     [&](bool, const QByteArray&) { ++reports; });
        // The receiver is deleted right after the start, so its callback must never run.
        delete gone;
        QVERIFY(WaitForBackgroundDownloads(10000));
        // WaitForBackgroundDownloads covers only the transfers. The short wait lets any report
        // still queued arrive before the count is checked.
        QTest::qWait(100);  // the queued report, if any, has been delivered
        QCOMPARE(reports, 1);
    }

private:
    CTestHttpServer m_server;
};

CORVANE_TEST_CLASS(MemoryDownloadTest)
#include "MemoryDownloadTest.moc"
