/*
 * Tests RunProgram, which takes a command line and either opens it as a web or mail address, or
 * starts a program with its arguments and working folder. Most cases install CRecordingLauncher
 * through SetProgramLauncher, so nothing is really started and each decision turns into one line
 * of text. cleanup sets the launcher back to nullptr. The later tests therefore run real shell
 * scripts to check exact arguments, exit codes, the wait limit and missing programs.
 */
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "app/RunProgram.h"

namespace {

// Records what would be started instead of starting it.
class CRecordingLauncher : public IProgramLauncher
{
public:
    // Records an open as "open " followed by the URL's text, and reports success.
    bool OpenUrl(const QUrl& url) override
    {
        calls.append(QStringLiteral("open ") + url.toString());
        return true;
    }
    // Records "start <program> [<arguments joined by |>] in <folder>", so an argument containing a
    // space stays distinct. It sets the exit code to 7 whenever the caller asks for one.
    bool StartProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder, int* exitCode) override
    {
        calls.append(QStringLiteral("start ") + program + QStringLiteral(" [") +
                     arguments.join(QLatin1Char('|')) + QStringLiteral("] in ") + workingFolder);
        if (exitCode) {
            *exitCode = 7;
        }
        return true;
    }
    QStringList calls;
};

// Writes a shell script and makes it executable for its owner. A failed QVERIFY here returns only
// from this helper, not from the test.
void WriteScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
}

}  // namespace

class RunProgramTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { SetProgramLauncher(nullptr); }

    // Each row gives the expected return value and the single call that should be recorded, or an
    // empty string for none. Bare addresses pass only when they are made of lowercase letters and
    // dots and end in a listed domain: "example.de", "my-site.com" and the five-character "a.com"
    // all fail.
    void decides_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("call");
        QTest::newRow("e-mail gets mailto") << QStringLiteral(" bob@example.com ") << true
                                            << QStringLiteral("open mailto:bob@example.com");
        QTest::newRow("too short for e-mail") << QStringLiteral("a@b.com") << false << QString();
        QTest::newRow("mailto kept in any case")
            << QStringLiteral("MAILTO:x@y.com") << true << QStringLiteral("open mailto:x@y.com");
        QTest::newRow("dot before @ is no e-mail")
            << QStringLiteral("john.doe@example.com") << false << QString();
        QTest::newRow("host with path") << QStringLiteral("www.example.com/a/b") << true
                                        << QStringLiteral("open http://www.example.com/a/b");
        QTest::newRow("info part") << QStringLiteral("mail.info.xyz") << true
                                   << QStringLiteral("open http://mail.info.xyz");
        QTest::newRow("capital letter") << QStringLiteral("Www.example.com") << false << QString();
        QTest::newRow("underscore") << QStringLiteral("my_site.com") << false << QString();
        QTest::newRow("hyphen") << QStringLiteral("my-site.com") << false << QString();
        QTest::newRow("no listed domain") << QStringLiteral("example.de") << false << QString();
        QTest::newRow("five characters") << QStringLiteral("a.com") << false << QString();
        QTest::newRow("address with scheme") << QStringLiteral("https://example.org/x") << true
                                             << QStringLiteral("open https://example.org/x");
        // $SH is replaced in decides() by the full path of sh found on PATH. The folder after "in"
        // is empty for a program found on PATH.
        QTest::newRow("program on the path") << QStringLiteral("sh -c \"exit 0\"") << true
                                             << QStringLiteral("start $SH [-c|exit 0] in ");
        QTest::newRow("empty") << QStringLiteral("   ") << false << QString();
    }
    void decides()
    {
        QFETCH(QString, line);
        QFETCH(bool, result);
        QFETCH(QString, call);
        // The path of sh differs between machines, so it is looked up at run time and not written
        // into the table.
        call.replace(QStringLiteral("$SH"), QStandardPaths::findExecutable(QStringLiteral("sh")));
        CRecordingLauncher launcher;
        SetProgramLauncher(&launcher);
        QCOMPARE(RunProgram(line), result);
        // An empty expected call means RunProgram must not reach the launcher at all.
        QCOMPARE(launcher.calls, call.isEmpty() ? QStringList() : QStringList{call});
    }

    void localProgramRunsInItsFolder()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/my tools");
        QVERIFY(QDir().mkpath(folder));
        WriteScript(folder + QStringLiteral("/run"), "exit 0\n");
        CRecordingLauncher launcher;
        SetProgramLauncher(&launcher);
        int exitCode = -1;
        // The quoted program path contains a space, and the quoted argument "a b" stays one
        // argument. With no folder given, the program's own folder becomes the working folder, and
        // the exit code 7 comes from the recording launcher.
        QVERIFY(RunProgram(QLatin1Char('"') + folder + QStringLiteral("/run\" --x \"a b\""),
                           QString(), false, &exitCode));
        QCOMPARE(launcher.calls, QStringList{QStringLiteral("start ") + folder +
                                             QStringLiteral("/run [--x|a b] in ") + folder});
        QCOMPARE(exitCode, 7);

        // A given working folder wins; a document goes to the desktop.
        launcher.calls.clear();
        QFile doc(folder + QStringLiteral("/notes.txt"));
        QVERIFY(doc.open(QIODevice::WriteOnly));
        doc.close();
        // Although "/tmp" is passed as the working folder, a document is opened as a file: URL
        // rather than started.
        QVERIFY(RunProgram(doc.fileName(), QStringLiteral("/tmp")));
        QCOMPARE(launcher.calls, QStringList{QStringLiteral("open ") +
                                             QUrl::fromLocalFile(doc.fileName()).toString()});
    }

    void realProgramGetsExactArgumentsWithoutShell()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/my tools");
        QVERIFY(QDir().mkpath(folder));
        WriteScript(
            folder + QStringLiteral("/run"),
            "pwd > args.txt\nfor a in \"$@\"; do printf '<%s>\\n' \"$a\" >> args.txt; done\n"
            "exit 0\n");
        int exitCode = -1;
        // No launcher is installed here, so the real script runs. "$(touch p)" and ";" must arrive
        // as literal arguments, and the absence of a file p in either folder shows that no shell
        // interpreted them. The first line of args.txt, written by pwd, proves the working folder.
        QVERIFY(RunProgram(
            QLatin1Char('"') + folder + QStringLiteral("/run\" --x \"a b\" \"$(touch p)\" \";\""),
            QString(), false, &exitCode));
        QCOMPARE(exitCode, 0);
        QFile args(folder + QStringLiteral("/args.txt"));
        QVERIFY(args.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(args.readAll()),
                 folder + QStringLiteral("\n<--x>\n<a b>\n<$(touch p)>\n<;>\n"));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/p")));
        QVERIFY(!QFile::exists(QDir::currentPath() + QStringLiteral("/p")));
    }

    void exitCodeOfRealProgram()
    {
        int exitCode = -1;
        QVERIFY(
            RunProgram(QStringLiteral("\"/bin/sh\" -c \"exit 3\""), QString(), false, &exitCode));
        QCOMPARE(exitCode, 3);
    }

    void programStillRunningIsLeftAlone()
    {
        // A 200 ms limit makes RunProgram return while the one-second script is still running. The
        // limit is set back to 180000 before any check, because a failing check returns early and
        // would otherwise leave the short limit for later tests.
        SetProgramWaitLimit(200);
        QTemporaryDir dir;
        const QString marker = dir.path() + QStringLiteral("/done");
        int exitCode = -1;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(RunProgram(
            QStringLiteral("/bin/sh -c \"sleep 1; touch '") + marker + QStringLiteral("'\""),
            QString(), false, &exitCode));
        SetProgramWaitLimit(180000);
        // Returning within 900 ms shows that RunProgram did not wait for the one-second sleep, and
        // the exit code reads 0 in that case.
        QVERIFY(timer.elapsed() < 900);
        QCOMPARE(exitCode, 0);
        // It was not killed: it finishes its work on its own.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 5000);
    }

    void missingProgramFails()
    {
        int exitCode = -1;
        // Both a path that does not exist and a name not on PATH return false.
        QVERIFY(!RunProgram(QStringLiteral("/nonexistent/program --flag")));
        QVERIFY(
            !RunProgram(QStringLiteral("no-such-program-corvane"), QString(), false, &exitCode));
        // exitCode started at -1 and ends at 0, so a failed start still writes 0.
        QCOMPARE(exitCode, 0);
    }
};

CORVANE_TEST_CLASS(RunProgramTest)
#include "RunProgramTest.moc"
