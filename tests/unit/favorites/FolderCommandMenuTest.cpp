// The folder command menu over real folder trees: order, commands and the
// item cap across sub-folders, menu texts, a folder linked to its parent,
// and the folder watch.

#include <QFile>
#include <QTest>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "FavoritesFixture.h"
#include "favorites/FolderCommandMenu.h"
#include "favorites/FolderWatch.h"

using FavoritesTest::CFolderFixture;

namespace {
// Waits for the watch to note a change (WaitUntil asks its condition again
// at the end, and the flag clears when taken).
bool WaitForChange(CFolderWatch& watch)
{
    bool seen = false;
    WaitUntil(
        [&] {
            seen = seen || watch.TakeChanged();
            return seen;
        },
        3000);
    return seen;
}
}  // namespace

namespace {
constexpr int kFirst = 9216;
constexpr int kMax = 1024;

// Every entry as "text=command" (a file) or "text/" (a folder) with its
// children after it, indented, so order and nesting show in one list.
void Flatten(const QList<CFolderMenuEntry>& entries, const QString& indent, QStringList& out)
{
    for (const CFolderMenuEntry& entry : entries) {
        if (entry.isFolder) {
            out << indent + entry.text + QLatin1Char('/');
            Flatten(entry.children, indent + QLatin1Char(' '), out);
        } else {
            out << indent + entry.text + QLatin1Char('=') + QString::number(entry.command);
        }
    }
}
QStringList Flat(const CFolderCommandMenu& menu)
{
    QStringList out;
    Flatten(menu.Entries(), QString(), out);
    return out;
}
}  // namespace

class FolderCommandMenuTest : public QObject
{
    Q_OBJECT
private slots:
    void listsFoldersFirstAndNumbersFilesInMenuOrder()
    {
        CFolderFixture f;
        QVERIFY(f.Make(
            {"b.sgp", "a.sgp", "zeta/", "alpha/", "zeta/z1.sgp", "alpha/in.sgp", ".hidden.sgp"}));
        CFolderCommandMenu menu(kFirst, kMax);
        menu.Rebuild(f.Folder());
        // Sub-folders first, then files, each by name; numbers run in that
        // walk, into the sub-menus.
        QCOMPARE(Flat(menu),
                 (QStringList{"alpha/", " in=9216", "zeta/", " z1=9217", "a=9218", "b=9219"}));
        QCOMPARE(menu.PathOf(9216), f.Path(QStringLiteral("alpha/in.sgp")));
        QCOMPARE(menu.PathOf(9219), f.Path(QStringLiteral("b.sgp")));
        QCOMPARE(menu.PathOf(9220), QString());
        QCOMPARE(menu.PathOf(9215), QString());
        QCOMPARE(menu.Folders(), (QStringList{f.Folder(), f.Folder(QStringLiteral("alpha")),
                                              f.Folder(QStringLiteral("zeta"))}));
        QVERIFY(!menu.LeftFilesOut());
    }

    void menuTexts_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("text");
        QTest::newRow("ampersand doubled") << "R&D.sgp"
                                           << "R&&D";
        QTest::newRow("any extension dropped") << "news.txt"
                                               << "news";
        QTest::newRow("only the last extension") << "a.b.sgp"
                                                 << "a.b";
        QTest::newRow("no extension") << "plain"
                                      << "plain";
        QTest::newRow("folder keeps its dots") << "x&y.old/"
                                               << "x&&y.old/";
    }
    void menuTexts()
    {
        QFETCH(QString, entry);
        QFETCH(QString, text);
        CFolderFixture f;
        QVERIFY(f.Make({entry}));
        CFolderCommandMenu menu(kFirst, kMax);
        menu.Rebuild(f.Folder());
        QCOMPARE(menu.Entries().size(), 1);
        const CFolderMenuEntry& e = menu.Entries().constFirst();
        QCOMPARE(e.isFolder ? e.text + QLatin1Char('/') : e.text, text);
    }

    void capCountsAcrossSubFolders_data()
    {
        QTest::addColumn<int>("perFolder");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("leftOut");
        // 10 folders and the root: 11 x 94 = 1034 files; 11 x 93 = 1023.
        QTest::newRow("over the cap") << 94 << 1024 << true;
        QTest::newRow("under the cap") << 93 << 1023 << false;
    }
    void capCountsAcrossSubFolders()
    {
        QFETCH(int, perFolder);
        QFETCH(int, expected);
        QFETCH(bool, leftOut);
        CFolderFixture f;
        QStringList entries;
        for (int d = 0; d < 10; ++d) {
            const QString folder = QStringLiteral("d%1/").arg(d);
            entries << folder;
            for (int i = 0; i < perFolder; ++i) {
                entries << folder + QStringLiteral("g%1.sgp").arg(i, 3, 10, QLatin1Char('0'));
            }
        }
        for (int i = 0; i < perFolder; ++i) {
            entries << QStringLiteral("r%1.sgp").arg(i, 3, 10, QLatin1Char('0'));
        }
        QVERIFY(f.Make(entries));
        CFolderCommandMenu menu(kFirst, kMax);
        menu.Rebuild(f.Folder());
        QCOMPARE(menu.Paths().size(), expected);
        QCOMPARE(menu.LeftFilesOut(), leftOut);
        // Numbers are dense and follow the walk: d0's files, d1's, ...,
        // then the root's, until the cap.
        QStringList walk;
        for (int d = 0; d < 10; ++d) {
            for (int i = 0; i < perFolder; ++i) {
                walk << f.Path(
                    QStringLiteral("d%1/g%2.sgp").arg(d).arg(i, 3, 10, QLatin1Char('0')));
            }
        }
        for (int i = 0; i < perFolder; ++i) {
            walk << f.Path(QStringLiteral("r%1.sgp").arg(i, 3, 10, QLatin1Char('0')));
        }
        QCOMPARE(menu.Paths(), walk.mid(0, expected));
        QCOMPARE(menu.PathOf(kFirst + expected - 1), walk.at(expected - 1));
        QCOMPARE(menu.PathOf(kFirst + expected), QString());
        // A rebuild starts counting afresh.
        menu.Rebuild(f.Folder());
        QCOMPARE(menu.Paths().size(), expected);
    }

    void aFolderLinkedToItsParentEnds()
    {
        CFolderFixture f;
        QVERIFY(f.Make({"sub/", "sub/in.sgp", "top.sgp"}));
        QVERIFY(QFile::link(f.Folder(), f.Path(QStringLiteral("sub/loop"))));
        QVERIFY(QFile::link(f.Folder(QStringLiteral("sub")), f.Path(QStringLiteral("again"))));
        CFolderCommandMenu menu(kFirst, kMax);
        menu.Rebuild(f.Folder());
        // "again" (a link to "sub") comes first by name, so "sub" is then a
        // folder entered before; "loop" inside it is the root.
        QCOMPARE(Flat(menu), (QStringList{"again/", " in=9216", "top=9217"}));
        QCOMPARE(menu.Folders().size(), 2);
    }

    void aMissingFolderListsNothing()
    {
        CFolderFixture f;
        CFolderCommandMenu menu(kFirst, kMax);
        menu.Rebuild(f.Folder(QStringLiteral("none")));
        QVERIFY(menu.Entries().isEmpty());
        QVERIFY(menu.Paths().isEmpty());
    }

    void theWatchNotesChangesInEveryWatchedFolder()
    {
        CFolderFixture f;
        QVERIFY(f.Make({"sub/", "sub/deep/"}));
        CFolderCommandMenu menu(kFirst, kMax);
        menu.Rebuild(f.Folder());
        CFolderWatch watch;
        watch.Watch(menu.Folders());
        QCOMPARE(watch.Watched().size(), 3);
        Pump(100);
        QVERIFY(!watch.TakeChanged());
        QVERIFY(f.Make({"sub/deep/new.sgp"}));
        QVERIFY(WaitForChange(watch));
        QVERIFY(!watch.TakeChanged());
        QVERIFY(f.Make({"root.sgp"}));
        QVERIFY(WaitForChange(watch));
        // Watching anew drops the folders no longer given.
        watch.Watch({f.Folder()});
        QCOMPARE(watch.Watched().size(), 1);
        QVERIFY(f.Make({"sub/deep/later.sgp"}));
        Pump(300);
        QVERIFY(!watch.TakeChanged());
    }
};

CORVANE_TEST_CLASS(FolderCommandMenuTest)
#include "FolderCommandMenuTest.moc"
