// The main frame's sites: making, showing, hiding, closing and switching
// them, and the commands that act on one site or on all of them.

#include <QApplication>
#include <QMdiArea>

#include "address/AddressBar.h"
#include "app/AutoNewOverride.h"
#include "app/CorvaneApp.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "frame/HiddenSitesDialog.h"
#include "frame/MainFrame.h"
#include "frame/logic/AutoRefresh.h"
#include "frame/logic/CloseAllSites.h"
#include "frame/logic/KeyStateTracker.h"
#include "frame/logic/NewSiteDisplay.h"
#include "frame/logic/TargetSite.h"
#include "frame/logic/TileGeometry.h"
#include "language/Translate.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "view/CorvaneView.h"

namespace {
// Address that new sites open first, and that the last visible site returns to when it is closed.
constexpr char kBlank[] = "about:blank";

// Reads an integer setting by its Latin-1 name. Most callers test it against zero as an on/off
// flag.
int Setting(const char* name)
{
    return AppSettings().Int(QLatin1String(name));
}
}  // namespace

// Registers each site command with its id, its menu text, a handler, an optional state updater and
// optional shortcuts. The state updaters decide whether items are enabled or checked.
void CMainFrame::RegisterSiteCommands()
{
    CCommandMap& c = *m_pCommands;
    // Wraps a member function as a handler. CommandView is looked up each time the command runs,
    // and nothing happens without a view, so the wrapped methods always get a non-null view.
    const auto active = [this](auto method) {
        return [this, method] {
            if (CCorvaneView* view = CommandView()) {
                (this->*method)(view);
            }
        };
    };
    // Shared state updater: the item is enabled only while CommandView returns a view.
    const auto needsView = [this](CCommandState& state) { state.enabled = CommandView(); };

    c.Register(Cmd::ID_NEW_TAB, Translate(QStringLiteral("New &Tab")), [this] { NewSite(); }, {},
               {QKeySequence(Qt::CTRL | Qt::Key_T)});
    // Writes 0 if the stored value is nonzero and 1 otherwise. The check mark counts any nonzero
    // value as on.
    c.Register(
        Cmd::ID_TOGGLE_AUTO_NEW, Translate(QStringLiteral("Open Addresses in &New Site")),
        [] { AppSettings().SetInt(QStringLiteral("AutoNew"), Setting("AutoNew") ? 0 : 1); },
        [](CCommandState& state) { state.checked = Setting("AutoNew") != 0; });
    c.Register(Cmd::ID_FILE_CLOSE, Translate(QStringLiteral("&Close")),
               active(&CMainFrame::CloseSiteCommand), needsView,
               {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)});
    // The view may be null here. CloseAllCommand asks for confirmation only when there is one.
    c.Register(Cmd::ID_CLOSE_ALL, Translate(QStringLiteral("Close &All")),
               [this] { CloseAllCommand(CommandView()); });
    c.Register(Cmd::ID_CLOSE_ALL_BUT_CURRENT, Translate(QStringLiteral("Close All B&ut Current")),
               active(&CMainFrame::CloseAllButCurrent), needsView);
    c.Register(Cmd::ID_CLOSE_BLANK_AND_FAILED,
               Translate(QStringLiteral("Close All Blan&k && Failed Sites")),
               [this] { CloseBlankAndFailedSites(); });
    c.Register(Cmd::ID_DUPLICATE_SITE, Translate(QStringLiteral("&Duplicate")),
               active(&CMainFrame::DuplicateSite), needsView, {QKeySequence(Qt::CTRL | Qt::Key_M)});
    c.Register(Cmd::ID_HIDE_SITE, Translate(QStringLiteral("&Hide Site")),
               active(&CMainFrame::HideSite), needsView);
    c.Register(Cmd::ID_HIDDEN_SITES, Translate(QStringLiteral("H&idden Sites...")),
               [this] { ShowHiddenSites(); });
    // Enabled and checked from the command view's lock flag. Both are off without a view.
    c.Register(Cmd::ID_LOCK_TAB, Translate(QStringLiteral("&Lock Tab")),
               active(&CMainFrame::ToggleLock), [this](CCommandState& state) {
                   CCorvaneView* view = CommandView();
                   state.enabled = view;
                   state.checked = view && view->m_bLocked;
               });
    // Next and previous follow the tab order through the tab bar's NeighbourSite, not the stacking
    // order of the frames.
    c.Register(Cmd::ID_NEXT_WINDOW, Translate(QStringLiteral("&Next Window")),
               [this] { NextSite(true); }, {}, {QKeySequence(Qt::CTRL | Qt::Key_Tab)});
    c.Register(Cmd::ID_PREVIOUS_WINDOW, Translate(QStringLiteral("&Previous Window")),
               [this] { NextSite(false); }, {},
               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)});
    // Minimise and maximise act on ActiveView rather than CommandView.
    c.Register(Cmd::ID_MINIMIZE_SITE, Translate(QStringLiteral("Mi&nimize")), [this] {
        if (CChildFrame* frame = FrameOf(ActiveView())) {
            frame->showMinimized();
        }
    });
    c.Register(Cmd::ID_MAXIMIZE_SITE, Translate(QStringLiteral("Ma&ximize")), [this] {
        if (CChildFrame* frame = FrameOf(ActiveView())) {
            TogglePseudoMaximise(frame);
        }
    });
    c.Register(Cmd::ID_MAXIMIZE_ALL, Translate(QStringLiteral("Maximize &All")),
               [this] { MaximizeAll(); });
    c.Register(Cmd::ID_RESTORE_ALL, Translate(QStringLiteral("&Restore All")),
               [this] { RestoreAll(); });
    c.Register(Cmd::ID_WINDOW_CASCADE, Translate(QStringLiteral("&Cascade")),
               [this] { Cascade(); });
    c.Register(Cmd::ID_WINDOW_TILE_HORZ, Translate(QStringLiteral("Tile &Horizontally")),
               [this] { Tile(true); });
    c.Register(Cmd::ID_WINDOW_TILE_VERT, Translate(QStringLiteral("Tile &Vertically")),
               [this] { Tile(false); });
    // Stop All reaches every site, hidden ones too, while Refresh All reaches only visible ones.
    // Both queue their calls, so the handler returns before any page acts.
    c.Register(Cmd::ID_STOP_ALL, Translate(QStringLiteral("S&top All")), [this] {
        PostToSites(false, [](CCorvaneView* view) {
            if (view->Control()) {
                view->Control()->Stop();
            }
        });
    });
    c.Register(Cmd::ID_REFRESH_ALL, Translate(QStringLiteral("&Refresh All")), [this] {
        PostToSites(true, [](CCorvaneView* view) {
            if (view->Control()) {
                view->Control()->Refresh();
            }
        });
    });
    // The active site's page: history, stop and reload.
    c.Register(
        Cmd::ID_BACK, Translate(QStringLiteral("Back")),
        [this] {
            if (CCorvaneView* view = CommandView()) {
                view->GoBackSteps(1);
            }
        },
        [this](CCommandState& state) {
            const CCorvaneView* view = CommandView();
            state.enabled = view && view->m_bBackEnabled;
        },
        {QKeySequence(Qt::ALT | Qt::Key_Left)});
    c.Register(
        Cmd::ID_FORWARD, Translate(QStringLiteral("Forward")),
        [this] {
            if (CCorvaneView* view = CommandView()) {
                view->GoForwardSteps(1);
            }
        },
        [this](CCommandState& state) {
            const CCorvaneView* view = CommandView();
            state.enabled = view && view->m_bForwardEnabled;
        },
        {QKeySequence(Qt::ALT | Qt::Key_Right)});
    // Escape is left to the page and the address box: a window-wide key
    // would take it from both.
    c.Register(
        Cmd::ID_STOP, Translate(QStringLiteral("Sto&p")),
        [this] {
            // The busy animation follows the active site, so it stops only when the stopped view
            // is the active one.
            CCorvaneView* view = CommandView();
            if (!view || !view->Control()) {
                return;
            }
            view->Control()->Stop();
            if (view == ActiveView()) {
                SetBusyAnimation(false);
            }
        },
        needsView);
    c.Register(Cmd::ID_REFRESH, Translate(QStringLiteral("Refresh")),
               [this] {
                   CCorvaneView* view = CommandView();
                   if (view && view->Control()) {
                       view->Control()->Refresh();
                   }
               },
               needsView, {QKeySequence(Qt::Key_F5)});
    // Besides enabled and checked, this updater rewrites the item's text to show the period in
    // use. Without a view, the period comes from 0 and the stored setting.
    c.Register(Cmd::ID_AUTO_REFRESH, Translate(QStringLiteral("Auto &Refresh")),
               active(&CMainFrame::ToggleAutoRefresh), [this](CCommandState& state) {
                   CCorvaneView* view = CommandView();
                   state.enabled = view;
                   state.checked = view && view->m_bAutoRefresh;
                   // The item names the period it uses.
                   const int period = EffectiveRefreshPeriod(
                       view ? view->m_nRefreshPeriod : 0,
                       AppSettings().Int(QStringLiteral("AutoRefreshPeriod")));
                   // The number replaces the literal %d in the translated text. For example, a
                   // period of 30 gives "Every 30 seconds".
                   m_pCommands->Action(Cmd::ID_AUTO_REFRESH)
                       ->setText(Translate(QStringLiteral("Every %d seconds"))
                                     .replace(QLatin1String("%d"), QString::number(period)));
               });
    c.Register(Cmd::ID_SET_REFRESH_PERIOD, Translate(QStringLiteral("Set &Period...")),
               active(&CMainFrame::SetRefreshPeriod), needsView);
    c.Register(Cmd::ID_AUTO_REFRESH_ALL, Translate(QStringLiteral("Auto Refresh All &Pages...")),
               [this] { AutoRefreshAll(); });
    c.Register(Cmd::ID_STOP_ALL_AUTO_REFRESH, Translate(QStringLiteral("&Stop All")),
               [this] { StopAllAutoRefresh(); });
}

// --- Making and showing sites --------------------------------------------------------

CCorvaneView* CMainFrame::CreateSite()
{
    return CreateNewSite();
}

CCorvaneView* CMainFrame::CreateNewSite()
{
    // The factory may return null. No frame is made and the site list stays unchanged then.
    CCorvaneView* view = m_viewFactory(this, nullptr);
    if (!view) {
        return nullptr;
    }
    // The new frame stays hidden until ShowNewSite shows it.
    auto* frame = new CChildFrame(this, view);
    // The keys held now decide how the site is shown, at its first
    // navigation, which the engine reports later.
    frame->SetKeysAtCreation(CKeyStateTracker::Instance().Current());
    m_pArea->addSubWindow(frame);
    // Hidden straight after it is added, so the site is not seen before ShowNewSite decides how to
    // show it.
    frame->hide();
    // Minimising or restoring a frame uncovers or covers the ones below.
    frame->installEventFilter(this);
    const QSize area = m_pArea->viewport()->size();
    // New frames step 24 pixels down and right per existing site, wrapping every 8. With 10 sites
    // the offset is 24 × 2 = 48. The size is three quarters of the viewport, at least 320 × 240:
    // an 800 × 600 viewport gives 600 × 450, and a 400 × 200 one gives 320 × 240.
    const int offset = 24 * (m_sites.size() % 8);
    frame->setGeometry(offset, offset, qMax(320, area.width() * 3 / 4),
                       qMax(240, area.height() * 3 / 4));
    // The view joins m_sites only once its frame is set up. Most methods here treat membership in
    // m_sites as the sign of a live site.
    m_sites.append(view);
    return view;
}

// Shows the frame, then puts the active frame back on top, so the new frame lands just beneath it.
// Without a visible active frame other than this one, the frame is only shown.
void CMainFrame::ShowFrameBehind(CChildFrame* frame)
{
    CChildFrame* current = ActiveFrame();
    frame->show();
    if (!current || current == frame || current->isHidden()) {
        return;
    }
    if (m_pArea->currentSubWindow() != current) {
        m_pArea->setActiveSubWindow(current);
    }
    current->raise();
}

// Reports whether the front site other than except is pseudo-maximised. The active frame is
// checked first. Otherwise the stacking list is walked from its end, the topmost frame, down to
// the first visible one.
bool CMainFrame::IsFrontMaximised(const CChildFrame* except) const
{
    const CChildFrame* active = ActiveFrame();
    if (active && active != except && !active->isHidden()) {
        return active->IsPseudoMaximised();
    }
    const QList<QMdiSubWindow*> stack = m_pArea->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        auto* frame = qobject_cast<CChildFrame*>(*it);
        if (frame && frame != except && !frame->isHidden()) {
            return frame->IsPseudoMaximised();
        }
    }
    // Returns true when no frame qualifies.
    return true;  // no site is visible
}

// Acts only on hidden frames of listed sites. A site that was shown before goes through
// ShowSiteAgain instead of the first-show rules.
void CMainFrame::ShowNewSite(CCorvaneView* view)
{
    CChildFrame* frame = FrameOf(view);
    if (!frame || !m_sites.contains(view) || !frame->isHidden()) {
        return;
    }
    if (view->m_bFirstShown) {
        ShowSiteAgain(view);
        return;
    }
    view->m_bFirstShown = true;
    // Whether the site fills the window depends on the front site's state (ignoring this frame),
    // whether a script sized the site, and the MaximizePopup setting.
    if (ShouldPseudoMaximise(IsFrontMaximised(frame), view->m_bScriptSized,
                             Setting("MaximizePopup") != 0)) {
        frame->PseudoMaximise();
    }
    // Whether the site comes to the front depends on the keys held when it was made, the
    // NewSiteInBackGnd setting, whether a page opened it, and the ShiftCtrlAutocomplete setting.
    const bool activate =
        ShouldActivateNewSite(frame->KeysAtCreation(), Setting("NewSiteInBackGnd") != 0,
                              view->m_bOpenedFromPage, Setting("ShiftCtrlAutocomplete"));
    // The page waits hidden until it is known to be seen; a site that comes
    // to the front shows it before it is raised.
    view->ShowPage(false);
    ShowFrameBehind(frame);
    if (activate) {
        ActivateSite(view);
    } else {
        // A site left in the background gets its page shown only if ShowUncoveredPages finds it
        // uncovered.
        ShowUncoveredPages();
    }
    // The tab is added last and selected only when the site was activated. NewTabNear and the page
    // origin choose where it goes.
    m_tabs.AddSiteTab(view, activate,
                      PlaceTabNear(Setting("NewTabNear") != 0, view->m_bOpenedFromPage));
}

// Used for a site shown before. Its tab is added back as selected.
void CMainFrame::ShowSiteAgain(CCorvaneView* view)
{
    CChildFrame* frame = FrameOf(view);
    view->m_bHidden = false;
    m_tabs.AddSiteTab(view, true, false);
    // Counted before show, so this frame is not included: when no other site is visible, it fills
    // the window.
    if (CountVisibleSites() == 0) {
        frame->PseudoMaximise();
    }
    frame->show();
    ActivateSite(view);
}

void CMainFrame::SetSiteVisible(CCorvaneView* view, bool show)
{
    if (view) {
        view->SetSiteVisible(show);
    }
}

// Hidden frames and sites no longer listed are ignored.
void CMainFrame::ActivateSite(CCorvaneView* view)
{
    CChildFrame* frame = FrameOf(view);
    if (!frame || frame->isHidden() || !m_sites.contains(view)) {
        return;
    }
    // The frame is already shown, so a count of 1 means it is the only visible site.
    if (CountVisibleSites() == 1 && !frame->IsPseudoMaximised()) {
        frame->PseudoMaximise();  // the only site fills the window
    }
    // The page is shown before its frame comes to the front, so that the
    // user never sees an empty frame.
    view->ShowPage(true);
    if (m_pArea->currentSubWindow() != frame) {
        m_pArea->setActiveSubWindow(frame);
    }
    // Called directly, because the area reports no activation when the frame was already its
    // current window.
    SiteActivated(frame);
    frame->raise();
    view->setFocus();
    ShowUncoveredPages();
}

// Walks the stack from the top down. A page is shown when its frame is shown and not minimised,
// and it is either the active frame or lies below no shown pseudo-maximised frame. For example,
// with the stack A (pseudo-maximised), B, C from the top and B active, A and B are shown and C is
// hidden.
void CMainFrame::ShowUncoveredPages()
{
    const CChildFrame* active = ActiveFrame();
    bool covered = false;
    const QList<QMdiSubWindow*> stack = m_pArea->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        auto* frame = qobject_cast<CChildFrame*>(*it);
        CCorvaneView* view = frame ? frame->View() : nullptr;
        if (!view || !m_sites.contains(view)) {
            continue;
        }
        const bool shown = frame->IsShown() && !frame->isMinimized();
        view->ShowPage(shown && (frame == active || !covered));
        if (shown && frame->IsPseudoMaximised()) {
            covered = true;
        }
    }
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* window)
{
    // The area also reports its window again whenever the main window is
    // activated: only a change of site counts, so that what the user typed
    // into the address box stays.
    auto* frame = qobject_cast<CChildFrame*>(window);
    // m_pActiveFrame is set by SiteActivated, so a report for the same frame is ignored.
    if (frame && frame != m_pActiveFrame.data()) {
        SiteActivated(frame);
    }
}

// Records the frame as active, then updates the page visibility, the tab selection, the address
// text, the command states and the caption, in that order.
void CMainFrame::SiteActivated(CChildFrame* frame)
{
    CCorvaneView* view = frame ? frame->View() : nullptr;
    if (!view || !m_sites.contains(view) || frame->isHidden()) {
        return;
    }
    m_pActiveFrame = frame;
    frame->Refit();
    ShowUncoveredPages();
    m_tabs.SelectSiteTab(view);
    const QString location = view->LocationURL();
    // The address falls back to the requested URL while the view reports no location yet.
    SetAddressText(location.isEmpty() ? view->m_strRequestedUrl : location);
    m_pCommands->UpdateCommands();
    ShowCaptionOf(view);
}

int CMainFrame::CountVisibleSites() const
{
    return static_cast<int>(VisibleFrames().size());
}

// Only frames of listed sites count, in m_sites order, and only while IsShown holds.
QList<CChildFrame*> CMainFrame::VisibleFrames() const
{
    QList<CChildFrame*> frames;
    for (CCorvaneView* view : m_sites) {
        CChildFrame* frame = FrameOf(view);
        if (frame && frame->IsShown()) {
            frames.append(frame);
        }
    }
    return frames;
}

bool CMainFrame::IsActiveSite(const CCorvaneView* view) const
{
    return view && view == ActiveView();
}

bool CMainFrame::IsVisible(const CCorvaneView* view) const
{
    const CChildFrame* frame = FrameOf(view);
    return frame && frame->IsShown();
}

bool CMainFrame::IsOnlyVisibleSite(const CCorvaneView* view) const
{
    return IsVisible(view) && CountVisibleSites() == 1;
}

QRect CMainFrame::RestoredRect(CCorvaneView* view) const
{
    const CChildFrame* frame = FrameOf(view);
    // Gives an empty rectangle when the view has no frame.
    return frame ? frame->RestoredGeometry() : QRect();
}

void CMainFrame::SetRestoredRect(CCorvaneView* view, const QRect& rect)
{
    if (CChildFrame* frame = FrameOf(view)) {
        frame->SetRestoredGeometry(rect);
    }
}

// --- Choosing the site of an address --------------------------------------------------

CCorvaneView* CMainFrame::GetTargetSite(bool newAllowed)
{
    // ChooseTargetSite picks the current site, a new site or none. It works from the held keys,
    // the AutoNew setting (through EffectiveAutoNew) and whether the active site is blank.
    CCorvaneView* active = ActiveView();
    CKeyState keys = CKeyStateTracker::Instance().Current();
    const ETargetSite target =
        ChooseTargetSite(active != nullptr, newAllowed, active && active->IsBlankSite(),
                         EffectiveAutoNew() != 0, keys, Setting("ShiftCtrlAutocomplete"));
    switch (target) {
        case ETargetSite::Current:
            return active;
        case ETargetSite::New:
            return CreateNewSite();
        case ETargetSite::None:
            break;
    }
    // With no site at all an address opens a new one.
    return active ? nullptr : CreateNewSite();
}

CCorvaneView* CMainFrame::TakeTargetSite(bool newAllowed)
{
    // m_pNextTarget is set by NewBlankSite and used once. A site deleted since then reads as null
    // and is skipped.
    if (CCorvaneView* next = m_pNextTarget.data()) {
        // The blank site made for the command line that runs now.
        m_pNextTarget.clear();
        return next;
    }
    return GetTargetSite(newAllowed);
}

void CMainFrame::OpenUrl(const QString& url)
{
    // With no target the address is dropped. Focus moves only when the target is the active site.
    CCorvaneView* view = TakeTargetSite(NewSiteAllowedFor(url));
    if (!view) {
        return;
    }
    view->NavigateView(url);
    if (view == ActiveView()) {
        view->setFocus();
    }
}

void CMainFrame::NavigateTargetSite(const QString& url)
{
    OpenUrl(url);
}

void CMainFrame::OpenInNewBlankSite(const QString& url)
{
    if (CCorvaneView* view = CreateNewSite()) {
        view->NavigateView(url);
    }
}

// The blank site is kept as the target of the next address that TakeTargetSite hands out.
void CMainFrame::NewBlankSite()
{
    if (CCorvaneView* view = CreateNewSite()) {
        view->NavigateView(QString::fromLatin1(kBlank));
        m_pNextTarget = view;
    }
}

void CMainFrame::NewSite()
{
    CCorvaneView* view = CreateNewSite();
    if (!view) {
        return;
    }
    // Rechecked after the first navigation, since the view may be gone by then.
    QPointer<CCorvaneView> site(view);
    view->NavigateView(QString::fromLatin1(kBlank));
    const CCorvaneApp* app = CCorvaneApp::Instance();
    // The home page opens only with AutoNewHomePage on and the application not starting up. An
    // empty start page leaves the site blank.
    if (site && Setting("AutoNewHomePage") && !(app && app->IsStartingUp())) {
        const QString home = StartPage();
        if (!home.isEmpty()) {
            site->NavigateView(home);
        }
    }
    // Focus goes to the address bar so the user can type an address.
    m_pAddressBar->Focus();
}

// --- Closing ---------------------------------------------------------------------------

void CMainFrame::CloseFrame(CChildFrame* frame)
{
    if (CCorvaneView* view = frame->View()) {
        CloseSiteCommand(view);
    }
}

void CMainFrame::CloseSite(CCorvaneView* view)
{
    CloseSiteCommand(view);
}

void CMainFrame::CloseSiteCommand(CCorvaneView* view)
{
    CChildFrame* frame = FrameOf(view);
    // Views not in the site list are ignored, so closing twice does nothing.
    if (!frame || !m_sites.contains(view)) {
        return;
    }
    // A blocked popup is in the blocked-popup record instead.
    if (!view->m_bClosedAsPopup) {
        m_services.closedSites->RecordClosedSite(*view);
    }
    // During exit the last visible site is closed like any other. Otherwise it gets a new browser
    // control, fills the window and goes back to the blank page, and it stays listed.
    if (!m_bExiting && frame->IsShown() && CountVisibleSites() == 1) {
        // The last visible site is reset, never closed.
        view->m_bClosing = false;
        view->m_bClosedAsPopup = false;
        view->RecreateBrowserControl();
        frame->PseudoMaximise();
        view->NavigateView(QString::fromLatin1(kBlank));
        return;
    }
    // Read before the frame is removed.
    const bool wasActive = ActiveFrame() == frame;
    // Removed from m_sites first, so ActivateSite and ShowUncoveredPages skip it from here on. The
    // frame is detached and deleted later, so code still using it can finish.
    m_sites.removeOne(view);
    view->m_bClosing = true;
    m_tabs.RemoveSiteTab(view);
    frame->hide();
    m_pArea->removeSubWindow(frame);
    frame->setParent(nullptr);
    frame->deleteLater();
    // While all sites close, CloseAll picks the next site once at the end, instead of activating
    // sites that are about to close.
    if (wasActive && !m_bClosingAll) {
        // The next site is the one whose tab the tab bar now has selected.
        if (CCorvaneView* next = m_tabs.ViewOfTab(m_tabs.SelectedIndex())) {
            ActivateSite(next);
        }
    }
    if (!m_bClosingAll) {
        ShowUncoveredPages();
    }
}

void CMainFrame::CloseAllCommand(CCorvaneView* view)
{
    // Asks only with a view and ConfirmCloseAll on. Any answer but Yes cancels, and "do not ask
    // again" clears the setting.
    if (view && Setting("ConfirmCloseAll")) {
        CPromptRequest request;
        request.text = QStringLiteral("Are you sure you want to close all sites?");
        request.caption = QApplication::applicationName();
        request.buttons = PromptButtons::YesNo;
        request.icon = PromptIcon::Information;
        request.offerDoNotAsk = true;
        const CPromptAnswer answer = CPrompter::Current().Ask(request);
        if (answer.button != PromptResult::Yes) {
            return;
        }
        if (answer.doNotAskAgain) {
            AppSettings().SetInt(QStringLiteral("ConfirmCloseAll"), 0);
        }
    }
    // Whether Shift is held when the command runs is passed on to SitesToClose.
    CloseAll(false, CKeyStateTracker::Instance().Current().shift);
}

void CMainFrame::CloseAllSites(bool exiting)
{
    CloseAll(exiting, false);
}

void CMainFrame::CloseAll(bool exiting, bool shift)
{
    if (m_pGroups) {
        // When site groups exist, the open sites are saved to b4closeall.sgp in the data folder
        // before anything closes.
        m_pGroups->SaveOpenSites(GetDataFolder() + QStringLiteral("b4closeall.sgp"), false);
    }
    QList<CCloseCandidate> candidates;
    // The candidates follow the order of this copy, so the indices from SitesToClose map back to
    // its views.
    const QList<CCorvaneView*> sites = m_sites;  // closing changes the list
    for (CCorvaneView* view : sites) {
        candidates.append({view->m_bLocked, IsVisible(view)});
    }
    const QList<int> chosen = SitesToClose(candidates, exiting, shift);
    // Guarded pointers, because closing one site may delete another that is still waiting.
    QList<QPointer<CCorvaneView>> toClose;
    for (int index : chosen) {
        toClose.append(sites.at(index));
    }
    // While exiting, the last visible site is really closed rather than reset, and m_bExiting
    // stays set afterwards. m_bClosingAll stops each close from activating a site or updating
    // pages.
    const bool wasExiting = std::exchange(m_bExiting, m_bExiting || exiting);
    m_bClosingAll = true;
    for (const QPointer<CCorvaneView>& view : toClose) {
        if (view) {
            CloseSiteCommand(view);
        }
    }
    m_bClosingAll = false;
    m_bExiting = wasExiting || exiting;
    // When not exiting, the site of the selected tab is activated once all closing is done.
    if (!exiting) {
        if (CCorvaneView* next = m_tabs.ViewOfTab(m_tabs.SelectedIndex())) {
            ActivateSite(next);
        }
    }
}

void CMainFrame::CloseAllButCurrent(CCorvaneView* view)
{
    // Iterates a copy, and checks that each site is still listed, since one close may remove other
    // sites.
    const QList<CCorvaneView*> sites = m_sites;
    for (CCorvaneView* other : sites) {
        if (other != view && m_sites.contains(other)) {
            CloseSiteCommand(other);
        }
    }
}

// Closes blank and failed sites. If the last visible site is one of them, it is reset instead by
// CloseSiteCommand.
void CMainFrame::CloseBlankAndFailedSites()
{
    const QList<CCorvaneView*> sites = m_sites;
    for (CCorvaneView* view : sites) {
        if (m_sites.contains(view) && (view->IsBlankSite() || view->IsFailedPage())) {
            CloseSiteCommand(view);
        }
    }
}

// --- One site's commands -----------------------------------------------------------------

void CMainFrame::DuplicateSite(CCorvaneView* view)
{
    // Only the address is copied. The copy counts as opened from a page, which affects how it is
    // shown and where its tab goes. Without an address it opens blank.
    const QString address = view->LocationURL();
    if (CCorvaneView* copy = CreateNewSite()) {
        copy->m_bOpenedFromPage = true;
        copy->NavigateView(address.isEmpty() ? QString::fromLatin1(kBlank) : address);
    }
}

void CMainFrame::HideSite(CCorvaneView* view)
{
    view->SetSiteVisible(false);
}

// Opens a new site, so that hiding the last visible site still leaves one on screen.
void CMainFrame::LastVisibleSiteHidden(CCorvaneView* view)
{
    Q_UNUSED(view);
    NewSite();
}

void CMainFrame::ActivateNextSite(CCorvaneView* view)
{
    // The next visible site in tab order takes over.
    CCorvaneView* next = m_tabs.NeighbourSite(view, true);
    if (next && next != view) {
        ActivateSite(next);
    }
}

void CMainFrame::RemoveTab(CCorvaneView* view)
{
    m_tabs.RemoveSiteTab(view);
}

void CMainFrame::HideFrame(CCorvaneView* view)
{
    if (CChildFrame* frame = FrameOf(view)) {
        // Hiding a frame may uncover pages below it, so their visibility is worked out again.
        frame->hide();
        ShowUncoveredPages();
    }
}

void CMainFrame::ToggleLock(CCorvaneView* view)
{
    view->m_bLocked = !view->m_bLocked;
}

void CMainFrame::ShowHiddenSites()
{
    // Lists every site whose frame is not shown, with its title and address as they are now.
    QList<CHiddenSite> hidden;
    for (CCorvaneView* view : std::as_const(m_sites)) {
        if (!IsVisible(view)) {
            hidden.append({view, view->Title(), view->LocationURL()});
        }
    }
    // Sites may close while the dialog is open: each action checks the list.
    const auto show = [this](const CHiddenSite& site) {
        if (m_sites.contains(site.view)) {
            // A waiting popup the user chose to see is the user's site now;
            // its later frames must not close it as a popup.
            site.view->m_bPopup = false;
            site.view->SetSiteVisible(true);
        }
    };
    // The whitelist action is left empty unless the popup service can whitelist.
    CHiddenSitesDialog::SiteAction whiteList;
    if (m_services.popups->CanWhiteList()) {
        whiteList = [this](const CHiddenSite& site) {
            if (m_sites.contains(site.view)) {
                m_services.popups->AddToWhiteList(site.view->LocationURL());
            }
        };
    }
    CHiddenSitesDialog dialog(hidden, show, whiteList, this);
    dialog.exec();
}

void CMainFrame::NextSite(bool forward)
{
    CCorvaneView* next = m_tabs.NeighbourSite(ActiveView(), forward);
    if (next) {
        ActivateSite(next);
    }
}

// --- Automatic refresh -------------------------------------------------------------------

bool CMainFrame::AskRefreshPeriod(int initial, int* period)
{
    QString answer;
    const QString prompt =
        Translate(QStringLiteral("Please specify auto-refreshing period in seconds")) +
        QLatin1Char(':');
    if (!m_services.inputBox->Ask(this, prompt, QString::number(initial), &answer)) {
        return false;
    }
    const CPeriodAnswer parsed = ParsePeriodAnswer(answer);
    switch (parsed.kind) {
        case CPeriodAnswer::Cancelled:
            return false;
        case CPeriodAnswer::Invalid:
            CPrompter::Current().Message(QStringLiteral("Invalid Period!"));
            return false;
        case CPeriodAnswer::Valid:
            *period = parsed.seconds;
            return true;
    }
    return false;
}

// Turning refresh on with no period of its own takes the stored one. The elapsed count restarts
// either way.
void CMainFrame::ToggleAutoRefresh(CCorvaneView* view)
{
    view->m_bAutoRefresh = !view->m_bAutoRefresh;
    if (view->m_bAutoRefresh && view->m_nRefreshPeriod <= 0) {
        view->m_nRefreshPeriod = StoredRefreshPeriod(Setting("AutoRefreshPeriod"));
    }
    view->m_nRefreshElapsed = 0;
}

void CMainFrame::SetRefreshPeriod(CCorvaneView* view)
{
    // Guarded, because the site may close while the input box is open.
    QPointer<CCorvaneView> site(view);
    int period = 0;
    const int initial =
        EffectiveRefreshPeriod(view->m_nRefreshPeriod, Setting("AutoRefreshPeriod"));
    if (!AskRefreshPeriod(initial, &period) || !site) {
        return;
    }
    // The chosen period becomes the stored default as well as this site's period. Refresh is
    // turned on and its count starts over.
    AppSettings().SetInt(QStringLiteral("AutoRefreshPeriod"), period);
    site->m_nRefreshPeriod = period;
    site->m_bAutoRefresh = true;
    site->m_nRefreshElapsed = 0;
}

// Offers the stored period first. Empty, about: and hidden sites are skipped.
void CMainFrame::AutoRefreshAll()
{
    int period = 0;
    if (!AskRefreshPeriod(StoredRefreshPeriod(Setting("AutoRefreshPeriod")), &period)) {
        return;
    }
    AppSettings().SetInt(QStringLiteral("AutoRefreshPeriod"), period);
    for (CCorvaneView* view : std::as_const(m_sites)) {
        const QString location = view->LocationURL();
        if (location.isEmpty() || location.startsWith(QLatin1String("about:")) ||
            !IsVisible(view)) {
            continue;
        }
        view->m_bAutoRefresh = true;
        view->m_nRefreshPeriod = period;
        view->m_nRefreshElapsed = 0;
    }
}

void CMainFrame::StopAllAutoRefresh()
{
    for (CCorvaneView* view : std::as_const(m_sites)) {
        view->m_bAutoRefresh = false;
    }
}

// For each site, AutoRefreshSecond works from the refresh flag, the effective period and the
// elapsed count to decide whether the page refreshes now. The list is copied because a refresh may
// change it.
void CMainFrame::RunSiteSeconds()
{
    const int stored = Setting("AutoRefreshPeriod");
    const QList<CCorvaneView*> sites = m_sites;
    for (CCorvaneView* view : sites) {
        const int period = EffectiveRefreshPeriod(view->m_nRefreshPeriod, stored);
        if (AutoRefreshSecond(view->m_bAutoRefresh, period, view->m_nRefreshElapsed) &&
            view->Control()) {
            view->Control()->Refresh();
        }
    }
}

// Queues one call per site, so the action runs after the caller returns. A site deleted before its
// call runs is skipped.
void CMainFrame::PostToSites(bool visibleOnly, const std::function<void(CCorvaneView*)>& action)
{
    for (CCorvaneView* view : std::as_const(m_sites)) {
        if (visibleOnly && !IsVisible(view)) {
            continue;
        }
        QPointer<CCorvaneView> site(view);
        QMetaObject::invokeMethod(
            this,
            [site, action] {
                if (site) {
                    action(site);
                }
            },
            Qt::QueuedConnection);
    }
}

// --- Pseudo-maximising and arranging -------------------------------------------------------

void CMainFrame::TogglePseudoMaximise(CChildFrame* frame)
{
    if (frame->IsPseudoMaximised()) {
        frame->RestoreFromPseudoMaximise();
    } else {
        frame->PseudoMaximise();
    }
    ShowUncoveredPages();
}

void CMainFrame::MaximizeAll()
{
    for (CCorvaneView* view : std::as_const(m_sites)) {
        // Every listed site, hidden ones too, is pseudo-maximised. FrameOf is not checked for null
        // here.
        FrameOf(view)->PseudoMaximise();
    }
    ShowUncoveredPages();
}

void CMainFrame::RestoreAll()
{
    for (CCorvaneView* view : std::as_const(m_sites)) {
        FrameOf(view)->RestoreFromPseudoMaximise();
    }
    ShowUncoveredPages();
}

void CMainFrame::Cascade()
{
    // Frames are restored first so the area arranges them at their normal sizes.
    RestoreAll();
    m_pArea->cascadeSubWindows();
}

void CMainFrame::Tile(bool horizontal)
{
    RestoreAll();
    QList<CChildFrame*> frames;
    // Tiles in tab order, using only frames that are shown and not minimised.
    for (int i = 0; i < m_tabs.Count(); ++i) {
        CChildFrame* frame = FrameOf(m_tabs.ViewOfTab(i));
        if (frame && frame->IsShown() && !frame->isMinimized()) {
            frames.append(frame);
        }
    }
    const QList<QRect> rects =
        TileRects(m_pArea->viewport()->rect(), static_cast<int>(frames.size()), horizontal);
    // Any extra rectangles from TileRects are left unused.
    for (int i = 0; i < frames.size() && i < rects.size(); ++i) {
        frames.at(i)->setGeometry(rects.at(i));
    }
}
