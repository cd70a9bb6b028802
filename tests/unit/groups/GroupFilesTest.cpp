#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "FakeMainFrame.h"
#include "groups/GroupFiles.h"
#include "platform/Folders.h"

class GroupFilesTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_data.reset(new QTemporaryDir);
        SetDataFolderOverride(m_data->path());
    }
    void cleanup() { SetDataFolderOverride(QString()); }

    void resolvesGroupNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("bare name") << "Work"
                                   << "$DATA/Groups/Work.sgp";
        QTest::newRow("name with extension") << "Work.grp"
                                             << "$DATA/Groups/Work.grp";
        QTest::newRow("path without extension") << "/tmp/x/Work"
                                                << "/tmp/x/Work.sgp";
        QTest::newRow("stored windows path") << "sub\\Work"
                                             << "sub/Work.sgp";
    }
    void resolvesGroupNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        path.replace(QStringLiteral("$DATA/"), GetDataFolder());
        QCOMPARE(CGroupFiles::ResolveGroupPath(name), path);
    }

    void opensEveryLineInItsOwnSite()
    {
        QVERIFY(CorvaneTest::WriteTestFile(GetDataFolder() + QStringLiteral("Groups/Work.sgp"),
                                           "  http://a.example/  \r\n\r\nhttp://b.example/\r\n"));
        CFakeMainFrame frame;
        CGroupFiles groups(&frame);
        QCOMPARE(groups.OpenGroupFile(QStringLiteral("Work")), 3);
        QCOMPARE(frame.calls,
                 (QStringList{QStringLiteral("run http://a.example/"), QStringLiteral("blank"),
                              QStringLiteral("run "), QStringLiteral("blank"),
                              QStringLiteral("run http://b.example/")}));
        QCOMPARE(groups.OpenGroupFile(QStringLiteral("Missing")), -1);
        QCOMPARE(groups.OpenGroupFile(QString()), 0);
    }

    void longLinesAreReadInPieces()
    {
        const QByteArray line(1023 + 10, 'a');
        QVERIFY(CorvaneTest::WriteTestFile(GetDataFolder() + QStringLiteral("long.sgp"), line));
        CFakeMainFrame frame;
        CGroupFiles groups(&frame);
        QCOMPARE(groups.OpenGroupFile(GetDataFolder() + QStringLiteral("long.sgp")), 2);
    }

    void savesTheOpenSites()
    {
        CFakeMainFrame frame;
        frame.sites = {QStringLiteral("http://a.example/"), QStringLiteral("about:blank"),
                       QString(), QStringLiteral("file:///home/u/My%20Page.htm")};
        CGroupFiles groups(&frame);
        const QString path = GetDataFolder() + QStringLiteral("lastsession.sgp");
        QVERIFY(groups.SaveOpenSites(path));
        QCOMPARE(CorvaneTest::ReadTestFile(path),
                 QByteArray("http://a.example/\r\n/home/u/My Page.htm\r\n"));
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
        const QString path = file.replace(QStringLiteral("$DATA/"), GetDataFolder());
        const QByteArray old("http://old.example/\r\n");
        QVERIFY(CorvaneTest::WriteTestFile(path, old));
        CFakeMainFrame frame;
        frame.sites = {QStringLiteral("about:blank"), QString()};
        CGroupFiles groups(&frame);
        QVERIFY(groups.SaveOpenSites(path));
        QCOMPARE(QFile::exists(path), kept);
        if (kept) {
            QCOMPARE(CorvaneTest::ReadTestFile(path), old);
        }
        // No file before: none after.
        QFile::remove(path);
        QVERIFY(groups.SaveOpenSites(path));
        QVERIFY(!QFile::exists(path));
    }

private:
    std::unique_ptr<QTemporaryDir> m_data;
};

CORVANE_TEST_CLASS(GroupFilesTest)
#include "GroupFilesTest.moc"
