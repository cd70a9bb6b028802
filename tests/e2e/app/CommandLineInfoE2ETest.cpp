// "--help" and "--version" answer on standard output and start nothing; the
// folders that hold the user's settings are the user's alone.

#include <QFile>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>

#include "CorvaneTest.h"
#include "E2EProgram.h"
#include "TestHttpServer.h"

namespace {

// Result of one run of the program; exitCode stays -1 when the run did not end normally within its
// time, so a later QCOMPARE against 0 fails in that case.
struct CRun
{
    int exitCode = -1;
    QByteArray output;
};

// Starts the program with the test program's environment, so it sees the same folders as a browser
// started through CE2EProgram. It waits up to 20 s, and on a timeout or a crash kills the process
// and waits up to 5 s more. Whatever reached standard output is returned either way; standard
// error is not collected.
CRun RunProgram(const CE2EProgram& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(program.Environment());
    process.start(QStringLiteral(CORVANE_PROGRAM_PATH), arguments);
    CRun run;
    if (process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    } else {
        process.kill();
        process.waitForFinished(5000);
    }
    run.output = process.readAllStandardOutput();
    return run;
}

// Permission bits of a path, the setuid, setgid and sticky bits included through the 07777 mask,
// or -1 when stat fails, as for a missing path; a folder set with chmod 0755 gives 0755.
int ModeOf(const QString& path)
{
    struct stat info;
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

}  // namespace

class CommandLineInfoE2ETest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        m_server.Route(QStringLiteral("/a.html"), CTestHttpResponse::Ok(E2EPage("Page A")));
        m_server.Route(QStringLiteral("/b.html"), CTestHttpResponse::Ok(E2EPage("Page B")));
    }

    // With no browser running, both info options must end with 0 and print their text: the exact
    // version line, and help that begins with the usage line and names --version.
    void withoutABrowserNothingStarts()
    {
        CE2EProgram program(m_server.Url(QString()));
        const CRun version = RunProgram(program, {QStringLiteral("--version")});
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.output, QByteArray("Corvane 4.12.014\n"));
        const CRun help = RunProgram(program, {QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        QVERIFY2(help.output.startsWith("Usage: corvane"), help.output.constData());
        QVERIFY(help.output.contains("--version"));
        // No browser ran: it would have made the data folder and the registry.
        QVERIFY(!QFile::exists(program.DataFolder()));
        QVERIFY(!QFile::exists(program.ConfigFolder() + QStringLiteral("registry")));
    }

    // With a browser already showing page A, an info option given together with an address still
    // only prints its text and must not pass the address to the running browser.
    void aRunningBrowserIsLeftAlone()
    {
        CE2EProgram program(m_server.Url(QString()));
        const QString a = m_server.Url(QStringLiteral("/a.html"));
        const QString b = m_server.Url(QStringLiteral("/b.html"));
        QVERIFY(program.Start({a}));
        QVERIFY(program.WaitForPage(a, QStringLiteral("Page A")));

        // The option comes first in one run and last in the other, so neither order of arguments
        // may lead to a hand-over.
        for (const QStringList& arguments : {QStringList{QStringLiteral("--help"), b},
                                             QStringList{b, QStringLiteral("--version")}}) {
            const CRun run = RunProgram(program, arguments);
            QCOMPARE(run.exitCode, 0);
            QVERIFY(!run.output.isEmpty());
        }
        // Give a hand-over, had there been one, the time to show.
        QTest::qWait(1000);
        // b must be absent both from the browser's pages and from the server's requests: it was
        // neither opened nor fetched in the background.
        QVERIFY(!program.Lists(b));
        QVERIFY(m_server.Requests(QStringLiteral("/b.html")).isEmpty());
        QCOMPARE(program.RunningBrowsers(), 1);
        QCOMPARE(program.Stop(), 0);
    }

    // The data folder holds passwords and the registry stand-in the settings:
    // both are made private, and an existing open folder is closed again.
    void settingsFoldersArePrivate()
    {
        CE2EProgram program(m_server.Url(QString()));
        const QString data = program.DataFolder();
        const QString registry = program.ConfigFolder() + QStringLiteral("registry");
        QVERIFY(PlantFile(data + QStringLiteral("alias.ini"), QByteArray()));
        // The folders are opened up beforehand (0755 and 0775), so the 0700 checks below prove
        // that existing folders were narrowed, not just that new folders were created private.
        QVERIFY(chmod(QFile::encodeName(data).constData(), 0755) == 0);
        QVERIFY(PlantFile(registry + QStringLiteral("/keep.txt"), QByteArray()));
        QVERIFY(chmod(QFile::encodeName(registry).constData(), 0775) == 0);

        QVERIFY(program.Start({QStringLiteral("-nosp")}));
        // Waiting until the browser is ready means the folders have been set up before their modes
        // are read.
        QVERIFY(program.WaitReady());
        // 0700 leaves read, write and search to the owner alone; an unchanged folder would still
        // read 0755 here.
        QCOMPARE(ModeOf(data), 0700);
        QCOMPARE(ModeOf(registry), 0700);
        QCOMPARE(program.Stop(), 0);
    }

private:
    CTestHttpServer m_server;
};

CORVANE_TEST_CLASS(CommandLineInfoE2ETest)
#include "CommandLineInfoE2ETest.moc"
