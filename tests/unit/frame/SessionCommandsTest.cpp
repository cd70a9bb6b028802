// The main frame's session commands over fake sites, with the real group
// store and closed-site list: what a close lists, Undo Last Close, the
// Recently Closed Sites menu, Clear This List and Undo Last Close All.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "FakeSites.h"
#include "RecordingPrompter.h"
#include "app/CorvaneApp.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "frame/MainFrame.h"
#include "frame/RecentClosedSites.h"
#include "groups/GroupFiles.h"
#include "groups/RecentClosed.h"
#include "platform/Folders.h"
#include "view/CorvaneView.h"
#include "view/FakeBrowserControl.h"

namespace {
struct CSessionFixture
{
    // The data-folder override is set before the frame exists, and its trailing slash lets the
    // tests build paths as GetDataFolder() plus a bare name such as "b4closeall.sgp". Every
    // fixture starts with "AutoNew" at 0, and tests that need new sites switch it on themselves.
    CSessionFixture()
    {
        SetDataFolderOverride(dir.path() + QLatin1Char('/'));
        AppSettings().SetInt(QStringLiteral("AutoNew"), 0);
        frame = std::make_unique<CMainFrame>();
        // Installed before any site opens, so each view that Open creates can be driven through
        // FakeOf.
        UseFakeSites(*frame);
        groups = std::make_unique<CGroupFiles>(frame.get());
        frame->SetGroupStore(groups.get());
        // The frame records closes into the same list object the fixture keeps in closed. That is
        // the list ClosedUrls reads and the menu test saves and clears.
        frame->Services().closedSites = std::make_shared<CRecentClosedSites>(closed);
        frame->resize(800, 600);
        frame->show();
    }
    // The frame is destroyed first, while the group store it was handed as a raw pointer still
    // lives and the override still points into the temporary folder. Left to member order, groups
    // would be destroyed before frame.
    ~CSessionFixture()
    {
        frame.reset();
        SetDataFolderOverride(QString());
    }
    // The title fired on the fake control is what the Recently Closed Sites menu later shows, as
    // the "R&D" entry in the menu test bears out.
    CCorvaneView* Open(const QString& url, const QString& title)
    {
        CCorvaneView* view = frame->CreateNewSite();
        view->NavigateView(url);
        FakeOf(view)->FireTitleChange(title);
        return view;
    }
    QStringList SiteUrls() const
    {
        QStringList urls;
        for (CCorvaneView* view : frame->Sites()) {
            urls.append(view->LocationURL());
        }
        return urls;
    }
    QStringList ClosedUrls() const
    {
        QStringList urls;
        // Newest close first, as the expected order in the menu test shows.
        for (const CWebSite& site : closed->ClosedSites()) {
            urls.append(site.url);
        }
        return urls;
    }
    // Commands are updated before each run so Execute acts on the state the test has just built.
    // Its result is what the tests assert, and it is false when a command has nothing to act on,
    // such as Undo Last Close on an empty list.
    bool Run(int id)
    {
        frame->Commands().UpdateCommands();
        return frame->Commands().Execute(id);
    }
    QMenu* RecentMenu() const
    {
        return frame->menuBar()->findChild<QMenu*>(QStringLiteral("recentClosedMenu"));
    }
    QStringList MenuTexts()
    {
        QMenu* menu = RecentMenu();
        // Emitting aboutToShow lets the menu fill its items as it would just before opening.
        // Separators come back as "-" so a whole menu compares as a string list.
        Q_EMIT menu->aboutToShow();
        QStringList texts;
        for (QAction* action : menu->actions()) {
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        return texts;
    }

    QTemporaryDir dir;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CGroupFiles> groups;
    // Shared with the frame's closed-site service, so the test sees every entry the frame records.
    std::shared_ptr<CRecentClosedList> closed = std::make_shared<CRecentClosedList>();
};
}  // namespace

class SessionCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    void closingListsTheSiteAndUndoReopensIt()
    {
        CSessionFixture f;
        f.Open(QStringLiteral("http://a/"), QStringLiteral("Page A"));
        CCorvaneView* b = f.Open(QStringLiteral("http://b/"), QStringLiteral("R&D"));
        f.frame->CloseSiteCommand(b);
        QCOMPARE(f.ClosedUrls(), QStringList{"http://b/"});
        QCOMPARE(f.frame->Commands().Action(Cmd::ID_UNDO_LAST_CLOSE)->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
        // Undo twice opens the address twice, each in a new site with
        // "AutoNew" on; the entry stays.
        AppSettings().SetInt(QStringLiteral("AutoNew"), 1);
        QVERIFY(f.Run(Cmd::ID_UNDO_LAST_CLOSE));
        QVERIFY(f.Run(Cmd::ID_UNDO_LAST_CLOSE));
        QCOMPARE(f.SiteUrls().count(QStringLiteral("http://b/")), 2);
        QCOMPARE(f.ClosedUrls(), QStringList{"http://b/"});
        AppSettings().SetInt(QStringLiteral("AutoNew"), 0);
    }

    void theLastSiteResetToBlankIsListedPopupsAndBlankPagesAreNot()
    {
        CSessionFixture f;
        // A blank page with no title and a popup are the two kinds of site this test expects the
        // list to leave out.
        CCorvaneView* blank = f.Open(QStringLiteral("about:blank"), QString());
        CCorvaneView* popup = f.Open(QStringLiteral("http://popup/"), QStringLiteral("P"));
        // This popup flag is what keeps this site off the closed list below.
        popup->m_bPopup = true;
        f.frame->CloseSiteCommand(popup);
        f.frame->CloseSiteCommand(blank);
        QVERIFY(f.ClosedUrls().isEmpty());
        // With the popup and the blank site gone, the remaining site is the last one. Closing it
        // resets it instead of removing it, yet its address is still recorded.
        CCorvaneView* last = f.frame->Sites().first();
        last->NavigateView(QStringLiteral("http://last/"));
        f.frame->CloseSiteCommand(last);  // reset to about:blank, not closed
        QCOMPARE(f.ClosedUrls(), QStringList{"http://last/"});
    }

    void theMenuListsTheClosedSitesAndItsItemsReopenThem()
    {
        CSessionFixture f;
        f.Open(QStringLiteral("http://keep/"), QStringLiteral("Keep"));
        f.frame->CloseSiteCommand(f.Open(QStringLiteral("http://one/"), QStringLiteral("One")));
        f.frame->CloseSiteCommand(f.Open(QStringLiteral("http://rd/"), QStringLiteral("R&D")));
        // The entries are listed newest first, under Clear This List and a separator. The site
        // titled R&D shows as "R&&D" so the menu prints the ampersand instead of taking it as a
        // shortcut mark. The kept site is absent because it was never closed.
        QCOMPARE(f.MenuTexts(), (QStringList{"&Clear This List", "-", "R&&D", "One"}));
        // Item ids count from the top entry, so offset 1 is the second entry, "One".
        QVERIFY(f.Run(Cmd::ID_FIRST_CLOSED_SITE + 1));
        QCOMPARE(f.SiteUrls().last(), QStringLiteral("http://one/"));
        // Reopening from the menu leaves both entries in place and in their order.
        QCOMPARE(f.ClosedUrls(), (QStringList{"http://rd/", "http://one/"}));
        // Past the list the items do nothing.
        QVERIFY(!f.Run(Cmd::ID_FIRST_CLOSED_SITE + 2));

        // The list is saved first so the clear below can be seen to delete the file as well as
        // empty the list.
        QVERIFY(f.closed->SaveRecentClosed());
        QVERIFY(f.Run(Cmd::ID_CLEAR_THIS_LIST));
        QVERIFY(f.ClosedUrls().isEmpty());
        QVERIFY(!QFile::exists(CRecentClosedList::FilePath()));
        QCOMPARE(f.MenuTexts(), (QStringList{"&Clear This List", "-"}));
        // With the list empty, Undo Last Close has nothing to reopen and reports failure.
        QVERIFY(!f.Run(Cmd::ID_UNDO_LAST_CLOSE));
    }

    void closeAllCanBeUndone()
    {
        CSessionFixture f;
        QVERIFY(!f.Run(Cmd::ID_UNDO_LAST_CLOSE_ALL));  // no b4closeall.sgp yet
        for (const char* url : {"http://a/", "http://b/", "http://c/"}) {
            f.Open(QString::fromLatin1(url), QStringLiteral("T"));
        }
        // Close All writes the addresses of the three open sites one per line with CRLF endings,
        // in the order they were opened.
        f.frame->CloseAllSites(false);
        QCOMPARE(CorvaneTest::ReadTestFile(GetDataFolder() + QStringLiteral("b4closeall.sgp")),
                 QByteArray("http://a/\r\nhttp://b/\r\nhttp://c/\r\n"));
        QVERIFY(f.Run(Cmd::ID_UNDO_LAST_CLOSE_ALL));
        QStringList urls = f.SiteUrls();
        // Blank sites left after Close All are dropped, so only the restored addresses are
        // compared.
        urls.removeAll(QStringLiteral("about:blank"));
        QCOMPARE(urls, (QStringList{"http://a/", "http://b/", "http://c/"}));
    }

    void restoreLastOpenedSites()
    {
        CSessionFixture f;
        // Same one-address-per-line CRLF format as the close-all file.
        QVERIFY(CorvaneTest::WriteTestFile(GetDataFolder() + QStringLiteral("lastsession.sgp"),
                                           "http://x/\r\nhttp://y/\r\n"));
        QVERIFY(f.Run(Cmd::ID_RESTORE_LAST_SITES));
        QStringList urls = f.SiteUrls();
        urls.removeAll(QStringLiteral("about:blank"));
        QCOMPARE(urls, (QStringList{"http://x/", "http://y/"}));
        // Without the file nothing opens and nothing is said.
        QFile::remove(GetDataFolder() + QStringLiteral("lastsession.sgp"));
        // Without the file the command still reports success; only the unchanged site count shows
        // that nothing opened.
        const int before = static_cast<int>(f.frame->Sites().size());
        QVERIFY(f.Run(Cmd::ID_RESTORE_LAST_SITES));
        QCOMPARE(static_cast<int>(f.frame->Sites().size()), before);
    }

    // While the browser is locked every site is hidden: an autosave then
    // would remove the crash backup. Unlocked, the next second writes it.
    void noAutosaveWhileLocked()
    {
        CSessionFixture f;
        // The application object carries the lock hook. The lambda reads locked by reference, so
        // setting it to false after the wait is seen by the next autosave tick.
        CCorvaneApp app;
        bool locked = true;
        app.Hooks().isLocked = [&locked] { return locked; };
        AppSettings().SetInt(QStringLiteral("AutoSave"), 1);
        // With a one-second period, the 2.5-second pump below spans more than one autosave tick.
        AppSettings().SetInt(QStringLiteral("AutoSavePeriod"), 1);
        const QString autosave = GetDataFolder() + QStringLiteral("autosave.sgp");
        QVERIFY(CorvaneTest::WriteTestFile(autosave, "http://old/\r\n"));
        CCorvaneView* hidden = f.Open(QStringLiteral("http://hidden/"), QStringLiteral("H"));
        f.frame->HideSite(hidden);
        Pump(2500);
        // The old backup survives the locked period byte for byte.
        QCOMPARE(CorvaneTest::ReadTestFile(autosave), QByteArray("http://old/\r\n"));
        locked = false;
        // Unlocked with only a hidden site: nothing qualifies, the file goes.
        QVERIFY(WaitUntil([&] { return !QFile::exists(autosave); }, 3000));
        f.Open(QStringLiteral("http://shown/"), QStringLiteral("S"));
        QVERIFY(WaitUntil(
            [&] { return CorvaneTest::ReadTestFile(autosave) == "http://shown/\r\n"; }, 3000));
        AppSettings().SetInt(QStringLiteral("AutoSave"), 0);
    }

    // A failed autosave is quiet (a recording prompter fails on any message).
    void failedAutosaveIsQuiet()
    {
        CSessionFixture f;
        CRecordingPrompter prompter;
        AppSettings().SetInt(QStringLiteral("AutoSave"), 1);
        AppSettings().SetInt(QStringLiteral("AutoSavePeriod"), 1);
        // A directory at the autosave path makes every write to that path fail.
        QVERIFY(QDir().mkpath(GetDataFolder() + QStringLiteral("autosave.sgp")));
        f.Open(QStringLiteral("http://shown/"), QStringLiteral("S"));
        Pump(2500);
        // No message was recorded and the directory is still there, so the failed save neither
        // prompted nor removed anything.
        QVERIFY(prompter.AskedTexts().isEmpty());
        QVERIFY(QFileInfo(GetDataFolder() + QStringLiteral("autosave.sgp")).isDir());
        AppSettings().SetInt(QStringLiteral("AutoSave"), 0);
    }
};

CORVANE_TEST_CLASS(SessionCommandsTest)
#include "SessionCommandsTest.moc"
