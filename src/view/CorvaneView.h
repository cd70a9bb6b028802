#pragma once

// CCorvaneView: the view of one site. It owns the site's browser control,
// which fills it, and turns the control's events into the browser's
// behaviour: which navigations go ahead, when a site a page opened is shown
// or closed as a popup, and what the frame shows of title, status, progress
// and back/forward state. The frame side is CViewHost; the features it hands
// work to are CViewServices.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "view/BrowserControl.h"
#include "view/ViewInputFilter.h"
#include "view/ViewServices.h"

class CViewHost;

// Download-control flags the view answers for the control's ambient property.
namespace DownloadControl {
constexpr int Images = 0x10;
constexpr int Videos = 0x20;
constexpr int BackgroundSounds = 0x40;
constexpr int NoScripts = 0x80;
constexpr int NoJava = 0x100;
constexpr int NoActiveX = 0x200;
}  // namespace DownloadControl

// The back and forward commands.
constexpr int kCmdGoBack = 32787;
constexpr int kCmdGoForward = 32788;

class CCorvaneView : public QWidget, public IBrowserEvents, public IViewInputActions
{
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;
    using ControlFactory = std::function<CBrowserControl*(QWidget* parent)>;

    // `control` fills the view; the view takes it over when it has no parent.
    CCorvaneView(CViewHost* host, CViewServices services, CBrowserControl* control,
                 QWidget* parent = nullptr);
    ~CCorvaneView() override;

    // A view with the engine's control; null when the control could not be
    // made (the site does not open).
    static CCorvaneView* Create(CViewHost* host, const CViewServices& services,
                                QWidget* parent = nullptr);

    CBrowserControl* Control() const { return m_pControl; }
    CViewHost* Host() const { return m_pHost; }
    const CViewServices& Services() const { return m_services; }

    // The monotonic millisecond clock of click times (tests replace it).
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    qint64 Now() const;
    // Makes the controls of RecreateBrowserControl (tests replace it).
    void SetControlFactory(ControlFactory factory) { m_controlFactory = std::move(factory); }

    // --- Operations --------------------------------------------------------------
    void NavigateView(const QString& url, const QString& targetFrame = {},
                      const QString& headers = {}, const QByteArray& postData = {});
    void GoBackSteps(int steps) override;
    void GoForwardSteps(int steps) override;
    bool IsCommandEnabled(int command) const;
    bool IsBlankSite() const;
    bool IsFailedPage() const;
    void SetSiteVisible(bool visible);
    // Shows or hides the page inside the view; the site's frame keeps its
    // own state. A page nobody can see (a site behind a pseudo-maximised one)
    // is hidden, so that the engine stops painting it, gives back its drawing
    // memory and tells the page it is hidden.
    void ShowPage(bool shown);
    bool IsPageShown() const { return m_bPageShown; }
    // Sets the zoom level and zooms the page: 100 % at level 0, else
    // 1.1^level.
    void ApplyZoom(int level) override;
    // A click in the page on an element with tag `tag` (lower case), or
    // "input:submit" for Enter in a form.
    void NoteClick(const QString& tag, bool leftButton);
    // Puts a new control in place of the current one; false (and the reason
    // logged) when none could be made.
    bool RecreateBrowserControl();
    // The page's selected text, by way of the clipboard; empty when nothing
    // is selected.
    QString GetSelectedText();
    // The download manager handed `url` back: the view navigates there and
    // lets the control download it itself.
    void DownloadHandedBack(const QString& url);

    // Looks the site's assigned name up again (after the names changed) and
    // labels its tab with it, or with the title when it has none.
    void RefreshSiteName();

    QString Title() const { return m_strTitle; }
    QString LocationURL() const;
    // The address a saved session keeps for the site: the page shown, or,
    // while the site's first page is still on its way, the address it loads,
    // so a snapshot taken then does not drop the site.
    QString SessionAddress() const;
    QString LocationName() const;
    int DownloadControlFlags() const { return m_dwDownloadControl; }
    // Stores new download-control flags, hands them to the control and
    // reloads the page with them.
    void SetDownloadControlFlags(int flags);

    // --- IBrowserEvents ------------------------------------------------------------
    void BeforeNavigate2(const QString& url, int flags, const QString& targetFrame,
                         const QByteArray& postData, const QString& headers, bool isTopFrame,
                         bool& cancel) override;
    void NewWindow2(CBrowserControl*& newControl, bool& cancel,
                    const CNewWindowRequest& request) override;
    void NavigateComplete2(const QString& url, bool isTopFrame) override;
    void DocumentComplete(const QString& url, bool isTopFrame) override;
    void TitleChange(const QString& title) override;
    void StatusTextChange(const QString& text) override;
    void ProgressChange(int progress, int max) override;
    void CommandStateChange(int command, bool enabled) override;
    void DownloadBegin() override;
    void DownloadComplete() override;
    void FileDownload(const QString& url, bool& cancel) override;
    void WindowClosing(bool isChildWindow, bool& cancel) override;
    void WindowSetLeft(int left) override;
    void WindowSetTop(int top) override;
    void WindowSetWidth(int width) override;
    void WindowSetHeight(int height) override;
    bool DeferContextMenu(std::function<void()> show) override;
    void ElementClicked(const QString& tag, bool leftButton) override;

    // --- Page state (other features read and set these) ---------------------------
    QString m_strNavUrl;
    QString m_strRequestedUrl;
    bool m_bProgramNav = false;
    int m_nPendingNav = 0;
    int m_nProgress = -1;
    QString m_strStatus;
    QString m_strRawTitle;
    QString m_strTitle;
    // The label the site's tab shows (shortened title or site name).
    QString m_strTabLabel;
    QString m_strHistUrl;
    bool m_bBackEnabled = false;
    bool m_bForwardEnabled = false;
    QStringList m_aHistUrls;
    QStringList m_aHistTitles;
    int m_nHistLen = 0;
    int m_nHistPos = -1;
    int m_nHistStep = 0;
    int m_nZoom = 0;
    int m_nTextSize = 2;
    int m_dwDownloadControl = 0;
    bool m_bAutoRefresh = false;
    int m_nRefreshPeriod = 0;
    int m_nRefreshElapsed = 0;
    QString m_strScriptOnComplete;
    QString m_strScriptDelayed;
    QString m_strAutoLoginPath;
    QString m_strSiteName;
    QString m_strIconHost;
    bool m_bClosing = false;
    bool m_bHidden = false;
    // The tab is locked: Close All passes the site by.
    bool m_bLocked = false;
    // The site has been shown and given its tab once.
    bool m_bFirstShown = false;
    bool m_bCaptureSearchForm = false;
    // The keywords highlighted in the page (the quick-search bar's record);
    // a new page starts without.
    QString m_strHighlighted;
    int m_nDownloadHandOff = 0;
    bool m_bInPageFilterDone = true;
    bool m_bScriptSized = false;
    QString m_strLastScriptError;
    QString m_strOpenUrl;

    // --- Popup bookkeeping ---------------------------------------------------------
    bool m_bPopup = false;
    bool m_bNextWindowIsPopup = false;
    bool m_bOpenedByNewWindow = false;
    bool m_bOpenedFromPage = false;
    bool m_bOpenedByUser = false;
    bool m_bOpenerWhiteListed = false;
    bool m_bTimedPopup = false;
    QString m_strLastClickTag;
    qint64 m_nLastLeftClick = -10000;
    qint64 m_nLastRightClick = -10000;
    // When the view was made, in wall-clock seconds: a popup still hidden
    // some seconds later is closed.
    qint64 m_nCreatedAt = 0;
    // The popup blocker closes this site: it goes to the blocked-popup
    // record, not to the recently closed sites.
    bool m_bClosedAsPopup = false;

    // --- IViewInputActions (mouse and keys in the page) -----------------------------
    int ZoomLevel() const override { return m_nZoom; }
    // The link under the pointer, as the control last reported it.
    QString HoveredLink() const override { return m_strStatus; }
    void OpenLinkInNewSite(const QString& url) override;
    void ShowElementMenu(const QPoint& globalPos) override;
    void NoteEnterPressed() override;
    // The page's mouse and keys go through this filter, on the widget that
    // receives them (the engine replaces it at times; see FollowInputWidget).
    CViewInputFilter* InputFilter() const { return m_pInput; }

private:
    void FollowInputWidget();
    // The before-navigation steps; true when the navigation is cancelled.
    bool RunNavigationSteps(const QString& url, const QString& targetFrame,
                            const QByteArray& postData, bool isTopFrame);
    bool IsAboutUrlAllowed(const QString& url) const;
    void RunInternalCommand(const QString& url);
    bool HandOffDownload();
    bool IsDownloadManagerInstalled() const;
    void ClosePopup(const QString& url);
    void PostCloseSite();
    void ShowProgress();
    void ShowPageAddress(const QString& url);
    void RefreshSiteName(const QString& url);
    void RunPageScript(const QString& code);
    void RunTopFrameCompletion();
    bool IsFeedbackPage(const QString& url) const;
    void AttachControl(CBrowserControl* control);
    void ReadHistory();
    void MoveRestoredRect(const std::function<void(QRect&)>& change);

    CViewHost* m_pHost = nullptr;
    CViewServices m_services;
    CViewInputFilter* m_pInput = nullptr;
    CBrowserControl* m_pControl = nullptr;
    Clock m_clock;
    ControlFactory m_controlFactory = CreateBrowserControl;
    bool m_bPageShown = true;
};

// Dotted version texts compared part by part as numbers ("108.0" > "5.5");
// negative, zero or positive.
int CompareVersions(const QString& a, const QString& b);
// The scheme of `url` in lower case: the text before its first ':' when that
// colon stands at index 2 or later (so "c:rss" has none); empty otherwise.
QString UrlScheme(const QString& url);

// The single-sign-on login service whose pages keep a pending AutoLogin: its
// login runs over several pages, and the entry is filled on the last one.
inline constexpr char kSingleSignOnHost[] = "login.signon.example";
