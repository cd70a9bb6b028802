#include "view/CorvaneView.h"

#include <QClipboard>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

#include "app/ErrorLog.h"
#include "app/ServiceHosts.h"
#include "app/Settings.h"
#include "platform/Registry.h"
#include "platform/SafeFileName.h"
#include "view/SiteIcon.h"
#include "view/UrlHistory.h"
#include "view/ViewHost.h"
#include "view/ViewRegistrySeeds.h"

namespace {

// The optical zoom of a zoom level, in percent.
int ZoomPercent(int level)
{
    return level == 0 ? 100 : int(std::pow(1.1, level) * 100);
}

const QString kAboutBlank = QStringLiteral("about:blank");

// Sidebar advertisements that free web hosts put around their members' pages.
const char* const kSidebarAdPrefixes[] = {
    "http://ads.freewebhosting.example/sidebar/",
    "http://banner.homepagehost.example/side/",
};

// The program's own pages on the maker's site whose forms it fills.
const char* const kFeedbackPagePaths[] = {
    "/corvx/onlinefb.htm",
    "/onlinefb.htm",
    "/corvx/crashreport.htm",
};

const char kFetchwellSettingsKey[] = "Software\\Fetchwell\\Fetchwell\\Settings";
const char kFetchwellConfigKey[] = "Software\\Fetchwell\\Fetchwell\\Config";
const char kDefaultMonitorExtensions[] =
    ".exe .zip .arj .rar .lzh .z .gz .gzip .tar .bin .mp3 .mp2 .mpg .mpeg";

// Milliseconds since the program started, never going back.
qint64 MonotonicNow()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer.elapsed();
}

// Runs an event handler; a failure is logged and ends the handler there.
template <typename Handler>
void Guarded(const char* name, Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        ReportError(QStringLiteral("%1: %2").arg(QLatin1String(name),
                                                 QString::fromLocal8Bit(error.what())));
    } catch (...) {
        ReportError(QStringLiteral("%1 failed").arg(QLatin1String(name)));
    }
}

QString PercentDecode(const QString& text)
{
    // Only %XX sequences; "+" stays "+".
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
}

bool IsBlankOrEmpty(const QString& url)
{
    return url.isEmpty() || url == kAboutBlank;
}

}  // namespace

int CompareVersions(const QString& a, const QString& b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    const qsizetype count = qMax(left.size(), right.size());
    for (qsizetype i = 0; i < count; ++i) {
        const qlonglong x = i < left.size() ? left[i].trimmed().toLongLong() : 0;
        const qlonglong y = i < right.size() ? right[i].trimmed().toLongLong() : 0;
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return 0;
}

QString UrlScheme(const QString& url)
{
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    return colon >= 2 ? url.left(colon).toLower() : QString();
}

CCorvaneView::CCorvaneView(CViewHost* host, CViewServices services, CBrowserControl* control,
                           QWidget* parent)
    : QWidget(parent), m_pHost(host), m_services(std::move(services)), m_pControl(control)
{
    m_nCreatedAt = QDateTime::currentSecsSinceEpoch();
    const CSettings& settings = AppSettings();
    m_nZoom = settings.Int(QStringLiteral("DefaultZoomLevel"));
    m_nTextSize = settings.Int(QStringLiteral("IEFontSize"));

    const CRegistry& registry = CRegistry::Instance();
    const QString mainKey = QLatin1String(kInternetExplorerMainKey);
    const auto yes = [&](const char* name) {
        return registry.GetString(RegHive::CurrentUser, mainKey, QLatin1String(name))
                   .compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
    };
    if (yes("Display Inline Images")) {
        m_dwDownloadControl |= DownloadControl::Images;
    }
    if (yes("Display Inline Videos")) {
        m_dwDownloadControl |= DownloadControl::Videos;
    }
    if (yes("Play_Background_Sounds")) {
        m_dwDownloadControl |= DownloadControl::BackgroundSounds;
    }
    if (settings.Int(QStringLiteral("DCNoScript")) != 0) {
        m_dwDownloadControl |= DownloadControl::NoScripts;
    }
    if (settings.Int(QStringLiteral("DCNoJava")) != 0) {
        m_dwDownloadControl |= DownloadControl::NoJava;
    }
    if (settings.Int(QStringLiteral("DCNoActiveX")) != 0) {
        m_dwDownloadControl |= DownloadControl::NoActiveX;
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (control) {
        AttachControl(control);
    }

    m_pInput = new CViewInputFilter(this, this);
    CViewInputSettings input;
    input.wheelZoom = settings.Int(QStringLiteral("WheelZoom")) != 0;
    input.mouseBackForward = settings.Int(QStringLiteral("MouseBackForward")) != 0;
    input.sideButtons = settings.Int(QStringLiteral("SideBtnSupport")) != 0;
    input.middleClickNewSite = settings.Int(QStringLiteral("MiddleClickNewSite")) != 0;
    input.elementMenu = m_services.elementMenu && m_services.elementMenu->HasMenu();
    m_pInput->SetSettings(input);
    FollowInputWidget();
}

void CCorvaneView::FollowInputWidget()
{
    QWidget* page = m_pControl ? m_pControl->Widget() : nullptr;
    if (!page) {
        return;
    }
    // The engine's view hands its input to a child that it makes and remakes.
    QWidget* target = page->focusProxy() ? page->focusProxy() : page;
    if (m_pInput->AttachedWidget() != target) {
        m_pInput->Attach(target);
    }
}

void CCorvaneView::OpenLinkInNewSite(const QString& url)
{
    CCorvaneView* site = m_pHost ? m_pHost->CreateSite() : nullptr;
    if (site) {
        site->m_bOpenedFromPage = true;
        site->NavigateView(url);
    }
}

void CCorvaneView::ShowElementMenu(const QPoint& globalPos)
{
    QWidget* page = m_pControl ? m_pControl->Widget() : nullptr;
    if (!page || !m_services.elementMenu) {
        return;
    }
    // The page's own coordinates are CSS pixels: the widget's, divided by the
    // zoom factor.
    const QPointF pagePos =
        QPointF(page->mapFromGlobal(globalPos)) / (ZoomPercent(m_nZoom) / 100.0);
    m_services.elementMenu->ShowElementMenu(*this, globalPos, pagePos);
}

void CCorvaneView::ElementClicked(const QString& tag, bool leftButton)
{
    NoteClick(tag, leftButton);
}

bool CCorvaneView::DeferContextMenu(std::function<void()> show)
{
    return m_pInput->DeferContextMenu(std::move(show));
}

void CCorvaneView::NoteEnterPressed()
{
    NoteClick(QStringLiteral("input:submit"), true);
}

CCorvaneView::~CCorvaneView()
{
    if (m_pControl && m_pControl->EventListener() == this) {
        m_pControl->SetEventListener(nullptr);
    }
}

CCorvaneView* CCorvaneView::Create(CViewHost* host, const CViewServices& services, QWidget* parent)
{
    auto* view = new CCorvaneView(host, services, nullptr, parent);
    CBrowserControl* control = CreateBrowserControl(view);
    if (!control) {
        delete view;
        return nullptr;
    }
    view->AttachControl(control);
    view->FollowInputWidget();
    return view;
}

void CCorvaneView::SetDownloadControlFlags(int flags)
{
    m_dwDownloadControl = flags;
    if (m_pControl) {
        m_pControl->SetDownloadControl(flags);
        m_pControl->OnAmbientPropertyChange(kDispidAmbientDlControl);
        m_pControl->Refresh();
    }
}

void CCorvaneView::AttachControl(CBrowserControl* control)
{
    m_pControl = control;
    if (!control->parent()) {
        control->setParent(this);
    }
    control->SetEventListener(this);
    control->SetDownloadControl(m_dwDownloadControl);
    control->OnAmbientPropertyChange(kDispidAmbientDlControl);
    if (QWidget* page = control->Widget()) {
        layout()->addWidget(page);
        // Focus given to the view goes on to the page (the engine passes it
        // to the widget that takes its keys), so keys act on the page at once.
        setFocusProxy(page);
        // A hidden page keeps the view's size, so that a page loaded behind
        // others is laid out as it will be seen.
        QSizePolicy policy = page->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        page->setSizePolicy(policy);
        page->setVisible(m_bPageShown);
    }
}

bool CCorvaneView::RecreateBrowserControl()
{
    CBrowserControl* control = m_controlFactory ? m_controlFactory(this) : nullptr;
    if (!control) {
        ReportError(QStringLiteral("Can't recreate browser ctrl!"));
        return false;
    }
    if (!control->Widget()) {
        ReportError(QStringLiteral("Can't acquire browser pointer!"));
        delete control;
        return false;
    }
    if (CBrowserControl* old = m_pControl) {
        // The old control may be inside one of its own events: it goes
        // silent now and is deleted from the event loop.
        old->SetEventListener(nullptr);
        if (QWidget* page = old->Widget()) {
            layout()->removeWidget(page);
            page->hide();
        }
        old->deleteLater();
    }
    AttachControl(control);
    FollowInputWidget();
    m_services.toolbars->ControlRecreated(*this);
    return true;
}

QString CCorvaneView::GetSelectedText()
{
    if (!m_pControl) {
        return QString();
    }
    // The selection also goes to the clipboard, as the copy command puts it
    // there; the text itself is read from the page, because the engine's copy
    // reaches the clipboard only later.
    m_pControl->ExecWB(WebCmd::Copy, WebCmd::OptionDoNotPrompt);
    return m_pControl->SelectedText();
}

qint64 CCorvaneView::Now() const
{
    return m_clock ? m_clock() : MonotonicNow();
}

QString CCorvaneView::LocationURL() const
{
    return m_pControl ? m_pControl->LocationURL() : QString();
}

QString CCorvaneView::SessionAddress() const
{
    const QString location = LocationURL();
    if (IsBlankOrEmpty(location) && m_bProgramNav && !m_strRequestedUrl.isEmpty()) {
        return m_strRequestedUrl;
    }
    return location;
}

QString CCorvaneView::LocationName() const
{
    return m_pControl ? m_pControl->LocationName() : QString();
}

// --- Operations -------------------------------------------------------------------

void CCorvaneView::NavigateView(const QString& url, const QString& targetFrame,
                                const QString& headers, const QByteArray& postData)
{
    if (m_pHost) {
        m_pHost->SetEditingAddress(false);
    }
    m_bProgramNav = true;
    m_strRequestedUrl = url;
    const bool local = url.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ||
                       url.startsWith(QLatin1Char('/'));
    const bool ftp = url.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive);
    if (m_nProgress == -1 && !local && !ftp) {
        m_nProgress = 0;
        ShowProgress();
    }
    if (m_pControl) {
        m_pControl->Navigate2(url, 0, targetFrame, postData, headers);
    }
}

void CCorvaneView::GoBackSteps(int steps)
{
    if (m_pControl && steps > 0 && m_pControl->GoBack(steps)) {
        m_nHistStep = steps;
    }
}

void CCorvaneView::GoForwardSteps(int steps)
{
    if (m_pControl && steps > 0 && m_pControl->GoForward(steps)) {
        m_nHistStep = -steps;
    }
}

bool CCorvaneView::IsCommandEnabled(int command) const
{
    if (command == kCmdGoBack) {
        return m_bBackEnabled;
    }
    if (command == kCmdGoForward) {
        return m_bForwardEnabled;
    }
    return false;
}

bool CCorvaneView::IsBlankSite() const
{
    if (!m_pControl || m_pControl->Busy()) {
        return false;
    }
    if (m_bProgramNav && m_strRequestedUrl != kAboutBlank) {
        return false;
    }
    return IsBlankOrEmpty(m_pControl->LocationURL());
}

bool CCorvaneView::IsFailedPage() const
{
    if (!m_pControl || m_pControl->Busy() || m_bProgramNav) {
        return false;
    }
    const QString title = m_pControl->DocumentTitle().toLower();
    return title == QLatin1String("cannot find server") ||
           title == QLatin1String("no page to display") ||
           title == QLatin1String("http 404 not found");
}

void CCorvaneView::SetSiteVisible(bool visible)
{
    if (!m_pHost) {
        m_bHidden = !visible;
        return;
    }
    if (!visible) {
        m_bHidden = true;
        if (m_pHost->IsVisible(this) && m_pHost->IsOnlyVisibleSite(this)) {
            m_pHost->LastVisibleSiteHidden(this);
        } else if (m_pHost->IsActiveSite(this)) {
            m_pHost->ActivateNextSite(this);
        }
        m_pHost->RemoveTab(this);
        m_pHost->HideFrame(this);
    } else {
        m_bHidden = false;
        m_pHost->ShowNewSite(this);
        m_pHost->ActivateSite(this);
    }
}

void CCorvaneView::ShowPage(bool shown)
{
    m_bPageShown = shown;
    QWidget* page = m_pControl ? m_pControl->Widget() : nullptr;
    if (page && page->isHidden() == shown) {
        page->setVisible(shown);
    }
}

void CCorvaneView::NoteClick(const QString& tag, bool leftButton)
{
    m_strLastClickTag = tag;
    // Clicks on the page body, a paragraph or a text field open nothing.
    if (tag == QLatin1String("body") || tag == QLatin1String("p") ||
        tag == QLatin1String("input:text")) {
        return;
    }
    (leftButton ? m_nLastLeftClick : m_nLastRightClick) = Now();
}

// --- Before a navigation -------------------------------------------------------------

void CCorvaneView::BeforeNavigate2(const QString& url, int flags, const QString& targetFrame,
                                   const QByteArray& postData, const QString& headers,
                                   bool isTopFrame, bool& cancel)
{
    Q_UNUSED(flags);
    Q_UNUSED(headers);
    Guarded("BeforeNavigate2", [&] {
        if (RunNavigationSteps(url, targetFrame, postData, isTopFrame)) {
            cancel = true;
        }
    });
    if (!cancel) {
        ++m_nPendingNav;
    }
}

bool CCorvaneView::IsAboutUrlAllowed(const QString& url) const
{
    const QString name = url.mid(6);
    if (name.isEmpty()) {
        return false;
    }
    return !CRegistry::Instance()
                .GetString(RegHive::LocalMachine, QLatin1String(kAboutUrlsKey), name)
                .isEmpty();
}

bool CCorvaneView::RunNavigationSteps(const QString& url, const QString& targetFrame,
                                      const QByteArray& postData, bool isTopFrame)
{
    // 1. Every frame's latest address.
    m_strNavUrl = url;

    // 2. Only the about: pages the control lists may be shown.
    if (url.left(6).compare(QLatin1String("about:"), Qt::CaseInsensitive) == 0 &&
        !IsAboutUrlAllowed(url)) {
        return true;
    }

    // 3. Sidebar advertisements.
    for (const char* prefix : kSidebarAdPrefixes) {
        if (url.contains(QLatin1String(prefix))) {
            return true;
        }
    }

    // 4. A new top-level page gets the in-page filter again.
    const bool top = isTopFrame;
    if (top) {
        m_bInPageFilterDone = false;
    }

    // 5. Feeds go to the feed view.
    if (UrlScheme(url) == QLatin1String("rss")) {
        m_services.feeds->OpenFeed(url);
        return true;
    }

    // 6. The program's own commands in page links.
    if (url.startsWith(QLatin1String("cvcmd://"))) {
        RunInternalCommand(url);
        return true;
    }

    // 7. Downloads to the external download manager, on old controls only.
    if (m_pControl && CompareVersions(m_pControl->Version(), QStringLiteral("5.5")) < 0 &&
        HandOffDownload()) {
        return true;
    }

    // 8. The search form the user asked to turn into a search engine.
    if (m_bCaptureSearchForm) {
        m_bCaptureSearchForm = false;
        m_services.engines->CaptureSearchForm(postData, url);
        return true;
    }

    // 9. The page asked to close its window.
    if (m_bClosing) {
        return true;
    }

    // 10. All sites are closing.
    if (m_pHost && m_pHost->IsClosingAll() && url != kAboutBlank) {
        return true;
    }

    // 11. A page that navigated normally has used up the user's click.
    if (top && url.startsWith(QLatin1String("http://")) && targetFrame != QLatin1String("_blank")) {
        m_nLastLeftClick = -10000;
        m_nLastRightClick = -10000;
        m_strLastClickTag.clear();
    }

    // 12. Downloadable search engines.
    if (top) {
        if (!m_strLastScriptError.isEmpty() && m_pHost) {
            m_pHost->SetScriptErrorIndicator(this, false);
        }
        m_strLastScriptError.clear();
        if (url.startsWith(EngineDownloadLocation()) && url.right(5) == QLatin1String(".qseg")) {
            m_services.engines->InstallEngine(url);
            return true;
        }
    }

    if (top) {
        // 13. Popups are recognised at their first navigation.
        m_bPopup = m_services.popups->PopupTestAtFirstNavigation(*this, url, m_bPopup);
        if (m_bPopup) {
            // A popup's blank first page stays hidden until it goes somewhere.
            if (!IsBlankOrEmpty(url)) {
                ClosePopup(url);
            }
            return false;
        }
        // The URL filter's answers to blocked pages are no place to return to.
        if (UrlScheme(url) != QLatin1String("cvblocked")) {
            CUrlHistory::Instance().AddUrl(url);
        }
    } else if (m_bPopup && !IsBlankOrEmpty(url)) {
        // 14. A popup's frame navigated somewhere.
        ClosePopup(url);
        return false;
    }

    // 15. A site a page opened is shown at its first navigation.
    if (!m_bHidden && !m_bPopup && m_pHost && !m_pHost->IsVisible(this)) {
        m_strOpenUrl = url;
        m_pHost->ShowNewSite(this);
    }
    return false;
}

void CCorvaneView::RunInternalCommand(const QString& url)
{
    // The address arrives in its encoded form, so an argument's own escapes
    // survive to the second decoding.
    const QString command = PercentDecode(url.mid(8));
    const qsizetype slash = command.indexOf(QLatin1Char('/'));
    const QString word = (slash < 0 ? command : command.left(slash)).toLower();
    QString argument = slash < 0 ? QString() : command.mid(slash + 1);
    if (argument.endsWith(QLatin1Char('/'))) {
        argument.chop(1);
    }
    argument = PercentDecode(argument);

    // Arguments come from pages: only plain file names are taken.
    const bool plainName = !argument.isEmpty() && SafeFileName(argument) == argument &&
                           IsSinglePathComponent(argument) &&
                           !argument.contains(QLatin1String("..")) &&
                           !argument.contains(QLatin1Char('\\'));
    if (word == QLatin1String("viewhelp")) {
        if (plainName && argument.toLower().endsWith(QLatin1String(".htm")) &&
            m_services.openHelpTopic) {
            m_services.openHelpTopic(argument);
        }
    } else if (word == QLatin1String("installskin")) {
        if (plainName) {
            m_services.skins->InstallSkin(argument);
        }
    }
}

bool CCorvaneView::HandOffDownload()
{
    if (AppSettings().Int(QStringLiteral("UseFetchwell")) != 1 || !IsDownloadManagerInstalled()) {
        return false;
    }
    const CRegistry& registry = CRegistry::Instance();
    if (m_nDownloadHandOff == 2) {
        // The manager handed this address back: the control downloads it.
        m_nDownloadHandOff = 1;
        return false;
    }
    m_nDownloadHandOff = 0;
    if (!m_strNavUrl.startsWith(QLatin1String("http:")) &&
        !m_strNavUrl.startsWith(QLatin1String("ftp:"))) {
        return false;
    }
    const qsizetype dot = m_strNavUrl.lastIndexOf(QLatin1Char('.'));
    QString extension;
    if (dot >= 0) {
        extension = m_strNavUrl.mid(dot + 1);
        if (extension.contains(QLatin1Char('/')) || extension.contains(QLatin1Char('\\'))) {
            extension.clear();
        }
    }
    const QString list =
        QLatin1Char(' ') +
        registry.GetString(RegHive::CurrentUser, QLatin1String(kFetchwellConfigKey),
                           QStringLiteral("MonitorFileExtList"),
                           QLatin1String(kDefaultMonitorExtensions)) +
        QLatin1Char(' ');
    const QString wanted = QStringLiteral(" .") + extension.toLower() + QLatin1Char(' ');
    if (!list.toLower().contains(wanted)) {
        return false;
    }
    // The hand-off runs the event loop while it waits for the manager; a view
    // closed meanwhile goes no further with this navigation.
    const QPointer<CCorvaneView> alive(this);
    return m_services.downloads->HandOff(*this, m_strNavUrl) || !alive;
}

bool CCorvaneView::IsDownloadManagerInstalled() const
{
    return !CRegistry::Instance()
                .GetString(RegHive::CurrentUser, QLatin1String(kFetchwellSettingsKey),
                           QStringLiteral("ProgLocation"))
                .isEmpty();
}

void CCorvaneView::FileDownload(const QString& url, bool& cancel)
{
    Guarded("FileDownload", [&] {
        if (m_nDownloadHandOff != 0) {
            // Handed back by the download manager: the control downloads it.
            m_nDownloadHandOff = 0;
            return;
        }
        const QString address = url.isEmpty() ? m_strNavUrl : url;
        const QPointer<CCorvaneView> alive(this);
        if (AppSettings().Int(QStringLiteral("UseFetchwell")) == 1 &&
            IsDownloadManagerInstalled() &&
            (m_services.downloads->HandOff(*this, address) || !alive)) {
            cancel = true;
        }
    });
}

void CCorvaneView::DownloadHandedBack(const QString& url)
{
    // The hand-off checks let this one download pass to the control.
    m_nDownloadHandOff = 2;
    NavigateView(url);
}

void CCorvaneView::ClosePopup(const QString& url)
{
    m_bClosedAsPopup = true;
    m_services.popups->NotifyBlocked(url);
    PostCloseSite();
    m_services.popups->RecordBlockedPopup(url,
                                          m_pControl ? m_pControl->DocumentTitle() : QString());
}

void CCorvaneView::PostCloseSite()
{
    // Closing from inside an engine event would destroy the control under
    // it: the close runs from the event loop.
    QPointer<CCorvaneView> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->m_pHost) {
                self->m_pHost->CloseSite(self);
            }
        },
        Qt::QueuedConnection);
}

// --- New windows ------------------------------------------------------------------------

void CCorvaneView::NewWindow2(CBrowserControl*& newControl, bool& cancel,
                              const CNewWindowRequest& request)
{
    Q_UNUSED(request);
    Guarded("NewWindow2", [&] {
        if (!m_pHost || m_pHost->IsClosingAll()) {
            cancel = true;
            return;
        }
        CCorvaneView* site = m_pHost->CreateSite();
        if (!site || !site->Control()) {
            cancel = true;
            return;
        }
        // 1. A window opened without a recent user click is timed.
        const CSettings& settings = AppSettings();
        const qint64 now = Now();
        const bool timed = settings.Int(QStringLiteral("AutoClosePopup")) == 1 &&
                           settings.Int(QStringLiteral("RecPPTime")) == 1 &&
                           m_strLastClickTag != QLatin1String("a") &&
                           now - m_nLastLeftClick > 1000 && now - m_nLastRightClick > 5000;
        if (timed) {
            m_nLastLeftClick = -10000;
            m_nLastRightClick = -10000;
        }
        // 2. What the new site's first navigation reads.
        site->m_bOpenedFromPage = true;
        site->m_bOpenedByNewWindow = true;
        site->m_bTimedPopup = timed;
        site->m_bOpenerWhiteListed = m_services.popups->IsPopupWhiteListed(LocationURL());
        // 3. The popup mark the new-window manager set moves to the new site.
        if (m_bNextWindowIsPopup) {
            m_bNextWindowIsPopup = false;
            site->m_bPopup = true;
        }
        // 4. The page opens in the new site's control.
        newControl = site->Control();
        m_strLastClickTag.clear();
    });
}

// --- Completion ---------------------------------------------------------------------

void CCorvaneView::ApplyZoom(int level)
{
    m_nZoom = level;
    if (m_pControl) {
        m_pControl->ExecWB(WebCmd::OpticalZoom, WebCmd::OptionDoNotPrompt, ZoomPercent(level));
    }
}

void CCorvaneView::RunPageScript(const QString& code)
{
    if (m_pControl) {
        m_pControl->RunScript(code, QStringLiteral("javascript"), EScriptWorld::Main, nullptr);
    }
}

void CCorvaneView::ShowPageAddress(const QString& url)
{
    // The tab's icon follows the site part of the address.
    if (m_pHost && m_pHost->ShowsSiteIcons() && m_services.fetchSiteIcon) {
        const QString site = SiteOfUrl(url);
        if (site != m_strIconHost) {
            m_strIconHost = site;
            m_pHost->SetTabIcon(this, QIcon());
            m_services.fetchSiteIcon(site, this, [this, site](const QIcon& icon) {
                if (m_pHost && site == m_strIconHost) {
                    m_pHost->SetTabIcon(this, icon);
                }
            });
        }
    }
    if (url.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive)) {
        return;
    }
    // Shell-folder addresses mean nothing to the user; their title does.
    const QString shown =
        url.startsWith(QLatin1String("::{")) && m_pControl ? m_pControl->DocumentTitle() : url;
    if (m_pHost && m_pHost->IsActiveSite(this) && !m_pHost->IsEditingAddress()) {
        m_pHost->SetAddressText(shown);
    }
    RefreshSiteName(url);
}

void CCorvaneView::RefreshSiteName(const QString& url)
{
    // A name the user gave the site labels its tab; leaving a named site
    // gives the label back to the page's title.
    const bool hadName = !m_strSiteName.isEmpty();
    m_strSiteName = m_services.siteNames->SiteNameFor(url);
    if (m_pHost && !m_strSiteName.isEmpty()) {
        m_pHost->SetTabLabel(this, m_strSiteName);
    } else if (m_pHost && hadName) {
        m_pHost->SetTabLabel(this, m_strRawTitle);
    }
}

void CCorvaneView::RefreshSiteName()
{
    RefreshSiteName(LocationURL());
}

bool CCorvaneView::IsFeedbackPage(const QString& url) const
{
    // The whole address counts: the same path on another host is not ours.
    const QUrl page(url);
    if (!page.isValid() || page.host().isEmpty()) {
        return false;
    }
    const QString address = page.host() + page.path();
    for (const char* path : kFeedbackPagePaths) {
        const QUrl maker(MakerHome() + QLatin1String(path));
        if (address.compare(maker.host() + maker.path(), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

void CCorvaneView::NavigateComplete2(const QString& url, bool isTopFrame)
{
    Guarded("NavigateComplete2", [&] {
        m_strRequestedUrl = url;
        if (isTopFrame) {
            FollowInputWidget();
            ShowPageAddress(url);
            m_strHighlighted.clear();
        }
        --m_nPendingNav;
        ReadHistory();
        m_strHistUrl = url;

        // The user wants the weather service's forecasts in Celsius.
        if (AppSettings().Int(QStringLiteral("UseCentigrade")) == 1 &&
            url.startsWith(QLatin1String(kWeatherForecastPrefix)) &&
            url.endsWith(QLatin1String(".html")) && !url.endsWith(QLatin1String("_c.html"))) {
            NavigateView(url.left(url.size() - 5) + QStringLiteral("_c.html"));
        }
    });
}

void CCorvaneView::DocumentComplete(const QString& url, bool isTopFrame)
{
    Q_UNUSED(url);
    Guarded("DocumentComplete", [&] {
        // The feed rendering page gets its feed whichever frame finished.
        const QString location = LocationURL();
        if (location.toLower().contains(QLatin1String("rss_render_html"))) {
            m_services.feeds->RenderFeedPage(location);
        }
    });
    if (!isTopFrame) {
        return;
    }
    FollowInputWidget();
    Guarded("DocumentComplete", [&] { RunTopFrameCompletion(); });
}

void CCorvaneView::RunTopFrameCompletion()
{
    // The weather page loaded to open its detailed report: that click is
    // all this completion does, the report's own completion does the rest.
    if (m_services.weather->IsWeatherAutoClickPending()) {
        m_services.weather->ClearWeatherAutoClick();
        m_services.scripts->RunScriptFile(*this, QStringLiteral("AutoClickLink.js"));
        RunPageScript(QStringLiteral("AutoClickLink('detailed weather report')"));
        return;
    }
    if (m_nZoom != 0) {
        ApplyZoom(m_nZoom);
    }
    if (!m_strScriptOnComplete.isEmpty()) {
        const QString script = m_strScriptOnComplete;
        m_strScriptOnComplete.clear();
        RunPageScript(script);
    }
    if (!m_strScriptDelayed.isEmpty()) {
        QTimer::singleShot(500, this, [this] {
            if (!m_strScriptDelayed.isEmpty()) {
                const QString script = m_strScriptDelayed;
                m_strScriptDelayed.clear();
                RunPageScript(script);
            }
        });
    }

    const CSettings& settings = AppSettings();
    const QString location = LocationURL();
    if (settings.Int(QStringLiteral("EnableScriptFilter")) == 1 &&
        !m_services.inPageFilter->IsWhiteListed(location) &&
        (settings.Int(QStringLiteral("FilterSelectedOnly")) == 0 ||
         m_services.inPageFilter->IsBlackListed(location))) {
        m_services.inPageFilter->RunInPageFilter(*this);
    }
    m_services.scripts->RunAutoScripts(*this);
    if (IsFeedbackPage(location)) {
        m_services.forms->FillFeedbackForm(*this);
    }

    m_bProgramNav = false;
    ShowPageAddress(LocationURL());
    if (m_pHost && m_pHost->IsActiveSite(this)) {
        m_pHost->SetBusyAnimation(false);
    }

    if (settings.Int(QStringLiteral("AutoFill")) == 1) {
        m_services.forms->AutoFill(*this);
    }
    // The single-sign-on service logs in over several pages: the login
    // waits for the page after it.
    if (!m_strAutoLoginPath.isEmpty() && !IsBlankSite() &&
        !LocationURL().contains(QLatin1String(kSingleSignOnHost), Qt::CaseInsensitive)) {
        const QString path = m_strAutoLoginPath;
        m_services.forms->FillAutoLogin(*this, path);
        m_strAutoLoginPath.clear();
    }
}

// --- Title, status, progress, state -----------------------------------------------------

void CCorvaneView::ReadHistory()
{
    m_aHistUrls.clear();
    m_aHistTitles.clear();
    if (!m_pControl) {
        m_nHistStep = 0;
        return;
    }
    const QList<CHistoryEntry> entries = m_pControl->HistoryEntries();
    for (const CHistoryEntry& entry : entries) {
        m_aHistUrls.append(entry.url);
        m_aHistTitles.append(entry.title);
    }
    m_nHistLen = int(entries.size());
    m_nHistPos = m_pControl->HistoryIndex();
    m_nHistStep = 0;
}

void CCorvaneView::TitleChange(const QString& title)
{
    Guarded("TitleChange", [&] {
        m_strRawTitle = title;
        const QString shown = title == QLatin1String("?") ? QString() : title;
        const QString location = LocationURL();
        if (!location.isEmpty()) {
            m_strTitle = shown;
            ReadHistory();
            CUrlHistory::Instance().SetTitle(location, shown);
        }
        // The frame's caption reads the stored title: it is told afterwards.
        if (m_pHost) {
            m_pHost->SetDocumentTitle(this, shown);
        }
        // The tab label follows the title as the page reported it.
        if (m_strSiteName.isEmpty() && m_pHost) {
            m_pHost->SetTabLabel(this, m_strRawTitle);
        }
    });
}

void CCorvaneView::StatusTextChange(const QString& text)
{
    Guarded("StatusTextChange", [&] {
        m_strStatus = text;
        if (m_pHost && m_pHost->IsActiveSite(this)) {
            m_pHost->SetStatusText(text);
        }
    });
}

void CCorvaneView::ShowProgress()
{
    if (!m_pHost) {
        return;
    }
    if (m_pHost->IsActiveSite(this)) {
        m_pHost->SetProgress(m_nProgress);
    }
    m_pHost->SetTabProgress(this, m_nProgress);
}

void CCorvaneView::ProgressChange(int progress, int max)
{
    Guarded("ProgressChange", [&] {
        m_bInPageFilterDone = false;
        if (progress < 0 || max <= 0) {
            m_nProgress = -1;
        } else {
            m_nProgress = int(qMin<qint64>(qint64(progress) * 100 / max, 100));
        }
        ShowProgress();
    });
}

void CCorvaneView::CommandStateChange(int command, bool enabled)
{
    if (command == kCommandBack) {
        m_bBackEnabled = enabled;
    } else if (command == kCommandForward) {
        m_bForwardEnabled = enabled;
    }
}

void CCorvaneView::DownloadBegin()
{
    Guarded("DownloadBegin", [&] {
        if (m_pHost && m_pHost->IsActiveSite(this)) {
            m_pHost->SetBusyAnimation(true);
        }
    });
}

void CCorvaneView::DownloadComplete()
{
    Guarded("DownloadComplete", [&] {
        if (m_pHost && m_pHost->IsActiveSite(this)) {
            m_pHost->SetBusyAnimation(false);
        }
        if (QLayout* box = layout()) {
            box->activate();
        }
    });
}

// --- Window operations of page scripts ------------------------------------------------

void CCorvaneView::WindowClosing(bool isChildWindow, bool& cancel)
{
    Q_UNUSED(isChildWindow);
    Guarded("WindowClosing", [&] {
        if (!(m_pHost && m_pHost->IsVisible(this) && m_pHost->IsOnlyVisibleSite(this))) {
            m_bClosing = true;
        }
    });
    // The control never closes itself; the site closes like any other.
    cancel = true;
    PostCloseSite();
}

void CCorvaneView::MoveRestoredRect(const std::function<void(QRect&)>& change)
{
    if (!m_pHost) {
        return;
    }
    QRect rect = m_pHost->RestoredRect(this);
    change(rect);
    m_pHost->SetRestoredRect(this, rect);
    m_bScriptSized = true;
}

void CCorvaneView::WindowSetLeft(int left)
{
    Guarded("WindowSetLeft",
            [&] { MoveRestoredRect([left](QRect& rect) { rect.moveLeft(left); }); });
}

void CCorvaneView::WindowSetTop(int top)
{
    Guarded("WindowSetTop", [&] { MoveRestoredRect([top](QRect& rect) { rect.moveTop(top); }); });
}

void CCorvaneView::WindowSetWidth(int width)
{
    // Room for the frame's borders.
    Guarded("WindowSetWidth", [&] {
        MoveRestoredRect([width](QRect& rect) { rect.setRight(rect.left() + width + 11); });
    });
}

void CCorvaneView::WindowSetHeight(int height)
{
    // Room for the frame's border and caption.
    Guarded("WindowSetHeight", [&] {
        MoveRestoredRect([height](QRect& rect) { rect.setBottom(rect.top() + height + 30); });
    });
}
