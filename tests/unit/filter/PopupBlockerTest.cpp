// The popup blocker with the main frame over fake sites: the decision before
// a window exists, the test at its first navigation, the record and its
// menu, Restore, the sweep of popups left hidden, the blinking button and
// the commands.

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "FakeSites.h"
#include "RecordingPrompter.h"
#include "TestProfile.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "filter/FilterListDlg.h"
#include "filter/popup/PopupBlocker.h"
#include "filter/popup/PopupDialogs.h"
#include "filter/popup/PopupRules.h"
#include "frame/MainFrame.h"
#include "platform/Folders.h"
#include "platform/Sound.h"
#include "view/ControlSite.h"
#include "view/CorvaneView.h"
#include "view/FakeBrowserControl.h"

namespace {

// Takes the frame's closed-site reports and keeps the address of each view, so tests can tell a
// user's close from a blocker's close.
class CRecordingClosedSites : public IClosedSites
{
public:
    void RecordClosedSite(const CCorvaneView& view) override { closed.append(view.LocationURL()); }
    QStringList closed;
};

// Builds a shown main frame whose views use fake site controls and share one blocker. The data
// folder points into a temporary directory for the fixture's lifetime.
struct CBlockerFixture
{
    CBlockerFixture()
    {
        SetDataFolderOverride(dir.path() + QLatin1Char('/'));
        frame = std::make_unique<CMainFrame>();
        // The factory holds its own copy of the shared pointer, so every view the frame makes gets
        // this same blocker as its popup service.
        const std::shared_ptr<CPopupBlocker> rules = blocker;
        frame->SetViewFactory([rules](CViewHost* host, QWidget* parent) {
            CViewServices services;
            services.popups = rules;
            auto* view = new CCorvaneView(host, services, NewFakeSiteControl(), parent);
            // Controls a view creates later come from the fake sites too, so later navigations
            // stay on them.
            view->SetControlFactory([](QWidget*) { return NewFakeSiteControl(); });
            return view;
        });
        InstallPopupBlocker(*frame, blocker);
        // Sounds are collected as paths instead of played, so tests can count beeps and check
        // which file was chosen.
        blocker->SetSoundPlayer([this](const QString& path) { sounds.append(path); });
        frame->Services().closedSites = closed;
        frame->resize(1000, 700);
        // The frame is shown because several checks read whether a site is visible.
        frame->show();
    }
    ~CBlockerFixture()
    {
        // The frame goes first, while the data folder override still points into the temporary
        // directory. The override is then cleared for the next test.
        frame.reset();
        SetDataFolderOverride(QString());
    }

    CCorvaneView* Open(const QString& url)
    {
        CCorvaneView* view = frame->CreateNewSite();
        view->NavigateView(url);
        return view;
    }
    // `opener`'s page asks for a window: the decision, then the new site
    // (null when none was made).
    CCorvaneView* PageOpens(CCorvaneView* opener, bool userInitiated)
    {
        // The count taken before the request tells whether a site was added, and only then is the
        // last site returned.
        const int before = frame->Sites().size();
        CNewWindowRequest request;
        request.userInitiated = userInitiated;
        FakeOf(opener)->FireNewWindowRequest(request);
        return frame->Sites().size() > before ? frame->Sites().last() : nullptr;
    }
    // Lets posted closes run and closed frames go.
    void Settle()
    {
        // Direct calls to processEvents leave deleteLater requests pending, so those are sent on
        // their own to let closed views actually be destroyed.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList RecordedUrls() const
    {
        QStringList urls;
        // The addresses come in record order, oldest first, as recordKeepsTheTenNewest shows.
        for (const CWebSite& site : blocker->Record().Pairs()) {
            urls.append(site.url);
        }
        return urls;
    }

    QTemporaryDir dir;
    std::shared_ptr<CPopupBlocker> blocker = std::make_shared<CPopupBlocker>();
    std::shared_ptr<CRecordingClosedSites> closed = std::make_shared<CRecordingClosedSites>();
    std::unique_ptr<CMainFrame> frame;
    QStringList sounds;
};

QStringList MenuTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        // Each entry reads as its id, its text and a disabled mark, for example "10800 No blocked
        // popups found (disabled)".
        texts.append(QString::number(action->data().toInt()) + QLatin1Char(' ') + action->text() +
                     (action->isEnabled() ? QString() : QStringLiteral(" (disabled)")));
    }
    return texts;
}

}  // namespace

class PopupBlockerTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // One profile and one CCustomOccManager serve every test, and cleanupTestCase removes the
        // manager again.
        QVERIFY(m_dir.isValid());
        UseTestProfile(m_dir.path());
        CCustomOccManager::Install(std::make_unique<CCustomOccManager>());
    }
    void cleanupTestCase() { CCustomOccManager::Install(nullptr); }
    void init()
    {
        // Settings are emptied before each test, so switches such as AutoClosePopup or BeepPopup
        // set by one test do not reach the next.
        ResetSettingsStore();
        AppSettings().Clear();
    }

    // --- Before the window exists ---------------------------------------------------

    void decisionBeforeTheWindow_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<int>("decision");
        const int allow = int(ENewWindowDecision::Allow);
        const int mark = int(ENewWindowDecision::Mark);
        const int block = int(ENewWindowDecision::Block);
        QTest::newRow("click") << 0x2 << "http://a/"
                               << "http://o/" << allow;
        QTest::newRow("click, black") << 0x2 << "http://bad/"
                                      << "http://o/" << mark;
        QTest::newRow("click, black and white") << 0x2 << "http://bad/ok"
                                                << "http://o/" << allow;
        QTest::newRow("white opener") << 0 << "http://a/"
                                      << "http://ok/" << allow;
        QTest::newRow("white address") << 0 << "http://ok/"
                                       << "http://o/" << allow;
        QTest::newRow("script dialog") << 0x20 << "http://a/"
                                       << "http://o/" << block;
        QTest::newRow("clicked dialog") << 0x22 << "http://a/"
                                        << "http://o/" << allow;
        QTest::newRow("no click") << 0 << "http://a/"
                                  << "http://o/" << mark;
    }
    void decisionBeforeTheWindow()
    {
        QFETCH(int, flags);
        QFETCH(QString, url);
        QFETCH(QString, opener);
        QFETCH(int, decision);
        CBlockerFixture f;
        f.blocker->Lists().LoadBlackList({"bad"});
        f.blocker->Lists().LoadWhiteList({"ok"});
        CCorvaneView* view = f.Open(opener);
        CNewWindowEvaluation request;
        request.url = url;
        request.openerUrl = opener;
        request.flags = flags;
        // Only Block acts at once, by recording the address and beeping. Allow and Mark leave the
        // record empty and silent.
        QCOMPARE(int(f.blocker->EvaluateNewWindow(*view, request)), decision);
        const bool blocked = decision == int(ENewWindowDecision::Block);
        QCOMPARE(f.RecordedUrls(), blocked ? QStringList{url} : QStringList{});
        QCOMPARE(f.sounds.size(), blocked ? 1 : 0);
        if (blocked) {
            // The name of a dialog is unknown: "about:blank" stands for it.
            QCOMPARE(f.blocker->Record().Pairs().first().title, QStringLiteral("about:blank"));
            // The beep file is taken from the program folder.
            QCOMPARE(f.sounds.first(), GetProgramFolder() + QStringLiteral("beep_popup.wav"));
        }

        // With the blocker off every window passes.
        AppSettings().SetInt("AutoClosePopup", 0);
        QCOMPARE(f.blocker->EvaluateNewWindow(*view, request), ENewWindowDecision::Allow);
    }

    // --- The first navigation --------------------------------------------------------

    void popupClosedAtItsFirstRealAddress()
    {
        CBlockerFixture f;
        CCorvaneView* opener = f.Open("http://opener.example/");
        // The window was not started by the user, so the new site carries the popup mark, and the
        // opener's next-window flag is already cleared.
        CCorvaneView* popup = f.PageOpens(opener, false);
        QVERIFY(popup && popup->m_bPopup);
        QVERIFY(!opener->m_bNextWindowIsPopup);
        // A blank first page waits, hidden and unrecorded.
        popup->Control()->Navigate2("about:blank");
        f.Settle();
        QVERIFY(f.frame->Sites().contains(popup));
        QVERIFY(!f.frame->IsVisible(popup));
        QVERIFY(f.RecordedUrls().isEmpty());
        QVERIFY(f.sounds.isEmpty());
        // Its real address closes it; the page had no title.
        QPointer<CCorvaneView> watch(popup);
        // The block happens inside the navigation call: the record and the beep are there at once,
        // but the close is posted and runs only at Settle.
        popup->Control()->Navigate2("http://ad.example/");
        QCOMPARE(f.RecordedUrls(), QStringList{"http://ad.example/"});
        QCOMPARE(f.blocker->Record().Pairs().first().title, QStringLiteral("about:blank"));
        QCOMPARE(f.sounds.size(), 1);
        // A block sets the blink counter back to 0, which starts the button blinking, as
        // blinkAfterABlock shows.
        QCOMPARE(f.blocker->BlinkCount(), 0);
        f.Settle();
        QVERIFY(!watch);
        // Only the opener is left, in a single tab.
        QCOMPARE(f.frame->Sites(), QList<CCorvaneView*>{opener});
        QCOMPARE(f.frame->Tabs().Count(), 1);
        // Blocked popups are not recently closed sites.
        QVERIFY(f.closed->closed.isEmpty());

        // A page title goes with the address.
        CCorvaneView* second = f.PageOpens(opener, false);
        // A title present before the navigation is stored with the address. Without one,
        // "about:blank" took its place above.
        FakeOf(second)->SetDocumentTitle("Win a prize");
        second->Control()->Navigate2("http://ad2.example/");
        QCOMPARE(f.blocker->Record().Pairs().last(),
                 (CWebSite{"http://ad2.example/", "Win a prize"}));
    }

    void windowsThatPass()
    {
        CBlockerFixture f;
        f.blocker->Lists().LoadWhiteList({"good.example"});
        CCorvaneView* opener = f.Open("http://opener.example/");
        // A click opens a shown site.
        CCorvaneView* clicked = f.PageOpens(opener, true);
        // A window the user started is not marked and stays visible after its first navigation.
        QVERIFY(clicked && !clicked->m_bPopup);
        clicked->Control()->Navigate2("http://clicked.example/");
        QVERIFY(f.frame->IsVisible(clicked));
        // A white-listed address clears the mark at the first navigation.
        CCorvaneView* white = f.PageOpens(opener, false);
        QVERIFY(white->m_bPopup);
        white->Control()->Navigate2("http://good.example/page");
        QVERIFY(!white->m_bPopup);
        QVERIFY(f.frame->IsVisible(white));
        // A site already shown is never taken for a popup.
        CCorvaneView* shown = f.Open("http://shown.example/");
        // The mark is forced on a site that is already visible. Navigating then clears the mark
        // instead of closing the site.
        shown->m_bPopup = true;
        shown->Control()->Navigate2("http://shown.example/next");
        QVERIFY(!shown->m_bPopup);
        f.Settle();
        QVERIFY(f.RecordedUrls().isEmpty());
        // All four sites remain (opener, clicked, white and shown), and nothing was recorded or
        // sounded.
        QCOMPARE(f.frame->Sites().size(), 4);
        QVERIFY(f.sounds.isEmpty());
    }

    // The rule for controls without a new-window manager, through a view.
    void firstNavigationGuess_data()
    {
        // The popup column is not fetched because QTEST reads it. A timed popup or a black-listed
        // address is enough to mark. A window without bars counts only with RecPPLook on. A window
        // the user opened is not a popup even when timed, black-listed and bar-less.
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("timed");
        QTest::addColumn<bool>("bars");
        QTest::addColumn<int>("byLook");
        QTest::addColumn<bool>("byUser");
        QTest::addColumn<bool>("popup");
        QTest::newRow("timed") << "http://a/" << true << true << 0 << false << true;
        QTest::newRow("black-listed") << "http://bad/" << false << true << 0 << false << true;
        QTest::newRow("bar-less, by look") << "http://a/" << false << false << 1 << false << true;
        QTest::newRow("bar-less, look off") << "http://a/" << false << false << 0 << false << false;
        QTest::newRow("nothing suspect") << "http://a/" << false << true << 1 << false << false;
        QTest::newRow("timed, by the user") << "http://bad/" << true << false << 1 << true << false;
    }
    void firstNavigationGuess()
    {
        QFETCH(QString, url);
        QFETCH(bool, timed);
        QFETCH(bool, bars);
        QFETCH(int, byLook);
        QFETCH(bool, byUser);
        CBlockerFixture f;
        f.blocker->Lists().LoadBlackList({"bad"});
        // Without a new-window manager, the blocker must judge at the first navigation from the
        // view's flags and bars.
        f.blocker->SetHasNewWindowManager(false);
        AppSettings().SetInt("RecPPLook", byLook);
        CCorvaneView* view = f.frame->CreateNewSite();
        view->m_bOpenedByNewWindow = true;
        view->m_bTimedPopup = timed;
        view->m_bOpenedByUser = byUser;
        // All three bar flags get the same value, so a row is either fully barred or bar-less.
        FakeOf(view)->SetBars(bars, bars, bars);
        QTEST(f.blocker->PopupTestAtFirstNavigation(*view, url, false), "popup");

        // With the manager the mark stays as the manager left it.
        f.blocker->SetHasNewWindowManager(true);
        QVERIFY(!f.blocker->PopupTestAtFirstNavigation(*view, url, false));
    }

    void stepOneNeedsAllItsMarks()
    {
        // The rule functions are checked directly. The base input has no manager, a new-window
        // opening and a timed popup. Each copy below flips one field and must then fail step one.
        CFirstNavigationInputs in;
        in.hasNewWindowManager = false;
        in.openedByNewWindow = true;
        in.timedPopup = true;
        QVERIFY(FirstNavigationStepOne(in));
        // Passing step one is not enough, because FirstNavigationMark can still say no.
        QVERIFY(!FirstNavigationMark(in, true, false));  // white-listed address
        QVERIFY(!FirstNavigationMark(in, false, true));  // frame already visible
        CFirstNavigationInputs white = in;
        white.openerWhiteListed = true;
        QVERIFY(!FirstNavigationStepOne(white));
        CFirstNavigationInputs typed = in;
        typed.openedByNewWindow = false;
        QVERIFY(!FirstNavigationStepOne(typed));
        CFirstNavigationInputs off = in;
        off.blocking = false;
        QVERIFY(!FirstNavigationStepOne(off));
    }

    // --- Record, Restore and the Blocked Popups menu -------------------------------

    void recordKeepsTheTenNewest()
    {
        CBlockerFixture f;
        // Eleven records go into a record that keeps ten, so the oldest, u1, drops out and the
        // rest stay oldest first.
        for (int i = 1; i <= 11; ++i) {
            f.blocker->RecordBlockedPopup(QStringLiteral("http://u%1/").arg(i), QString());
        }
        QStringList expected;
        for (int i = 2; i <= 11; ++i) {
            expected.append(QStringLiteral("http://u%1/").arg(i));
        }
        QCOMPARE(f.RecordedUrls(), expected);
        QMenu* menu = f.frame->BlockedPopupsMenu();
        QVERIFY(menu);
        // The menu is filled when it is about to show.
        emit menu->aboutToShow();
        const QList<QAction*> items = menu->actions();
        QCOMPARE(items.size(), 10);
        // Item ids run from 10800 for the oldest to 10809 for the newest, in record order.
        QCOMPARE(items.first()->data().toInt(), 10800);
        QCOMPARE(items.first()->text(), QStringLiteral("http://u2/"));
        QCOMPARE(items.last()->data().toInt(), 10809);
        QCOMPARE(items.last()->text(), QStringLiteral("http://u11/"));

        // Restore opens the newest as a site the user asked for.
        CRecordingPrompter prompter;
        // No is the answer to the white-list question that Restore asks afterwards.
        prompter.Script(PromptResult::No);
        f.frame->Commands().Execute(Cmd::ID_RESTORE_LAST_POPUP);
        CCorvaneView* restored = f.frame->Sites().last();
        QCOMPARE(restored->LocationURL(), QStringLiteral("http://u11/"));
        // Restore takes the newest pair, u11, opens it as opened by the user and visible, and
        // removes it from the record, leaving 9.
        QVERIFY(restored->m_bOpenedByUser && f.frame->IsVisible(restored));
        QCOMPARE(f.RecordedUrls().size(), 9);
        QCOMPARE(prompter.AskedTexts(),
                 QStringList{"You've just recovered a popup suspect.\r\nDo you want to add it "
                             "into white list?"});
        // The question offers a do-not-ask box, and answering No leaves the white list empty.
        QVERIFY(prompter.Asked().first().offerDoNotAsk);
        QVERIFY(f.blocker->Lists().WhiteList().isEmpty());
    }

    // A menu item opens its own pair, even after the record moved on.
    void menuItemsCarryTheirPair()
    {
        CBlockerFixture f;
        f.blocker->RecordBlockedPopup("http://first/", "one");
        f.blocker->RecordBlockedPopup("http://second/", "two");
        QMenu* menu = f.frame->BlockedPopupsMenu();
        emit menu->aboutToShow();
        QAction* second = menu->actions().at(1);
        // A sweep drops the oldest while the menu is open.
        for (int i = 0; i < 10; ++i) {
            f.blocker->RecordBlockedPopup(QStringLiteral("http://x%1/").arg(i), QString());
        }
        // Ten more records filled the record with x0 to x9 and dropped both earlier pairs. The
        // held action still opens its own address, so it carries the pair, not a position in the
        // record. Since that pair was no longer recorded, the count stays 10.
        second->trigger();
        CCorvaneView* opened = f.frame->Sites().last();
        QCOMPARE(opened->LocationURL(), QStringLiteral("http://second/"));
        QVERIFY(opened->m_bOpenedByUser);
        QCOMPARE(f.RecordedUrls().size(), 10);
        QCOMPARE(f.RecordedUrls().first(), QStringLiteral("http://x0/"));

        // Choosing an item that is still recorded takes it out; nothing asks.
        emit menu->aboutToShow();
        // After the fresh listing, position 1 holds x1, the second oldest.
        menu->actions().at(1)->trigger();
        QCOMPARE(f.frame->Sites().last()->LocationURL(), QStringLiteral("http://x1/"));
        QCOMPARE(f.RecordedUrls().size(), 9);
        QVERIFY(!f.RecordedUrls().contains("http://x1/"));
    }

    void emptyRecord()
    {
        CBlockerFixture f;
        CRecordingPrompter prompter;
        prompter.Script(PromptResult::Ok);
        // With nothing recorded, Restore only shows a message and opens no site.
        f.frame->Commands().Execute(Cmd::ID_RESTORE_LAST_POPUP);
        QCOMPARE(prompter.AskedTexts(), QStringList{"No more blocked popup windows!"});
        QVERIFY(f.frame->Sites().isEmpty());
        QMenu* menu = f.frame->BlockedPopupsMenu();
        emit menu->aboutToShow();
        // An empty record lists one disabled entry carrying the first item id.
        QCOMPARE(MenuTexts(*menu), QStringList{"10800 No blocked popups found (disabled)"});
    }

    void menuTexts_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("text");
        const QString hundred = "http://a/" + QString(91, 'x');
        QTest::newRow("100 whole") << hundred << hundred;
        QTest::newRow("101 cut") << hundred + "y" << hundred.left(97) + "...";
        // An ampersand is doubled so the menu shows it literally.
        QTest::newRow("ampersand") << "http://a/?b=1&c=2"
                                   << "http://a/?b=1&&c=2";
    }
    void menuTexts()
    {
        QFETCH(QString, url);
        QTEST(BlockedPopupMenuText(url), "text");
    }

    void restoreAnswers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QStringList>("white");
        QTest::addColumn<int>("promptAfter");
        // Yes white-lists the restored address and keeps asking, so PromptAddPopup stays 1. No
        // with the box ticked adds nothing and stores 0.
        QTest::newRow("yes") << int(PromptResult::Yes) << false << QStringList{"http://pop/"} << 1;
        QTest::newRow("no, stop asking") << int(PromptResult::No) << true << QStringList{} << 0;
    }
    void restoreAnswers()
    {
        QFETCH(int, answer);
        QFETCH(bool, tick);
        CBlockerFixture f;
        f.blocker->RecordBlockedPopup("http://pop/", "Pop");
        // The same pair is recorded twice, so a second Restore still has one to open.
        f.blocker->RecordBlockedPopup("http://pop/", "Pop");
        CRecordingPrompter prompter;
        prompter.Script(PromptResult(answer), tick);
        f.frame->Commands().Execute(Cmd::ID_RESTORE_LAST_POPUP);
        QTEST(f.blocker->Lists().WhiteList(), "white");
        QTEST(GetInt("PromptAddPopup", 1), "promptAfter");
        // Once the box was ticked nothing asks again.
        if (tick) {
            // The second Restore opens the other copy without a question: there is still one
            // prompt, and now two sites.
            f.frame->Commands().Execute(Cmd::ID_RESTORE_LAST_POPUP);
            QCOMPARE(prompter.Asked().size(), 1);
            QCOMPARE(f.frame->Sites().size(), 2);
        }
    }

    // --- Timed duties -----------------------------------------------------------------

    void sweepClosesPopupsLeftHidden()
    {
        CBlockerFixture f;
        CCorvaneView* opener = f.Open("http://opener.example/");
        CCorvaneView* popup = f.PageOpens(opener, false);
        popup->Control()->Navigate2("about:blank");
        CCorvaneView* hidden = f.Open("http://hidden.example/");
        f.frame->SetSiteVisible(hidden, false);  // hidden by the user: no popup
        // Time comes from an injected clock. The first sweep runs 5 units after the popup was
        // created and leaves it open and unrecorded.
        qint64 now = popup->m_nCreatedAt + 5;
        f.blocker->SetWallClock([&now] { return now; });
        f.blocker->SweepHiddenPopups();
        f.Settle();
        QVERIFY(f.frame->Sites().contains(popup));
        QVERIFY(f.RecordedUrls().isEmpty());

        // One unit later, at 6, the hidden popup is closed. The user-hidden site gets the same
        // creation time, so only the popup mark sets the two apart.
        now += 1;
        hidden->m_nCreatedAt = popup->m_nCreatedAt;
        // The record takes the frame's caption as the title of the swept popup, whose address is
        // still about:blank.
        const QString caption = f.frame->windowTitle();
        QVERIFY(!caption.isEmpty());
        f.blocker->SweepHiddenPopups();
        f.Settle();
        QCOMPARE(f.frame->Sites(), (QList<CCorvaneView*>{opener, hidden}));
        QCOMPARE(f.blocker->Record().Pairs(), (QList<CWebSite>{{"about:blank", caption}}));
        QCOMPARE(f.sounds.size(), 1);
        // A swept popup beeps once and, like a blocked one, is not a recently closed site.
        QVERIFY(f.closed->closed.isEmpty());
        // A user's close still goes to the recently closed sites.
        f.frame->CloseSiteCommand(hidden);
        QCOMPARE(f.closed->closed, QStringList{"http://hidden.example/"});
    }

    void blinkAfterABlock()
    {
        CBlockerFixture f;
        // The blink is read from the alternate image property of the Block Popups command's
        // action.
        QAction* button = f.frame->Commands().Action(Cmd::ID_BLOCK_POPUPS);
        QVERIFY(button);
        const auto image = [&] { return button->property(kAlternateImageProperty).toInt(); };
        // Nothing blinks at start.
        for (int i = 0; i < 3; ++i) {
            f.blocker->FlashPopupButton();
            QCOMPARE(image(), 0);
        }
        QCOMPARE(f.blocker->BlinkCount(), CPopupBlocker::kBlinkSteps);
        f.blocker->NotifyBlocked("http://ad/");
        QList<int> shown;
        for (int i = 0; i < 10; ++i) {
            f.blocker->FlashPopupButton();
            shown.append(image());
        }
        const int alt = Cmd::ID_POPUP_BLOCKED_IMAGE;
        // After a block, the image alternates for eight calls, starting on the alternate image,
        // and then rests at 0.
        QCOMPARE(shown, (QList<int>{alt, 0, alt, 0, alt, 0, alt, 0, 0, 0}));
        // The block also stores its time.
        QVERIFY(f.blocker->LastBlockTime() >= 0);
    }

    void beepOnlyWhenSo()
    {
        CBlockerFixture f;
        // With BeepPopup off no sound plays, yet the blink counter still restarts.
        AppSettings().SetInt("BeepPopup", 0);
        f.blocker->NotifyBlocked("http://ad/");
        QVERIFY(f.sounds.isEmpty());
        QCOMPARE(f.blocker->BlinkCount(), 0);
        AppSettings().SetInt("BeepPopup", 1);
        f.blocker->NotifyBlocked("http://ad/");
        QCOMPARE(f.sounds.size(), 1);
    }

    void missingSoundPlaysNothing()
    {
        CBlockerFixture f;
        const QString program = f.dir.path() + QStringLiteral("/program/");
        QVERIFY(QDir().mkpath(program));
        // The program folder points to an empty directory, so the real player finds no beep file.
        SetProgramFolderOverride(program);
        CRecordingPrompter prompter;
        f.blocker->SetSoundPlayer(PlaySoundFile);
        f.blocker->RecordBlockedPopup("http://ad/", "Ad");
        f.blocker->NotifyBlocked("http://ad/");
        // The override is cleared before the checks, so a failing check cannot leave it set.
        SetProgramFolderOverride(QString());
        // A missing sound brings no prompt and stops neither the blink nor the record.
        // ClearBlockedPopups then empties the record.
        QVERIFY(prompter.Asked().isEmpty());
        QCOMPARE(f.blocker->BlinkCount(), 0);
        QCOMPARE(f.RecordedUrls(), QStringList{"http://ad/"});
        f.blocker->ClearBlockedPopups();
        QVERIFY(f.blocker->Record().IsEmpty());
    }

    // --- Commands ---------------------------------------------------------------------

    void switches()
    {
        CBlockerFixture f;
        CCommandMap& commands = f.frame->Commands();
        // UpdateCommands sets the check marks from the settings, and with cleared settings both
        // switches read as on.
        commands.UpdateCommands();
        QVERIFY(commands.Action(Cmd::ID_BLOCK_POPUPS)->isChecked());
        QVERIFY(commands.Action(Cmd::ID_SITE_FILTER)->isChecked());
        // Each Execute flips its setting to 0, and the next update clears the marks. A second
        // Execute sets AutoClosePopup back to 1.
        QVERIFY(commands.Execute(Cmd::ID_BLOCK_POPUPS));
        QVERIFY(commands.Execute(Cmd::ID_SITE_FILTER));
        commands.UpdateCommands();
        QCOMPARE(AppSettings().Int("AutoClosePopup"), 0);
        QCOMPARE(AppSettings().Int("AutoCloseFilter"), 0);
        QVERIFY(!commands.Action(Cmd::ID_BLOCK_POPUPS)->isChecked());
        QVERIFY(!commands.Action(Cmd::ID_SITE_FILTER)->isChecked());
        commands.Execute(Cmd::ID_BLOCK_POPUPS);
        QCOMPARE(AppSettings().Int("AutoClosePopup"), 1);
    }

    void menusListTheCommands()
    {
        CBlockerFixture f;
        QStringList view;
        QStringList options;
        for (QAction* top : f.frame->menuBar()->actions()) {
            // Top-level texts keep their & shortcut marks, and items of menus other than View and
            // Options are skipped.
            QStringList& into = top->text() == "&View" ? view : options;
            if (top->text() != "&View" && top->text() != "&Options") {
                continue;
            }
            for (QAction* item : top->menu()->actions()) {
                into.append(item->text());
            }
        }
        QVERIFY(view.contains("&Restore Last Popup Window"));
        QVERIFY(view.contains("Blocked Popups"));
        // Restore must come before the Blocked Popups sub-menu in the View menu.
        QVERIFY(view.indexOf("&Restore Last Popup Window") < view.indexOf("Blocked Popups"));
        for (const char* text : {"&Block Popup Windows", "Use &Site Filter", "Popup Blac&k List...",
                                 "Popup &White List..."}) {
            QVERIFY2(options.contains(text), text);
        }
    }

    void listEditorsReplaceTheList()
    {
        CBlockerFixture f;
        f.blocker->Lists().LoadBlackList({"pop"});
        QStringList captions;
        // The runner replaces running the dialog, and any other dialog is rejected untouched. A
        // list editor gets "ads" typed into the field named 1016 and the button named 1014
        // clicked. Only the first run, the black list, is then accepted.
        f.blocker->SetDialogRunner([&](QDialog& dialog) -> int {
            captions.append(dialog.windowTitle());
            if (!qobject_cast<CFilterListDlg*>(&dialog)) {
                return QDialog::Rejected;
            }
            auto* edit = dialog.findChild<QLineEdit*>("1016");
            edit->setText("ads");
            dialog.findChild<QPushButton*>("1014")->click();
            return captions.size() == 1 ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        f.frame->Commands().Execute(Cmd::ID_POPUP_BLACK_LIST);
        f.frame->Commands().Execute(Cmd::ID_POPUP_WHITE_LIST);  // cancelled
        QCOMPARE(captions, (QStringList{"Black List", "White List"}));
        // The accepted black list holds the added word before the old one. The cancelled white
        // list stays empty, and the lists report a change.
        QCOMPARE(f.blocker->Lists().BlackList(), (QStringList{"ads", "pop"}));
        QVERIFY(f.blocker->Lists().WhiteList().isEmpty());
        QVERIFY(f.blocker->Lists().IsChanged());
    }

    void addTheCurrentSite_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("hostOnly");
        QTest::addColumn<bool>("closeSite");
        QTest::addColumn<QStringList>("black");
        QTest::addColumn<QStringList>("white");
        QTest::addColumn<int>("sitesAfter");
        QTest::newRow("black, closing")
            << int(Cmd::ID_ADD_TO_BLACK_LIST) << false << true
            << QStringList{"http://ads.example/p"} << QStringList{} << 1;
        QTest::newRow("black, host, kept") << int(Cmd::ID_ADD_TO_BLACK_LIST) << true << false
                                           << QStringList{"ads.example"} << QStringList{} << 2;
        QTest::newRow("white, host") << int(Cmd::ID_ADD_TO_WHITE_LIST) << true << false
                                     << QStringList{} << QStringList{"ads.example"} << 2;
    }
    void addTheCurrentSite()
    {
        QFETCH(int, command);
        QFETCH(bool, hostOnly);
        QFETCH(bool, closeSite);
        CBlockerFixture f;
        f.Open("http://keep.example/");
        CCorvaneView* site = f.Open("http://ads.example/p");
        bool closeTickedAtStart = false;
        // The checkbox named 1052 takes the host-only choice. The one named 1051, the close
        // choice, is set only where the dialog has it, and its first state is kept for the check
        // below.
        f.blocker->SetDialogRunner([&](QDialog& dialog) -> int {
            dialog.findChild<QCheckBox*>("1052")->setChecked(hostOnly);
            if (auto* close = dialog.findChild<QCheckBox*>("1051")) {
                closeTickedAtStart = close->isChecked();
                close->setChecked(closeSite);
            }
            return QDialog::Accepted;
        });
        // The commands act on the last opened site, ads.example.
        QCOMPARE(f.frame->CommandView(), site);
        QVERIFY(f.frame->Commands().Execute(command));
        // Settle lets the posted close run before the sites are counted.
        f.Settle();
        // Only the black-list dialog starts with closing ticked.
        QCOMPARE(closeTickedAtStart, command == Cmd::ID_ADD_TO_BLACK_LIST);
        QTEST(f.blocker->Lists().BlackList(), "black");
        QTEST(f.blocker->Lists().WhiteList(), "white");
        QTEST(int(f.frame->Sites().size()), "sitesAfter");
    }

    void addSiteNotForProgramPages()
    {
        CBlockerFixture f;
        // about:blank is a program page, so both commands fail and the dialog never runs.
        f.Open("about:blank");
        int runs = 0;
        f.blocker->SetDialogRunner([&](QDialog&) { return ++runs, int(QDialog::Accepted); });
        QVERIFY(!f.frame->Commands().Execute(Cmd::ID_ADD_TO_BLACK_LIST));
        QVERIFY(!f.frame->Commands().Execute(Cmd::ID_ADD_TO_WHITE_LIST));
        QCOMPARE(runs, 0);
    }

    void hiddenSitesWhiteList()
    {
        CBlockerFixture f;
        QVERIFY(f.frame->Services().popups->CanWhiteList());
        // Through the frame's popup service, a blank address is ignored and a full address is kept
        // as given.
        f.frame->Services().popups->AddToWhiteList("  ");
        f.frame->Services().popups->AddToWhiteList("http://wait.example/");
        QCOMPARE(f.blocker->Lists().WhiteList(), QStringList{"http://wait.example/"});
    }
};

CORVANE_TEST_CLASS(PopupBlockerTest)
#include "PopupBlockerTest.moc"
