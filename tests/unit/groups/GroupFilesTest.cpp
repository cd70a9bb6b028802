/*
 * Exercises CGroupFiles through a CFakeMainFrame, which records every site it is asked to run and
 * supplies the open sites to save. The tests resolve group names to files, open group files line
 * by line, report or stay quiet about missing files, decode legacy code pages, and turn stored
 * addresses into displayed ones. They also check that saving replaces a file whole, and that an
 * empty session removes only the session snapshots. Prompts go to a CRecordingPrompter, scripted
 * whenever a message is expected. init gives every test function and data row a fresh data folder,
 * and cleanup clears the override.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "CorvaneTest.h"
#include "FakeMainFrame.h"
#include "RecordingPrompter.h"
#include "frame/FrameCommandHost.h"
#include "groups/GroupFiles.h"
#include "platform/Folders.h"
#include "platform/TextCodec.h"

class GroupFilesTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Resetting the pointer deletes the previous test's folder and makes a new one, so no file
        // carries over between rows.
        m_data.reset(new QTemporaryDir);
        SetDataFolderOverride(m_data->path());
    }
    void cleanup() { SetDataFolderOverride(QString()); }

    void resolvesGroupNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        // A name without an extension gets .sgp, and any given extension is kept. Bare or relative
        // names land under the data folder's Groups, while absolute paths keep their own folder.
        QTest::newRow("bare name") << "Work"
                                   << "$DATA/Groups/Work.sgp";
        QTest::newRow("name with extension") << "Work.grp"
                                             << "$DATA/Groups/Work.grp";
        QTest::newRow("path without extension") << "/tmp/x/Work"
                                                << "/tmp/x/Work.sgp";
        QTest::newRow("name with extension only") << "news.txt"
                                                  << "$DATA/Groups/news.txt";
        QTest::newRow("absolute path") << "/g/jobs"
                                       << "/g/jobs.sgp";
        // A relative name with folders stays under the groups folder, never
        // the working folder.
        QTest::newRow("stored windows path") << "sub\\x"
                                             << "$DATA/Groups/sub/x.sgp";
        QTest::newRow("relative with slash") << "sub/x"
                                             << "$DATA/Groups/sub/x.sgp";
    }
    void resolvesGroupNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        // Rows are written with $DATA so that each run's temporary data folder can be substituted
        // here.
        path.replace(QStringLiteral("$DATA/"), GetDataFolder());
        QCOMPARE(CGroupFiles::ResolveGroupPath(name), path);
    }

    void opensEveryLineInItsOwnSite()
    {
        QVERIFY(CorvaneTest::WriteTestFile(GetDataFolder() + QStringLiteral("Groups/Work.sgp"),
                                           "  http://a.example/  \r\n\r\nhttp://b.example/\r\n"));
        CFakeMainFrame frame;
        CGroupFiles groups(&frame);
        // Lines are trimmed and one site is run per line, the blank middle line included. That
        // makes three sites, with a blank call between each pair.
        QCOMPARE(groups.OpenGroupFile(QStringLiteral("Work"), true), 3);
        QCOMPARE(frame.calls,
                 (QStringList{QStringLiteral("run http://a.example/"), QStringLiteral("blank"),
                              QStringLiteral("run "), QStringLiteral("blank"),
                              QStringLiteral("run http://b.example/")}));
        frame.calls.clear();
        // An empty name returns 0 and runs nothing.
        QCOMPARE(groups.OpenGroupFile(QString(), true), 0);
        QVERIFY(frame.calls.isEmpty());
    }

    // A missing group says so only when errors are reported, also when the
    // command runner opens it through the frame's opener.
    void missingGroups_data()
    {
        QTest::addColumn<bool>("report");
        QTest::addColumn<bool>("throughOpener");
        QTest::newRow("quiet") << false << false;
        QTest::newRow("reporting") << true << false;
        QTest::newRow("quiet, runner") << false << true;
        QTest::newRow("reporting, runner") << true << true;
    }
    void missingGroups()
    {
        QFETCH(bool, report);
        QFETCH(bool, throughOpener);
        CRecordingPrompter prompter;
        if (report) {
            // Only the reporting rows expect a prompt, so only they script one OK answer.
            prompter.Script(PromptResult::Ok);
        }
        CFakeMainFrame frame;
        CGroupFiles groups(&frame);
        CStoreGroupOpener opener(groups);
        const QString path = GetDataFolder() + QStringLiteral("Groups/Missing.sgp");
        const int result =
            throughOpener ? opener.OpenGroupFile(path, report) : groups.OpenGroupFile(path, report);
        QCOMPARE(result, -1);
        QVERIFY(frame.calls.isEmpty());
        QCOMPARE(prompter.AskedTexts(),
                 report ? QStringList{QStringLiteral("Can't open ") + path + QStringLiteral("!")}
                        : QStringList());
    }

    void longLinesRunWhole()
    {
        const QByteArray line(3000, 'a');
        QVERIFY(CorvaneTest::WriteTestFile(GetDataFolder() + QStringLiteral("long.sgp"), line));
        CFakeMainFrame frame;
        CGroupFiles groups(&frame);
        // A 3000-character line with no line end still runs as a single site, without being cut.
        QCOMPARE(groups.OpenGroupFile(GetDataFolder() + QStringLiteral("long.sgp"), false), 1);
        QCOMPARE(frame.calls, QStringList{QStringLiteral("run ") + QString(line)});
    }

    void legacyCodePageGroups()
    {
        // The code page is reset before the compare so that a failing check cannot leave GBK set
        // for later tests.
        SetLegacyCodePage(QStringLiteral("GBK"));
        // "\xC4\xE3\xBA\xC3" is GBK for two Chinese characters.
        QVERIFY(CorvaneTest::WriteTestFile(GetDataFolder() + QStringLiteral("Groups/gbk.sgp"),
                                           "http://a/\xC4\xE3\xBA\xC3\r\n"));
        CFakeMainFrame frame;
        CGroupFiles groups(&frame);
        QCOMPARE(groups.OpenGroupFile(QStringLiteral("gbk"), false), 1);
        SetLegacyCodePage(QString());
        // The expected text is the same two characters, written in UTF-8.
        QCOMPARE(frame.calls, QStringList{QStringLiteral("run http://a/") +
                                          QString::fromUtf8("\xE4\xBD\xA0\xE5\xA5\xBD")});
    }

    void displayedAddresses()
    {
        // A file URL is shown as a local path with its percent escapes decoded, while an http
        // address keeps its escapes.
        QCOMPARE(CGroupFiles::DisplayedAddress(
                     QStringLiteral("file:///home/u/My%20Docs/a%23b%C3%A9.htm")),
                 QString::fromUtf8("/home/u/My Docs/a#b\xC3\xA9.htm"));
        QCOMPARE(CGroupFiles::DisplayedAddress(QStringLiteral("http://x.com/a%20b")),
                 QStringLiteral("http://x.com/a%20b"));
        const QString page = GetDataFolder() + QStringLiteral("rss_render_html/rss0.htm");
        QVERIFY(CorvaneTest::WriteTestFile(page, "<!-- rss_url=http://ex.com/f.xml\r\n-->"));
        // An rss0.htm under the data folder's rss_render_html shows the rss_url from its comment,
        // with http swapped for rss.
        QCOMPARE(CGroupFiles::DisplayedAddress(QUrl::fromLocalFile(page).toString()),
                 QStringLiteral("rss://ex.com/f.xml"));
        // The same file elsewhere is only a file.
        const QString other = GetDataFolder() + QStringLiteral("other/rss0.htm");
        QVERIFY(CorvaneTest::WriteTestFile(other, "rss_url=http://ex.com/f.xml\r\n"));
        QCOMPARE(CGroupFiles::DisplayedAddress(QUrl::fromLocalFile(other).toString()), other);
    }

    // A failed write leaves the old file whole and says so unless quiet.
    void failedWrites_data()
    {
        QTest::addColumn<bool>("quiet");
        QTest::newRow("reporting") << false;
        QTest::newRow("quiet") << true;
    }
    void failedWrites()
    {
        QFETCH(bool, quiet);
        // A regular file where the folder should be: no write can succeed,
        // not even as root.
        const QString blocker = GetDataFolder() + QStringLiteral("blocker");
        QVERIFY(CorvaneTest::WriteTestFile(blocker, "old\r\n"));
        const QString path = blocker + QStringLiteral("/g.sgp");
        CRecordingPrompter prompter;
        if (!quiet) {
            prompter.Script(PromptResult::Ok);
        }
        CFakeMainFrame frame;
        frame.sites = {QStringLiteral("http://b/")};
        CGroupFiles groups(&frame);
        QVERIFY(!groups.SaveOpenSites(path, quiet));
        // The failed save must leave the blocking file's bytes unchanged.
        QCOMPARE(CorvaneTest::ReadTestFile(blocker), QByteArray("old\r\n"));
        QCOMPARE(prompter.AskedTexts(),
                 quiet ? QStringList()
                       : QStringList{QStringLiteral("Can't open ") + path + QStringLiteral("!")});
    }

    void savesTheOpenSites()
    {
        CFakeMainFrame frame;
        frame.sites = {QStringLiteral("about:blank"), QStringLiteral("http://b/"), QString(),
                       QStringLiteral("file:///home/u/x%20y.htm")};
        CGroupFiles groups(&frame);
        const QString path = GetDataFolder() + QStringLiteral("lastsession.sgp");
        QVERIFY(CorvaneTest::WriteTestFile(path, "http://old/\r\n"));
        QVERIFY(groups.SaveOpenSites(path, false));
        QCOMPARE(CorvaneTest::ReadTestFile(path), QByteArray("http://b/\r\n/home/u/x y.htm\r\n"));
        // Written whole in place of the old file: no temporary file stays.
        QCOMPARE(QDir(GetDataFolder()).entryList(QDir::Files), QStringList{"lastsession.sgp"});
    }

    // With no site to keep, the session snapshots go and every other file
    // stays as it was.
    void nothingToSave_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("kept");
        QTest::newRow("last session") << "$DATA/lastsession.sgp" << false;
        QTest::newRow("autosave") << "$DATA/autosave.sgp" << false;
        QTest::newRow("before Close All") << "$DATA/b4closeall.sgp" << true;
        QTest::newRow("a group of the user") << "$DATA/Groups/Work.sgp" << true;
        QTest::newRow("a snapshot's name elsewhere") << "$DATA/Groups/lastsession.sgp" << true;
    }
    void nothingToSave()
    {
        QFETCH(QString, file);
        QFETCH(bool, kept);
        // replace edits the fetched string in place, so path and file hold the same text
        // afterwards.
        const QString path = file.replace(QStringLiteral("$DATA/"), GetDataFolder());
        const QByteArray old("http://old.example/\r\n");
        QVERIFY(CorvaneTest::WriteTestFile(path, old));
        CFakeMainFrame frame;
        // Both entries are skipped on saving, which leaves nothing to write.
        frame.sites = {QStringLiteral("about:blank"), QString()};
        CGroupFiles groups(&frame);
        // Saving reports success whether the file is removed or kept. Only lastsession.sgp and
        // autosave.sgp directly in the data folder are removed; the same name under Groups is
        // kept.
        QVERIFY(groups.SaveOpenSites(path, false));
        QCOMPARE(QFile::exists(path), kept);
        if (kept) {
            QCOMPARE(CorvaneTest::ReadTestFile(path), old);
        }
        // No file before: none after.
        QFile::remove(path);
        // When no file existed beforehand, saving with nothing to keep must not create an empty
        // one.
        QVERIFY(groups.SaveOpenSites(path, false));
        QVERIFY(!QFile::exists(path));
    }

private:
    // Held through a pointer so that init can replace the folder before every test function and
    // data row.
    std::unique_ptr<QTemporaryDir> m_data;
};

CORVANE_TEST_CLASS(GroupFilesTest)
#include "GroupFilesTest.moc"
