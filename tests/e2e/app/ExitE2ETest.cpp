// The browser's exit as a user meets it: what the last session file keeps
// for the next start, and closing the window while a download runs.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "CorvaneTest.h"
#include "E2EProgram.h"
#include "TestDisplay.h"
#include "TestHttpServer.h"
#include "platform/Registry.h"

namespace {

constexpr qint64 kDownloadBytes = 2 * 1024 * 1024;

// 2 MiB in which a lost or repeated piece shows.
QByteArray DownloadBody()
{
    QByteArray body;
    body.reserve(kDownloadBytes);
    for (quint32 i = 0; body.size() < kDownloadBytes; ++i) {
        body.append(reinterpret_cast<const char*>(&i), sizeof i);
    }
    return body;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The browser's main window, once shown (its caption ends with the program's
// name); 0 when none appears.
quint32 MainWindowOf(const CTestDisplay& display, qint64 pid)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 15000) {
        for (const CTestWindow& window : display.ViewableWindows(pid)) {
            if (window.title.endsWith(QLatin1String("Corvane"))) {
                return window.id;
            }
        }
        QTest::qWait(100);
    }
    return 0;
}

}  // namespace

class ExitE2ETest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        m_server.Route(QStringLiteral("/corvx/"), CTestHttpResponse::Ok(E2EPage("Maker")));
        m_server.Route(QStringLiteral("/a.html"), CTestHttpResponse::Ok(E2EPage("Page A")));
        m_server.Route(QStringLiteral("/home.html"), CTestHttpResponse::Ok(E2EPage("Home")));
        CTestHttpResponse download =
            CTestHttpResponse::Ok(DownloadBody(), "application/octet-stream");
        download.WithHeader("Content-Disposition", "attachment; filename=\"big.bin\"");
        // About ten seconds: time to close the window while it runs.
        download.trickleBytes = 32 * 1024;
        download.trickleMs = 150;
        m_server.Route(QStringLiteral("/big.bin"), download);
    }

    void exitWithOnlyBlankSitesLeavesNoLastSession()
    {
        CE2EProgram program(m_server.Url(QString()));
        const QString a = m_server.Url(QStringLiteral("/a.html"));
        const QString lastSession = program.DataFolder() + QStringLiteral("lastsession.sgp");

        // A run with a page leaves it in the last session.
        QVERIFY(program.Start({a}));
        QVERIFY(program.WaitForPage(a, QStringLiteral("Page A")));
        QCOMPARE(program.Stop(), 0);
        QVERIFY2(ReadAll(lastSession).contains(a.toUtf8()), ReadAll(lastSession).constData());

        // A run that ends with a blank site only leaves no last session.
        QVERIFY(program.Start({QStringLiteral("-nosp")}));
        QVERIFY(program.WaitReady());
        QCOMPARE(program.Stop(), 0);
        QVERIFY2(!QFile::exists(lastSession), ReadAll(lastSession).constData());

        // So a start that reopens the last sites shows the home page, not the
        // page of two runs ago.
        program.SetSetting(QStringLiteral("SUOpenLastSites"), 1);
        program.SetSetting(QStringLiteral("SUIEHomePage"), 1);
        const QString home = m_server.Url(QStringLiteral("/home.html"));
        CRegistry registry(program.ConfigFolder() + QStringLiteral("registry"));
        QVERIFY(registry.SetString(RegHive::CurrentUser, QLatin1String(kInternetExplorerMainKey),
                                   QStringLiteral("Start Page"), home));
        const qsizetype requestsOfA = m_server.Requests(QStringLiteral("/a.html")).size();
        QVERIFY(program.Start());
        QVERIFY(program.WaitForPage(home, QStringLiteral("Home")));
        QTest::qWait(1000);
        QVERIFY(!program.Lists(a));
        QCOMPARE(m_server.Requests(QStringLiteral("/a.html")).size(), requestsOfA);
        QCOMPARE(program.Stop(), 0);
    }

    // The close box with nothing running: the browser saves and ends.
    void closingTheWindowEndsTheBrowser()
    {
        CTestDisplay display;
        QVERIFY(display.Start());
        CE2EProgram program(m_server.Url(QString()));
        program.UseDisplay(display.Name());
        const QString a = m_server.Url(QStringLiteral("/a.html"));
        QVERIFY(program.Start({a}));
        QVERIFY(program.WaitForPage(a, QStringLiteral("Page A")));
        const quint32 mainWindow = MainWindowOf(display, program.ProcessId());
        QVERIFY(mainWindow != 0);
        QVERIFY(display.Close(mainWindow));
        const int exitCode = program.WaitForExit(30000);
        QVERIFY2(exitCode == 0, qPrintable(program.Output()));
        QCOMPARE(program.SettingInt(QStringLiteral("NormalExit")), 1);
        QVERIFY(
            ReadAll(program.DataFolder() + QStringLiteral("lastsession.sgp")).contains(a.toUtf8()));
    }

    void closingDuringADownloadWaitsHiddenForItsEnd()
    {
        CTestDisplay display;
        QVERIFY(display.Start());
        CE2EProgram program(m_server.Url(QString()));
        program.UseDisplay(display.Name());
        const QString target = program.Home() + QStringLiteral("/Downloads/big.bin");
        QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        QVERIFY(program.Start({QStringLiteral("-nosp")}));
        QVERIFY(program.WaitReady());
        const qint64 pid = program.ProcessId();
        const quint32 mainWindow = MainWindowOf(display, pid);
        QVERIFY(mainWindow != 0);

        QCOMPARE(program.HandOver({m_server.Url(QStringLiteral("/big.bin"))}), 0);
        // The download has begun once its first bytes are on disk.
        const auto written = [&] {
            qint64 bytes = 0;
            for (const QFileInfo& file :
                 QDir(QFileInfo(target).absolutePath()).entryInfoList(QDir::Files)) {
                bytes = qMax(bytes, file.size());
            }
            return bytes;
        };
        QTRY_VERIFY_WITH_TIMEOUT(written() > 0, 15000);

        QVERIFY(display.Close(mainWindow));
        QTRY_VERIFY_WITH_TIMEOUT(display.ViewableWindows(pid).isEmpty(), 5000);
        QVERIFY(program.IsRunning());
        // Still running: the window went before the download ended.
        QVERIFY(written() < kDownloadBytes);
        QTest::qWait(1500);
        QVERIFY(program.IsRunning());
        QVERIFY(display.ViewableWindows(pid).isEmpty());

        // The last piece arrives, and the browser ends by itself.
        const int exitCode = program.WaitForExit(60000);
        QVERIFY2(exitCode == 0, qPrintable(program.Output()));
        QCOMPARE(QFileInfo(target).size(), kDownloadBytes);
        QVERIFY(ReadAll(target) == DownloadBody());
        QCOMPARE(program.SettingInt(QStringLiteral("NormalExit")), 1);
    }

private:
    CTestHttpServer m_server;
};

CORVANE_TEST_CLASS(ExitE2ETest)
#include "ExitE2ETest.moc"
