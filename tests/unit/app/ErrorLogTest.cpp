/*
 * Checks how ReportError chooses between showing a message and appending it to a log, how the log
 * is trimmed before it grows too large, and where the log goes when the program folder cannot take
 * it. init points the program and data folders at fresh temporary folders, so each test starts
 * with no log, and cleanup clears both overrides. A CRecordingPrompter in scope records any
 * message box instead of showing it. TrimFileToTail is also checked directly on small and missing
 * files.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "RecordingPrompter.h"
#include "app/ErrorLog.h"
#include "platform/Folders.h"

namespace {

// Fills the body with bytes that cycle a to z, so any kept tail is a known slice of it; for
// example, size 28 gives "abc…zab".
QByteArray Numbered(qint64 size)
{
    QByteArray bytes(size, '\0');
    for (qint64 i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>('a' + (i % 26));
    }
    return bytes;
}

}  // namespace

class ErrorLogTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Each test gets new folders; resetting the pointers deletes the previous test's folders
        // and any log left in them.
        m_program.reset(new QTemporaryDir);
        m_data.reset(new QTemporaryDir);
        SetProgramFolderOverride(m_program->path());
        SetDataFolderOverride(m_data->path());
    }
    void cleanup()
    {
        SetProgramFolderOverride(QString());
        SetDataFolderOverride(QString());
    }

    // Each row gives the expected effect of one flags value: 0 only logs, 1 shows and logs, and 2
    // or 3 do neither.
    void flags_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("logged");
        QTest::newRow("0 logs") << 0 << false << true;
        QTest::newRow("1 shows and logs") << 1 << true << true;
        QTest::newRow("2 nothing") << 2 << false << false;
        QTest::newRow("3 nothing") << 3 << false << false;
    }
    void flags()
    {
        QFETCH(int, flags);
        QFETCH(bool, shown);
        QFETCH(bool, logged);
        CRecordingPrompter prompter;
        if (shown) {
            // One scripted answer is needed only when a message box is expected; the row with
            // flags 1 answers it with Ok.
            prompter.Script(PromptResult::Ok);
        }
        ReportError(QStringLiteral("something failed"), flags);
        QCOMPARE(prompter.Asked().size(), shown ? 1 : 0);
        if (shown) {
            QCOMPARE(prompter.Asked().first().text, QStringLiteral("something failed"));
            QCOMPARE(prompter.Asked().first().caption, QStringLiteral("Corvane"));
        }
        // The log sits directly in the program folder and each entry ends in CR LF.
        const QString log = m_program->path() + QStringLiteral("/Corvane.log");
        QCOMPARE(CorvaneTest::ReadTestFile(log),
                 logged ? QByteArray("something failed\r\n") : QByteArray());
    }

    // The rows show that trimming starts at exactly 100000 bytes and keeps the last 60000. A log
    // of 123456 bytes keeps everything from offset 63456, while one of 99999 bytes is kept whole.
    void trimsBeforeAppending_data()
    {
        QTest::addColumn<qint64>("oldSize");
        QTest::addColumn<qint64>("keptFrom");
        QTest::newRow("at limit") << qint64(100000) << qint64(40000);
        QTest::newRow("over limit") << qint64(123456) << qint64(123456 - 60000);
        QTest::newRow("below limit") << qint64(99999) << qint64(0);
    }
    void trimsBeforeAppending()
    {
        QFETCH(qint64, oldSize);
        QFETCH(qint64, keptFrom);
        const QString log = m_program->path() + QStringLiteral("/Corvane.log");
        const QByteArray old = Numbered(oldSize);
        QVERIFY(CorvaneTest::WriteTestFile(log, old));
        ReportError(QStringLiteral("hello"));
        const QByteArray now = CorvaneTest::ReadTestFile(log);
        QCOMPARE(now, old.mid(keptFrom) + "hello\r\n");
    }

    void logGoesToDataFolderWhenProgramFolderIsReadOnly()
    {
        // A program folder that is a file stands for one we cannot write to,
        // whatever the user's rights.
        SetProgramFolderOverride(m_program->path() + QStringLiteral("/not-a-folder"));
        // Writing a file at the overridden path means the "program folder" is a plain file.
        QVERIFY(
            CorvaneTest::WriteTestFile(m_program->path() + QStringLiteral("/not-a-folder"), "x"));
        ReportError(QStringLiteral("to data"));
        QCOMPARE(CorvaneTest::ReadTestFile(m_data->path() + QStringLiteral("/Corvane.log")),
                 QByteArray("to data\r\n"));
    }

    void unwritableLogIsSilent()
    {
        // The log's path is a folder: it cannot be opened, and nothing is asked.
        QVERIFY(QDir().mkpath(m_program->path() + QStringLiteral("/Corvane.log")));
        CRecordingPrompter prompter;
        ReportError(QStringLiteral("dropped"));
        QVERIFY(prompter.Asked().isEmpty());
        // ReportError neither removes nor replaces the folder that blocks the log.
        QVERIFY(QFileInfo(m_program->path() + QStringLiteral("/Corvane.log")).isDir());
    }

    void trimLeavesSmallAndMissingFilesAlone()
    {
        const QString path = m_program->path() + QStringLiteral("/small.txt");
        QVERIFY(CorvaneTest::WriteTestFile(path, "12345"));
        // A 5-byte file under a limit of 10 is left as it is. With a limit of 5 it is at its
        // limit, so it is cut to its last two bytes, "45".
        QVERIFY(TrimFileToTail(path, 10, 50));
        QCOMPARE(CorvaneTest::ReadTestFile(path), QByteArray("12345"));
        QVERIFY(TrimFileToTail(path, 5, 40));
        QCOMPARE(CorvaneTest::ReadTestFile(path), QByteArray("45"));
        // A missing file counts as success and is not created.
        QVERIFY(TrimFileToTail(m_program->path() + QStringLiteral("/missing"), 10, 50));
        QVERIFY(!QFile::exists(m_program->path() + QStringLiteral("/missing")));
    }

private:
    std::unique_ptr<QTemporaryDir> m_program;
    std::unique_ptr<QTemporaryDir> m_data;
};

CORVANE_TEST_CLASS(ErrorLogTest)
#include "ErrorLogTest.moc"
