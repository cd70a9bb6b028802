#pragma once

// CPopupBlocker: the one popup blocker of the program. It answers the page
// views (IPopupRules: the decision before a new window, the test at its
// first navigation, the record of blocked popups and the notification) and
// runs the frame's timed duties (IPopupDuties: closing popups that stay
// hidden, blinking the Block Popup button, keeping the focus on the active
// site). It owns the two user lists and the record, and carries out the
// commands that restore blocked popups and edit the lists.

#include <QPointer>
#include <QString>

#include <functional>

#include "filter/popup/BlockedPopups.h"
#include "filter/popup/PopupLists.h"
#include "frame/FrameServices.h"
#include "view/ViewServices.h"

class CMainFrame;
class QDialog;
class QMenu;

inline constexpr char kBeepPopupSound[] = "beep_popup.wav";
// The Block Popup action's property that names the image its toolbar button
// shows instead of its own: the alternate command while blinking, else 0.
inline constexpr char kAlternateImageProperty[] = "alternateImage";

class CPopupBlocker : public IPopupRules, public IPopupDuties
{
public:
    // Blinks of the Block Popup button after a block: the counter runs from
    // 0 to this, one step a second, and rests here.
    static constexpr int kBlinkSteps = 8;
    // A popup still hidden this many whole seconds after its site was made
    // is closed by the next sweep when older.
    static constexpr qint64 kHiddenPopupSeconds = 5;

    CPopupBlocker();

    CPopupLists& Lists() { return m_lists; }
    CBlockedPopupRecord& Record() { return m_record; }
    // Privacy cleaning forgets the blocked popups.
    void ClearBlockedPopups() { m_record.Clear(); }

    // The frame whose sites the duties and commands act on.
    void SetFrame(CMainFrame* frame) { m_pFrame = frame; }
    CMainFrame* Frame() const { return m_pFrame.data(); }

    // --- What tests replace ---------------------------------------------------------
    void SetSoundPlayer(std::function<void(const QString& path)> play)
    {
        m_playSound = std::move(play);
    }
    // Wall-clock seconds (site ages) and a millisecond clock (block time).
    void SetWallClock(std::function<qint64()> seconds) { m_wallSeconds = std::move(seconds); }
    void SetTickClock(std::function<qint64()> ms) { m_tickMs = std::move(ms); }
    // Whether the control decides before a new window exists. Always so with
    // this engine; the view's own guess serves controls without it.
    void SetHasNewWindowManager(bool has) { m_bHasNewWindowManager = has; }
    // Runs a modal dialog; returns its result (QDialog::exec by default).
    void SetDialogRunner(std::function<int(QDialog&)> run) { m_runDialog = std::move(run); }

    // --- IPopupRules ---------------------------------------------------------------
    bool IsPopupWhiteListed(const QString& url) override;
    bool PopupTestAtFirstNavigation(const CCorvaneView& view, const QString& url,
                                    bool popupMark) override;
    ENewWindowDecision EvaluateNewWindow(const CCorvaneView& opener,
                                         const CNewWindowEvaluation& request) override;
    void NotifyBlocked(const QString& url) override;
    void RecordBlockedPopup(const QString& url, const QString& title) override;

    // --- IPopupDuties --------------------------------------------------------------
    void ProtectFocus() override;
    void SweepHiddenPopups() override;
    void FlashPopupButton() override;
    bool CanWhiteList() const override { return true; }
    void AddToWhiteList(const QString& url) override;

    // The blink counter (kBlinkSteps when at rest) and the image the Block
    // Popup button shows: true for the alternate image.
    int BlinkCount() const { return m_nBlinkCount; }
    bool ShowsAlternateImage() const { return m_bAlternateImage; }
    // The millisecond time of the last block; -1 before any.
    qint64 LastBlockTime() const { return m_nBlockTime; }

    // --- Commands ------------------------------------------------------------------
    // Restore Last Popup Window.
    void RestoreLastPopup();
    // Refills the Blocked Popups menu: one item per pair, oldest first.
    void FillBlockedPopupsMenu(QMenu& menu);
    // Opens a recorded pair in a new site the user asked for; the pair
    // leaves the record when it is still there.
    void OpenBlockedPopup(const CWebSite& site);
    // The list editors.
    void EditList(bool black);
    // Adds the site of `view` to the black or white list (dialogs 180, 199).
    void AddSiteToList(CCorvaneView* view, bool black);

private:
    CCorvaneView* OpenInNewSite(const QString& url);
    void ShowButtonImage(bool alternate);
    int RunDialog(QDialog& dialog);

    CPopupLists m_lists;
    CBlockedPopupRecord m_record;
    QPointer<CMainFrame> m_pFrame;
    std::function<void(const QString&)> m_playSound;
    std::function<qint64()> m_wallSeconds;
    std::function<qint64()> m_tickMs;
    std::function<int(QDialog&)> m_runDialog;
    bool m_bHasNewWindowManager = true;
    int m_nBlinkCount = kBlinkSteps;
    bool m_bAlternateImage = false;
    qint64 m_nBlockTime = -1;
};

// Registers the popup blocker's commands on `frame`, puts them in its menus
// and hands the blocker to the frame's duties. The views get it through the
// view services the program fills.
void InstallPopupBlocker(CMainFrame& frame, const std::shared_ptr<CPopupBlocker>& blocker);
