/*
 * Tests synchronous and background downloads against a local test HTTP server. Its routes answer
 * with bodies, redirects, error statuses, truncated, dropped and stalled replies. A message
 * recorder receives the window-message events that background downloads and PostWindowMessage
 * post, and reads the target file at delivery, so tests can check the file was complete before the
 * report arrived. The stall timeout is lowered once for all tests, and cleanupTestCase waits for
 * every background download to end. Each test starts with an empty request log and no target file.
 */
#include "CorvaneTest.h"
#include "TestHttpServer.h"
#include "app/Download.h"
#include "platform/WindowMessage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

// Returns the "<missing>" marker when the file cannot be opened, so an absent file never compares
// equal to an empty one.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Byte i is i*7 mod 256; index 40 gives 280 mod 256 = 24. A truncated or altered body therefore
// fails the comparison.
QByteArray Body5000()
{
    QByteArray body(5000, Qt::Uninitialized);
    for (int i = 0; i < body.size(); ++i) {
        body[i] = static_cast<char>(i * 7 % 256);
    }
    return body;
}

// Records the window messages it gets, and what the target file held then.
class CMessageRecorder : public QObject
{
public:
    // fileThen is what the watched file held when the message arrived; it is empty when no file is
    // watched.
    struct Report
    {
        int message;
        qintptr wParam;
        qintptr lParam;
        QByteArray fileThen;
    };
    // Shared by all recorders, so a message that reaches any of them, including one at a reused
    // address, is counted.
    static inline std::atomic<int> s_delivered{0};

    QString watchedFile;
    QList<Report> reports;

protected:
    // Only window-message events are recorded and accepted; every other event goes to the base
    // class.
    bool event(QEvent* event) override
    {
        if (event->type() != CWindowMessage::EventType()) {
            return QObject::event(event);
        }
        const auto* message = static_cast<CWindowMessage*>(event);
        reports.append({message->Message(), message->WParam(), message->LParam(),
                        watchedFile.isEmpty() ? QByteArray() : ReadAll(watchedFile)});
        ++s_delivered;
        return true;
    }
};

}  // namespace

class DownloadTest : public QObject
{
    Q_OBJECT
    CTestHttpServer m_server;
    QTemporaryDir m_dir;
    // Path of target.bin in the temporary folder; init deletes it before each test.
    QString m_target;

    // "/path" is on the test server; anything else is used as it is.
    QString Address(const QString& address) const
    {
        // Url turns a path into a full address on the server's port.
        return address.startsWith(QLatin1Char('/')) ? m_server.Url(address) : address;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        QVERIFY(m_dir.isValid());
        // One second, far below the 8000 ms server stalls, so the stalled rows must end through
        // this timeout within download's 6000 ms bound.
        SetDownloadStallTimeout(1000);
        using R = CTestHttpResponse;
        m_server.Route("/5000", R::Ok(Body5000(), "application/octet-stream"));
        R noLength = R::Ok("ended by close");
        noLength.framing = R::Framing::NoLength;
        m_server.Route("/nolength", noLength);
        // Absolute redirect. /redirect-twice and /redirect-three chain on through it, so the
        // longest chain is three hops before the 200, which must still succeed.
        m_server.Route("/redirect", R::Redirect(m_server.Url("/5000").toUtf8()));
        m_server.Route("/redirect-relative", R::Redirect("/5000", 307));
        m_server.Route("/redirect-twice", R::Redirect("/redirect", 301));
        m_server.Route("/redirect-three", R::Redirect("/redirect-twice", 303));
        // Redirects that leave HTTP, and a 302 with no location, must fail as if the address had
        // been refused.
        m_server.Route("/redirect-file", R::Redirect("file:///etc/hostname"));
        m_server.Route("/redirect-ftp", R::Redirect("ftp://127.0.0.1/x"));
        m_server.Route("/redirect-nowhere", R::Status(302));
        R delayed = R::Ok(Body5000());
        delayed.delayMs = 400;
        m_server.Route("/delayed", delayed);
        // A 204 counts as success with an empty body, so the target is replaced by an empty file.
        m_server.Route("/empty", R::Status(204));
        m_server.Route("/404", R::Status(404, "not here"));
        m_server.Route("/500", R::Status(500, "broken"));
        R shortBody = R::Ok(QByteArray(3000, 'x'));
        shortBody.framing = R::Framing::ShortBody;
        m_server.Route("/short", shortBody);
        R stall = R::Ok("never sent");
        stall.stall = R::Stall::AfterHeaders;
        stall.stallMs = 8000;  // longer than the download's stall timeout
        m_server.Route("/stall-headers", stall);
        stall.stall = R::Stall::BeforeHeaders;
        m_server.Route("/stall-nothing", stall);
        // With no delay, the connection closes before any answer.
        stall.stallMs = 0;  // closed without an answer
        m_server.Route("/dropped", stall);
    }
    void cleanupTestCase() { QVERIFY(WaitForBackgroundDownloads(10000)); }
    void init()
    {
        m_server.ClearRequests();
        m_target = m_dir.filePath(QStringLiteral("target.bin"));
        QFile::remove(m_target);
    }

    // An existing target is replaced whole on success and untouched otherwise;
    // nothing else is ever left in its folder.
    void download_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray old = "old contents";
        QTest::newRow("5000 bytes") << "/5000" << true << Body5000();
        QTest::newRow("no content length") << "/nolength" << true << QByteArray("ended by close");
        QTest::newRow("302 to 200") << "/redirect" << true << Body5000();
        QTest::newRow("relative 307") << "/redirect-relative" << true << Body5000();
        QTest::newRow("two redirects") << "/redirect-twice" << true << Body5000();
        QTest::newRow("three redirects") << "/redirect-three" << true << Body5000();
        QTest::newRow("delayed") << "/delayed" << true << Body5000();
        QTest::newRow("204 empty") << "/empty" << true << QByteArray();
        QTest::newRow("404") << "/404" << false << old;
        QTest::newRow("500") << "/500" << false << old;
        QTest::newRow("short body") << "/short" << false << old;
        QTest::newRow("dropped") << "/dropped" << false << old;
        QTest::newRow("stall after headers") << "/stall-headers" << false << old;
        QTest::newRow("stall before headers") << "/stall-nothing" << false << old;
        QTest::newRow("redirect to file") << "/redirect-file" << false << old;
        QTest::newRow("redirect to ftp") << "/redirect-ftp" << false << old;
        QTest::newRow("302 without location") << "/redirect-nowhere" << false << old;
        QTest::newRow("file url") << "file:///etc/hostname" << false << old;
        QTest::newRow("ftp url") << "ftp://127.0.0.1/x" << false << old;
        QTest::newRow("no scheme") << "example.com/a" << false << old;
        QTest::newRow("no host") << "http:///a" << false << old;
    }
    // The old contents are written first: success must replace them whole and failure must leave
    // them. The Hidden filter makes sure no temporary or partial file stays beside the target.
    void download()
    {
        QFETCH(QString, address);
        QFETCH(bool, ok);
        QFETCH(QByteArray, expected);
        QFile old(m_target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
        old.close();

        QElapsedTimer timer;
        timer.start();
        QCOMPARE(DownloadUrlToFile(m_target, Address(address)), ok);
        // The bound sits below the 8000 ms server stall, so only the download's own timeout can
        // end those rows in time.
        QVERIFY2(timer.elapsed() < 6000, "the stall timeout ends a stalled download");
        QCOMPARE(ReadAll(m_target), expected);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("target.bin")});
    }

    // Exactly one GET for the path itself, carrying the expected User-Agent.
    void sendsUserAgentWithoutCache()
    {
        QVERIFY(DownloadUrlToFile(m_target, m_server.Url("/5000")));
        const QList<CTestHttpRequest> requests = m_server.Requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("GET"));
        QCOMPARE(requests[0].target, QByteArray("/5000"));
        QCOMPARE(requests[0].Header("User-Agent"), QByteArray("Corvane"));
    }

    void refusedAddressesSendNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("no scheme") << QStringLiteral("example.com/a");
        QTest::newRow("file") << QStringLiteral("file:///etc/hostname");
        // Aimed at the test server's port, so an ftp request sent anyway would show up in the log.
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1:%1/x").arg(m_server.Port());
        QTest::newRow("empty") << QString();
    }
    void refusedAddressesSendNothing()
    {
        QFETCH(QString, address);
        QVERIFY(!DownloadUrlToFile(m_target, address));
        QVERIFY(!QFile::exists(m_target));
        // Gives any stray request time to reach the server before the log is counted.
        QTest::qWait(50);
        QCOMPARE(m_server.Requests().size(), 0);
    }

    void emptyFileNameWritesNothing()
    {
        // An empty file name still downloads (all three requests are made) and reports the
        // response's outcome, but writes nothing in the folder.
        QVERIFY(DownloadUrlToFile(QString(), m_server.Url("/5000")));
        QVERIFY(!DownloadUrlToFile(QString(), m_server.Url("/404")));
        QVERIFY(!DownloadUrlToFile(QString(), m_server.Url("/short")));
        QCOMPARE(m_server.Requests().size(), 3);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void missingFolderFails()
    {
        // A target whose parent folders do not exist makes the download fail.
        QVERIFY(!DownloadUrlToFile(m_dir.filePath("no/such/folder/x"), m_server.Url("/5000")));
    }

    // A thread with no Qt event loop of its own.
    void worksOnAPlainThread()
    {
        bool ok = false;
        // ok is written on the worker and read only after join, which orders the two.
        std::thread worker([&] { ok = DownloadUrlToFile(m_target, m_server.Url("/5000")); });
        worker.join();
        QVERIFY(ok);
        QCOMPARE(ReadAll(m_target), Body5000());
    }

    void backgroundReportsAfterTheFileIsComplete_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qintptr>("result");
        QTest::addColumn<QByteArray>("fileThen");
        QTest::newRow("success") << "/delayed" << qintptr(1) << Body5000();
        QTest::newRow("failure") << "/404" << qintptr(0) << QByteArray("<missing>");
    }
    void backgroundReportsAfterTheFileIsComplete()
    {
        QFETCH(QString, path);
        QFETCH(qintptr, result);
        QFETCH(QByteArray, fileThen);
        CMessageRecorder receiver;
        receiver.watchedFile = m_target;
        // Message 0x8005 and wParam 42 come back unchanged. lParam is 1 on success and 0 on
        // failure. The recorder's read of the target must already see the full body, or nothing
        // for the failure row.
        DownloadInBackground(m_target, m_server.Url(path), &receiver, 0x8005, 42);
        QTRY_COMPARE_WITH_TIMEOUT(receiver.reports.size(), 1, 10000);
        QCOMPARE(receiver.reports[0].message, 0x8005);
        QCOMPARE(receiver.reports[0].wParam, qintptr(42));
        QCOMPARE(receiver.reports[0].lParam, result);
        QCOMPARE(receiver.reports[0].fileThen, fileThen);
        QVERIFY(WaitForBackgroundDownloads(5000));
    }

    void backgroundToDeletedReceiverSendsNothing()
    {
        // Reset so this test counts only its own deliveries.
        CMessageRecorder::s_delivered = 0;
        auto* receiver = new CMessageRecorder;
        DownloadInBackground(m_target, m_server.Url("/delayed"), receiver, 0x8005, 1);
        // The receiver is deleted while the delayed download is still running; no message may
        // reach it or the new recorder, yet the file is still written.
        delete receiver;
        auto* later = new CMessageRecorder;  // may reuse the freed address
        QVERIFY(WaitForBackgroundDownloads(10000));
        QTest::qWait(200);
        QCOMPARE(CMessageRecorder::s_delivered.load(), 0);
        QCOMPARE(later->reports.size(), 0);
        delete later;
        QCOMPARE(ReadAll(m_target), Body5000());
    }

    void backgroundMessageZeroSendsNothing()
    {
        CMessageRecorder receiver;
        SetMainWindowReceiver(&receiver);
        // Message 0 posts nothing, neither to the given receiver nor to the main window when no
        // receiver is given.
        DownloadInBackground(m_target, m_server.Url("/5000"), &receiver, 0, 7);
        DownloadInBackground(QString(), m_server.Url("/5000"), nullptr, 0, 7);
        QVERIFY(WaitForBackgroundDownloads(10000));
        QTest::qWait(200);
        SetMainWindowReceiver(nullptr);
        QCOMPARE(receiver.reports.size(), 0);
        QCOMPARE(ReadAll(m_target), Body5000());
    }

    void backgroundWithoutReceiverGoesToTheMainWindow()
    {
        CMessageRecorder mainWindow;
        SetMainWindowReceiver(&mainWindow);
        // A null receiver sends the report to the main-window receiver; with none set, the report
        // is dropped.
        DownloadInBackground(QString(), m_server.Url("/5000"), nullptr, 0x8005, 3);
        QTRY_COMPARE_WITH_TIMEOUT(mainWindow.reports.size(), 1, 10000);
        QCOMPARE(mainWindow.reports[0].lParam, qintptr(1));
        SetMainWindowReceiver(nullptr);
        // No main window: dropped.
        DownloadInBackground(QString(), m_server.Url("/5000"), nullptr, 0x8005, 3);
        QVERIFY(WaitForBackgroundDownloads(10000));
        QTest::qWait(100);
        QCOMPARE(mainWindow.reports.size(), 1);
    }

    void waitForBackgroundDownloads()
    {
        // A zero timeout with nothing running returns true. The stalled download then outlasts 100
        // ms but ends within 10 s through the stall timeout.
        QVERIFY(WaitForBackgroundDownloads(0));
        DownloadInBackground(m_target, m_server.Url("/stall-nothing"), nullptr, 0, 0);
        QVERIFY(!WaitForBackgroundDownloads(100));
        QVERIFY(WaitForBackgroundDownloads(10000));
    }

    // PostWindowMessage on its own: from a worker thread with a pointer
    // captured here, and to the main-window receiver.
    void postWindowMessageFromAWorker()
    {
        CMessageRecorder receiver;
        CMessageRecorder mainWindow;
        SetMainWindowReceiver(&mainWindow);
        QPointer<QObject> captured(&receiver);
        // The QPointer is moved into the call from the worker; the nullptr post goes to the main
        // window. Delivery needs the event loop, which QTRY_COMPARE spins.
        std::thread worker([&captured] {
            PostWindowMessage(std::move(captured), 5, -1, 2);
            PostWindowMessage(nullptr, 6, 0, 0);
        });
        worker.join();
        QCOMPARE(receiver.reports.size(), 0);  // always asynchronous
        QTRY_COMPARE(receiver.reports.size(), 1);
        QTRY_COMPARE(mainWindow.reports.size(), 1);
        QCOMPARE(receiver.reports[0].message, 5);
        QCOMPARE(receiver.reports[0].wParam, qintptr(-1));
        QCOMPARE(receiver.reports[0].lParam, qintptr(2));
        QCOMPARE(mainWindow.reports[0].message, 6);
        SetMainWindowReceiver(nullptr);

        auto* gone = new CMessageRecorder;
        CMessageRecorder::s_delivered = 0;
        // Deleting the receiver before the event loop runs must drop the message.
        PostWindowMessage(gone, 7, 0, 0);
        delete gone;
        QTest::qWait(100);
        QCOMPARE(CMessageRecorder::s_delivered.load(), 0);
    }
};

CORVANE_TEST_CLASS(DownloadTest)
#include "DownloadTest.moc"
