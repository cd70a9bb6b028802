/*
 * Builds the site tab bar into the main frame. InstallSiteTabBar creates the bar, registers its
 * commands, adds their menu items, places it by the stored "TabSide" and routes the strip's
 * activate, close and context-menu signals to the frame. PlaceTabBar moves the bar between the
 * frame's top and bottom slots and records the new side. ShowSiteTabMenu builds a temporary menu
 * of frame commands aimed at one tab's view, runs it through the bar's replaceable runner, and
 * clears the command target afterwards if the frame still exists.
 */
#include "frame/tabbar/TabBarInstall.h"

#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "frame/MainFrame.h"
#include "frame/logic/AutoRefresh.h"
#include "frame/tabbar/TabBar.h"
#include "frame/tabbar/TabBarIds.h"
#include "language/Translate.h"
#include "view/CorvaneView.h"

namespace {

// Sub-menus are matched by their translated title, so the lookup follows the current language; the
// result is null when no action carries a menu with that title.
QMenu* FindSubMenu(const QList<QAction*>& actions, const QString& title)
{
    for (QAction* action : actions) {
        if (action->menu() && action->menu()->title() == title) {
            return action->menu();
        }
    }
    return nullptr;
}

void AddTabBarMenuItems(CMainFrame& frame)
{
    CCommandMap& commands = frame.Commands();
    const QString viewTitle = Translate(QStringLiteral("&View"));
    QMenu* viewMenu = FindSubMenu(frame.menuBar()->actions(), viewTitle);
    // A missing View menu is appended and, like a new Toolbars sub-menu, refreshes command states
    // each time it is about to show.
    if (!viewMenu) {
        viewMenu = frame.menuBar()->addMenu(viewTitle);
        QObject::connect(viewMenu, &QMenu::aboutToShow, &frame,
                         [&commands] { commands.UpdateCommands(); });
    }
    // Every insertion goes before this first existing action; on an empty menu value(0) gives null
    // and the insertions append instead.
    QAction* first = viewMenu->actions().value(0);
    const QString toolbarsTitle = Translate(QStringLiteral("&Toolbars"));
    QMenu* toolbars = FindSubMenu(viewMenu->actions(), toolbarsTitle);
    if (!toolbars) {
        toolbars = new QMenu(toolbarsTitle, viewMenu);
        viewMenu->insertMenu(first, toolbars);
        QObject::connect(toolbars, &QMenu::aboutToShow, &frame,
                         [&commands] { commands.UpdateCommands(); });
    }
    toolbars->addAction(commands.Action(Cmd::ID_VIEW_SITE_TAB));

    // The appearance items follow the Toolbars sub-menu.
    const auto insert = [&](int id) {
        if (QAction* action = commands.Action(id)) {
            viewMenu->insertAction(first, action);
        }
    };
    // Before the old first action the menu gets a separator, the four appearance items, a
    // separator, the two placement items, and a final separator only when old items follow.
    viewMenu->insertSeparator(first);
    for (int id : {Cmd::ID_TAB_BUTTON_STYLE, Cmd::ID_TAB_PAGE_STYLE, Cmd::ID_TAB_MULTILINE,
                   Cmd::ID_TAB_SHOW_ICON}) {
        insert(id);
    }
    viewMenu->insertSeparator(first);
    insert(Cmd::ID_PLACE_ON_TOP);
    insert(Cmd::ID_PLACE_ON_BOTTOM);
    if (first) {
        viewMenu->insertSeparator(first);
    }
}

}  // namespace

CTabBar* InstallSiteTabBar(CMainFrame& frame)
{
    auto* bar = new CTabBar(frame.Tabs(), &frame);
    bar->setObjectName(QStringLiteral("SiteTabBar"));
    // AddTabBarMenuItems looks up these commands' actions, so the commands are registered first.
    RegisterTabBarCommands(frame, *bar);
    AddTabBarMenuItems(frame);
    // "TabSide" other than bottom means top.
    bar->SetSide(GetInt(QStringLiteral("TabSide"), kTabSideTop) == kTabSideBottom ? kTabSideBottom
                                                                                  : kTabSideTop);
    frame.PlaceInSlot(bar, bar->Side() == kTabSideBottom);

    CSiteTab& tabs = bar->SiteTab();
    QObject::connect(&tabs, &CSiteTab::activateRequested, &frame,
                     [&frame](CCorvaneView* view) { frame.ActivateSite(view); });
    QObject::connect(&tabs, &CSiteTab::closeRequested, &frame,
                     [&frame](CCorvaneView* view) { frame.CloseSiteCommand(view); });
    QObject::connect(&tabs, &CSiteTab::contextMenuRequested, &frame,
                     [&frame, bar](CCorvaneView* view, const QPoint& pos) {
                         ShowSiteTabMenu(frame, *bar, view, pos);
                     });
    return bar;
}

void PlaceTabBar(CMainFrame& frame, CTabBar& bar, int side)
{
    // Any side other than 3 becomes top, the same rule SetSide applies.
    side = side == kTabSideBottom ? kTabSideBottom : kTabSideTop;
    // A request for the current side is ignored only while the bar has a parent; a bar without a
    // parent is always placed.
    if (side == bar.Side() && bar.parentWidget()) {
        return;
    }
    // The bar leaves its current parent's layout before PlaceInSlot puts it in the other slot, so
    // the old layout keeps no item for it.
    if (QWidget* parent = bar.parentWidget(); parent && parent->layout()) {
        parent->layout()->removeWidget(&bar);
    }
    bar.SetSide(side);
    frame.PlaceInSlot(&bar, side == kTabSideBottom);
    // Visibility is reapplied from the user's Site Tab choice after the move rather than taken
    // from the bar's state before it.
    bar.setVisible(bar.IsShownByUser());
    PutInt(QStringLiteral("TabSide"), side);
}

void RegisterTabBarCommands(CMainFrame& frame, CTabBar& bar)
{
    CCommandMap& c = frame.Commands();
    CSiteTab& tabs = bar.SiteTab();
    // Each appearance command re-lays and repaints the tabs.
    c.Register(
        Cmd::ID_TAB_BUTTON_STYLE, Translate(QStringLiteral("&Button Style")),
        [&tabs] { tabs.SetButtonStyle(true); },
        [&tabs](CCommandState& state) { state.checked = tabs.ButtonStyle(); });
    c.Register(
        Cmd::ID_TAB_PAGE_STYLE, Translate(QStringLiteral("&Tab Style")),
        [&tabs] { tabs.SetButtonStyle(false); },
        [&tabs](CCommandState& state) { state.checked = !tabs.ButtonStyle(); });
    c.Register(
        Cmd::ID_TAB_MULTILINE, Translate(QStringLiteral("&Multiline Mode")),
        [&tabs] { tabs.SetMultiline(!tabs.Multiline()); },
        [&tabs](CCommandState& state) { state.checked = tabs.Multiline(); });
    c.Register(
        Cmd::ID_TAB_SHOW_ICON, Translate(QStringLiteral("Show &Icon")),
        [&tabs] { tabs.SetShowIcons(!tabs.ShowIcons()); },
        [&tabs](CCommandState& state) { state.checked = tabs.ShowIcons(); });
    // Side() is always 1 or 3, so exactly one of the two place commands is checked.
    c.Register(
        Cmd::ID_PLACE_ON_TOP, Translate(QStringLiteral("Place On &Top")),
        [&frame, &bar] { PlaceTabBar(frame, bar, kTabSideTop); },
        [&bar](CCommandState& state) { state.checked = bar.Side() == kTabSideTop; });
    c.Register(
        Cmd::ID_PLACE_ON_BOTTOM, Translate(QStringLiteral("Place On &Bottom")),
        [&frame, &bar] { PlaceTabBar(frame, bar, kTabSideBottom); },
        [&bar](CCommandState& state) { state.checked = bar.Side() == kTabSideBottom; });
    // Site Tab flips only the user flag and the visibility; the bar keeps its side.
    c.Register(
        Cmd::ID_VIEW_SITE_TAB, Translate(QStringLiteral("&Site Tab")),
        [&bar] { bar.ShowByUser(!bar.IsShownByUser()); },
        [&bar](CCommandState& state) { state.checked = bar.IsShownByUser(); });
}

void ShowSiteTabMenu(CMainFrame& frame, CTabBar& bar, CCorvaneView* view, const QPoint& globalPos)
{
    // A null view, or one the model no longer lists, gets no menu, and the command target is left
    // untouched.
    if (!view || frame.Tabs().FindSiteTab(view) < 0) {
        return;
    }
    CCommandMap& commands = frame.Commands();
    // The site commands act on the tab's site while its menu is open; their
    // check marks are computed for it.
    frame.SetCommandTarget(view);
    commands.UpdateCommands();

    // No parent: the bar may go away while the menu is open (exit).
    QMenu menu;
    AddCommandItem(menu, commands, Cmd::ID_FILE_CLOSE, "&Close");
    AddCommandItem(menu, commands, Cmd::ID_DUPLICATE_SITE, "&Duplicate");
    AddCommandItem(menu, commands, Cmd::ID_HIDE_SITE, "&Hide Site");
    AddCommandItem(menu, commands, Cmd::ID_LOCK_TAB, "&Lock Tab");
    AddCommandItem(menu, commands, Cmd::ID_ADD_TO_GROUP, "Add To &Group");
    menu.addSeparator();
    AddCommandItem(menu, commands, Cmd::ID_CLOSE_ALL, "Close &All");
    AddCommandItem(menu, commands, Cmd::ID_CLOSE_ALL_BUT_CURRENT, "Close All B&ut Current");
    menu.addSeparator();
    AddCommandItem(menu, commands, Cmd::ID_ADD_TO_WHITE_LIST, "Add To &White List");
    AddCommandItem(menu, commands, Cmd::ID_ADD_TO_BLACK_LIST, "Add To Blac&k List");
    menu.addSeparator();
    AddCommandItem(menu, commands, Cmd::ID_ASSIGNED_SITE_NAMES, "Assign Site &Name...");
    AddCommandItem(menu, commands, Cmd::ID_CREATE_ALIAS, "Create Alia&s...");
    menu.addSeparator();
    QMenu* refresh = menu.addMenu(Translate(QStringLiteral("Auto &Refresh")));
    AddCommandItem(*refresh, commands, Cmd::ID_AUTO_REFRESH, "Auto &Refresh");
    AddCommandItem(*refresh, commands, Cmd::ID_SET_REFRESH_PERIOD, "Set &Period...");
    // After UpdateCommands, the shared Auto Refresh action is relabelled with this view's
    // effective period and checked from the view's own flag; with a period of 30, "Every %d
    // seconds" becomes "Every 30 seconds".
    if (QAction* every = commands.Action(Cmd::ID_AUTO_REFRESH)) {
        const int period = EffectiveRefreshPeriod(
            view->m_nRefreshPeriod, AppSettings().Int(QStringLiteral("AutoRefreshPeriod")));
        every->setText(FillPeriodText(Translate(QStringLiteral("Every %d seconds")), period));
        every->setCheckable(true);
        every->setChecked(view->m_bAutoRefresh);
    }

    // The frame can be destroyed while the menu runs; the QPointer then skips resetting the target
    // and refreshing the states.
    QPointer<CMainFrame> alive(&frame);
    // The runner is copied before the call, so replacing it while the menu is open cannot destroy
    // the function that is running.
    const CTabBar::MenuRunner runner = bar.MenuRunnerFn();
    runner(menu, globalPos);
    if (alive) {
        frame.SetCommandTarget(nullptr);
        commands.UpdateCommands();
    }
}
