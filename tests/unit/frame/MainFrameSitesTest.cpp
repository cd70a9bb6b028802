// The main frame's sites, driven with fake browser controls: which site an
// address opens in, where a new site's tab goes and whether it comes to the
// front, closing, Close All, hiding, the Window menu, switching and
// automatic refresh.

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "FakeSites.h"
#include "RecordingPrompter.h"
#include "TestProfile.h"
#include "app/AutoNewOverride.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "frame/MainFrame.h"
#include "frame/logic/KeyStateTracker.h"
#include "groups/GroupFiles.h"
#include "platform/Folders.h"
#include "view/CorvaneView.h"
#include "view/FakeBrowserControl.h"

namespace {

// Group store that only records saves: opening a group file reports -1 and opening a group does
// nothing. Each save is logged as the file name and the number of sites open at that moment, so a
// test can tell whether a snapshot was taken before any site closed. The fixture must set frame
// before a save can happen.
class CRecordingGroups : public IGroupStore
{
public:
    int OpenGroupFile(const QString&, bool) override { return -1; }
    void OpenGroup(const QString&) override {}
    // Logs, for example, "b4closeall.sgp 5" when five sites are open, and always reports that the
    // save succeeded.
    bool SaveOpenSites(const QString& path, bool) override
    {
        saves.append(QFileInfo(path).fileName() + QLatin1Char(' ') +
                     QString::number(frame->Sites().size()));
        return true;
    }
    CMainFrame* frame = nullptr;
    QStringList saves;
};

// Records the address of each site as it is closed, in closing order. The optional duringClose
// hook runs inside that call, so a test can act on the frame while it is part-way through closing.
class CRecordingClosedSites : public IClosedSites
{
public:
    void RecordClosedSite(const CCorvaneView& view) override
    {
        closed.append(view.LocationURL());
        // An empty std::function throws if called, so the hook runs only when a test has set one.
        if (duringClose) {
            duringClose();
        }
    }
    QStringList closed;
    std::function<void()> duringClose;
};

// Input box that answers from a queue. Each prompt is logged with its initial text. An empty queue
// or the "<cancel>" entry reports a cancel and leaves *answer unchanged.
class CScriptedInputBox : public IInputBox
{
public:
    bool Ask(QWidget*, const QString& prompt, const QString& initial, QString* answer) override
    {
        // Logged before the answer is chosen, so a cancelled prompt is still recorded, for example
        // "Please specify auto-refreshing period in seconds:|120".
        prompts.append(prompt + QLatin1Char('|') + initial);
        if (answers.isEmpty()) {
            return false;
        }
        const QString next = answers.takeFirst();
        if (next == QLatin1String("<cancel>")) {
            return false;
        }
        *answer = next;
        return true;
    }
    QStringList answers;
    QStringList prompts;
};

// Holds a key down for the application's key tracker, as the user would.
void SendKey(QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
{
    // sendEvent delivers the event synchronously, so the frame's key tracker has seen the press or
    // release before the caller's next line runs.
    QKeyEvent event(type, key, modifiers);
    QApplication::sendEvent(target, &event);
}

struct CFrameFixture
{
    CFrameFixture()
    {
        // The override is set before the frame is built, so anything the frame reads or writes
        // while it starts up stays in the temporary folder. The path gets a trailing '/' because
        // QTemporaryDir::path() has none.
        SetDataFolderOverride(dir.path() + QLatin1Char('/'));
        frame = std::make_unique<CMainFrame>();
        // Must come before any site is created so that every site gets a fake control that FakeOf
        // can reach.
        UseFakeSites(*frame);
        // SaveOpenSites counts the frame's sites, so the store needs the frame before the frame
        // can ask it to save.
        groups.frame = frame.get();
        frame->SetGroupStore(&groups);
        // The frame's services share these objects with the fixture, so tests can read what was
        // recorded and script answers after the frame was built.
        frame->Services().closedSites = closed;
        frame->Services().inputBox = input;
        // A fixed size gives the geometry tests a known MDI area. The frame is shown so that
        // visibility and hidden-state checks mean something.
        frame->resize(1000, 700);
        frame->show();
    }
    ~CFrameFixture()
    {
        // The frame is destroyed first, while the data folder still points into the temporary
        // directory and the recording objects are still alive. Only then is the folder override
        // reset.
        frame.reset();
        SetDataFolderOverride(QString());
    }

    // A site opened by typing an address into a new site.
    CCorvaneView* Open(const QString& url)
    {
        // The site is created before it navigates, and m_bOpenedFromPage keeps its default value.
        // The frame's placement and bring-to-front rules therefore treat the site as one opened by
        // typing an address.
        CCorvaneView* view = frame->CreateNewSite();
        view->NavigateView(url);
        return view;
    }
    // A site a page opened, as a link in a new window.
    CCorvaneView* OpenFromPage(const QString& url)
    {
        CCorvaneView* view = frame->CreateNewSite();
        // Set before the first navigation because the frame decides the tab position and whether
        // to come to the front when that navigation happens.
        view->m_bOpenedFromPage = true;
        view->NavigateView(url);
        return view;
    }
    QStringList TabUrls() const
    {
        // Addresses in tab order, which can differ from Sites() order after a drag or with
        // NewTabNear.
        QStringList urls;
        for (int i = 0; i < frame->Tabs().Count(); ++i) {
            urls.append(frame->Tabs().ViewOfTab(i)->LocationURL());
        }
        return urls;
    }
    QStringList SiteUrls() const
    {
        // Addresses in Sites() order. Hidden sites are included although they have no tab.
        QStringList urls;
        for (CCorvaneView* view : frame->Sites()) {
            urls.append(view->LocationURL());
        }
        return urls;
    }
    // Sends only pending deferred deletes, so frames closed with deleteLater are actually
    // destroyed and QPointers to them become null.
    void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QTemporaryDir dir;
    CRecordingPrompter prompter;
    CRecordingGroups groups;
    std::shared_ptr<CRecordingClosedSites> closed = std::make_shared<CRecordingClosedSites>();
    std::shared_ptr<CScriptedInputBox> input = std::make_shared<CScriptedInputBox>();
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace

// Each slot builds its own CFrameFixture. Settings are reset in init(), so options set by one test
// do not leak into the next.
class MainFrameSitesTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // One test profile under m_dir serves every test in the class.
        QVERIFY(m_dir.isValid());
        UseTestProfile(m_dir.path());
    }
    void init()
    {
        // ConfirmCloseAll is turned off so Close All closes without a prompt, except in tests that
        // turn it back on.
        ResetSettingsStore();
        AppSettings().SetInt(QStringLiteral("ConfirmCloseAll"), 0);
    }

    void scriptAddressesNeverOpenANewSite()
    {
        // With AutoNew on, a typed address would normally open a new site. This test checks that a
        // script address is the exception.
        AppSettings().SetInt(QStringLiteral("AutoNew"), 1);
        CFrameFixture f;
        CCorvaneView* site = f.Open(QStringLiteral("http://a/"));
        QCOMPARE(f.frame->ActiveView(), site);
        // The scheme is written in mixed case. It is still treated as a script: it runs in the
        // active site, and the fake records it as a Navigate2 there.
        f.frame->OpenUrl(QStringLiteral("JavaScript:void(0)"));
        QCOMPARE(f.frame->Sites().size(), 1);
        QVERIFY(FakeOf(site)->Calls().last().startsWith("Navigate2 JavaScript:void(0)"));
        // A real address opens a new site under the same rule.
        f.frame->OpenUrl(QStringLiteral("http://b/"));
        QCOMPARE(f.frame->Sites().size(), 2);
    }

    // With AutoNew off but OpenExtLinksInNewWin on, an address handed over from outside opens a
    // new site. Typed addresses keep reusing the current site.
    void handedOverAddressesFollowTheExternalLinkRule()
    {
        AppSettings().SetInt(QStringLiteral("AutoNew"), 0);
        AppSettings().SetInt(QStringLiteral("OpenExtLinksInNewWin"), 1);
        CFrameFixture f;
        f.Open(QStringLiteral("http://a/"));
        try {
            // The override applies only within this scope. The exception thrown below leaves the
            // scope by unwinding, which tests that the override is undone on that path too.
            CAutoNewOverride handOver;
            f.frame->ExecuteCommand(QStringLiteral("http://b/"));
            throw std::runtime_error("the command failed");
        } catch (const std::runtime_error&) {
        }
        QCOMPARE(f.frame->Sites().size(), 2);
        // Neither the stored AutoNew value nor the effective one is left changed by the override.
        QCOMPARE(AppSettings().Int(QStringLiteral("AutoNew")), 0);
        QCOMPARE(EffectiveAutoNew(), 0);
        // Typed addresses keep reusing the site again.
        f.frame->OpenUrl(QStringLiteral("http://c/"));
        QCOMPARE(f.frame->Sites().size(), 2);
    }

    // background is NewSiteInBackGnd, fromPage marks a site opened by a page link, ctrl means Ctrl
    // is held while the site is created, and front is the expected result. With the option on,
    // only page links stay behind, and Ctrl brings them forward. With the option off, everything
    // comes forward, and Ctrl sends a typed site behind.
    void newSitesComeToTheFrontAsTheOptionsSay_data()
    {
        QTest::addColumn<int>("background");
        QTest::addColumn<bool>("fromPage");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<bool>("front");
        QTest::newRow("page link in background") << 1 << true << false << false;
        QTest::newRow("page link, Ctrl brings it") << 1 << true << true << true;
        QTest::newRow("typed address") << 1 << false << false << true;
        QTest::newRow("option off") << 0 << true << false << true;
        QTest::newRow("option off, Ctrl sends behind") << 0 << false << true << false;
    }
    void newSitesComeToTheFrontAsTheOptionsSay()
    {
        QFETCH(int, background);
        QFETCH(bool, fromPage);
        QFETCH(bool, ctrl);
        QFETCH(bool, front);
        AppSettings().SetInt(QStringLiteral("NewSiteInBackGnd"), background);
        CFrameFixture f;
        CCorvaneView* first = f.Open(QStringLiteral("http://a/"));
        // Ctrl is held only around CreateNewSite and released before the first navigation. The
        // frame must therefore use the key state captured when the site was created.
        if (ctrl) {
            SendKey(f.frame.get(), QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        }
        CCorvaneView* view = f.frame->CreateNewSite();
        if (ctrl) {
            SendKey(f.frame.get(), QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        }
        view->m_bOpenedFromPage = fromPage;
        // The first navigation comes after the keys were let go.
        view->NavigateView(QStringLiteral("http://b/"));
        // A site opened behind is still visible. It is just not made active, and its tab is not
        // selected.
        QVERIFY(f.frame->IsVisible(view));
        QCOMPARE(f.frame->ActiveView(), front ? view : first);
        QCOMPARE(f.frame->Tabs().SelectedIndex(),
                 f.frame->Tabs().FindSiteTab(front ? view : first));
    }

    // Five sites t0 to t4 are opened, so there are five tabs. Background mode keeps tab 2 selected
    // while page links open, so each link tab can be placed relative to tab 2.
    void newTabsGoNearTheSelectedOne()
    {
        AppSettings().SetInt(QStringLiteral("NewTabNear"), 1);
        AppSettings().SetInt(QStringLiteral("NewSiteInBackGnd"), 1);
        CFrameFixture f;
        QList<CCorvaneView*> tabs;
        for (int i = 0; i < 5; ++i) {
            tabs.append(f.Open(QStringLiteral("http://t%1/").arg(i)));
        }
        f.frame->ActivateSite(tabs.at(2));
        QCOMPARE(f.frame->Tabs().SelectedIndex(), 2);

        CCorvaneView* link = f.OpenFromPage(QStringLiteral("http://link1/"));
        // The first page link goes right after the selected tab, at index 3.
        QCOMPARE(f.frame->Tabs().FindSiteTab(link), 3);
        CCorvaneView* link2 = f.OpenFromPage(QStringLiteral("http://link2/"));
        // The second link also takes index 3 and pushes the first to 4, so the newest link sits
        // nearest the selected tab.
        QCOMPARE(f.frame->Tabs().FindSiteTab(link2), 3);
        QCOMPARE(f.frame->Tabs().FindSiteTab(link), 4);
        CCorvaneView* typed = f.Open(QStringLiteral("http://typed/"));
        // A typed address ignores NewTabNear. Seven tabs already exist (indices 0 to 6), so it is
        // appended at index 7, and it comes to the front.
        QCOMPARE(f.frame->Tabs().FindSiteTab(typed), 7);

        // The typed site took the front, so t2 is reselected before being duplicated. The copy's
        // tab then appears right after t2, at index 3.
        f.frame->ActivateSite(tabs.at(2));
        f.frame->DuplicateSite(tabs.at(2));
        QCOMPARE(f.TabUrls().at(3), QStringLiteral("http://t2/"));
        QCOMPARE(f.frame->Sites().size(), 9);
    }

    void closingTheOnlyVisibleSiteResetsIt()
    {
        CFrameFixture f;
        CCorvaneView* view = f.Open(QStringLiteral("http://a/"));
        // The current control is kept so it can be compared after the close.
        CFakeBrowserControl* before = FakeOf(view);
        // Closing the last visible site records it as closed but keeps the same view. The view
        // gets a new control on about:blank and stays pseudo-maximised and visible.
        f.frame->Commands().Execute(Cmd::ID_FILE_CLOSE);
        QCOMPARE(f.closed->closed, QStringList{"http://a/"});
        QCOMPARE(f.frame->Sites(), QList<CCorvaneView*>{view});
        QVERIFY(FakeOf(view) != before);  // a new control in place
        QCOMPARE(view->LocationURL(), QStringLiteral("about:blank"));
        QVERIFY(CMainFrame::FrameOf(view)->IsPseudoMaximised());
        QVERIFY(f.frame->IsVisible(view));
    }

    void closingASiteActivatesItsNeighbour()
    {
        CFrameFixture f;
        CCorvaneView* a = f.Open(QStringLiteral("http://a/"));
        CCorvaneView* b = f.Open(QStringLiteral("http://b/"));
        // A QPointer is used because the frame is deleted later, and the test must see it become
        // null only after Flush.
        QPointer<CChildFrame> frameB = CMainFrame::FrameOf(b);
        QCOMPARE(f.frame->ActiveView(), b);
        // The close box closes like the command.
        frameB->close();
        QCOMPARE(f.frame->Sites(), QList<CCorvaneView*>{a});
        // The close is visible at once: the site leaves Sites() and the tab bar, is marked
        // closing, its frame is hidden and its neighbour is activated. Destruction waits until
        // deferred deletes are delivered.
        QVERIFY(b->m_bClosing);
        QVERIFY(frameB->isHidden());
        QCOMPARE(f.frame->Tabs().Count(), 1);
        QCOMPARE(f.frame->ActiveView(), a);
        f.Flush();
        QVERIFY(frameB.isNull());
    }

    // Sites a and b will be locked and c hidden. A plain Close All keeps all three. Shift also
    // closes the hidden site. Closing on exit closes everything, including locked sites.
    void closeAllPassesLockedAndHiddenSitesBy_data()
    {
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("exiting");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("plain") << false << false
                               << QStringList{"http://a/", "http://b/", "http://c/"};
        QTest::newRow("Shift") << true << false << QStringList{"http://a/", "http://b/"};
        QTest::newRow("exiting") << false << true << QStringList{};
    }
    void closeAllPassesLockedAndHiddenSitesBy()
    {
        QFETCH(bool, shift);
        QFETCH(bool, exiting);
        QFETCH(QStringList, left);
        CFrameFixture f;
        for (const char* url : {"http://a/", "http://b/", "http://c/", "http://d/", "http://e/"}) {
            f.Open(QString::fromLatin1(url));
        }
        const QList<CCorvaneView*> sites = f.frame->Sites();
        sites.at(0)->m_bLocked = true;
        sites.at(1)->m_bLocked = true;
        f.frame->HideSite(sites.at(2));
        if (exiting) {
            // This call, with true, is the exit path, not the Close All command, and it closes
            // locked sites too.
            f.frame->CloseAllSites(true);
        } else {
            if (shift) {
                // Shift is held only while the command runs. The command reads the key state as it
                // executes.
                SendKey(f.frame.get(), QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
            }
            f.frame->Commands().Execute(Cmd::ID_CLOSE_ALL);
            if (shift) {
                SendKey(f.frame.get(), QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
            }
        }
        QCOMPARE(f.SiteUrls(), left);
        // The snapshot was written before anything closed.
        QCOMPARE(f.groups.saves, QStringList{"b4closeall.sgp 5"});
        // The closing-all state must be cleared afterwards, otherwise the navigation and
        // new-window limits of a Close All would remain in force.
        QVERIFY(!f.frame->IsClosingAll());
    }

    void closeAllLeavesOneBlankSite()
    {
        CFrameFixture f;
        for (const char* url : {"http://a/", "http://b/", "http://c/"}) {
            f.Open(QString::fromLatin1(url));
        }
        f.frame->Commands().Execute(Cmd::ID_CLOSE_ALL);
        // With nothing locked or hidden, all three sites close and are replaced by a single blank
        // site, which has the only tab and is active.
        QCOMPARE(f.SiteUrls(), QStringList{"about:blank"});
        QCOMPARE(f.frame->Tabs().Count(), 1);
        QCOMPARE(f.frame->ActiveView(), f.frame->Sites().first());
    }

    // answer is the scripted reply, tick is the do-not-ask box, sitesLeft is the number of sites
    // expected afterwards (two kept or one blank), and confirmAfter is the stored ConfirmCloseAll
    // value. A ticked box is saved only on Yes. No keeps both sites even with the box ticked.
    void closeAllAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<int>("sitesLeft");
        QTest::addColumn<int>("confirmAfter");
        QTest::newRow("No") << int(PromptResult::No) << true << 2 << 1;
        QTest::newRow("Yes") << int(PromptResult::Yes) << false << 1 << 1;
        QTest::newRow("Yes, do not ask again") << int(PromptResult::Yes) << true << 1 << 0;
    }
    void closeAllAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, tick);
        QFETCH(int, sitesLeft);
        QFETCH(int, confirmAfter);
        AppSettings().SetInt(QStringLiteral("ConfirmCloseAll"), 1);
        CFrameFixture f;
        f.Open(QStringLiteral("http://a/"));
        f.Open(QStringLiteral("http://b/"));
        // The prompter replies with the scripted result and tick state to the next question it is
        // asked.
        f.prompter.Script(PromptResult(answer), tick);
        f.frame->Commands().Execute(Cmd::ID_CLOSE_ALL);
        QCOMPARE(f.prompter.AskedTexts(), QStringList{"Are you sure you want to close all sites?"});
        const CPromptRequest& asked = f.prompter.Asked().first();
        QCOMPARE(asked.buttons, PromptButtons::YesNo);
        QCOMPARE(asked.icon, PromptIcon::Information);
        QVERIFY(asked.offerDoNotAsk);
        QCOMPARE(f.frame->Sites().size(), sitesLeft);
        // The snapshot is taken only when closing actually goes ahead, so the No row shows no
        // save.
        QCOMPARE(f.groups.saves.size(), sitesLeft == 2 ? 0 : 1);
        QCOMPARE(AppSettings().Int(QStringLiteral("ConfirmCloseAll")), confirmAfter);
    }

    void duringCloseAllPagesMayNotGoElsewhere()
    {
        CFrameFixture f;
        CCorvaneView* a = f.Open(QStringLiteral("http://a/"));
        f.Open(QStringLiteral("http://b/"));
        bool navigationCancelled = false;
        // Starts at true so that the later check passes only if the hook really ran that line and
        // the navigation was not cancelled.
        bool blankCancelled = true;
        bool windowRefused = false;
        f.closed->duringClose = [&] {
            // The hook runs for each site as it is recorded closed. Nothing is tested outside a
            // Close All or once a itself is gone.
            if (!f.frame->IsClosingAll() || !f.frame->Sites().contains(a)) {
                return;
            }
            // A return of true means the navigation was cancelled. While closing all, a real
            // address is cancelled, about:blank is allowed, and new windows are refused.
            navigationCancelled = FakeOf(a)->FireBeforeNavigate2(QStringLiteral("http://x/"));
            blankCancelled = FakeOf(a)->FireBeforeNavigate2(QStringLiteral("about:blank"));
            bool cancel = false;
            FakeOf(a)->FireNewWindow2({}, &cancel);
            windowRefused = cancel;
        };
        f.frame->Commands().Execute(Cmd::ID_CLOSE_ALL);
        QVERIFY(navigationCancelled);
        QVERIFY(!blankCancelled);
        QVERIFY(windowRefused);
    }

    void closeAllButCurrentAndBlankOrFailed()
    {
        CFrameFixture f;
        CCorvaneView* a = f.Open(QStringLiteral("http://a/"));
        CCorvaneView* blank = f.Open(QStringLiteral("about:blank"));
        CCorvaneView* failed = f.Open(QStringLiteral("http://failed/"));
        // The fake's document title is what marks this site's page as failed here.
        FakeOf(failed)->SetDocumentTitle(QStringLiteral("Cannot find server"));
        CCorvaneView* locked = f.Open(QStringLiteral("http://locked/"));
        locked->m_bLocked = true;
        // Closes the blank and the failed sites. a has a real page, and locked is kept as well.
        f.frame->Commands().Execute(Cmd::ID_CLOSE_BLANK_AND_FAILED);
        QCOMPARE(f.frame->Sites(), (QList<CCorvaneView*>{a, locked}));
        Q_UNUSED(blank);
        // After this, a is hidden, so CloseAllButCurrent below must close hidden sites as well as
        // visible ones.
        f.frame->HideSite(a);
        f.frame->CloseAllButCurrent(locked);
        QCOMPARE(f.frame->Sites(), QList<CCorvaneView*>{locked});
    }

    void hidingTheOnlySiteOpensANewOne()
    {
        CFrameFixture f;
        CCorvaneView* a = f.Open(QStringLiteral("http://a/"));
        // Hiding the only site leaves no visible one, so the frame opens a blank site and
        // activates it. The hidden site stays in Sites() without a tab (FindSiteTab gives -1).
        f.frame->Commands().Execute(Cmd::ID_HIDE_SITE);
        QCOMPARE(f.frame->Sites().size(), 2);
        QVERIFY(a->m_bHidden);
        QVERIFY(!f.frame->IsVisible(a));
        QCOMPARE(f.frame->Tabs().FindSiteTab(a), -1);
        QCOMPARE(f.frame->CountVisibleSites(), 1);
        CCorvaneView* blank = f.frame->Sites().last();
        QCOMPARE(f.frame->ActiveView(), blank);

        // A second visible site is opened first, so the check below shows that a re-shown site is
        // appended as the last tab rather than put back at its old position.
        f.Open(QStringLiteral("http://b/"));
        // Showing the site again appends its tab at the end, selects that tab and activates the
        // site.
        f.frame->SetSiteVisible(a, true);
        QVERIFY(!a->m_bHidden);
        QCOMPARE(f.frame->Tabs().FindSiteTab(a), f.frame->Tabs().Count() - 1);
        QCOMPARE(f.frame->Tabs().SelectedIndex(), f.frame->Tabs().Count() - 1);
        QCOMPARE(f.frame->ActiveView(), a);
    }

    // The Go menu's texts: Home, and the special folders under names a user
    // reads rather than the keywords they run.
    void goMenuTexts()
    {
        CFrameFixture f;
        QMenu* go = nullptr;
        // The Go menu is found by its text with its mnemonic. If several actions match, the last
        // one wins.
        for (QAction* action : f.frame->menuBar()->actions()) {
            if (action->text() == QLatin1String("&Go")) {
                go = action->menu();
            }
        }
        QVERIFY(go);
        QCOMPARE(f.frame->Commands().Action(Cmd::ID_HOME)->text(), QStringLiteral("&Home"));
        QVERIFY(go->actions().contains(f.frame->Commands().Action(Cmd::ID_HOME)));
        QMenu* folders = nullptr;
        // The last action under Go that carries a submenu is taken to be the special-folders menu.
        for (QAction* action : go->actions()) {
            if (action->menu()) {
                folders = action->menu();
            }
        }
        QVERIFY(folders);
        QStringList texts;
        for (QAction* action : folders->actions()) {
            texts.append(action->text());
        }
        // Both the names and their order must match exactly.
        QCOMPARE(texts, (QStringList{"My Computer",
                                     "Desktop",
                                     "Control Panel",
                                     "System Folder",
                                     "Recycle Bin",
                                     "Cookies",
                                     "Favorites",
                                     "History",
                                     "Internet Cache",
                                     "My Documents",
                                     "Network Neighborhood",
                                     "Printers",
                                     "My Profile",
                                     "Recent Documents",
                                     "Windows Folder",
                                     "Startup",
                                     "Common Startup",
                                     "Start Menu",
                                     "Program Files",
                                     "Common Start Menu",
                                     "My Pictures"}));
    }

    void windowMenuListsVisibleSites()
    {
        CFrameFixture f;
        CCorvaneView* x = f.Open(QStringLiteral("http://x/"));
        // A 60-character title is expected to appear in the menu unchanged.
        FakeOf(x)->FireTitleChange(QString(60, QLatin1Char('x')));
        CCorvaneView* y = f.Open(QStringLiteral("http://y/"));
        // A 61-character title is over the limit, so it is cut to 57 characters plus "...", 60 in
        // all.
        FakeOf(y)->FireTitleChange(QString(61, QLatin1Char('y')));
        CCorvaneView* hidden = f.Open(QStringLiteral("http://h/"));
        // A hidden site must not appear in the Window menu.
        f.frame->HideSite(hidden);
        CCorvaneView* tom = f.Open(QStringLiteral("http://tom/"));
        // The '&' in this title must be doubled in the menu so it shows as a character instead of
        // making a mnemonic.
        FakeOf(tom)->FireTitleChange(QStringLiteral("Tom & Jerry"));

        QMenu* menu = nullptr;
        for (QAction* action : f.frame->menuBar()->actions()) {
            if (action->text() == QLatin1String("&Window")) {
                menu = action->menu();
            }
        }
        QVERIFY(menu);
        // The menu is filled when it is about to show. The second emit checks that the site
        // entries are rebuilt rather than added again.
        emit menu->aboutToShow();
        emit menu->aboutToShow();  // filled anew, not twice
        QMap<int, QString> items;
        for (QAction* action : menu->actions()) {
            const int id = action->data().toInt();
            // Keeps only actions whose id falls in the 256 ids starting at
            // Cmd::ID_FIRST_WINDOW_SITE, which skips the menu's fixed commands.
            if (id >= Cmd::ID_FIRST_WINDOW_SITE && id < Cmd::ID_FIRST_WINDOW_SITE + 256) {
                items.insert(action->data().toInt(), action->text());
            }
        }
        // The three visible sites get consecutive ids in order. Because the hidden site gets none,
        // tom's id follows y's directly.
        QCOMPARE(items.keys(), (QList<int>{10496, 10497, 10498}));
        QCOMPARE(items.value(10496), QString(60, QLatin1Char('x')));
        QCOMPARE(items.value(10497), QString(57, QLatin1Char('y')) + QStringLiteral("..."));
        QCOMPARE(items.value(10498), QStringLiteral("Tom && Jerry"));
        for (QAction* action : menu->actions()) {
            if (action->data().toInt() == 10496) {
                // Triggering the entry for x activates that site, even though tom was active.
                action->trigger();
            }
        }
        QCOMPARE(f.frame->ActiveView(), x);
    }

    void nextAndPreviousFollowTheTabOrder()
    {
        CFrameFixture f;
        CCorvaneView* a = f.Open(QStringLiteral("http://a/"));
        CCorvaneView* b = f.Open(QStringLiteral("http://b/"));
        CCorvaneView* c = f.Open(QStringLiteral("http://c/"));
        QCOMPARE(f.frame->ActiveView(), c);
        // From c, the last tab, Next wraps around to the first tab, a.
        f.frame->Commands().Execute(Cmd::ID_NEXT_WINDOW);
        QCOMPARE(f.frame->ActiveView(), a);
        // Tab order after a drag: a, c, b.
        f.frame->Tabs().MoveTab(2, 1);
        f.frame->Commands().Execute(Cmd::ID_NEXT_WINDOW);
        QCOMPARE(f.frame->ActiveView(), c);
        f.frame->Commands().Execute(Cmd::ID_NEXT_WINDOW);
        QCOMPARE(f.frame->ActiveView(), b);
        f.frame->Commands().Execute(Cmd::ID_NEXT_WINDOW);
        QCOMPARE(f.frame->ActiveView(), a);
        // From a, Previous wraps around to the last tab, b.
        f.frame->Commands().Execute(Cmd::ID_PREVIOUS_WINDOW);
        QCOMPARE(f.frame->ActiveView(), b);
    }

    void autoRefreshReloadsEveryPeriod()
    {
        CFrameFixture f;
        CCorvaneView* view = f.Open(QStringLiteral("http://a/"));
        // The answer 3 is stored as the default period and turns auto-refresh on for the active
        // site.
        f.input->answers = QStringList{QStringLiteral("3")};
        f.frame->Commands().Execute(Cmd::ID_SET_REFRESH_PERIOD);
        QCOMPARE(AppSettings().Int(QStringLiteral("AutoRefreshPeriod")), 3);
        QVERIFY(view->m_bAutoRefresh);
        QList<int> reloads;
        // Each pass simulates one second. Calls are cleared at the start of each pass so that only
        // that second's calls count. With a period of 3, seven seconds give reloads at seconds 3
        // and 6.
        for (int second = 1; second <= 7; ++second) {
            FakeOf(view)->ClearCalls();
            f.frame->RunSiteSeconds();
            if (FakeOf(view)->Calls().contains(QStringLiteral("Refresh"))) {
                reloads.append(second);
            }
        }
        QCOMPARE(reloads, (QList<int>{3, 6}));
        // This command toggles auto-refresh for the site, so here it turns it off.
        f.frame->Commands().Execute(Cmd::ID_AUTO_REFRESH);
        QVERIFY(!view->m_bAutoRefresh);
    }

    // invalid means an error message is expected, and period is the site's expected refresh period
    // (0 means unchanged and off). Blanks around a number are accepted. Zero, negative numbers,
    // words, numbers followed by letters, and values too large for an int are rejected. An empty
    // answer and a cancel change nothing and show no message.
    void refreshPeriodAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("invalid");
        QTest::addColumn<int>("period");
        QTest::newRow("valid") << "45" << false << 45;
        QTest::newRow("blanks around") << " 7 " << false << 7;
        QTest::newRow("zero") << "0" << true << 0;
        QTest::newRow("negative") << "-5" << true << 0;
        QTest::newRow("word") << "abc" << true << 0;
        QTest::newRow("trailing letters") << "12abc" << true << 0;
        QTest::newRow("too large") << "99999999999" << true << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("cancelled") << "<cancel>" << false << 0;
    }
    void refreshPeriodAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(bool, invalid);
        QFETCH(int, period);
        // Stored first so that the prompt's initial text is 120, and so the cases that must leave
        // the setting alone can be checked against it.
        AppSettings().SetInt(QStringLiteral("AutoRefreshPeriod"), 120);
        CFrameFixture f;
        CCorvaneView* view = f.Open(QStringLiteral("http://a/"));
        f.input->answers = QStringList{answer};
        // OK is scripted only for rows that expect the "Invalid Period!" message.
        if (invalid) {
            f.prompter.Script(PromptResult::Ok);
        }
        f.frame->Commands().Execute(Cmd::ID_SET_REFRESH_PERIOD);
        QCOMPARE(f.input->prompts,
                 QStringList{"Please specify auto-refreshing period in seconds:|120"});
        QCOMPARE(f.prompter.AskedTexts(), invalid ? QStringList{"Invalid Period!"} : QStringList{});
        QCOMPARE(view->m_bAutoRefresh, period > 0);
        QCOMPARE(view->m_nRefreshPeriod, period);
        // A rejected, empty or cancelled answer leaves the stored period at 120.
        QCOMPARE(AppSettings().Int(QStringLiteral("AutoRefreshPeriod")), period > 0 ? period : 120);
    }

    void autoRefreshAllSkipsSitesWithoutAPage()
    {
        // -1 stands for an out-of-range value the user wrote by hand.
        AppSettings().SetInt(QStringLiteral("AutoRefreshPeriod"), -1);  // hand-edited
        CFrameFixture f;
        CCorvaneView* page = f.Open(QStringLiteral("http://a/"));
        CCorvaneView* blank = f.Open(QStringLiteral("about:blank"));
        CCorvaneView* hidden = f.Open(QStringLiteral("http://h/"));
        f.frame->HideSite(hidden);
        f.input->answers = QStringList{QStringLiteral("30")};
        f.frame->Commands().Execute(Cmd::ID_AUTO_REFRESH_ALL);
        // With the stored period out of range, the prompt suggests 120 instead of -1.
        QCOMPARE(f.input->prompts.first().section(QLatin1Char('|'), 1), QStringLiteral("120"));
        QVERIFY(page->m_bAutoRefresh);
        QCOMPARE(page->m_nRefreshPeriod, 30);
        // Refresh All sets a period only for sites that show a page and are visible. The blank
        // site and the hidden one stay off.
        QVERIFY(!blank->m_bAutoRefresh);
        QVERIFY(!hidden->m_bAutoRefresh);
        f.frame->Commands().Execute(Cmd::ID_STOP_ALL_AUTO_REFRESH);
        QVERIFY(!page->m_bAutoRefresh);
    }

    void stopAndRefreshAllArePosted()
    {
        CFrameFixture f;
        CCorvaneView* a = f.Open(QStringLiteral("http://a/"));
        CCorvaneView* hidden = f.Open(QStringLiteral("http://h/"));
        f.frame->HideSite(hidden);
        // Calls left over from the opening navigations are cleared, so only the calls from the two
        // commands below are seen.
        FakeOf(a)->ClearCalls();
        FakeOf(hidden)->ClearCalls();
        f.frame->Commands().Execute(Cmd::ID_REFRESH_ALL);
        f.frame->Commands().Execute(Cmd::ID_STOP_ALL);
        // Both commands are posted, so nothing reaches the controls until the event loop runs.
        QVERIFY(FakeOf(a)->Calls().isEmpty());  // not yet: posted
        QCoreApplication::processEvents();
        // The posted commands run in the order they were issued. The hidden site is stopped but
        // not refreshed.
        QCOMPARE(FakeOf(a)->Calls(), (QStringList{"Refresh", "Stop"}));
        QCOMPARE(FakeOf(hidden)->Calls(), QStringList{"Stop"});
    }

    // --- The MDI windows themselves ------------------------------------------------

    void backgroundSitesLeaveTheActiveOneActive()
    {
        AppSettings().SetInt(QStringLiteral("NewSiteInBackGnd"), 1);
        CFrameFixture f;
        CCorvaneView* a = f.Open(QStringLiteral("http://a/"));
        // With the background option on, a page-link site opens behind the current one. Its frame
        // is shown, but a stays the MDI area's current window and stays on top of the stacking
        // order (the list's last entry).
        CCorvaneView* behind = f.OpenFromPage(QStringLiteral("http://b/"));
        QCOMPARE(f.frame->MdiArea()->currentSubWindow(), CMainFrame::FrameOf(a));
        QVERIFY(!CMainFrame::FrameOf(behind)->isHidden());
        const QList<QMdiSubWindow*> stack =
            f.frame->MdiArea()->subWindowList(QMdiArea::StackingOrder);
        QCOMPARE(stack.last(), CMainFrame::FrameOf(a));
    }

    void pseudoMaximisedSitesCoverTheArea()
    {
        CFrameFixture f;
        CCorvaneView* a = f.Open(QStringLiteral("http://a/"));
        CChildFrame* frame = CMainFrame::FrameOf(a);
        QVERIFY(frame->IsPseudoMaximised());
        const QWidget* viewport = f.frame->MdiArea()->viewport();
        // A pseudo-maximised frame fills the viewport exactly, and its page starts at the
        // viewport's origin with the viewport's size. It keeps doing so after a resize, once
        // events are processed, and the frame is never natively maximised.
        QCOMPARE(frame->geometry(), viewport->rect());
        QCOMPARE(a->mapTo(viewport, QPoint(0, 0)), QPoint(0, 0));
        QCOMPARE(a->size(), viewport->size());
        f.frame->resize(800, 500);
        QCoreApplication::processEvents();
        QCOMPARE(frame->geometry(), viewport->rect());
        QCOMPARE(a->size(), viewport->size());
        QVERIFY(!frame->isMaximized());
    }

    void maximiseRequestsNeverMaximiseNatively()
    {
        CFrameFixture f;
        f.Open(QStringLiteral("http://a/"));
        CCorvaneView* b = f.Open(QStringLiteral("http://b/"));
        CChildFrame* frame = CMainFrame::FrameOf(b);
        // Every frame is restored first, so the double click below starts from a normal frame with
        // a known rectangle.
        f.frame->Commands().Execute(Cmd::ID_RESTORE_ALL);
        QVERIFY(!frame->IsPseudoMaximised());
        const QRect restored(30, 40, 400, 300);
        frame->setGeometry(restored);

        // A double click on the caption.
        QTest::mouseDClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(50, 5));
        QVERIFY(frame->IsPseudoMaximised());
        QVERIFY(!frame->isMaximized());
        QCOMPARE(frame->geometry(), f.frame->MdiArea()->viewport()->rect());
        // The system menu's restore gives the rectangle back.
        frame->systemMenu()->actions().first()->trigger();
        QVERIFY(!frame->IsPseudoMaximised());
        QCOMPARE(frame->geometry(), restored);
        // The system menu's maximise.
        for (QAction* action : frame->systemMenu()->actions()) {
            if (action->text().contains(QLatin1String("Ma&ximize"))) {
                action->trigger();
            }
        }
        QVERIFY(frame->IsPseudoMaximised());
        QVERIFY(!frame->isMaximized());
        // A native maximise from anywhere else ends pseudo-maximised.
        f.frame->Commands().Execute(Cmd::ID_MAXIMIZE_SITE);
        QVERIFY(!frame->IsPseudoMaximised());
        // A native maximise is undone after the fact and turned into pseudo-maximising, so QTRY
        // waits until the frame has reacted.
        frame->showMaximized();
        QTRY_VERIFY(!frame->isMaximized());
        QVERIFY(frame->IsPseudoMaximised());
    }

    void tilingSharesTheArea()
    {
        CFrameFixture f;
        QList<CCorvaneView*> sites;
        for (const char* url : {"http://a/", "http://b/", "http://c/"}) {
            sites.append(f.Open(QString::fromLatin1(url)));
        }
        // Tiling horizontally leaves every frame restored. Each frame spans the full width, starts
        // one pixel below the previous frame's bottom, and the last one ends at the bottom of the
        // area.
        f.frame->Commands().Execute(Cmd::ID_WINDOW_TILE_HORZ);
        const QRect area = f.frame->MdiArea()->viewport()->rect();
        int top = 0;
        for (CCorvaneView* view : sites) {
            const QRect rect = CMainFrame::FrameOf(view)->geometry();
            QVERIFY(!CMainFrame::FrameOf(view)->IsPseudoMaximised());
            QCOMPARE(rect.top(), top);
            QCOMPARE(rect.width(), area.width());
            top = rect.bottom() + 1;
        }
        QCOMPARE(top, area.height());
    }

    void pagesBehindAMaximisedSiteAreHidden()
    {
        AppSettings().SetInt(QStringLiteral("NewSiteInBackGnd"), 1);
        CFrameFixture f;
        // A page counts as shown when its control's widget is not hidden, whatever state its frame
        // is in.
        const auto pageShown = [](CCorvaneView* view) {
            return !view->Control()->Widget()->isHidden();
        };
        const auto shownPages = [&] {
            QList<bool> shown;
            for (CCorvaneView* view : f.frame->Sites()) {
                shown.append(pageShown(view));
            }
            return shown;
        };
        CCorvaneView* a = f.Open(QStringLiteral("http://a/"));
        CCorvaneView* b = f.Open(QStringLiteral("http://b/"));
        CCorvaneView* behind = f.OpenFromPage(QStringLiteral("http://c/"));
        QCOMPARE(f.frame->ActiveView(), b);
        // Only the active pseudo-maximised site b shows its page. The pages of a and of the site
        // opened behind are hidden, even though their frames and tabs remain.
        QCOMPARE(shownPages(), (QList<bool>{false, true, false}));
        // Hidden pages do not make hidden sites: every frame is still shown.
        QCOMPARE(f.frame->CountVisibleSites(), 3);
        QCOMPARE(f.frame->Tabs().Count(), 3);

        f.frame->ActivateSite(behind);
        // Activating a site swaps which page is shown, so only the front site's page is ever
        // drawn.
        QCOMPARE(shownPages(), (QList<bool>{false, false, true}));
        f.frame->Commands().Execute(Cmd::ID_NEXT_WINDOW);
        QCOMPARE(f.frame->ActiveView(), a);
        QCOMPARE(shownPages(), (QList<bool>{true, false, false}));

        // Frames side by side or cascaded are all seen.
        f.frame->Commands().Execute(Cmd::ID_WINDOW_TILE_VERT);
        QCOMPARE(shownPages(), (QList<bool>{true, true, true}));
        f.frame->Commands().Execute(Cmd::ID_MAXIMIZE_ALL);
        QCOMPARE(shownPages(), (QList<bool>{true, false, false}));
        f.frame->Commands().Execute(Cmd::ID_WINDOW_CASCADE);
        QCOMPARE(shownPages(), (QList<bool>{true, true, true}));
        // One frame maximised in front of restored ones covers them.
        f.frame->ActivateSite(a);
        // After the cascade, a alone is pseudo-maximised in front of restored frames. It covers
        // them, so their pages are hidden.
        f.frame->TogglePseudoMaximise(CMainFrame::FrameOf(a));
        QCOMPARE(shownPages(), (QList<bool>{true, false, false}));

        // The site in front goes away: the one that comes forward is shown.
        f.frame->HideSite(a);
        CCorvaneView* next = f.frame->ActiveView();
        QVERIFY(next && next != a);
        QVERIFY(pageShown(next));
        // Closing the new front site leaves a single visible site, whose page must also be shown.
        f.frame->CloseSiteCommand(next);
        QCOMPARE(f.frame->CountVisibleSites(), 1);
        QVERIFY(pageShown(f.frame->ActiveView()));
    }

    void aMinimisedFrontSiteUncoversTheOneBehind()
    {
        CFrameFixture f;
        CCorvaneView* a = f.Open(QStringLiteral("http://a/"));
        CCorvaneView* b = f.Open(QStringLiteral("http://b/"));
        // Only b, in front, shows its page at first.
        QVERIFY(a->Control()->Widget()->isHidden());
        // The command minimises the active site, b. Uncovering a happens asynchronously, so QTRY
        // waits for its page to be shown.
        f.frame->Commands().Execute(Cmd::ID_MINIMIZE_SITE);
        QVERIFY(CMainFrame::FrameOf(b)->isMinimized());
        QTRY_VERIFY(!a->Control()->Widget()->isHidden());
    }

    void aBlankSiteMadeForAGroupLineTakesNoLaterAddress()
    {
        AppSettings().SetInt(QStringLiteral("AutoNew"), 0);
        CFrameFixture f;
        CGroupFiles groups(f.frame.get());
        const QString path = f.dir.path() + QStringLiteral("/ends blank.sgp");
        // The lines end with CRLF, and the empty last line gives the third, blank site that
        // OpenGroupFile counts.
        QVERIFY(CorvaneTest::WriteTestFile(path, "http://a/\r\nhttp://b/\r\n\r\n"));
        QCOMPARE(groups.OpenGroupFile(path, false), 3);
        QCOMPARE(f.SiteUrls(), (QStringList{"http://a/", "http://b/", "about:blank"}));
        CCorvaneView* first = f.frame->Sites().first();
        f.frame->ActivateSite(first);
        // With AutoNew off, the typed address goes into the active site, the first one. The blank
        // site made for the group's empty line keeps its about:blank.
        f.frame->OpenUrl(QStringLiteral("http://typed/"));
        QCOMPARE(f.SiteUrls(), (QStringList{"http://typed/", "http://b/", "about:blank"}));
    }

    // A session snapshot taken while sites are still loading keeps them: a
    // site whose first page has not arrived is saved by the address it loads;
    // a site on its way to another page keeps the page it shows.
    void openSiteAddressesKeepSitesStillLoading()
    {
        CFrameFixture f;
        f.Open(QStringLiteral("http://shown/"));
        // The engine's order: the navigation starts (the site gets its tab),
        // and the address moves only when the page arrives.
        const auto startLoading = [&](CCorvaneView* view, const QString& url,
                                      const QString& shown) {
            // The fake does not raise events on its own here, so the test fires them in the
            // engine's order. The navigation starts, BeforeNavigate2 is fired and must not be
            // cancelled, while the location still reports the page already shown.
            FakeOf(view)->SetRaiseOnNavigate(false);
            view->NavigateView(url);
            FakeOf(view)->SetLocation(shown);
            QVERIFY(!FakeOf(view)->FireBeforeNavigate2(url));
        };
        // A new site with no page shown yet. Its snapshot entry must be the address it is loading.
        startLoading(f.frame->CreateNewSite(), QStringLiteral("http://coming/"), QString());
        // A site that already shows a page. Its snapshot entry must stay the old page while the
        // new one loads.
        startLoading(f.Open(QStringLiteral("http://old/")), QStringLiteral("http://new/"),
                     QStringLiteral("http://old/"));
        startLoading(f.frame->CreateNewSite(), QStringLiteral("about:blank"), QString());
        QCOMPARE(f.frame->OpenSiteAddresses(),
                 (QStringList{"http://shown/", "http://coming/", "http://old/", "about:blank"}));
        // Once the page has arrived, its own address counts.
        CCorvaneView* coming = f.frame->Sites().at(1);
        // After NavigateComplete2 and DocumentComplete, the site's own location replaces the
        // address it was loading.
        FakeOf(coming)->SetLocation(QStringLiteral("http://coming/landed"));
        FakeOf(coming)->FireNavigateComplete2(QStringLiteral("http://coming/landed"));
        FakeOf(coming)->FireDocumentComplete(QStringLiteral("http://coming/landed"));
        QCOMPARE(f.frame->OpenSiteAddresses().at(1), QStringLiteral("http://coming/landed"));
    }
};

CORVANE_TEST_CLASS(MainFrameSitesTest)
#include "MainFrameSitesTest.moc"
