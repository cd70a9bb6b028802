#pragma once

// The main window: an MDI area of sites, one CChildFrame per site, each
// holding a page view. The frame keeps the list of sites in creation order
// and their tab order (CSiteTabModel), decides whether an address opens in
// the current site or a new one, where a new site's tab goes and whether it
// comes to the front, and offers the commands that act on one site or on
// all of them. The decisions themselves live in frame/logic/.

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <memory>

#include "app/AppInterfaces.h"
#include "app/SiteOpener.h"
#include "commands/CommandIds.h"
#include "favorites/FolderCommandMenu.h"
#include "favorites/FolderWatch.h"
#include "frame/ChildFrame.h"
#include "frame/FrameServices.h"
#include "frame/logic/FrameTicker.h"
#include "frame/logic/SiteTabModel.h"
#include "view/ViewHost.h"
#include "view/ViewServices.h"

class CAddressBar;
class CQuickSearchBar;
class CCommandMap;
class CCommandRunner;
class CCorvaneView;
class CFrameCommandHost;
class CSkinFrame;
class CTabBar;
class IGroupOpener;
class IMenuModel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;

class CMainFrame : public QMainWindow,
                   public IMainFrame,
                   public ISiteOpener,
                   public CViewHost,
                   public IChildFrameOwner
{
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    CCommandMap& Commands() { return *m_pCommands; }
    CFrameServices& Services() { return m_services; }
    // The group files; the runner opens groups through them.
    void SetGroupStore(IGroupStore* store);
    // The Groups menu's items after its fixed ones, rebuilt from the groups
    // folder; the folder tree is watched again afterwards.
    void BuildGroupsMenu();
    // The Groups menu's group items as last built.
    const CFolderCommandMenu& GroupItems() const { return m_groupItems; }
    // Open Members (333) for one group; nothing without a group store.
    void OpenGroupMembers(const QString& path);
    // The group organizer, with `address` in its site box; runs until closed.
    void OrganizeGroups(const QString& address);
    QMdiArea* MdiArea() const { return m_pArea; }
    CSiteTabModel& Tabs() { return m_tabs; }
    CAddressBar* AddressBar() const { return m_pAddressBar; }
    CQuickSearchBar* QuickSearchBar() const { return m_pQuickSearchBar; }
    CTabBar* TabBar() const { return m_pTabBar; }
    // The window's skin: loading one, the current name, the caption buttons.
    CSkinFrame& SkinFrame() const { return *m_pSkinFrame; }
    // Runs typed text, pasted lines, command files and handed-over commands.
    CCommandRunner& Runner() { return *m_pRunner; }
    // The active site's view; null when there is none.
    CCorvaneView* ActiveView() const;
    // The site the site commands act on: the one a tab's context menu was
    // opened for while that menu is open, else the active site.
    CCorvaneView* CommandView() const;
    void SetCommandTarget(CCorvaneView* view);
    // The View menu's "Blocked Popups" sub-menu, which the popup blocker
    // fills each time it opens.
    QMenu* BlockedPopupsMenu() const { return m_pBlockedPopupsMenu; }
    // Puts a bar (the site tabs) above the sites or below them, above the
    // status bar.
    void PlaceInSlot(QWidget* bar, bool bottom);
    // Every site, hidden ones included, in creation order.
    QList<CCorvaneView*> Sites() const { return m_sites; }
    static CChildFrame* FrameOf(const CCorvaneView* view);
    int CountVisibleSites() const;
    // Views are made with this (tests give the fake browser control).
    using ViewFactory = std::function<CCorvaneView*(CViewHost* host, QWidget* parent)>;
    void SetViewFactory(ViewFactory factory) { m_viewFactory = std::move(factory); }
    // The services every new view of the default factory gets; the program
    // fills the slots of the features it is built with.
    void SetViewServices(const CViewServices& services) { m_viewServices = services; }

    // --- Site operations ---------------------------------------------------------
    // A new, still invisible site.
    CCorvaneView* CreateNewSite();
    // The current site or a new one, by the "AutoNew" rules and the keys.
    CCorvaneView* GetTargetSite(bool newAllowed);
    // The blank site made for the running command line, else GetTargetSite.
    CCorvaneView* TakeTargetSite(bool newAllowed);
    void SetSiteVisible(CCorvaneView* view, bool show);
    // The commands that act on one site (the active one, or a tab's).
    void CloseSiteCommand(CCorvaneView* view);
    void CloseAllCommand(CCorvaneView* view);
    void CloseAllButCurrent(CCorvaneView* view);
    void CloseBlankAndFailedSites();
    void DuplicateSite(CCorvaneView* view);
    void HideSite(CCorvaneView* view);
    void ToggleLock(CCorvaneView* view);
    void ToggleAutoRefresh(CCorvaneView* view);
    void SetRefreshPeriod(CCorvaneView* view);
    void AutoRefreshAll();
    void StopAllAutoRefresh();
    void NextSite(bool forward);
    void ShowHiddenSites();
    // Pseudo-maximising and arranging.
    void MaximizeAll();
    void RestoreAll();
    void Cascade();
    void Tile(bool horizontal);
    // The one-second duties of each site.
    void RunSiteSeconds();

    // IMainFrame
    void NewSite() override;
    void OpenUrl(const QString& url) override;
    void NavigateTargetSite(const QString& url) override;
    void OpenInNewBlankSite(const QString& url) override;
    void NewBlankSite() override;
    QStringList OpenSiteAddresses() const override;
    void RunCommandLines(const QString& text) override;
    void ExecuteCommand(const QString& line) override;
    void CloseAllSites(bool exiting) override;
    void SetQuickSearchCue(const QString& text) override;
    bool IsFrameVisible() const override;
    bool IsFrameMinimized() const override;
    void ShowFrame(bool minimized, bool maximized) override;
    void RestoreFrame() override;
    void HideFrame() override;
    void BringFrameForward() override;
    void RequestClose() override;

    // ISiteOpener
    void OpenSiteUrl(const QString& url) override;

    // CViewHost
    void SetStatusText(const QString& text) override;
    void SetProgress(int percent) override;
    void SetBusyAnimation(bool running) override;
    void SetTabLabel(CCorvaneView* view, const QString& label) override;
    void SetTabIcon(CCorvaneView* view, const QIcon& icon) override;
    bool ShowsSiteIcons() const override;
    void SetTabProgress(CCorvaneView* view, int percent) override;
    void SetDocumentTitle(CCorvaneView* view, const QString& title) override;
    void SetScriptErrorIndicator(CCorvaneView* view, bool hasError) override;
    void SetAddressText(const QString& url) override;
    bool IsEditingAddress() const override;
    void SetEditingAddress(bool editing) override;
    CCorvaneView* CreateSite() override;
    void ShowNewSite(CCorvaneView* view) override;
    void ActivateSite(CCorvaneView* view) override;
    void RemoveTab(CCorvaneView* view) override;
    void HideFrame(CCorvaneView* view) override;
    void CloseSite(CCorvaneView* view) override;
    QRect RestoredRect(CCorvaneView* view) const override;
    void SetRestoredRect(CCorvaneView* view, const QRect& rect) override;
    bool IsClosingAll() const override { return m_bClosingAll; }
    bool IsActiveSite(const CCorvaneView* view) const override;
    bool IsVisible(const CCorvaneView* view) const override;
    bool IsOnlyVisibleSite(const CCorvaneView* view) const override;
    void LastVisibleSiteHidden(CCorvaneView* view) override;
    void ActivateNextSite(CCorvaneView* view) override;

    // IChildFrameOwner
    void TogglePseudoMaximise(CChildFrame* frame) override;
    void CloseFrame(CChildFrame* frame) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RegisterSiteCommands();
    void RegisterAddressCommands();
    void RegisterFavoritesCommands();
    void RegisterSessionCommands();
    void RegisterGroupsCommands();
    // The skinned frame and the skin commands; the View menu's Skins submenu.
    void RegisterSkinCommands();
    void AddSkinsMenu(QMenu* view);
    // Tabs, status bar and menus take the current skin's colours (or their
    // defaults again).
    void ApplySkinAppearance();
    // The File menu's Recently Closed Sites, rebuilt as it opens.
    void FillRecentClosedMenu();
    // Opens an item of a favorites list: a shortcut's address, or a file by
    // its type.
    void OpenFavoriteItem(const QString& path);
    // Every site's tab label follows the assigned site names again.
    void RefreshSiteNames();
    void BuildMenus();
    void FillWindowMenu();
    void OnCloseRequest();
    void OnTick();
    void OnSubWindowActivated(QMdiSubWindow* window);
    // The frame of the active site: the last one activated, which stays
    // active while the main window is not (QMdiArea forgets it then).
    CChildFrame* ActiveFrame() const;
    // Makes `frame` the active site's frame and shows what belongs to it.
    void SiteActivated(CChildFrame* frame);
    void ShowCaptionOf(CCorvaneView* view);
    // Shows a frame without taking the activation from the active site.
    void ShowFrameBehind(CChildFrame* frame);
    // Shows the pages the user can see and hides the others: a shown,
    // pseudo-maximised frame covers every frame below it. The active site's
    // page is always shown. Hidden pages cost the engine no drawing.
    void ShowUncoveredPages();
    // Shows a site again that was hidden (its tab goes last).
    void ShowSiteAgain(CCorvaneView* view);
    // True when no site is visible, or the front visible one is
    // pseudo-maximised.
    bool IsFrontMaximised(const CChildFrame* except) const;
    // Closes every site as Close All does; `exiting` passes nothing by.
    void CloseAll(bool exiting, bool shift);
    // Posts a command to every site (Stop, Refresh).
    void PostToSites(bool visibleOnly, const std::function<void(CCorvaneView*)>& action);
    // Asks for an auto-refresh period; false when cancelled or invalid.
    bool AskRefreshPeriod(int initial, int* period);
    QList<CChildFrame*> VisibleFrames() const;

    CCommandMap* m_pCommands = nullptr;
    CAddressBar* m_pAddressBar = nullptr;
    CQuickSearchBar* m_pQuickSearchBar = nullptr;
    CTabBar* m_pTabBar = nullptr;
    CSkinFrame* m_pSkinFrame = nullptr;
    std::unique_ptr<CFrameCommandHost> m_pCommandHost;
    std::unique_ptr<CCommandRunner> m_pRunner;
    std::unique_ptr<IMenuModel> m_pMenuModel;
    std::unique_ptr<IGroupOpener> m_pGroupOpener;
    QMdiArea* m_pArea = nullptr;
    QWidget* m_pTopSlot = nullptr;
    QWidget* m_pBottomSlot = nullptr;
    QPointer<CCorvaneView> m_pCommandTarget;
    QPointer<CChildFrame> m_pActiveFrame;
    QProgressBar* m_pProgress = nullptr;
    QMenu* m_pWindowMenu = nullptr;
    QMenu* m_pBlockedPopupsMenu = nullptr;
    QMenu* m_pRecentClosedMenu = nullptr;
    QMenu* m_pGroupsMenu = nullptr;
    QList<QAction*> m_groupsFixed;  // the Groups menu's own items, kept by a rebuild
    CFolderCommandMenu m_groupItems{Cmd::ID_FIRST_GROUP,
                                    Cmd::ID_LAST_GROUP - Cmd::ID_FIRST_GROUP + 1};
    CFolderWatch m_groupsWatch;
    QList<QAction*> m_windowSiteActions;
    QList<CCorvaneView*> m_sites;
    CSiteTabModel m_tabs;
    CFrameServices m_services;
    IGroupStore* m_pGroups = nullptr;
    ViewFactory m_viewFactory;
    CViewServices m_viewServices = CViewServices::Defaults();
    QPointer<CCorvaneView> m_pNextTarget;
    QTimer m_timer;
    CFrameTicker m_ticker;
    bool m_bCloseApproved = false;
    bool m_bClosingAll = false;
    bool m_bExiting = false;
    QString m_strQuickSearchCue;
};
