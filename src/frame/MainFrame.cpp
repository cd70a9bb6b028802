/*
 * Builds the main browser window: an MDI area of site frames between top and bottom bar slots, the
 * address and quick-search bars, the command map with its menus, and a repeating timer. Commands
 * are registered in CCommandMap before BuildMenus, which pulls their actions out by id and skips
 * any id that has no action. Address-bar input goes to CCommandRunner, which reaches the frame
 * through CFrameCommandHost. m_sites lists the open views and is used to check that stored view
 * pointers are still open. Each tick, m_ticker decides which periodic duties run. Every close
 * passes through OnCloseRequest so the application can approve the exit.
 */
#include "frame/MainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include "address/AddressBar.h"
#include "address/AliasTable.h"
#include "address/CommandRunner.h"
#include "address/MenuPath.h"
#include "address/quicksearch/QuickSearchBar.h"
#include "app/AppCommands.h"
#include "app/CorvaneApp.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "frame/FrameCommandHost.h"
#include "frame/logic/KeyStateTracker.h"
#include "frame/logic/WindowMenuText.h"
#include "frame/tabbar/TabBar.h"
#include "frame/tabbar/TabBarInstall.h"
#include "language/Translate.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "platform/WindowMessage.h"
#include "proxy/ProxyMenu.h"
#include "view/CorvaneView.h"
#include "view/ViewServices.h"
#include "view/scripts/PageScriptService.h"

namespace {
// The timer period in milliseconds. Each tick m_ticker decides which duties are due, so slower
// duties come from counting ticks there.
constexpr int kTickMs = 250;

bool IsAppLocked()
{
    CCorvaneApp* app = CCorvaneApp::Instance();
    // The app counts as locked only when the hook exists and returns true. No app instance, or no
    // hook, counts as unlocked.
    return app && app->Hooks().isLocked && app->Hooks().isLocked();
}
}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Corvane"));
    resize(1024, 768);
    CKeyStateTracker::Instance().Install(QCoreApplication::instance());

    m_pCommands = new CCommandMap(this);
    // The sites sit between two slots for bars.
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pTopSlot = new QWidget(central);
    m_pBottomSlot = new QWidget(central);
    for (QWidget* slot : {m_pTopSlot, m_pBottomSlot}) {
        auto* slotLayout = new QVBoxLayout(slot);
        slotLayout->setContentsMargins(0, 0, 0, 0);
        slotLayout->setSpacing(0);
    }
    m_pArea = new QMdiArea(central);
    m_pArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Filtering the viewport lets its resize events reach eventFilter, which refits the site
    // frames.
    m_pArea->viewport()->installEventFilter(this);
    layout->addWidget(m_pTopSlot);
    layout->addWidget(m_pArea, 1);
    layout->addWidget(m_pBottomSlot);
    setCentralWidget(central);
    connect(m_pArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);

    m_pProgress = new QProgressBar(this);
    m_pProgress->setRange(0, 100);
    m_pProgress->setMaximumWidth(160);
    // The bar stays hidden until SetProgress receives a non-negative percent.
    m_pProgress->hide();
    statusBar()->addPermanentWidget(m_pProgress);

    // The factory captures this, so m_viewServices is read each time a view is created, not when
    // the factory is made.
    m_viewFactory = [this](CViewHost* host, QWidget* parent) {
        return CCorvaneView::Create(host, m_viewServices, parent);
    };

    m_pAddressBar = new CAddressBar(this);
    addToolBar(m_pAddressBar);
    m_pAddressBar->LoadTypedAddresses(CRegistry::Instance());
    // When there is no active view, the callback leaves both outputs untouched.
    m_pAddressBar->SetPageInfo([this](QString* address, QString* title) {
        if (const CCorvaneView* view = ActiveView()) {
            *address = view->LocationURL();
            *title = view->Title();
        }
    });
    // The command host is made before the runner because the runner is constructed from a
    // reference to it.
    m_pCommandHost = std::make_unique<CFrameCommandHost>(*this);
    m_pRunner = std::make_unique<CCommandRunner>(*m_pCommandHost);
    m_pRunner->Handlers().aliases = &CAliasTable::Instance();
    connect(m_pAddressBar, &CAddressBar::ReturnPressed, this,
            [this](const QString& text, Qt::KeyboardModifiers modifiers) {
                m_pRunner->RunEnter(text, modifiers);
            });
    connect(m_pAddressBar, &CAddressBar::EntryPicked, this,
            [this](const QString& text) { m_pRunner->RunPickedEntry(text); });
    connect(m_pAddressBar, &CAddressBar::OpenUrlRequested, this,
            [this](const QString& url) { OpenUrl(url); });

    // Exit is a command like any other: the menu item, RequestClose and closeEvent all end in
    // OnCloseRequest.
    m_pCommands->Register(Cmd::ID_CLOSE_REQUEST, Translate(QStringLiteral("E&xit")),
                          [this] { OnCloseRequest(); });
    RegisterApplicationCommands(*m_pCommands, *this);
    RegisterPageScriptCommands(*m_pCommands, [this]() -> CBrowserControl* {
        const CCorvaneView* view = ActiveView();
        return view ? view->Control() : nullptr;
    });
    RegisterSiteCommands();
    RegisterAddressCommands();
    RegisterFavoritesCommands();
    RegisterSessionCommands();
    RegisterGroupsCommands();
    RegisterSkinCommands();
    // The quick-search bar follows the address bar; its commands join the
    // frame's before the menus are made.
    m_pQuickSearchBar = new CQuickSearchBar(*m_pCommands, *m_pRunner, this);
    addToolBar(m_pQuickSearchBar);
    m_pQuickSearchBar->SelectFirstEngine();
    // Menus are built after all Register calls because BuildMenus adds only actions that already
    // exist in the map.
    BuildMenus();
    m_pTabBar = InstallSiteTabBar(*this);
    // The menu model is made over the finished menu bar and handed to the runner.
    m_pMenuModel = std::make_unique<CQtMenuModel>(menuBar());
    m_pRunner->SetMenuModel(m_pMenuModel.get());

    // The destructor undoes these two registrations, but only if this frame is still the
    // registered one.
    ISiteOpener::Register(this);
    SetMainWindowReceiver(this);

    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &CMainFrame::OnTick);
    m_timer.start();
}

CMainFrame::~CMainFrame()
{
    m_timer.stop();
    m_bExiting = true;
    // Views go first: their controls must not report to a frame half gone.
    for (CCorvaneView* view : std::exchange(m_sites, {})) {
        delete FrameOf(view);
    }
    if (ISiteOpener::Current() == this) {
        ISiteOpener::Register(nullptr);
    }
    if (MainWindowReceiver() == this) {
        SetMainWindowReceiver(nullptr);
    }
}

void CMainFrame::BuildMenus()
{
    // In an id list, 0 stands for a separator and an id with no action is skipped. Each menu
    // refreshes command states just before it opens.
    const auto addMenu = [this](const QString& title, std::initializer_list<int> ids) {
        QMenu* menu = menuBar()->addMenu(Translate(title));
        for (int id : ids) {
            if (id == 0) {
                menu->addSeparator();
            } else if (QAction* action = m_pCommands->Action(id)) {
                menu->addAction(action);
            }
        }
        connect(menu, &QMenu::aboutToShow, this, [this] { m_pCommands->UpdateCommands(); });
        return menu;
    };
    QMenu* file =
        addMenu(QStringLiteral("&File"),
                {Cmd::ID_FILE_NEW, Cmd::ID_NEW_TAB, Cmd::ID_NEW_BROWSER, Cmd::ID_FILE_OPEN,
                 Cmd::ID_PASTE_AND_GO, 0, Cmd::ID_FILE_CLOSE, Cmd::ID_CLOSE_ALL,
                 Cmd::ID_CLOSE_ALL_BUT_CURRENT, Cmd::ID_CLOSE_BLANK_AND_FAILED, 0});
    m_pRecentClosedMenu = file->addMenu(Translate(QStringLiteral("Recently Closed Sites")));
    m_pRecentClosedMenu->setObjectName(QStringLiteral("recentClosedMenu"));
    connect(m_pRecentClosedMenu, &QMenu::aboutToShow, this, &CMainFrame::FillRecentClosedMenu);
    // These items follow the Recently Closed submenu, so they are added to the File menu after it,
    // in this order.
    for (int id :
         std::initializer_list<int>{Cmd::ID_UNDO_LAST_CLOSE, Cmd::ID_UNDO_LAST_CLOSE_ALL,
                                    Cmd::ID_RESTORE_LAST_SITES, 0, Cmd::ID_CLOSE_REQUEST}) {
        if (id == 0) {
            file->addSeparator();
        } else if (QAction* action = m_pCommands->Action(id)) {
            file->addAction(action);
        }
    }
    QMenu* view = addMenu(
        QStringLiteral("&View"),
        {Cmd::ID_STOP_ALL, Cmd::ID_REFRESH_ALL, 0, Cmd::ID_AUTO_REFRESH, Cmd::ID_SET_REFRESH_PERIOD,
         Cmd::ID_AUTO_REFRESH_ALL, Cmd::ID_STOP_ALL_AUTO_REFRESH, 0});
    m_pBlockedPopupsMenu = view->addMenu(Translate(QStringLiteral("Blocked Popups")));
    AddSkinsMenu(view);
    // The Groups menu's own items; the group items follow, rebuilt from the
    // groups folder.
    m_pGroupsMenu =
        addMenu(QStringLiteral("&Groups"),
                {Cmd::ID_ORGANIZE_GROUPS, Cmd::ID_SORT_GROUPS, Cmd::ID_ADD_TO_GROUP,
                 Cmd::ID_SAVE_SITES_AS_GROUP, Cmd::ID_OPEN_GROUP, Cmd::ID_OPEN_GROUP_MEMBERS, 0});
    m_pGroupsMenu->setObjectName(QStringLiteral("groupsMenu"));
    // The fixed items are recorded before BuildGroupsMenu appends the group items.
    m_groupsFixed = m_pGroupsMenu->actions();
    BuildGroupsMenu();
    // Until the folder menu exists, the favorites menu holds its commands.
    addMenu(QStringLiteral("F&avorites"), {Cmd::ID_ADD_TO_FAVORITES, Cmd::ID_ORGANIZE_FAVORITES})
        ->setObjectName(QStringLiteral("favoritesMenu"));
    QMenu* go = addMenu(QStringLiteral("&Go"),
                        {Cmd::ID_BACK, Cmd::ID_FORWARD, Cmd::ID_STOP, Cmd::ID_REFRESH, 0,
                         Cmd::ID_HOME, Cmd::ID_HOME_IN_NEW_SITE, Cmd::ID_SEARCH_THE_WEB, 0});
    QMenu* folders = go->addMenu(Translate(QStringLiteral("&Special Folders")));
    // The special folders take a contiguous range of ids. Ids in the range without an action are
    // skipped.
    for (int id = Cmd::ID_FOLDER_FIRST; id <= Cmd::ID_FOLDER_LAST; ++id) {
        if (QAction* action = m_pCommands->Action(id)) {
            folders->addAction(action);
        }
    }
    addMenu(
        QStringLiteral("&Options"),
        {Cmd::ID_TOGGLE_AUTO_NEW, Cmd::ID_SUPPRESS_SCRIPT_ERRORS, 0, Cmd::ID_ALIAS_DEFINITIONS,
         Cmd::ID_ASSIGNED_SITE_NAMES, Cmd::ID_CLEAN_ADDRESS_HISTORY, Cmd::ID_CLEAN_SEARCH_HISTORY});
    // Code finds these menus by their object names, never by their labels.
    QMenu* tools =
        addMenu(QStringLiteral("&Tools"), {Cmd::ID_CUSTOM_SCRIPT, Cmd::ID_LINK_EXTRACTOR, 0});
    tools->setObjectName(QStringLiteral("ToolsMenu"));
    QMenu* proxies = tools->addMenu(Translate(QStringLiteral("&Proxies")));
    proxies->setObjectName(QStringLiteral("ProxiesMenu"));
    InstallProxySwitcher(*m_pCommands, proxies, this);
    m_pWindowMenu = addMenu(QStringLiteral("&Window"),
                            {Cmd::ID_DUPLICATE_SITE, Cmd::ID_HIDE_SITE, Cmd::ID_HIDDEN_SITES,
                             Cmd::ID_LOCK_TAB, Cmd::ID_ASSIGN_SITE_NAME, Cmd::ID_CREATE_ALIAS, 0,
                             Cmd::ID_NEXT_WINDOW, Cmd::ID_PREVIOUS_WINDOW, 0, Cmd::ID_MAXIMIZE_SITE,
                             Cmd::ID_MAXIMIZE_ALL, Cmd::ID_RESTORE_ALL, Cmd::ID_WINDOW_CASCADE,
                             Cmd::ID_WINDOW_TILE_HORZ, Cmd::ID_WINDOW_TILE_VERT});
    connect(m_pWindowMenu, &QMenu::aboutToShow, this, &CMainFrame::FillWindowMenu);
    addMenu(QStringLiteral("&Help"),
            {Cmd::ID_HELP_CONTENTS, 0, Cmd::ID_FEEDBACK, Cmd::ID_DOWNLOAD_PLUGINS})
        ->setObjectName(QStringLiteral("HelpMenu"));
}

void CMainFrame::FillWindowMenu()
{
    // The site entries and separator from the last opening are removed. Deletion is deferred to
    // the event loop with deleteLater.
    for (QAction* action : std::exchange(m_windowSiteActions, {})) {
        m_pWindowMenu->removeAction(action);
        action->deleteLater();
    }
    int index = 0;
    for (CCorvaneView* view : std::as_const(m_sites)) {
        // Only visible sites are listed, and index counts only the listed ones. With A hidden and
        // B and C shown, B gets ID_FIRST_WINDOW_SITE+0 and C gets +1.
        if (!IsVisible(view)) {
            continue;
        }
        // The separator is added only when at least one site is listed. It is stored with the site
        // actions so the next opening removes it too.
        if (index == 0) {
            m_windowSiteActions.append(m_pWindowMenu->addSeparator());
        }
        QAction* action = m_pWindowMenu->addAction(WindowMenuText(view->Title()));
        action->setData(Cmd::ID_FIRST_WINDOW_SITE + index);
        action->setCheckable(true);
        action->setChecked(view == ActiveView());
        // The QPointer and the m_sites check make the action do nothing if its site was destroyed
        // or closed after the menu was filled.
        QPointer<CCorvaneView> target(view);
        connect(action, &QAction::triggered, this, [this, target] {
            if (target && m_sites.contains(target.data())) {
                ActivateSite(target);
            }
        });
        m_windowSiteActions.append(action);
        ++index;
    }
}

void CMainFrame::OnTick()
{
    // Settings are read on every tick, so a changed auto-save or weather setting applies from the
    // next tick.
    CTickInputs inputs;
    inputs.favoritesPaneShown = m_services.favoritesPane->IsShown();
    inputs.autoSave = AppSettings().Int(QStringLiteral("AutoSave")) != 0;
    inputs.autoSavePeriod = AppSettings().Int(QStringLiteral("AutoSavePeriod"));
    inputs.showWeather = AppSettings().Int(QStringLiteral("ShowWeather")) != 0;
    inputs.minimised = isMinimized();
    const CTickDuties duties = m_ticker.Tick(inputs);
    if (duties.refreshFavoritesPane) {
        m_services.favoritesPane->Refresh();
    }
    if (duties.protectFocus) {
        m_services.popups->ProtectFocus();
    }
    if (duties.autoRefresh) {
        RunSiteSeconds();
    }
    if (duties.sweepHiddenPopups) {
        m_services.popups->SweepHiddenPopups();
    }
    if (duties.endHiddenForDownloads) {
        if (CCorvaneApp* app = CCorvaneApp::Instance()) {
            app->OnSecondTick();
        }
    }
    if (duties.flashPopupButton) {
        m_services.popups->FlashPopupButton();
    }
    // Because of the short-circuit, TakeChanged is called only on ticks that are due for
    // folder-watch checks.
    if (duties.checkFolderWatches && m_groupsWatch.TakeChanged()) {
        BuildGroupsMenu();
    }
    // An auto-save needs a group store set through SetGroupStore and skips ticks while the app is
    // locked.
    if (duties.autoSave && m_pGroups && !IsAppLocked()) {
        // While locked every site is hidden: a snapshot now would remove the
        // crash backup just when a crash would need it.
        m_pGroups->SaveOpenSites(GetDataFolder() + QStringLiteral("autosave.sgp"), true);
    }
    if (duties.updateCommandStates) {
        m_pCommands->UpdateCommands();
    }
    if (duties.refreshWeather) {
        m_services.weather->RefreshWeather();
    }
}

CChildFrame* CMainFrame::ActiveFrame() const
{
    // A stored active frame is used only while it exists and its view is still in m_sites.
    // Otherwise the MDI area's current subwindow is used, which may be null.
    CChildFrame* frame = m_pActiveFrame.data();
    if (!frame || !m_sites.contains(frame->View())) {
        frame = qobject_cast<CChildFrame*>(m_pArea->currentSubWindow());
    }
    return frame;
}

CCorvaneView* CMainFrame::ActiveView() const
{
    const CChildFrame* frame = ActiveFrame();
    // A hidden active frame yields no active view, so commands on the active view do nothing while
    // it is hidden.
    return frame && !frame->isHidden() ? frame->View() : nullptr;
}

CCorvaneView* CMainFrame::CommandView() const
{
    // The command target is used while it is still open. Otherwise commands fall back to the
    // active view.
    if (CCorvaneView* target = m_pCommandTarget.data(); target && m_sites.contains(target)) {
        return target;
    }
    return ActiveView();
}

void CMainFrame::SetGroupStore(IGroupStore* store)
{
    m_pGroups = store;
    // A new opener is made for each store. A null store also clears the runner's groups handler,
    // because it gets a null pointer.
    m_pGroupOpener = store ? std::make_unique<CStoreGroupOpener>(*store) : nullptr;
    m_pRunner->Handlers().groups = m_pGroupOpener.get();
}

void CMainFrame::SetCommandTarget(CCorvaneView* view)
{
    m_pCommandTarget = view;
}

void CMainFrame::PlaceInSlot(QWidget* bar, bool bottom)
{
    // Each slot's vertical layout was made in the constructor. Bars stack in the order they are
    // placed.
    QWidget* slot = bottom ? m_pBottomSlot : m_pTopSlot;
    slot->layout()->addWidget(bar);
}

CChildFrame* CMainFrame::FrameOf(const CCorvaneView* view)
{
    if (!view) {
        return nullptr;
    }
    // The walk goes up through the parents to the nearest CChildFrame. A view that is not inside a
    // frame gives null.
    for (QWidget* parent = view->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* frame = qobject_cast<CChildFrame*>(parent)) {
            return frame;
        }
    }
    return nullptr;
}

QStringList CMainFrame::OpenSiteAddresses() const
{
    QStringList addresses;
    // Addresses follow tab order. A tab with no view is skipped, so the list can be shorter than
    // the tab count.
    for (int i = 0; i < m_tabs.Count(); ++i) {
        if (const CCorvaneView* view = m_tabs.ViewOfTab(i)) {
            addresses.append(view->SessionAddress());
        }
    }
    return addresses;
}

void CMainFrame::RunCommandLines(const QString& text)
{
    m_pRunner->RunCommandLines(text);
    // A blank site made for this line (NewBlankSite) belonged to it alone,
    // whether the line navigated or not: later addresses choose their site
    // by the usual rules.
    m_pNextTarget.clear();
}

void CMainFrame::ExecuteCommand(const QString& line)
{
    m_pRunner->ExecuteCommand(line);
    // As in RunCommandLines, the one-off target site ends with this command.
    m_pNextTarget.clear();
}

void CMainFrame::SetQuickSearchCue(const QString& text)
{
    m_strQuickSearchCue = text;
    m_pQuickSearchBar->SetCue(Translate(text));
}

bool CMainFrame::IsFrameVisible() const
{
    return isVisible();
}

bool CMainFrame::IsFrameMinimized() const
{
    return isMinimized();
}

void CMainFrame::ShowFrame(bool minimized, bool maximized)
{
    if (minimized) {
        showMinimized();
    } else if (maximized) {
        showMaximized();
    } else {
        show();
    }
}

void CMainFrame::RestoreFrame()
{
    if (isMinimized()) {
        showNormal();
    } else if (!isVisible()) {
        show();
    }
}

void CMainFrame::HideFrame()
{
    hide();
}

void CMainFrame::BringFrameForward()
{
    if (isMinimized()) {
        showNormal();
    }
    raise();
    activateWindow();
}

void CMainFrame::RequestClose()
{
    // The queued call lets the current event, such as closeEvent, return before the exit path
    // starts.
    QMetaObject::invokeMethod(
        this, [this] { m_pCommands->Execute(Cmd::ID_CLOSE_REQUEST); }, Qt::QueuedConnection);
}

void CMainFrame::OpenSiteUrl(const QString& url)
{
    OpenUrl(url);
}

// --- CViewHost: bars and captions --------------------------------------------------

void CMainFrame::SetStatusText(const QString& text)
{
    statusBar()->showMessage(text);
}

void CMainFrame::SetProgress(int percent)
{
    // A negative percent hides the bar and keeps its last value.
    m_pProgress->setVisible(percent >= 0);
    if (percent >= 0) {
        m_pProgress->setValue(percent);
    }
}

void CMainFrame::SetBusyAnimation(bool running)
{
    Q_UNUSED(running);  // the animated logo comes with the bars
}

void CMainFrame::SetTabLabel(CCorvaneView* view, const QString& label)
{
    if (m_pTabBar) {
        m_pTabBar->SetTabLabel(view, label);
    }
}

void CMainFrame::SetTabIcon(CCorvaneView* view, const QIcon& icon)
{
    if (m_pTabBar) {
        m_pTabBar->SetTabIcon(view, icon);
    }
}

bool CMainFrame::ShowsSiteIcons() const
{
    return m_pTabBar && m_pTabBar->ShowsSiteIcons();
}

void CMainFrame::SetTabProgress(CCorvaneView* view, int percent)
{
    Q_UNUSED(percent);  // the tab reads the view's progress when it paints
    if (m_pTabBar) {
        m_pTabBar->RepaintSiteTab(view);
    }
}

void CMainFrame::SetDocumentTitle(CCorvaneView* view, const QString& title)
{
    if (CChildFrame* frame = FrameOf(view)) {
        frame->setWindowTitle(title);
    }
    // Only the active view's title goes into the main window caption.
    if (view == ActiveView()) {
        ShowCaptionOf(view);
    }
}

void CMainFrame::SetScriptErrorIndicator(CCorvaneView* view, bool hasError)
{
    // Nothing shows it yet: the status bar's script-error pane fills this in
    // when the status bar gets its panes.
    Q_UNUSED(view);
    Q_UNUSED(hasError);
}

void CMainFrame::SetAddressText(const QString& url)
{
    m_pAddressBar->SetAddressText(url);
}

bool CMainFrame::IsEditingAddress() const
{
    return m_pAddressBar->IsEditing();
}

void CMainFrame::SetEditingAddress(bool editing)
{
    m_pAddressBar->SetEditing(editing);
}

void CMainFrame::ShowCaptionOf(CCorvaneView* view)
{
    const QString title = view ? view->Title() : QString();
    // For example, the title "News" gives "News - Corvane", and an empty title or no view gives
    // "Corvane".
    setWindowTitle(title.isEmpty() ? QStringLiteral("Corvane")
                                   : title + QStringLiteral(" - Corvane"));
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // m_bCloseApproved is set only in OnCloseRequest, after the app has agreed to exit.
    if (m_bCloseApproved) {
        event->accept();
        return;
    }
    // A close goes through the exit path, which may ask or keep the browser.
    event->ignore();
    RequestClose();
}

void CMainFrame::OnCloseRequest()
{
    // Any mouse grab is released before PrepareExit, which may ask the user something.
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
    CCorvaneApp* app = CCorvaneApp::Instance();
    // When PrepareExit returns false, the browser stays open. With no app instance, the exit goes
    // ahead.
    if (app && !app->PrepareExit(false)) {
        return;
    }
    m_bCloseApproved = true;
    close();
    // The exit hid the window first, and closing a hidden window is not the
    // closing of the last shown one that would end the event loop by itself.
    QCoreApplication::quit();
}

void CMainFrame::customEvent(QEvent* event)
{
    if (event->type() == CWindowMessage::EventType()) {
        // Background downloads report here when nobody else asked; nothing
        // listens for them yet.
        event->accept();
        return;
    }
    QMainWindow::customEvent(event);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // ShowUncoveredPages runs queued, after the state change has finished, so it sees the new
    // window states.
    if (event->type() == QEvent::WindowStateChange && qobject_cast<CChildFrame*>(watched)) {
        // A minimised frame uncovers the frames below it; a restored one may
        // cover them again.
        QMetaObject::invokeMethod(this, &CMainFrame::ShowUncoveredPages, Qt::QueuedConnection);
    }
    if (watched == m_pArea->viewport() && event->type() == QEvent::Resize) {
        // Pseudo-maximised sites follow the area's size.
        for (CCorvaneView* view : std::as_const(m_sites)) {
            if (CChildFrame* frame = FrameOf(view)) {
                frame->Refit();
            }
        }
    }
    // Events are never consumed here and always go on to QMainWindow.
    return QMainWindow::eventFilter(watched, event);
}
