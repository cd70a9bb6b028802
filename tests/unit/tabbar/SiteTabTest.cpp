// The site tab bar in a real main frame with fake browser controls: mouse
// handling on the painted tabs, the tab context menu, the appearance
// commands, labels, repaint extents and the appearance settings.

#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "CorvaneTest.h"
#include "FakeSites.h"
#include "RecordingPrompter.h"
#include "TestProfile.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "frame/MainFrame.h"
#include "frame/tabbar/TabBar.h"
#include "frame/tabbar/TabBarIds.h"
#include "platform/Folders.h"
#include "view/CorvaneView.h"
#include "view/FakeBrowserControl.h"

namespace {

// A closed-site recorder that does nothing; the fixture installs it, so closing tabs here records
// nothing.
class CNoClosedSites : public IClosedSites
{
public:
    void RecordClosedSite(const CCorvaneView&) override {}
};

// The exact text the doubleClick rows expect the prompter to have shown when double-click closing
// is refused for multiline tab-page style with two rows.
const char kNoDoubleClickText[] =
    "Double-click-to-close-tab is disabled in [Multiline Mode]+[Tab Page Style]\n"
    "because of built-in row-shifting behavior of tab control. You can middle-click\n"
    "to close a tab. Or use [Flat Button Style] instead to enable double-click.";

// Searches the menu depth-first, with submenus searched in place, and returns the first
// non-separator action whose data equals id, or null. An action that opens a submenu is never
// itself a match.
QAction* FindItem(QMenu& menu, int id)
{
    for (QAction* action : menu.actions()) {
        if (action->menu()) {
            if (QAction* inner = FindItem(*action->menu(), id)) {
                return inner;
            }
        } else if (action->data().toInt() == id && !action->isSeparator()) {
            return action;
        }
    }
    return nullptr;
}

// Builds a fresh main frame for each test with fake sites, a 1000x700 size and a data folder
// inside its own temporary directory. dir is constructed before the body, so its path is ready for
// the override. In the destructor the frame goes first, while the override and the folder still
// exist.
struct CTabFixture
{
    CTabFixture()
    {
        SetDataFolderOverride(dir.path() + QLatin1Char('/'));
        frame = std::make_unique<CMainFrame>();
        UseFakeSites(*frame);
        // Replaces the frame's closed-site service with the recorder that records nothing.
        frame->Services().closedSites = std::make_shared<CNoClosedSites>();
        // The frame carries its own bar.
        bar = frame->TabBar();
        // The 1000 px width matters: labels with kLongSuffix are sized to need two rows at this
        // width.
        frame->resize(1000, 700);
        frame->show();
    }
    ~CTabFixture()
    {
        frame.reset();
        SetDataFolderOverride(QString());
    }

    CSiteTab& Tabs() { return bar->SiteTab(); }
    CCorvaneView* Open(const QString& url, const QString& label)
    {
        // The new site becomes the active one because init sets NewSiteInBackGnd to 0.
        CCorvaneView* view = frame->CreateNewSite();
        view->NavigateView(url);
        bar->SetTabLabel(view, label);
        return view;
    }
    // Sites a, b, c, ... with labels "A", "B", ...; the last one is active.
    QList<CCorvaneView*> OpenSites(int count, const QString& labelSuffix = QString())
    {
        QList<CCorvaneView*> views;
        for (int i = 0; i < count; ++i) {
            const QString name = QString(QChar('A' + i));
            views.append(
                Open(QStringLiteral("http://%1/").arg(name.toLower()), name + labelSuffix));
        }
        return views;
    }
    // Views in current tab order, index 0 first; drag tests compare this list.
    QList<CCorvaneView*> Order()
    {
        QList<CCorvaneView*> order;
        for (int i = 0; i < frame->Tabs().Count(); ++i) {
            order.append(frame->Tabs().ViewOfTab(i));
        }
        return order;
    }
    // Mouse events are aimed at the centre of the tab's painted rectangle.
    QPoint Centre(int index) { return Tabs().TabRect(index).center(); }
    void Flush()
    {
        // Closing is posted, so processEvents runs it. DeferredDelete events are sent explicitly
        // because processEvents called outside an event loop does not deliver them.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bool IsOpen(CCorvaneView* view) const { return frame->Sites().contains(view); }

    QTemporaryDir dir;
    CRecordingPrompter prompter;
    std::unique_ptr<CMainFrame> frame;
    CTabBar* bar = nullptr;
};

// Long labels that need two rows in a 1000 px window.
const QString kLongSuffix = QStringLiteral(" Wwwwwwwwwwwwwwwwwwwwwwwwww Wwwwwwwwwwwwwwwwwwwwww");

}  // namespace

class SiteTabTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // One profile folder serves the whole class; init resets the settings store for each test.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        UseTestProfile(m_dir.path());
    }
    void init()
    {
        // ConfirmCloseAll 0 keeps closing from asking first, and NewSiteInBackGnd 0 makes each new
        // site active.
        ResetSettingsStore();
        AppSettings().SetInt(QStringLiteral("ConfirmCloseAll"), 0);
        AppSettings().SetInt(QStringLiteral("NewSiteInBackGnd"), 0);
        AppSettings().SetInt(QStringLiteral("MaxTabLabelWords"), 10);
        // The appearance values start from their defaults.
        PutInt(QStringLiteral("TabButtonStyle"), 1);
        PutInt(QStringLiteral("TabMultiline"), 0);
        PutInt(QStringLiteral("TabShowIcon"), 1);
        PutInt(QStringLiteral("TabSide"), 1);
    }

    void addingTwiceKeepsOneTabAndSelectsIt()
    {
        CTabFixture f;
        const auto sites = f.OpenSites(2);
        QCOMPARE(f.frame->Tabs().Count(), 2);
        QCOMPARE(f.frame->Tabs().SelectedView(), sites[1]);
        // Adding a view that already has a tab returns its index 0 and adds no second tab. With
        // both flags false the selection stays on sites[1]; with both true it moves to sites[0].
        QCOMPARE(f.Tabs().AddSiteTab(sites[0], false, false), 0);
        QCOMPARE(f.frame->Tabs().SelectedView(), sites[1]);
        QCOMPARE(f.Tabs().AddSiteTab(sites[0], true, true), 0);
        QCOMPARE(f.frame->Tabs().Count(), 2);
        QCOMPARE(f.frame->Tabs().SelectedView(), sites[0]);
    }

    void labelsComeFromTitlesOrSiteNames()
    {
        CTabFixture f;
        CCorvaneView* view = f.OpenSites(1)[0];
        f.bar->SetTabLabel(view, QStringLiteral("Alice - Example Site"));
        // A page title is not used whole: "Alice - Example Site" gives "Alice".
        QCOMPARE(view->m_strTabLabel, QStringLiteral("Alice"));
        f.bar->SetTabLabel(view, QStringLiteral("?"));
        // "?" leaves an empty label, yet the tab still keeps one blank of width.
        QCOMPARE(view->m_strTabLabel, QString());
        QCOMPARE(f.Tabs().TabBlanks(view), 1);
        // An assigned site name goes in unshortened.
        view->m_strSiteName = QStringLiteral("My - Own Site Name Here");
        f.bar->SetTabLabel(view, view->m_strSiteName);
        QCOMPARE(view->m_strTabLabel, QStringLiteral("My - Own Site Name Here"));
        view->m_strSiteName.clear();

        // A huge title gives a tab no wider than "MaxTabLen" allows.
        QElapsedTimer timer;
        timer.start();
        // A 10000-character title must be handled within 200 ms.
        f.bar->SetTabLabel(view, QString(10000, QLatin1Char('x')));
        QVERIFY(timer.elapsed() < 200);
        const int blank = QFontMetrics(f.Tabs().NormalFont()).horizontalAdvance(QLatin1Char(' '));
        // The expected width in blanks is 200 divided by the width of a space, plus one; a 4 px
        // space gives 200 / 4 + 1 = 51.
        QCOMPARE(f.Tabs().TabBlanks(view), 200 / blank + 1);
        QCOMPARE(f.Tabs().TabRect(0).width(), TabPixelWidth(200 / blank + 1, blank, true));
    }

    // Pressing tab 0 selects it at once and a (4,1) move keeps the state Pressed. A longer move
    // starts Dragging with a bitmap cursor and a drop marker. Releasing near the right end of tab
    // 2 moves tab 0 to the end.
    void dragReordersAndNextWindowFollows()
    {
        CTabFixture f;
        const auto s = f.OpenSites(3);
        CSiteTab& tabs = f.Tabs();
        const QPoint start = f.Centre(0);
        QTest::mousePress(&tabs, Qt::LeftButton, {}, start);
        QCOMPARE(f.frame->ActiveView(), s[0]);
        QTest::mouseMove(&tabs, start + QPoint(4, 1));
        QCOMPARE(tabs.Drag(), CSiteTab::DragState::Pressed);
        const QRect last = tabs.TabRect(2);
        // Two pixels inside the right edge of the last tab, where the test expects DropMarker(2,
        // false).
        const QPoint drop(last.right() - 2, last.center().y());
        QTest::mouseMove(&tabs, drop);
        QCOMPARE(tabs.Drag(), CSiteTab::DragState::Dragging);
        QCOMPARE(tabs.DropMarkerIndex(), DropMarker(2, false));
        QCOMPARE(tabs.cursor().shape(), Qt::BitmapCursor);
        // Below the tabs no drop is possible.
        QTest::mouseMove(&tabs, QPoint(last.right() - 2, tabs.height() + 30));
        QCOMPARE(tabs.DropMarkerIndex(), -1);
        // Moving back over the drop point brings the marker back before the release.
        QTest::mouseMove(&tabs, drop);
        QTest::mouseRelease(&tabs, Qt::LeftButton, {}, drop);
        // The dragged tab ends last, stays active and selected, and the cursor returns to an
        // arrow.
        QCOMPARE(f.Order(), (QList<CCorvaneView*>{s[1], s[2], s[0]}));
        QCOMPARE(tabs.Drag(), CSiteTab::DragState::Idle);
        QCOMPARE(tabs.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(f.frame->ActiveView(), s[0]);
        QCOMPARE(f.frame->Tabs().SelectedView(), s[0]);
        // Next Window walks the new order: after the last tab comes the first.
        QVERIFY(f.frame->Commands().Execute(Cmd::ID_NEXT_WINDOW));
        // s[0] is now last, so Next Window wraps to s[1], the new first tab.
        QCOMPARE(f.frame->ActiveView(), s[1]);
    }

    // A drag from the left edge of tab 1 onto its own right half leaves the order unchanged.
    void dropOnOwnHalfMovesNothing()
    {
        CTabFixture f;
        const auto s = f.OpenSites(3);
        CSiteTab& tabs = f.Tabs();
        const QRect r = tabs.TabRect(1);
        QTest::mousePress(&tabs, Qt::LeftButton, {}, QPoint(r.left() + 3, r.center().y()));
        QTest::mouseMove(&tabs, QPoint(r.right() - 2, r.center().y()));
        QCOMPARE(tabs.Drag(), CSiteTab::DragState::Dragging);
        QTest::mouseRelease(&tabs, Qt::LeftButton, {}, QPoint(r.right() - 2, r.center().y()));
        QCOMPARE(f.Order(), s);
    }

    void middleClickCloses()
    {
        CTabFixture f;
        const auto s = f.OpenSites(3);
        CSiteTab& tabs = f.Tabs();
        QPointer<CCorvaneView> b = s[1];
        // Moved 3 px: not a click.
        QTest::mousePress(&tabs, Qt::MiddleButton, {}, f.Centre(1));
        QTest::mouseRelease(&tabs, Qt::MiddleButton, {}, f.Centre(1) + QPoint(3, 0));
        f.Flush();
        QVERIFY(f.IsOpen(b));
        // A (2,2) move still counts as a click, so this release closes b.
        QTest::mousePress(&tabs, Qt::MiddleButton, {}, f.Centre(1));
        QTest::mouseRelease(&tabs, Qt::MiddleButton, {}, f.Centre(1) + QPoint(2, 2));
        f.Flush();
        QVERIFY(!f.IsOpen(b));
        QCOMPARE(f.frame->Tabs().Count(), 2);
        // Closing a background tab leaves s[2] active.
        QCOMPARE(f.frame->ActiveView(), s[2]);
    }

    void closeButtonPressClosesOnly()
    {
        CTabFixture f;
        const auto s = f.OpenSites(3);
        CSiteTab& tabs = f.Tabs();
        // The close-button area of tab 1 comes from its rectangle and the current button style.
        const QPoint x = CloseButtonArea(tabs.TabRect(1), false, tabs.ButtonStyle()).center();
        // Without close buttons the same place selects the tab.
        AppSettings().SetInt(QStringLiteral("TabShowCloseBtn"), 0);
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, x);
        QCOMPARE(f.frame->ActiveView(), s[1]);
        // Makes s[2] active again before the second half.
        f.frame->ActivateSite(s[2]);

        AppSettings().SetInt(QStringLiteral("TabShowCloseBtn"), 1);
        // UpdateSiteTab after the setting change, so the rectangle is read again for the new
        // layout before x2 is computed.
        f.bar->UpdateSiteTab(s[1]);
        const QPoint x2 = CloseButtonArea(tabs.TabRect(1), false, tabs.ButtonStyle()).center();
        QTest::mousePress(&tabs, Qt::LeftButton, {}, x2);
        // A press on the close button neither selects the tab nor starts a drag.
        QCOMPARE(f.frame->ActiveView(), s[2]);
        QCOMPARE(f.frame->Tabs().SelectedView(), s[2]);
        QCOMPARE(tabs.Drag(), CSiteTab::DragState::Idle);
        QVERIFY(f.IsOpen(s[1]));  // posted, not yet run
        QTest::mouseRelease(&tabs, Qt::LeftButton, {}, x2);
        // The guarded pointer is taken before Flush, so a deleted view reads as null and IsOpen
        // sees no view.
        QPointer<CCorvaneView> b = s[1];
        f.Flush();
        QVERIFY(!f.IsOpen(b));
        QCOMPARE(f.frame->ActiveView(), s[2]);
    }

    // buttonStyle picks button or page style, and multiline toggles multiline. twoRows opens eight
    // long-labelled sites instead of three, and setting is DblClkCloseTab. closes is the expected
    // outcome: only page style with two rows refuses while the setting is on.
    void doubleClick_data()
    {
        QTest::addColumn<bool>("buttonStyle");
        QTest::addColumn<bool>("multiline");
        QTest::addColumn<bool>("twoRows");
        QTest::addColumn<int>("setting");
        QTest::addColumn<bool>("closes");
        QTest::newRow("button style") << true << false << false << 1 << true;
        QTest::newRow("tab page, one row") << false << true << false << 1 << true;
        QTest::newRow("button style, two rows") << true << true << true << 1 << true;
        QTest::newRow("tab page, two rows") << false << true << true << 1 << false;
        QTest::newRow("setting off") << true << false << false << 0 << false;
    }
    void doubleClick()
    {
        QFETCH(bool, buttonStyle);
        QFETCH(bool, multiline);
        QFETCH(bool, twoRows);
        QFETCH(int, setting);
        QFETCH(bool, closes);
        AppSettings().SetInt(QStringLiteral("DblClkCloseTab"), setting);
        CTabFixture f;
        const auto s = f.OpenSites(twoRows ? 8 : 3, twoRows ? kLongSuffix : QString());
        CCommandMap& c = f.frame->Commands();
        QVERIFY(c.Execute(buttonStyle ? Cmd::ID_TAB_BUTTON_STYLE : Cmd::ID_TAB_PAGE_STYLE));
        if (multiline) {
            QVERIFY(c.Execute(Cmd::ID_TAB_MULTILINE));
        }
        // Confirms the layout really has the intended row count before the click.
        QCOMPARE(f.Tabs().Rows() > 1, twoRows);
        // This is the one case where a notice is expected, so the prompter is given an Ok answer
        // to return.
        const bool explains = setting && !buttonStyle && twoRows;
        if (explains) {
            f.prompter.Script(PromptResult::Ok);
        }
        QPointer<CCorvaneView> b = s[1];
        QTest::mouseDClick(&f.Tabs(), Qt::LeftButton, {}, f.Centre(1));
        f.Flush();
        // Closed means the view was deleted, so the guarded pointer is null, or the frame no
        // longer lists it.
        QCOMPARE(!b || !f.IsOpen(b), closes);
        // The asked texts must equal the notice exactly when explains holds and must be empty
        // otherwise.
        QCOMPARE(f.prompter.AskedTexts().join(QLatin1Char('|')),
                 explains ? QString::fromLatin1(kNoDoubleClickText) : QString());
    }

    // Right-clicking a background tab builds its menu with that tab as the frame's CommandView.
    // The runner checks item states and triggers the chosen item. The test then expects the
    // command view to be back on the active tab.
    void rightClickMenuActsOnTheBackgroundTab()
    {
        CTabFixture f;
        const auto s = f.OpenSites(3);
        CCommandMap& c = f.frame->Commands();
        QCOMPARE(f.frame->ActiveView(), s[2]);
        int chosen = 0;
        QStringList seen;
        // The runner takes the place of showing the menu, so its checks run while the menu exists,
        // with the tab's view as target.
        f.bar->SetMenuRunner([&](QMenu& menu, const QPoint&) {
            CCorvaneView* target = f.frame->CommandView();
            // Records which site the menu was for as a letter, from the target's position in s.
            seen.append(QString(QChar('A' + int(s.indexOf(target)))));
            QAction* every = FindItem(menu, Cmd::ID_AUTO_REFRESH);
            QVERIFY(every);
            QCOMPARE(every->text(), QStringLiteral("Every 120 seconds"));
            QVERIFY(!every->isChecked());
            QAction* lock = FindItem(menu, Cmd::ID_LOCK_TAB);
            QVERIFY(lock);
            QCOMPARE(lock->isChecked(), target->m_bLocked);
            for (int id : {int(Cmd::ID_ADD_TO_GROUP), int(Cmd::ID_ADD_TO_WHITE_LIST),
                           int(Cmd::ID_ADD_TO_BLACK_LIST), int(Cmd::ID_ASSIGNED_SITE_NAMES),
                           int(Cmd::ID_CREATE_ALIAS)}) {
                QAction* item = FindItem(menu, id);
                QVERIFY2(item, qPrintable(QString::number(id)));
                // Each of these items is enabled exactly when the command map holds its id.
                QCOMPARE(item->isEnabled(), c.Contains(id));
            }
            QAction* action = FindItem(menu, chosen);
            QVERIFY(action && action->isEnabled());
            action->trigger();
        });
        // Sets the item to trigger, right-clicks the tab and runs the posted work.
        const auto rightClick = [&](int index, int id) {
            chosen = id;
            QTest::mouseClick(&f.Tabs(), Qt::RightButton, {}, f.Centre(index));
            f.Flush();
        };

        rightClick(1, Cmd::ID_LOCK_TAB);
        QVERIFY(s[1]->m_bLocked);
        QVERIFY(!s[2]->m_bLocked);
        QCOMPARE(f.frame->CommandView(), s[2]);  // the target went with the menu
        rightClick(1, Cmd::ID_LOCK_TAB);         // shown checked, unlocks
        QVERIFY(!s[1]->m_bLocked);

        // Duplicating tab A appends a fourth site with A's URL.
        rightClick(0, Cmd::ID_DUPLICATE_SITE);
        QCOMPARE(f.frame->Sites().size(), 4);
        QCOMPARE(f.frame->Sites().last()->LocationURL(), QStringLiteral("http://a/"));

        QPointer<CCorvaneView> b = s[1];
        // Closing through the menu closes B, not the active s[2].
        rightClick(1, Cmd::ID_FILE_CLOSE);
        QVERIFY(!b || !f.IsOpen(b));
        QVERIFY(f.IsOpen(s[2]));
        // The four menus targeted B, B, A and B in that order.
        QCOMPARE(seen, (QStringList{"B", "B", "A", "B"}));
    }

    // With eight long labels, page style plus multiline gives at least two rows. Bar height is
    // rows * 20 + 2 for page style and rows * 25 - 3 for button style. For two rows that is 42 and
    // 47; one row in button style gives 25 - 3 = 22.
    void appearanceCommandsRelayTheBand()
    {
        CTabFixture f;
        const auto s = f.OpenSites(8, kLongSuffix);
        CCommandMap& c = f.frame->Commands();
        CSiteTab& tabs = f.Tabs();
        QVERIFY(c.Execute(Cmd::ID_TAB_PAGE_STYLE));
        QVERIFY(c.Execute(Cmd::ID_TAB_MULTILINE));
        QVERIFY(tabs.Rows() >= 2);
        QCOMPARE(f.bar->height(), tabs.Rows() * 20 + 2);
        QVERIFY(c.Execute(Cmd::ID_TAB_BUTTON_STYLE));
        QCOMPARE(f.bar->height(), tabs.Rows() * 25 - 3);
        // Checked states are refreshed before they are read.
        c.UpdateCommands();
        QVERIFY(c.Action(Cmd::ID_TAB_BUTTON_STYLE)->isChecked());
        QVERIFY(!c.Action(Cmd::ID_TAB_PAGE_STYLE)->isChecked());
        QVERIFY(c.Action(Cmd::ID_TAB_MULTILINE)->isChecked());
        // A second execution turns multiline off again.
        QVERIFY(c.Execute(Cmd::ID_TAB_MULTILINE));
        QCOMPARE(tabs.Rows(), 1);
        QCOMPARE(f.bar->height(), 22);

        // Show Icon sets every tab's image and narrows the tabs.
        const int wide = tabs.TabRect(0).width();
        // From the value set in init, the first execution sets every tab image to -1 and narrows
        // tabs by kTabIconColumn; the second gives image 0 back.
        QVERIFY(c.Execute(Cmd::ID_TAB_SHOW_ICON));
        for (CCorvaneView* view : s) {
            QCOMPARE(tabs.TabImage(view), -1);
        }
        QCOMPARE(tabs.TabRect(0).width(), wide - kTabIconColumn);
        QVERIFY(c.Execute(Cmd::ID_TAB_SHOW_ICON));
        QCOMPARE(tabs.TabImage(s[3]), 0);

        // Site Tab hides and shows the bar.
        QVERIFY(f.bar->isVisible());
        // The same command hides and then shows the bar, and its checked state follows.
        QVERIFY(c.Execute(Cmd::ID_VIEW_SITE_TAB));
        QVERIFY(!f.bar->isVisible());
        c.UpdateCommands();
        QVERIFY(!c.Action(Cmd::ID_VIEW_SITE_TAB)->isChecked());
        QVERIFY(c.Execute(Cmd::ID_VIEW_SITE_TAB));
        QVERIFY(f.bar->isVisible());
    }

    // Eight long labels in one row overflow the bar, so two arrow buttons appear and scroll the
    // tabs.
    void oneRowScrollsWithArrows()
    {
        CTabFixture f;
        const auto s = f.OpenSites(8, kLongSuffix);
        CSiteTab& tabs = f.Tabs();
        QCOMPARE(tabs.Rows(), 1);
        const QList<QToolButton*> arrows = tabs.findChildren<QToolButton*>();
        QCOMPARE(arrows.size(), 2);
        // The order of findChildren is not relied on; each arrow is identified by its arrow type.
        QToolButton* left = arrows[0]->arrowType() == Qt::LeftArrow ? arrows[0] : arrows[1];
        QToolButton* right = left == arrows[0] ? arrows[1] : arrows[0];
        QVERIFY(!left->isHidden() && !right->isHidden());
        // The newest (selected) tab was scrolled into view.
        const int visibleEdge = tabs.width() - 2 * 16;
        QVERIFY(tabs.TabRect(7).right() < visibleEdge);
        QVERIFY(tabs.TabRect(0).left() < 0);
        QCOMPARE(tabs.TabAt(QPoint(tabs.width() - 5, 5)), -1);  // the arrows are no tab
        // Selecting the first tab brings it back.
        f.frame->ActivateSite(s[0]);
        // With the first tab at 0 there is nothing to scroll left, so the left arrow is disabled.
        QCOMPARE(tabs.TabRect(0).left(), 0);
        QVERIFY(!left->isEnabled());
        // One right-arrow click scrolls the first tab off the left edge and enables the left
        // arrow.
        right->click();
        QVERIFY(tabs.TabRect(0).left() < 0);
        QVERIFY(left->isEnabled());
        // Multiline needs no arrows.
        tabs.SetMultiline(true);
        QVERIFY(left->isHidden() && right->isHidden());
        // Multiline also drops the scroll offset.
        QCOMPARE(tabs.TabRect(0).left(), 0);
    }

    void placeOnBottomMovesTheBar()
    {
        CTabFixture f;
        f.OpenSites(2);
        CCommandMap& c = f.frame->Commands();
        // The bar's top in frame coordinates, used to compare the two placements.
        const int topY = f.bar->mapTo(f.frame.get(), QPoint()).y();
        QVERIFY(c.Execute(Cmd::ID_PLACE_ON_BOTTOM));
        QTRY_VERIFY(f.bar->isVisible());
        // QTRY waits for the move to take effect; more than 300 px lower in a 700 px frame means
        // the bar is at the bottom.
        QTRY_VERIFY(f.bar->mapTo(f.frame.get(), QPoint()).y() > topY + 300);
        // TabSide is stored as 3 for bottom and 1 for top.
        QCOMPARE(GetInt(QStringLiteral("TabSide"), 1), 3);
        c.UpdateCommands();
        QVERIFY(c.Action(Cmd::ID_PLACE_ON_BOTTOM)->isChecked());
        QVERIFY(!c.Action(Cmd::ID_PLACE_ON_TOP)->isChecked());
        QVERIFY(c.Execute(Cmd::ID_PLACE_ON_TOP));
        QTRY_COMPARE(f.bar->mapTo(f.frame.get(), QPoint()).y(), topY);
        QCOMPARE(GetInt(QStringLiteral("TabSide"), 1), 1);
    }

    void menuItemsAreInTheViewMenu()
    {
        CTabFixture f;
        QMenu* view = nullptr;
        for (QAction* action : f.frame->menuBar()->actions()) {
            // Menus are found by their titles, mnemonic markers included.
            if (action->menu() && action->menu()->title() == QStringLiteral("&View")) {
                view = action->menu();
            }
        }
        QVERIFY(view);
        QMenu* toolbars = nullptr;
        for (QAction* action : view->actions()) {
            if (action->menu() && action->menu()->title() == QStringLiteral("&Toolbars")) {
                toolbars = action->menu();
            }
        }
        QVERIFY(toolbars);
        CCommandMap& c = f.frame->Commands();
        // The Site Tab toggle sits in the Toolbars submenu; the appearance commands sit directly
        // in View.
        QVERIFY(toolbars->actions().contains(c.Action(Cmd::ID_VIEW_SITE_TAB)));
        for (int id : {Cmd::ID_TAB_BUTTON_STYLE, Cmd::ID_TAB_PAGE_STYLE, Cmd::ID_TAB_MULTILINE,
                       Cmd::ID_TAB_SHOW_ICON, Cmd::ID_PLACE_ON_TOP, Cmd::ID_PLACE_ON_BOTTOM}) {
            QVERIFY2(view->actions().contains(c.Action(id)), qPrintable(QString::number(id)));
        }
    }

    // A full update sets the baseline paint region. A progress change is then repainted through
    // RepaintSiteTab, and the test expects only tab 1's rectangle to be repainted, with no new
    // layout.
    void progressRepaintsOnlyItsTab()
    {
        CTabFixture f;
        const auto s = f.OpenSites(3);
        CSiteTab& tabs = f.Tabs();
        QVERIFY(QTest::qWaitForWindowExposed(f.frame.get()));
        int painted = tabs.PaintCount();
        tabs.update();
        // Painting is asynchronous, so QTRY waits for the paint counter to rise.
        QTRY_VERIFY(tabs.PaintCount() > painted);
        QCOMPARE(tabs.LastPaintRegion().boundingRect(), tabs.rect());
        const QList<QRect> before{tabs.TabRect(0), tabs.TabRect(1), tabs.TabRect(2)};
        s[1]->m_nProgress = 40;
        painted = tabs.PaintCount();
        f.bar->RepaintSiteTab(s[1]);
        QTRY_VERIFY(tabs.PaintCount() > painted);
        QCOMPARE(tabs.LastPaintRegion().boundingRect(), tabs.TabRect(1));
        // No re-layout happened.
        QCOMPARE((QList<QRect>{tabs.TabRect(0), tabs.TabRect(1), tabs.TabRect(2)}), before);
        // The gauge is drawn in its outline colour.
        const QImage image = tabs.grab().toImage();
        const QRect gauge = tabs.GaugeRect(1);
        QCOMPARE(image.pixelColor(gauge.topLeft()), QColor(0, 0xAA, 0));
        // One pixel inside from the bottom-left corner the colour is (0, 0xFF, 0) instead of the
        // outline's.
        QCOMPARE(image.pixelColor(gauge.bottomLeft() + QPoint(1, -1)), QColor(0, 0xFF, 0));
    }

    // An "&" in a title is kept as typed and is not a mnemonic marker.
    void labelsPaintAmpersandsLiterally()
    {
        CTabFixture f;
        CCorvaneView* view = f.OpenSites(1)[0];
        f.bar->SetTabLabel(view, QStringLiteral("Tom & Jerry"));
        QCOMPARE(view->m_strTabLabel, QStringLiteral("Tom & Jerry"));
        // The tab is measured from the single "&" text.
        const QFontMetrics metrics(f.Tabs().NormalFont());
        // Expected width: the text's advance and a space's advance passed to TabTextBlanks with
        // the same 200 limit as for long titles.
        QCOMPARE(f.Tabs().TabBlanks(view),
                 TabTextBlanks(metrics.horizontalAdvance(QStringLiteral("Tom & Jerry")),
                               metrics.horizontalAdvance(QLatin1Char(' ')), false, 200));
    }
};

CORVANE_TEST_CLASS(SiteTabTest)
#include "SiteTabTest.moc"
