/*
 * Tests the browser's start path end to end against a local HTTP server: the first start, handing
 * an address to a running browser, a start-up page of several lines, malformed peers on the
 * browser's local socket, a new instance beside a running one, and the crash-recovery question.
 * The routes are set once in initTestCase and shared by every test. Each test then builds its own
 * CE2EProgram on the server's address and ends with Stop returning 0, so a browser left running or
 * a failed exit fails the test.
 */
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTest>

#include "CorvaneTest.h"
#include "E2EProgram.h"
#include "TestHttpServer.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/SingleInstance.h"

class StartupE2ETest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        m_server.Route(QStringLiteral("/corvx/"), CTestHttpResponse::Ok(E2EPage("Maker")));
        m_server.Route(QStringLiteral("/a.html"), CTestHttpResponse::Ok(E2EPage("Page A")));
        m_server.Route(QStringLiteral("/b.html"), CTestHttpResponse::Ok(E2EPage("Page B")));
    }

    void firstStartHandOverAndStop()
    {
        CE2EProgram program(m_server.Url(QString()));
        QVERIFY(program.Start());
        QVERIFY(program.WaitReady());
        // The first run opens the product's home page on the maker's site.
        QVERIFY(
            program.WaitForPage(m_server.Url(QStringLiteral("/corvx/")), QStringLiteral("Maker")));
        QVERIFY(!m_server.Requests(QStringLiteral("/corvx/")).isEmpty());
        QVERIFY(QFileInfo(program.DataFolder() + QStringLiteral("Groups")).isDir());
        // NormalExit reads 0 while the browser runs; it reads 1 only after the clean Stop checked
        // further down.
        QCOMPARE(program.SettingInt(QStringLiteral("NormalExit")), 0);

        // A second start hands its address over and ends by itself.
        const QString a = m_server.Url(QStringLiteral("/a.html"));
        // HandOver gives the second start's exit code; 0, together with one running browser
        // afterwards, shows that it passed the address on and ended instead of staying up.
        QCOMPARE(program.HandOver({a}), 0);
        QVERIFY(program.WaitForPage(a, QStringLiteral("Page A")));
        QCOMPARE(program.RunningBrowsers(), 1);

        QCOMPARE(program.Stop(), 0);
        QCOMPARE(program.SettingInt(QStringLiteral("NormalExit")), 1);
        QCOMPARE(program.SettingInt(QStringLiteral("RunCount")), 1);
        CRegistry registry(program.ConfigFolder() + QStringLiteral("registry"));
        // The default of 99 makes a missing FirstRun value fail the comparison instead of passing
        // as 0.
        QCOMPARE(registry.GetDword(RegHive::CurrentUser,
                                   QStringLiteral("Software\\Halvery\\Corvane\\Settings"),
                                   QStringLiteral("FirstRun"), 99),
                 0u);
        // The first start must not have put any question to the user.
        QVERIFY(program.Asked().isEmpty());
    }

    void startUpPageOpensEachOfItsLines()
    {
        CE2EProgram program(m_server.Url(QString()));
        const QString a = m_server.Url(QStringLiteral("/a.html"));
        const QString b = m_server.Url(QStringLiteral("/b.html"));
        // Both addresses go into one setting value joined by CRLF, and each line must open its own
        // page.
        const QString lines = a + QStringLiteral("\r\n") + b;
        program.SetSetting(QStringLiteral("SUOpenPage"), 1);
        program.SetSetting(QStringLiteral("SUUrl"), lines);
        QVERIFY(program.Start());
        QVERIFY(program.WaitForPage(a, QStringLiteral("Page A")));
        QVERIFY(program.WaitForPage(b, QStringLiteral("Page B")));
        QCOMPARE(program.Stop(), 0);
        // Saved back at exit with its line break intact.
        QCOMPARE(program.SettingText(QStringLiteral("SUUrl")), lines);
    }

    void badPeersAreDroppedAndHandOverStillWorks()
    {
        CE2EProgram program(m_server.Url(QString()));
        QVERIFY(program.Start({QStringLiteral("-nosp")}));
        QVERIFY(program.WaitReady());
        const QString socketPath = program.RuntimeFolder() + QStringLiteral("corvane.sock");
        // Text whose first four bytes are no known identifier, and a stream
        // far over the size a frame may have.
        static const char kGarbage[] = "garbage that is not a frame\0\0\0";
        // The first piece drops only the literal's implicit terminating NUL (sizeof counts it), so
        // the three written NULs are kept; the second is 10 MiB of 'x'.
        for (const QByteArray& junk :
             {QByteArray(kGarbage, sizeof kGarbage - 1), QByteArray(10 * 1024 * 1024, 'x')}) {
            QLocalSocket peer;
            peer.connectToServer(socketPath);
            QVERIFY(peer.waitForConnected(2000));
            peer.write(junk);
            // The browser closes the connection without answering, well before
            // its ten-second limit for an idle connection would.
            QByteArray answer;
            QElapsedTimer elapsed;
            elapsed.start();
            // The loop writes out pending bytes and reads until the browser disconnects or 5 s
            // pass. Writing has to be driven because the 10 MiB stream cannot leave the socket at
            // once.
            while (peer.state() != QLocalSocket::UnconnectedState && elapsed.elapsed() < 5000) {
                if (peer.bytesToWrite() > 0) {
                    peer.waitForBytesWritten(100);
                } else {
                    peer.waitForReadyRead(100);
                }
                answer += peer.readAll();
            }
            // Collects any bytes that arrived together with the disconnect.
            answer += peer.readAll();
            // A disconnect within 5 s, under the ten-second idle limit, shows the peer was dropped
            // because of what it sent.
            QCOMPARE(peer.state(), QLocalSocket::UnconnectedState);
            QCOMPARE(answer, QByteArray());
        }
        const QString b = m_server.Url(QStringLiteral("/b.html"));
        // After both bad peers the socket must still take a valid hand-over.
        QCOMPARE(program.HandOver({b}), 0);
        QVERIFY(program.WaitForPage(b, QStringLiteral("Page B")));
        QCOMPARE(program.Stop(), 0);
    }

    void newInstanceBesideARunningBrowserAsksNothing()
    {
        CE2EProgram program(m_server.Url(QString()));
        QVERIFY(program.Start({QStringLiteral("-nosp")}));
        QVERIFY(program.WaitReady());
        // The planted autosave file is what a recovery question would offer; a -ni start beside
        // the running browser must ask nothing and run as a second browser.
        QVERIFY(PlantFile(program.DataFolder() + QStringLiteral("autosave.sgp"),
                          "http://127.0.0.1:9/\r\n"));
        const QString b = m_server.Url(QStringLiteral("/b.html"));
        QVERIFY(program.Start({QStringLiteral("-ni"), b}));
        QVERIFY(program.WaitForPage(b, QStringLiteral("Page B")));
        QCOMPARE(program.RunningBrowsers(), 2);
        QVERIFY(program.Asked().isEmpty());
        QCOMPARE(program.Stop(), 0);
    }

    // The question must come up whatever the start is given: no arguments, -nosp, or an address.
    void crashRecoveryIsOfferedHoweverStarted_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("plain") << QStringList();
        QTest::newRow("-nosp") << QStringList{QStringLiteral("-nosp")};
        QTest::newRow("an address") << QStringList{QStringLiteral("http://127.0.0.1:9/x.html")};
    }
    void crashRecoveryIsOfferedHoweverStarted()
    {
        QFETCH(QStringList, arguments);
        CE2EProgram program(m_server.Url(QString()));
        QVERIFY(program.Start({QStringLiteral("-nosp")}));
        QVERIFY(program.WaitReady());
        const QString autosave = program.DataFolder() + QStringLiteral("autosave.sgp");
        QVERIFY(PlantFile(autosave, "http://127.0.0.1:9/\r\n"));
        // Crash ends the browser without a clean exit, so the planted autosave file remains for
        // the next start.
        program.Crash();

        // The queued answer "No" replies to the next question; Asked records each question with
        // its reply after "| ".
        program.SetAnswers({QStringLiteral("No")});
        QVERIFY(program.Start(arguments));
        QVERIFY(program.WaitReady());
        // The question may appear only after the browser is ready, so the count is polled for up
        // to 10 s.
        QTRY_COMPARE_WITH_TIMEOUT(program.Asked().size(), 1, 10000);
        QVERIFY(program.Asked().first().contains(
            QStringLiteral("It seems you didn't exit normally in the last session.")));
        QVERIFY(program.Asked().first().endsWith(QStringLiteral("| No")));
        // Answering No must not delete the autosave file.
        QVERIFY(QFile::exists(autosave));
        QCOMPARE(program.Stop(), 0);
    }

private:
    CTestHttpServer m_server;
};

CORVANE_TEST_CLASS(StartupE2ETest)
#include "StartupE2ETest.moc"
