// The folder menu over real folders: texts, order and sub-menus, listing
// again at every opening, choices handed on only after the menu closed; the
// quick-search engine menu's own entries and its checks before it opens.

#include <QSignalSpy>
#include <QTest>

#include "CorvaneTest.h"
#include "FavoritesFixture.h"
#include "RecordingPrompter.h"
#include "commands/CommandIds.h"
#include "favorites/QuickSearchMenu.h"
#include "favorites/ShellMenu.h"
#include "platform/Folders.h"

using FavoritesTest::CFolderFixture;
using FavoritesTest::Wide;

namespace {
// What a popup shows: entry texts, a sub-menu as "text/", a separator as "-".
QStringList Shown(const QMenu* menu)
{
    QStringList out;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            out << QStringLiteral("-");
        } else if (action->menu()) {
            // A sub-menu entry gets a trailing slash, so an expected list tells a folder "sub/"
            // apart from a file that would also show as "sub".
            out << action->text() + QLatin1Char('/');
        } else {
            out << action->text();
        }
    }
    return out;
}

// Returns the first action whose shown text matches exactly, or null. Texts come from ItemText, so
// an entry with an ampersand must be looked up in its doubled form.
QAction* Find(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// Opens a popup as the user does: it lists its folder as it shows.
void Open(QMenu* menu)
{
    // Emitting the signal runs what the menu connected to it without any popup appearing on
    // screen, so each call counts as one opening.
    emit menu->aboutToShow();
}
}  // namespace

class ShellMenuTest : public QObject
{
    Q_OBJECT
private slots:
    // The rows cover the text rules. Files drop only their last extension and folders keep theirs.
    // A lone ampersand is doubled so Qt shows it rather than taking it as a shortcut mark, and a
    // tab becomes a space.
    void itemTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isFolder");
        QTest::addColumn<QString>("text");
        QTest::newRow("file loses its last extension") << "Bing.qseg" << false << "Bing";
        QTest::newRow("only the last one") << "x.y.qseg" << false << "x.y";
        QTest::newRow("no extension") << "plain" << false << "plain";
        QTest::newRow("folder keeps its name") << "old.engines" << true << "old.engines";
        QTest::newRow("ampersand shows as itself") << "A & B.qseg" << false << "A && B";
        QTest::newRow("tab as a space") << "a\tb.qseg" << false << "a b";
        QTest::newRow("folder with both") << "R&D\tx" << true << "R&&D x";
    }
    void itemTexts()
    {
        QFETCH(QString, name);
        QFETCH(bool, isFolder);
        QFETCH(QString, text);
        // ItemText is static, so the rules are checked without any folder on disk.
        QCOMPARE(CShellMenu::ItemText(name, isFolder), text);
    }

    void fillsInMenuOrderWithSubMenusListedWhenTheyOpen()
    {
        CFolderFixture f;
        // Besides the items, an empty folder, a nested file and a hidden file are made, to check
        // both what is listed and what is left out.
        QVERIFY(f.Make({"b.qseg", "A & B.qseg", "z.qseg", "sub/", "sub/inner.qseg", "empty/",
                        ".hidden.qseg"}));
        // Both order files exist. The expected list puts z first but leaves b in name order, so
        // here only the wide file's entry takes effect.
        QVERIFY(f.Write(QStringLiteral("MenuOrderW.ini"), Wide(QStringLiteral("z.qseg\r\n"))));
        QVERIFY(f.Write(QStringLiteral("menuorder.ini"), "b.qseg\r\n"));
        CShellMenu menu(f.Folder());
        // Nothing is listed before the first opening.
        QVERIFY(menu.actions().isEmpty());
        Open(&menu);
        // The order file's items first, then folders and files by name; no
        // order file and no hidden file shows.
        QCOMPARE(Shown(&menu), (QStringList{"z", "empty/", "sub/", "A && B", "b"}));
        QVERIFY(!menu.IsRootEmpty());
        // The text lost its extension, but the path the item carries is the full file name.
        QCOMPARE(CShellMenu::ItemPath(Find(&menu, QStringLiteral("b"))),
                 f.Path(QStringLiteral("b.qseg")));

        QMenu* sub = Find(&menu, QStringLiteral("sub"))->menu();
        // A sub-menu is likewise empty until it is opened itself.
        QVERIFY(sub->actions().isEmpty());
        Open(sub);
        QCOMPARE(Shown(sub), QStringList{"inner"});
        QCOMPARE(CShellMenu::ItemPath(sub->actions().value(0)),
                 f.Path(QStringLiteral("sub/inner.qseg")));
        QCOMPARE(CShellMenu::FolderOf(sub), f.Folder(QStringLiteral("sub")));
    }

    void listsAgainAtEveryOpening()
    {
        CFolderFixture f;
        QVERIFY(f.Make({"a.qseg", "sub/", "sub/one.qseg"}));
        CShellMenu menu(f.Folder());
        Open(&menu);
        QMenu* sub = Find(&menu, QStringLiteral("sub"))->menu();
        Open(sub);
        // A file added after the sub-menu was listed must show at its next opening.
        QVERIFY(f.Make({"two.qseg"}, QStringLiteral("sub")));
        Open(sub);
        QCOMPARE(Shown(sub), (QStringList{"one", "two"}));

        QVERIFY(QFile::remove(f.Path(QStringLiteral("a.qseg"))));
        QVERIFY(f.Make({"c.qseg"}));
        Open(&menu);
        // Two openings in a row check that entries are replaced, not added to the ones already
        // there.
        Open(&menu);
        QCOMPARE(Shown(&menu), (QStringList{"sub/", "c"}));

        QVERIFY(QFile::remove(f.Path(QStringLiteral("c.qseg"))));
        QVERIFY(QDir(f.Folder(QStringLiteral("sub"))).removeRecursively());
        // With the folder emptied, the root shows nothing and reports itself empty.
        Open(&menu);
        QVERIFY(menu.actions().isEmpty());
        QVERIFY(menu.IsRootEmpty());
    }

    void choiceArrivesAfterTheMenuClosed()
    {
        CFolderFixture f;
        QVERIFY(f.Make({"a.qseg", "sub/", "sub/in.qseg"}));
        CShellMenu menu(f.Folder());
        QSignalSpy chosen(&menu, &CShellMenu::ItemChosen);
        Open(&menu);
        QMenu* sub = Find(&menu, QStringLiteral("sub"))->menu();
        Open(sub);
        // Triggering the item only queues the choice. The spy is still empty right after, and
        // holds the one full path once the event loop has run.
        sub->actions().value(0)->trigger();
        QCOMPARE(chosen.size(), 0);
        QVERIFY(chosen.wait(2000));
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), f.Path(QStringLiteral("sub/in.qseg")));
    }

    void quickSearchMenuEndsItsTopLevelWithItsCommands()
    {
        CFolderFixture f;
        // Engines are read from the QuickSearch folder inside the data folder, so the data folder
        // is pointed into the fixture. It is reset at the end so later tests do not see it.
        SetDataFolderOverride(f.Folder(QStringLiteral("data")));
        QVERIFY(f.Make({"QuickSearch/", "QuickSearch/Bing.qseg", "QuickSearch/more/",
                        "QuickSearch/more/Wiki.qseg"},
                       QStringLiteral("data")));
        CRecordingPrompter prompter;
        CQuickSearchMenu menu;
        QCOMPARE(menu.ColumnLength(), 1000);
        // With an engine present, PrepareToShow succeeds and the prompter records no question.
        QVERIFY(menu.PrepareToShow());
        QVERIFY(prompter.Asked().isEmpty());
        Open(&menu);
        // Folders come before files as in the plain menu, and then a separator and the two command
        // entries close the top level.
        QCOMPARE(Shown(&menu), (QStringList{"more/", "Bing", "-", "Organize search engines...",
                                            "Find more search engines..."}));
        // Opened again, the entries do not pile up.
        Open(&menu);
        QCOMPARE(menu.actions().size(), 5);
        QMenu* more = Find(&menu, QStringLiteral("more"))->menu();
        Open(more);
        QCOMPARE(Shown(more), QStringList{"Wiki"});

        QSignalSpy commands(&menu, &CShellMenu::CommandChosen);
        QSignalSpy items(&menu, &CShellMenu::ItemChosen);
        Find(&menu, QStringLiteral("Organize search engines..."))->trigger();
        Find(&menu, QStringLiteral("Find more search engines..."))->trigger();
        // Both commands are queued like item choices. WaitFor lets the loop run until two arrive,
        // and ItemChosen stays silent for command entries.
        QCOMPARE(commands.size(), 0);
        QVERIFY(WaitFor(commands, 2));
        QCOMPARE(commands.at(0).at(0).toInt(), int(Cmd::ID_ORGANIZE_QUICK_SEARCH));
        QCOMPARE(commands.at(1).at(0).toInt(), int(Cmd::ID_FIND_MORE_ENGINES));
        QCOMPARE(items.size(), 0);
        SetDataFolderOverride(QString());
    }

    void quickSearchMenuRefusesToOpen_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("folderMade");
        // The menu refuses in three setups. With no QuickSearch folder, the folder is made and
        // then found empty. With a folder holding only an order file, there are still no engines.
        // With a plain file where the folder should be, the folder cannot be made.
        QTest::newRow("missing folder is made, then empty")
            << ""
            << "No search engines have been defined!" << true;
        QTest::newRow("only order files") << "order"
                                          << "No search engines have been defined!" << true;
        QTest::newRow("folder cannot be made")
            << "file"
            << "Unable to create quicksearch directory!" << false;
    }
    void quickSearchMenuRefusesToOpen()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        QFETCH(bool, folderMade);
        CFolderFixture f;
        SetDataFolderOverride(f.Folder(QStringLiteral("data")));
        // The data folder always exists, so only what sits at QuickSearch differs between rows.
        QVERIFY(f.Make({"data/"}));
        if (setup == QLatin1String("order")) {
            QVERIFY(f.Make({"QuickSearch/", "QuickSearch/MenuOrderW.ini"}, QStringLiteral("data")));
        } else if (setup == QLatin1String("file")) {
            // A file where the folder belongs.
            QVERIFY(f.Make({"QuickSearch"}, QStringLiteral("data")));
        }
        CRecordingPrompter prompter;
        // One scripted answer covers the single message box each row expects.
        prompter.Script(PromptResult::Ok);
        CQuickSearchMenu menu;
        QVERIFY(!menu.PrepareToShow());
        QCOMPARE(prompter.AskedTexts(), QStringList{message});
        // The folder must exist afterwards in the first two rows and must not in the third, where
        // a file holds its place.
        QCOMPARE(QFileInfo(f.Path(QStringLiteral("data/QuickSearch"))).isDir(), folderMade);
        SetDataFolderOverride(QString());
    }

private:
    // Polls in steps of 100 ms for at most 20 steps, about two seconds, and stops as soon as the
    // count is reached. It asks for exact equality, so an extra signal also fails. For example, if
    // both commands arrive within the first wait, the loop ends after one step.
    static bool WaitFor(QSignalSpy& spy, int count)
    {
        for (int i = 0; i < 20 && spy.size() < count; ++i) {
            spy.wait(100);
        }
        return spy.size() == count;
    }
};

CORVANE_TEST_CLASS(ShellMenuTest)
#include "ShellMenuTest.moc"
