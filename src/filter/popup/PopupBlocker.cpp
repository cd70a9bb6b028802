/*
 * Decides which new windows are popups, records and signals the ones it blocks, runs the frame's
 * timed checks, and carries out the popup commands. Page views call EvaluateNewWindow before a
 * window exists and PopupTestAtFirstNavigation once it navigates. A block stores the pair in
 * m_record, and NotifyBlocked restarts the blink counter that FlashPopupButton then steps. The
 * sound player, both clocks and the dialog runner are function members that the constructor fills
 * and the setters replace. Until SetFrame gives a frame, the frame-dependent duties and commands
 * do nothing, so InstallPopupBlocker calls it first.
 */
#include "filter/popup/PopupBlocker.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>

#include "app/HelpTopic.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "filter/FilterListDlg.h"
#include "filter/popup/PopupDialogs.h"
#include "filter/popup/PopupRules.h"
#include "frame/MainFrame.h"
#include "language/Translate.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "platform/Sound.h"
#include "view/CorvaneView.h"

namespace {

// True only for exactly 1. Every setting read through this is a 0/1 switch, and any other value
// counts as off.
bool SettingIs1(const char* name)
{
    return AppSettings().Int(QLatin1String(name)) == 1;
}

// One static timer starts on the first call, so that call returns about 0 and later calls count
// milliseconds from it. It is monotonic, unlike wall time.
qint64 MonotonicMs()
{
    static QElapsedTimer timer;
    if (!timer.isValid()) {
        timer.start();
    }
    return timer.elapsed();
}

// The page view that holds `widget`, if any.
CCorvaneView* ViewHolding(QWidget* widget)
{
    // Walks up from the widget through its parents, so focus on a child deep inside a page still
    // finds that page. A null widget (no focus) gives null at once.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* view = qobject_cast<CCorvaneView*>(w)) {
            return view;
        }
    }
    return nullptr;
}

}  // namespace

// Defaults: play the sound file, wall seconds since the epoch, the shared millisecond timer, and
// QDialog::exec.
CPopupBlocker::CPopupBlocker()
    : m_playSound(PlaySoundFile),
      m_wallSeconds([] { return QDateTime::currentSecsSinceEpoch(); }),
      m_tickMs(MonotonicMs),
      m_runDialog([](QDialog& dialog) { return dialog.exec(); })
{}

// --- Decisions ---------------------------------------------------------------------

bool CPopupBlocker::IsPopupWhiteListed(const QString& url)
{
    return m_lists.IsOnWhiteList(url);
}

bool CPopupBlocker::PopupTestAtFirstNavigation(const CCorvaneView& view, const QString& url,
                                               bool popupMark)
{
    // Gathers everything FirstNavigationMark weighs into one value. The two switches are read
    // afresh on each call, so toggling a setting applies to the very next navigation.
    CFirstNavigationInputs in;
    in.hasNewWindowManager = m_bHasNewWindowManager;
    in.popupMark = popupMark;
    in.openerWhiteListed = view.m_bOpenerWhiteListed;
    in.openedByNewWindow = view.m_bOpenedByNewWindow;
    in.openedByUser = view.m_bOpenedByUser;
    in.timedPopup = view.m_bTimedPopup;
    in.blocking = SettingIs1("AutoClosePopup");
    in.recogniseByLook = SettingIs1("RecPPLook");
    // Without a browser control, the three bar flags keep whatever values the struct starts with.
    if (const CBrowserControl* control = view.Control()) {
        in.menuBar = control->MenuBar();
        in.toolBar = control->ToolBar();
        in.addressBar = control->AddressBar();
    }
    in.urlBlackListed = m_lists.IsOnBlackList(url);
    // A view with no host counts as not visible.
    const bool visible = view.Host() && view.Host()->IsVisible(&view);
    return FirstNavigationMark(in, m_lists.IsOnWhiteList(url), visible);
}

ENewWindowDecision CPopupBlocker::EvaluateNewWindow(const CCorvaneView& opener,
                                                    const CNewWindowEvaluation& request)
{
    // The opener plays no part. Only the request's addresses and flags, the lists and the
    // AutoClosePopup switch decide.
    Q_UNUSED(opener);
    CNewWindowInputs inputs;
    inputs.url = request.url;
    inputs.openerUrl = request.openerUrl;
    inputs.flags = request.flags;
    const ENewWindowDecision decision =
        DecideNewWindow(m_lists, SettingIs1("AutoClosePopup"), inputs);
    // Only Block is recorded and signalled; every other decision passes through unchanged.
    if (decision == ENewWindowDecision::Block) {
        // A script dialog never appears: it is recorded as it was asked for.
        RecordBlockedPopup(request.url, request.name);
        NotifyBlocked(request.url);
    }
    return decision;
}

void CPopupBlocker::NotifyBlocked(const QString& url)
{
    // The address is not used. Every block beeps the same way, provided BeepPopup is on and a
    // player is set.
    Q_UNUSED(url);
    if (SettingIs1("BeepPopup") && m_playSound) {
        m_playSound(GetProgramFolder() + QLatin1String(kBeepPopupSound));
    }
    // Stamping the time and zeroing the counter restarts the blink. A second block during a blink
    // therefore starts the eight steps over.
    m_nBlockTime = m_tickMs();
    m_nBlinkCount = 0;
}

void CPopupBlocker::RecordBlockedPopup(const QString& url, const QString& title)
{
    m_record.Record(url, title);
}

// --- Timed duties ------------------------------------------------------------------

void CPopupBlocker::ProtectFocus()
{
    CMainFrame* frame = m_pFrame.data();
    // Nothing happens without a frame, or while PreventFocusSteal is off.
    if (!frame || !SettingIs1("PreventFocusSteal")) {
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    CCorvaneView* holder = ViewHolding(focus);
    CCorvaneView* active = frame->ActiveView();
    // Acts only when focus sits in a page other than the active one, in this frame's window, and
    // that page is still one of the frame's sites.
    if (!holder || !active || holder == active || holder->window() != frame ||
        !frame->Sites().contains(holder)) {
        return;
    }
    // A page in a background site took the keys: they go back to the page
    // the user is looking at.
    active->setFocus(Qt::OtherFocusReason);
}

void CPopupBlocker::SweepHiddenPopups()
{
    CMainFrame* frame = m_pFrame.data();
    if (!frame) {
        return;
    }
    // The time is read once, so every site in one sweep is aged against the same second.
    const qint64 now = m_wallSeconds();
    // The loop runs over a copy because CloseSiteCommand changes the frame's site list. The
    // contains test then skips any view an earlier close in this sweep removed.
    const QList<CCorvaneView*> sites = frame->Sites();
    for (CCorvaneView* view : sites) {
        // With kHiddenPopupSeconds at 5, a hidden popup made at second 100 is kept at 105 (age 5)
        // and closed at 106.
        if (!frame->Sites().contains(view) || !view->m_bPopup || frame->IsVisible(view) ||
            now - view->m_nCreatedAt <= kHiddenPopupSeconds) {
            continue;
        }
        // A popup that never went to a real page.
        RecordBlockedPopup(view->LocationURL(), frame->windowTitle());
        // The view is marked before CloseSiteCommand runs, so the flag is already set while the
        // site closes.
        view->m_bClosedAsPopup = true;
        frame->CloseSiteCommand(view);
        // Each popup closed here beeps and restarts the blink, the same as a block before the
        // window existed.
        NotifyBlocked(QString());
    }
}

void CPopupBlocker::FlashPopupButton()
{
    // At rest the counter equals kBlinkSteps, so calls do nothing until NotifyBlocked resets it to
    // 0.
    if (m_nBlinkCount >= kBlinkSteps) {
        return;
    }
    ++m_nBlinkCount;
    // Odd steps show the alternate image and even steps the normal one. Steps 1 to 8 go on, off,
    // ... off, so the button ends on its own image.
    ShowButtonImage(m_nBlinkCount % 2 == 1);
}

void CPopupBlocker::ShowButtonImage(bool alternate)
{
    // The flag is stored even without a frame, so ShowsAlternateImage still reports the current
    // step.
    m_bAlternateImage = alternate;
    CMainFrame* frame = m_pFrame.data();
    if (!frame) {
        return;
    }
    // The toolbar shows the image registered under the alternate command
    // while the button's action names it, else the action's own image.
    if (QAction* action = frame->Commands().Action(Cmd::ID_BLOCK_POPUPS)) {
        action->setProperty(kAlternateImageProperty,
                            alternate ? int(Cmd::ID_POPUP_BLOCKED_IMAGE) : 0);
    }
}

void CPopupBlocker::AddToWhiteList(const QString& url)
{
    m_lists.AddToWhiteList(url);
}

// --- Commands ----------------------------------------------------------------------

CCorvaneView* CPopupBlocker::OpenInNewSite(const QString& url)
{
    CMainFrame* frame = m_pFrame.data();
    if (!frame) {
        return nullptr;
    }
    // CreateNewSite can return null. Then nothing is navigated and null is returned.
    CCorvaneView* view = frame->CreateNewSite();
    if (view) {
        // The user asked for it: it is never taken for a popup.
        view->m_bOpenedByUser = true;
        view->NavigateView(url);
    }
    return view;
}

void CPopupBlocker::RestoreLastPopup()
{
    CWebSite site;
    // The newest pair leaves the record before it is opened, so each restore moves one step
    // further back.
    if (!m_record.TakeNewest(&site)) {
        CPrompter::Current().Message(QStringLiteral("No more blocked popup windows!"),
                                     PromptButtons::Ok, PromptIcon::Information);
        return;
    }
    OpenInNewSite(site.url);
    // A missing PromptAddPopup counts as 1, so the question is asked until the user ticks the
    // do-not-ask box.
    if (GetInt(QStringLiteral("PromptAddPopup"), 1) != 1) {
        return;
    }
    CPromptRequest request;
    request.text = QStringLiteral(
        "You've just recovered a popup suspect.\r\nDo you want to add it into white list?");
    request.buttons = PromptButtons::YesNo;
    request.icon = PromptIcon::Information;
    request.offerDoNotAsk = true;
    const CPromptAnswer answer = CPrompter::Current().Ask(request);
    // The do-not-ask choice is saved whichever button was pressed.
    if (answer.doNotAskAgain) {
        PutInt(QStringLiteral("PromptAddPopup"), 0);
    }
    if (answer.button == PromptResult::Yes) {
        m_lists.AddToWhiteList(site.url);
    }
}

void CPopupBlocker::FillBlockedPopupsMenu(QMenu& menu)
{
    // Clearing first stops items from an earlier showing from piling up.
    menu.clear();
    const QList<CWebSite>& pairs = m_record.Pairs();
    if (pairs.isEmpty()) {
        QAction* none = menu.addAction(Translate(QStringLiteral("No blocked popups found")));
        // The placeholder gets the first id too and is disabled, so it can open nothing.
        none->setData(int(Cmd::ID_FIRST_BLOCKED_POPUP));
        none->setEnabled(false);
        return;
    }
    // Ids run up from ID_FIRST_BLOCKED_POPUP in record order. With three pairs, the oldest gets
    // the first id and the newest gets the first id plus 2.
    int id = Cmd::ID_FIRST_BLOCKED_POPUP;
    for (const CWebSite& site : pairs) {
        QAction* item = menu.addAction(BlockedPopupMenuText(site.url));
        item->setData(id++);
        // The item carries its own pair: a sweep that drops the oldest pair
        // while the menu is open cannot shift it to another address.
        QObject::connect(item, &QAction::triggered, &menu,
                         [this, site] { OpenBlockedPopup(site); });
    }
}

void CPopupBlocker::OpenBlockedPopup(const CWebSite& site)
{
    // Removal by value takes out only the first equal pair. If the pair is already gone, the
    // address still opens.
    m_record.Remove(site);
    OpenInNewSite(site.url);
}

void CPopupBlocker::EditList(bool black)
{
    // The editor starts from the chosen list and is parented to the frame, or to nothing when no
    // frame is set.
    CFilterListDlg dialog(black ? QStringLiteral("Black List") : QStringLiteral("White List"),
                          black ? m_lists.BlackList() : m_lists.WhiteList(),
                          QStringLiteral("sitefilter.htm"), m_pFrame.data());
    // A cancelled editor leaves the list untouched. Only Accepted replaces it with the dialog's
    // entries.
    if (RunDialog(dialog) != QDialog::Accepted) {
        return;
    }
    if (black) {
        m_lists.SetBlackList(dialog.Entries());
    } else {
        m_lists.SetWhiteList(dialog.Entries());
    }
}

void CPopupBlocker::AddSiteToList(CCorvaneView* view, bool black)
{
    CMainFrame* frame = m_pFrame.data();
    if (!view || !frame) {
        return;
    }
    // The guarded pointer turns null if the view is destroyed while the modal dialog runs, so the
    // close below never reaches a deleted view.
    const QPointer<CCorvaneView> site(view);
    CAddSiteDlg dialog(black, view->LocationURL(), frame);
    if (RunDialog(dialog) != QDialog::Accepted) {
        return;
    }
    const QString entry = dialog.Entry();
    if (black) {
        m_lists.AddToBlackList(entry);
    } else {
        m_lists.AddToWhiteList(entry);
    }
    // The site closes only for the black list with the box ticked, and only if the view still
    // exists and is still one of this frame's sites.
    if (black && dialog.CloseSite() && site && frame->Sites().contains(site.data())) {
        frame->CloseSiteCommand(site);
    }
}

int CPopupBlocker::RunDialog(QDialog& dialog)
{
    // With no runner set, the dialog runs modally on its own.
    return m_runDialog ? m_runDialog(dialog) : dialog.exec();
}

// --- Installation ------------------------------------------------------------------

namespace {

QMenu* FindMenu(QMenuBar* bar, const QString& title)
{
    // The title must match exactly, ampersand included. The first match wins, and a bar without
    // one gives null.
    for (QAction* action : bar->actions()) {
        if (action->menu() && action->menu()->title() == title) {
            return action->menu();
        }
    }
    return nullptr;
}

bool IsPageAddress(const CCorvaneView* view)
{
    // A null view, or an address beginning "about:", is not a page, which disables both
    // add-to-list commands.
    return view && !view->LocationURL().startsWith(QLatin1String("about:"));
}

}  // namespace

void InstallPopupBlocker(CMainFrame& frame, const std::shared_ptr<CPopupBlocker>& blocker)
{
    // The frame comes first, so that the duties and commands have sites to act on.
    blocker->SetFrame(&frame);
    // The command lambdas below capture only the raw pointer b, while the frame's services hold
    // the shared reference to the blocker.
    frame.Services().popups = blocker;
    CCommandMap& c = frame.Commands();
    CPopupBlocker* b = blocker.get();
    // Makes a command that flips a 0/1 setting: 1 becomes 0, and any other value becomes 1.
    const auto toggle = [](const char* name) {
        return [name] {
            CSettings& settings = AppSettings();
            const QString key = QLatin1String(name);
            settings.SetInt(key, settings.Int(key) == 1 ? 0 : 1);
        };
    };
    // Makes a state updater that ticks the command while the setting is 1.
    const auto checkedWhile1 = [](const char* name) {
        return [name](CCommandState& state) { state.checked = SettingIs1(name); };
    };
    c.Register(Cmd::ID_BLOCK_POPUPS, Translate(QStringLiteral("&Block Popup Windows")),
               toggle("AutoClosePopup"), checkedWhile1("AutoClosePopup"));
    c.Register(Cmd::ID_SITE_FILTER, Translate(QStringLiteral("Use &Site Filter")),
               toggle("AutoCloseFilter"), checkedWhile1("AutoCloseFilter"));
    c.Register(Cmd::ID_RESTORE_LAST_POPUP, Translate(QStringLiteral("&Restore Last Popup Window")),
               [b] { b->RestoreLastPopup(); });
    c.Register(Cmd::ID_POPUP_BLACK_LIST, Translate(QStringLiteral("Popup Blac&k List...")),
               [b] { b->EditList(true); });
    c.Register(Cmd::ID_POPUP_WHITE_LIST, Translate(QStringLiteral("Popup &White List...")),
               [b] { b->EditList(false); });
    // The site commands act on the site a tab's menu was opened for, else
    // the active one; pages of the program itself are never listed.
    CMainFrame* f = &frame;
    const auto onPage = [f](CCommandState& state) {
        state.enabled = IsPageAddress(f->CommandView());
    };
    c.Register(
        Cmd::ID_ADD_TO_BLACK_LIST, Translate(QStringLiteral("Add To Blac&k List")),
        [b, f] { b->AddSiteToList(f->CommandView(), true); }, onPage);
    c.Register(
        Cmd::ID_ADD_TO_WHITE_LIST, Translate(QStringLiteral("Add To &White List")),
        [b, f] { b->AddSiteToList(f->CommandView(), false); }, onPage);

    if (QMenu* blocked = frame.BlockedPopupsMenu()) {
        // The menu is refilled each time it is about to show, so it matches the record at that
        // moment. The fill below gives it items before its first showing.
        QObject::connect(blocked, &QMenu::aboutToShow, blocked,
                         [b, blocked] { b->FillBlockedPopupsMenu(*blocked); });
        b->FillBlockedPopupsMenu(*blocked);
        // Restore Last Popup Window is placed just before the Blocked Popups submenu, in the menu
        // that holds it.
        if (auto* view = qobject_cast<QMenu*>(blocked->parent())) {
            view->insertAction(blocked->menuAction(), c.Action(Cmd::ID_RESTORE_LAST_POPUP));
        }
    }
    if (QMenu* options = FindMenu(frame.menuBar(), Translate(QStringLiteral("&Options")))) {
        // A separator sets the four blocker items apart in Options. If no Options menu is found,
        // they are not added there.
        options->addSeparator();
        for (int id : {Cmd::ID_BLOCK_POPUPS, Cmd::ID_SITE_FILTER, Cmd::ID_POPUP_BLACK_LIST,
                       Cmd::ID_POPUP_WHITE_LIST}) {
            options->addAction(c.Action(id));
        }
    }
    // Refreshes the checked and enabled states so the new items show the current settings at once.
    c.UpdateCommands();
}
