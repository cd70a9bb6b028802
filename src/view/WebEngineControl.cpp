/*
 * Implements the browser control on the engine's page and view, turning the engine's loading,
 * history and window signals into the control's browser events in a fixed order. All controls
 * share one profile, made on first use, and program-wide login, save-path and interceptor hooks. A
 * load's events queue in m_aHeld until BeforeNavigate2 approves it (in OnNavigationRequest,
 * Navigate2 or OnLoadEnded); Approve snapshots the history, and CheckCommitted raises
 * NavigateComplete2 once that history changes. OnLoadingChanged routes starts and ends, with side
 * paths for dropped, superseded about: and rehosted loads, while downloads, logins, new windows
 * and page dialogs pass through the listener or site before the engine acts.
 */
#include "view/WebEngineControl.h"

#include <QAction>
#include <QAuthenticator>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/DownloadTracker.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "platform/SafeFileName.h"
#include "view/ClickReporter.h"
#include "view/ControlSite.h"
#include "view/CorvaneView.h"
#include "view/EngineInfo.h"
#include "view/EngineSchemes.h"
#include "view/ExternalBridge.h"
#include "view/download/HttpDownloadDlg.h"

// The page of one control: its navigation requests go to the control.
class CWebEnginePage : public QWebEnginePage
{
public:
    // The page keeps a plain pointer to its control; the control's destructor calls Detach, so
    // callbacks that come later see null and fall back to refusals or the engine's own dialogs.
    CWebEnginePage(QWebEngineProfile* profile, QObject* parent, CWebEngineControl* control)
        : QWebEnginePage(profile, parent), m_pControl(control)
    {}
    CWebEngineControl* Control() const { return m_pControl; }
    void Detach() { m_pControl = nullptr; }

protected:
    // After Detach every navigation is refused; otherwise the control decides, which may raise
    // BeforeNavigate2 on the way.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        return m_pControl ? m_pControl->OnNavigationRequest(url, type, isMainFrame) : false;
    }

    // The page's messages become the program's own boxes, through the site.
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override
    {
        // With no control or no site attached, the engine's own alert box shows instead.
        if (CBrowserControlSite* site = Site()) {
            site->ShowMessage(msg, PromptButtons::Ok);
        } else {
            QWebEnginePage::javaScriptAlert(securityOrigin, msg);
        }
    }
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override
    {
        CBrowserControlSite* site = Site();
        if (!site) {
            return QWebEnginePage::javaScriptConfirm(securityOrigin, msg);
        }
        // Only an Ok answer confirms; any other result counts as cancel.
        return site->ShowMessage(msg, PromptButtons::OkCancel) == PromptResult::Ok;
    }
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                          const QString& defaultValue, QString* result) override
    {
        CBrowserControlSite* site = Site();
        if (!site) {
            return QWebEnginePage::javaScriptPrompt(securityOrigin, msg, defaultValue, result);
        }
        return site->ShowPrompt(msg, defaultValue, result);
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override
    {
        // The engine's own handling runs first; the control then gets the message with an error
        // flag that is true only for ErrorMessageLevel.
        QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
        if (m_pControl) {
            ReportConsoleMessage(*m_pControl, level == ErrorMessageLevel, message, lineNumber,
                                 sourceID);
        }
    }

private:
    // Null both after Detach and while the control has no site.
    CBrowserControlSite* Site() const { return m_pControl ? m_pControl->Site() : nullptr; }

    CWebEngineControl* m_pControl;
};

namespace {

// Refuses the page's media requests (video and audio alike: the engine does
// not tell them apart) while its control's flags say no videos.
class CMediaInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    // Set by ApplyDownloadControl, which finds this interceptor as a child of the page; false lets
    // every request through.
    bool refuseMedia = false;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        // Only media resources are blocked; documents, images and scripts pass whatever the flag
        // says.
        if (refuseMedia && info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMedia) {
            info.block(true);
        }
    }
};

// When set through SetLoginAnswerer, it answers every login request of every control in place of
// the dialog, and its return value is the result.
CWebEngineControl::LoginAnswerer g_loginAnswerer;

// The control's own login dialog: the host and realm, a user name and a
// masked password. Nothing is filled in beforehand or kept afterwards.
bool AskLogin(QWidget* parent, const QString& host, const QString& realm, QString* user,
              QString* password)
{
    if (g_loginAnswerer) {
        return g_loginAnswerer(host, realm, user, password);
    }
    QDialog dialog(parent);
    dialog.setWindowTitle(QCoreApplication::translate("CWebEngineControl", "Log In"));
    auto* form = new QFormLayout(&dialog);
    auto* hostLabel = new QLabel(host, &dialog);
    // Host and realm come from the server, so they are shown as plain text and any markup in them
    // appears as characters.
    hostLabel->setTextFormat(Qt::PlainText);
    auto* realmLabel = new QLabel(realm, &dialog);
    realmLabel->setTextFormat(Qt::PlainText);
    realmLabel->setWordWrap(true);
    auto* userEdit = new QLineEdit(&dialog);
    auto* passwordEdit = new QLineEdit(&dialog);
    passwordEdit->setEchoMode(QLineEdit::Password);
    form->addRow(QCoreApplication::translate("CWebEngineControl", "Site:"), hostLabel);
    form->addRow(QCoreApplication::translate("CWebEngineControl", "Realm:"), realmLabel);
    form->addRow(QCoreApplication::translate("CWebEngineControl", "&User name:"), userEdit);
    form->addRow(QCoreApplication::translate("CWebEngineControl", "&Password:"), passwordEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // Cancel or closing the dialog returns false and leaves user and password untouched.
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    *user = userEdit->text();
    *password = passwordEdit->text();
    return true;
}

// The one profile all controls share, made by SharedProfile on its first call and reset to null
// when it is destroyed.
QWebEngineProfile* g_pProfile = nullptr;
// Kept so that an interceptor set before the profile exists is installed when SharedProfile makes
// it; the QPointer turns null if the interceptor is deleted.
QPointer<QWebEngineUrlRequestInterceptor> g_pProfileInterceptor;

// What hidden pages gave back stays in the C library's heap, counted
// against the program, until the heap is trimmed. One trim runs once the
// pages have settled after the last hide.
void TrimHeapSoon()
{
#ifdef __GLIBC__
    // One timer for the whole program, parented to the application; each call restarts it, so
    // hides at 0 s, 1 s and 1.5 s end in a single malloc_trim at 3.5 s. Only glibc builds trim at
    // all.
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(2000);
        QObject::connect(timer, &QTimer::timeout, [] { malloc_trim(0); });
    }
    timer->start();
#endif
}

// The engine's view. The page's context-menu request ends in
// contextMenuEvent; the control's listener may hold it (the menu of a right
// click shows at the release, and never after a mouse gesture).
class CEngineView : public QWebEngineView
{
public:
    // Asks the control for its listener at each context-menu request, since the listener can
    // change over the control's life.
    CEngineView(CBrowserControl* control, QWidget* parent)
        : QWebEngineView(parent), m_pControl(control)
    {}

protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        // Without a listener the engine's menu shows at once.
        IBrowserEvents* listener = m_pControl->EventListener();
        if (listener) {
            // The view may be gone when a held request runs, so the closure checks a guarded
            // pointer and copies the event's fields; the event itself dies when this handler
            // returns.
            const QPointer<CEngineView> self(this);
            const QContextMenuEvent::Reason reason = event->reason();
            const QPoint pos = event->pos();
            const QPoint globalPos = event->globalPos();
            const Qt::KeyboardModifiers modifiers = event->modifiers();
            const bool deferred = listener->DeferContextMenu([=] {
                if (self) {
                    QContextMenuEvent held(reason, pos, globalPos, modifiers);
                    // Calls the base class directly so the rebuilt event does not pass through the
                    // listener a second time.
                    self->QWebEngineView::contextMenuEvent(&held);
                }
            });
            // Accepted here: the menu now waits until the listener runs or drops the closure.
            if (deferred) {
                event->accept();
                return;
            }
        }
        QWebEngineView::contextMenuEvent(event);
    }

    void hideEvent(QHideEvent* event) override
    {
        // The engine draws the page in a Qt Quick widget, which by default
        // keeps its drawing surface and scene while hidden: a page behind
        // others would hold them for nothing. They are made again when the
        // page is shown. (The view's hide event comes before its children's.)
        if (auto* surface = qobject_cast<QQuickWidget*>(focusProxy())) {
            surface->quickWindow()->setPersistentSceneGraph(false);
        }
        QWebEngineView::hideEvent(event);
        // Each hide restarts the shared trim timer.
        TrimHeapSoon();
    }

private:
    CBrowserControl* m_pControl;
};
// When set, it picks the save path for every download in place of the file dialog; an empty answer
// cancels the download.
CWebEngineControl::SaveFileChooser g_saveFileChooser;

// Text sizes 0-4 as factors of the engine's default font sizes.
constexpr double kTextSizeFactors[] = {0.625, 0.8125, 1.0, 1.25, 1.5};
// ExecWB refuses optical zooms outside these bounds, that is below 25 or above 500 percent.
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 5.0;

// Network errors that mean the server could not be found or reached.
bool IsNameOrConnectionError(int code)
{
    // ERR_CONNECTION_CLOSED (-100) to ERR_ADDRESS_UNREACHABLE (-109),
    // ERR_CONNECTION_TIMED_OUT (-118), ERR_NAME_RESOLUTION_FAILED (-137).
    code = qAbs(code);
    // qAbs makes the test ignore the sign, so -105 and 105 both fall in the first range.
    return (code >= 100 && code <= 109) || code == 118 || code == 137;
}

// Picks the title shown over the engine's error page: a 404 answer, an unreachable server, or the
// general text for anything else, such as a 500 answer.
QString FailureTitle(const QWebEngineLoadingInfo& info)
{
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain &&
        info.errorCode() == 404) {
        return QStringLiteral("HTTP 404 Not Found");
    }
    if (info.errorDomain() == QWebEngineLoadingInfo::ConnectionErrorDomain &&
        IsNameOrConnectionError(info.errorCode())) {
        return QStringLiteral("Cannot find server");
    }
    return QStringLiteral("No page to display");
}

const QString& NoPageTitle()
{
    // Made once and shared by every control; used when the render process dies.
    static const QString title = QStringLiteral("No page to display");
    return title;
}

}  // namespace

CBrowserControl* CreateBrowserControl(QWidget* parent)
{
    // Every control made here is handed at once to CCustomOccManager::AttachSite.
    auto* control = new CWebEngineControl(parent);
    CCustomOccManager::AttachSite(control);
    return control;
}

QWebEngineProfile* CWebEngineControl::SharedProfile()
{
    // Built on the first call only: a named, disk-backed profile whose storage and cache folders
    // lie under the data folder, with the program's scheme handlers, the saved interceptor and the
    // download routing below; later calls return the same object.
    if (!g_pProfile) {
        const QString folder = GetDataFolder() + QStringLiteral("engine/");
        QDir().mkpath(folder);
        g_pProfile = new QWebEngineProfile(QStringLiteral("Corvane"), QCoreApplication::instance());
        g_pProfile->setPersistentStoragePath(folder + QStringLiteral("storage"));
        g_pProfile->setCachePath(folder + QStringLiteral("cache"));
        g_pProfile->setDownloadPath(
            QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
        InstallEngineSchemeHandlers(g_pProfile);
        g_pProfile->setUrlRequestInterceptor(g_pProfileInterceptor);
        // Downloads go to the control whose page asked; one from nowhere is refused.
        QObject::connect(g_pProfile, &QWebEngineProfile::downloadRequested, g_pProfile,
                         [](QWebEngineDownloadRequest* download) {
                             // Downloads from the engine's own pages or from a detached control's
                             // page fall to the cancel branch.
                             auto* page = qobject_cast<QWebEnginePage*>(download->page());
                             auto* ours = dynamic_cast<CWebEnginePage*>(page);
                             if (ours && ours->Control()) {
                                 ours->Control()->OnDownloadRequested(download);
                             } else {
                                 download->cancel();
                             }
                         });
        // If the application deletes the profile, the next call builds a fresh one.
        QObject::connect(g_pProfile, &QObject::destroyed, [] { g_pProfile = nullptr; });
    }
    return g_pProfile;
}

void CWebEngineControl::SetProfileInterceptor(QWebEngineUrlRequestInterceptor* interceptor)
{
    // Stored for a profile made later and applied at once to one that exists; passing null removes
    // it.
    g_pProfileInterceptor = interceptor;
    if (g_pProfile) {
        g_pProfile->setUrlRequestInterceptor(interceptor);
    }
}

void CWebEngineControl::SetSaveFileChooser(SaveFileChooser chooser)
{
    // Takes effect for every control from the next download on.
    g_saveFileChooser = std::move(chooser);
}

void CWebEngineControl::SetLoginAnswerer(LoginAnswerer answerer)
{
    // Takes effect for every control from the next login request on.
    g_loginAnswerer = std::move(answerer);
}

// Builds the view, its page on the shared profile and the page's helpers, records the base font
// sizes that text sizes scale from, and routes each page signal into the event path.
CWebEngineControl::CWebEngineControl(QWidget* parent) : CBrowserControl(parent)
{
    // The view gets the control's parent rather than the control; the destructor deletes it, and
    // it owns the page.
    m_pView = new CEngineView(this, parent);
    m_pPage = new CWebEnginePage(SharedProfile(), m_pView, this);
    m_pView->setPage(m_pPage);
    // Click reports reach the listener only while one is set.
    auto* clicks = new CClickReporter(m_pPage, [this](const QString& tag, bool leftButton) {
        if (m_pListener) {
            m_pListener->ElementClicked(tag, leftButton);
        }
    });
    // window.external shares the click reporter's channel: a second channel
    // would switch the click reports off.
    new CExternalForwarder(this, m_pPage, clicks->Channel());
    // Each page gets its own media interceptor as a child, which ApplyDownloadControl later finds
    // with findChildren.
    m_pPage->setUrlRequestInterceptor(new CMediaInterceptor(m_pPage));
    QWebEngineSettings* settings = m_pPage->settings();
    // Read before any text size is applied, so every text size scales the engine's defaults and
    // never an earlier scaled value.
    m_nBaseFontSize = settings->fontSize(QWebEngineSettings::DefaultFontSize);
    m_nBaseFixedFontSize = settings->fontSize(QWebEngineSettings::DefaultFixedFontSize);

    QWebEnginePage* page = m_pPage;
    connect(page, &QWebEnginePage::loadingChanged, this, &CWebEngineControl::OnLoadingChanged);
    connect(page, &QWebEnginePage::loadProgress, this, [this](int progress) {
        // Progress, address and title changes each check for a commit first, so NavigateComplete2
        // is raised before the event that revealed it.
        CheckCommitted();
        if (!m_bDropLoad) {
            Raise([progress](IBrowserEvents& l) { l.ProgressChange(progress, 100); });
        }
    });
    connect(page, &QWebEnginePage::urlChanged, this, [this] {
        CheckCommitted();
        if (!m_bDropLoad) {
            RaiseCommandState();
        }
    });
    connect(page, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        CheckCommitted();
        if (m_bDropLoad) {
            return;
        }
        // After a failure its title wins over the engine's, until a completed navigation clears
        // it.
        const QString shown = m_strFailTitle.isEmpty() ? title : m_strFailTitle;
        Raise([shown](IBrowserEvents& l) { l.TitleChange(shown); });
    });
    connect(page, &QWebEnginePage::linkHovered, this, [this](const QString& url) {
        if (m_pListener) {
            m_pListener->StatusTextChange(url);
        }
    });
    connect(page, &QWebEnginePage::windowCloseRequested, this, [this] {
        bool cancel = false;
        if (m_pListener) {
            m_pListener->WindowClosing(false, cancel);
        }
    });
    connect(page, &QWebEnginePage::geometryChangeRequested, this,
            [this](const QRect& geometry) { RaiseGeometry(geometry); });
    connect(page, &QWebEnginePage::newWindowRequested, this,
            &CWebEngineControl::OnNewWindowRequested);
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this] { OnRenderProcessGone(); });

    connect(page, &QWebEnginePage::authenticationRequired, this,
            [this](const QUrl& url, QAuthenticator* authenticator) {
                // Server logins name the address's host; proxy logins name the proxy host.
                OnAuthenticationRequired(url.host(), authenticator, false);
            });
    connect(page, &QWebEnginePage::proxyAuthenticationRequired, this,
            [this](const QUrl&, QAuthenticator* authenticator, const QString& proxyHost) {
                OnAuthenticationRequired(proxyHost, authenticator, true);
            });
    // Location, camera, microphone, notifications and screen capture are
    // never granted: the host is asked no such question.
    connect(page, &QWebEnginePage::featurePermissionRequested, this,
            [page](const QUrl& origin, QWebEnginePage::Feature feature) {
                page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
            });
    // A page may not take the screen; the frame's own full screen is the user's.
    connect(page, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    // A certificate error keeps the engine's refusal: its error page shows.
    connect(page, &QWebEnginePage::certificateError, this,
            [](QWebEngineCertificateError error) { error.rejectCertificate(); });
}

void CWebEngineControl::OnAuthenticationRequired(const QString& host, QAuthenticator* authenticator,
                                                 bool proxy)
{
    Q_UNUSED(proxy);
    // The dialog sits over the site's chosen parent when there is one, otherwise over the view.
    QWidget* parent = m_pSite ? m_pSite->LoginDialogParent() : nullptr;
    QString user;
    QString password;
    // The dialog runs modally from the engine's signal, so the control may be destroyed before it
    // returns; the guarded pointer catches that.
    const QPointer<CWebEngineControl> alive(this);
    const bool ok =
        AskLogin(parent ? parent : m_pView.data(), host, authenticator->realm(), &user, &password);
    // Cancel, or no user name, cancels the request: the engine shows the
    // server's refusal.
    if (!alive || !ok || user.isEmpty()) {
        *authenticator = QAuthenticator();
        return;
    }
    authenticator->setUser(user);
    authenticator->setPassword(password);
}

void CWebEngineControl::OnAmbientPropertyChange(int dispid)
{
    CBrowserControl::OnAmbientPropertyChange(dispid);
    // Only the download-control property reapplies the engine settings; any other property goes to
    // the base class alone.
    if (dispid == kDispidAmbientDlControl) {
        ApplyDownloadControl();
    }
}

void CWebEngineControl::ApplyDownloadControl()
{
    if (!m_pPage) {
        return;
    }
    // The Java bit has nothing to switch: the engine runs no Java.
    const int flags = m_nDownloadControl;
    QWebEngineSettings* settings = m_pPage->settings();
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, flags & DownloadControl::Images);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture,
                           !(flags & DownloadControl::BackgroundSounds));
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled,
                           !(flags & DownloadControl::NoScripts));
    settings->setAttribute(QWebEngineSettings::PluginsEnabled,
                           !(flags & DownloadControl::NoActiveX));
    // The interceptor is found again as the page's child rather than kept in a member.
    const auto interceptors = m_pPage->findChildren<CMediaInterceptor*>();
    for (CMediaInterceptor* interceptor : interceptors) {
        interceptor->refuseMedia = !(flags & DownloadControl::Videos);
    }
}

CWebEngineControl::~CWebEngineControl()
{
    // The listener is cleared first so nothing emitted during teardown reaches it; the page is
    // then detached and its signals to this control cut before the view, and with it the page, is
    // deleted.
    m_pListener = nullptr;
    if (m_pPage) {
        m_pPage->Detach();
        disconnect(m_pPage, nullptr, this, nullptr);
    }
    delete m_pView;
}

QWebEnginePage* CWebEngineControl::Page() const
{
    return m_pPage;
}

QWidget* CWebEngineControl::Widget()
{
    return m_pView;
}

// --- Event order --------------------------------------------------------------

void CWebEngineControl::Raise(Event event)
{
    // While a load runs unapproved its events queue, so BeforeNavigate2 still comes first; Approve
    // delivers them in order and a cancel clears them.
    if (m_bLoading && !m_bApproved) {
        m_aHeld.push_back(std::move(event));
        return;
    }
    if (m_pListener) {
        event(*m_pListener);
    }
}

void CWebEngineControl::RaiseCommandState()
{
    if (!m_pPage) {
        return;
    }
    // Back and Forward states come from the page history, each through Raise, so they may be held
    // like any other event.
    QWebEngineHistory* history = m_pPage->history();
    const bool back = history->canGoBack();
    const bool forward = history->canGoForward();
    Raise([back](IBrowserEvents& l) { l.CommandStateChange(kCommandBack, back); });
    Raise([forward](IBrowserEvents& l) { l.CommandStateChange(kCommandForward, forward); });
}

void CWebEngineControl::Approve(bool newNavigation)
{
    // A new navigation, or the first approval of a load, snapshots the history for CheckCommitted;
    // a redirect of a load already approved keeps the old snapshot.
    if (newNavigation || !m_bApproved) {
        QWebEngineHistory* history = m_pPage->history();
        m_nSnapshotCount = history->count();
        m_nSnapshotIndex = history->currentItemIndex();
        m_snapshotUrl = history->currentItem().url();
        m_bNavCompleted = false;
    }
    m_bApproved = true;
    m_bDropLoad = false;
    m_cancelledUrl.clear();
    std::vector<Event> held;
    // Swapped out before delivery: while the loop runs m_bApproved is already set, so events a
    // listener raises pass straight through Raise.
    held.swap(m_aHeld);
    QPointer<CWebEngineControl> alive(this);
    for (Event& event : held) {
        // A listener may destroy the control; the remaining held events then go undelivered.
        if (!alive) {
            return;
        }
        if (m_pListener) {
            event(*m_pListener);
        }
    }
}

void CWebEngineControl::CheckCommitted()
{
    if (!m_pPage || !m_bLoading || !m_bApproved || m_bNavCompleted) {
        return;
    }
    QWebEngineHistory* history = m_pPage->history();
    const QWebEngineHistoryItem current = history->currentItem();
    // Any change from the snapshot means the engine committed the new document; for example count
    // 3 at index 2 becoming count 4 at index 3 raises NavigateComplete2 once, and m_bNavCompleted
    // stops repeats until the next approval.
    if (history->count() != m_nSnapshotCount || history->currentItemIndex() != m_nSnapshotIndex ||
        current.url() != m_snapshotUrl) {
        CompleteNavigation(current.url());
    }
}

void CWebEngineControl::CompleteNavigation(const QUrl& url)
{
    m_bNavCompleted = true;
    // A committed document replaces any error page, so its failure title goes.
    m_strFailTitle.clear();
    const QString text = url.toString();
    Raise([text](IBrowserEvents& l) { l.NavigateComplete2(text, true); });
}

bool CWebEngineControl::OnNavigationRequest(const QUrl& url, int type, bool isMainFrame)
{
    if (isMainFrame && m_bRehosting) {
        return true;  // the written document again: no navigation of the user's
    }
    if (isMainFrame && type == QWebEnginePage::NavigationTypeTyped && m_bProgramNavPending) {
        // Navigate2 raised this one's BeforeNavigate2 already.
        m_bProgramNavPending = false;
        return true;
    }
    bool cancel = false;
    if (m_pListener) {
        m_pListener->BeforeNavigate2(url.toString(), 0, QString(), QByteArray(), QString(),
                                     isMainFrame, cancel);
    }
    // Frame navigations only ask the listener: a cancel refuses them and no load state changes.
    if (!isMainFrame || !m_pPage) {
        return !cancel;
    }
    if (cancel) {
        if (m_bLoading && !m_bApproved) {
            // The load the engine started for it goes unreported.
            m_aHeld.clear();
            m_bDropLoad = true;
        } else {
            // The engine may still report a load for it; that one goes too.
            m_cancelledUrl = url;
        }
        return false;
    }
    // Redirects keep the earlier snapshot, so a redirect chain commits once against the page that
    // was there before it.
    Approve(type != QWebEnginePage::NavigationTypeRedirect);
    return true;
}

void CWebEngineControl::OnLoadingChanged(const QWebEngineLoadingInfo& info)
{
    // Starts go to OnLoadStarted; an end goes nowhere for a superseded about: load, to EndRehost
    // during a rehost, and to OnLoadEnded otherwise.
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        // A start with no load running, for the address a cancel remembered, is the engine's load
        // for that cancelled request and goes unreported.
        if (!m_bLoading && !m_cancelledUrl.isEmpty() && info.url() == m_cancelledUrl) {
            m_bDropLoad = true;
        }
        m_cancelledUrl.clear();
        // Only the first start of a load records its address; starts during a running load keep
        // it.
        if (!m_bLoading) {
            m_loadingUrl = info.url();
        }
        OnLoadStarted();
    } else if (m_bSupersededAboutLoad && info.url().scheme() == QLatin1String("about")) {
        // The blank page a newer navigation replaced: the newer load goes on.
        m_bSupersededAboutLoad = false;
        m_loadingUrl = QUrl();
    } else if (m_bRehosting) {
        EndRehost();
    } else {
        m_bSupersededAboutLoad = false;
        OnLoadEnded(info);
    }
}

bool CWebEngineControl::RehostWrittenDocument(const QWebEngineLoadingInfo& info)
{
    // Applies only to an adopted new window whose first load succeeded without a history entry,
    // that is a document its opener wrote; it is tried at most once per control, and a true result
    // holds the load's end until EndRehost.
    if (!m_bAdoptedWindow || m_bRehostTried || !m_pPage || !m_bLoading || m_bDropLoad ||
        info.status() != QWebEngineLoadingInfo::LoadSucceededStatus ||
        m_pPage->history()->count() != 0) {
        return false;
    }
    m_bRehostTried = true;
    m_bRehosting = true;
    m_rehostedEnd = info;
    QPointer<CWebEngineControl> alive(this);
    m_pPage->runJavaScript(QStringLiteral("[document.baseURI, document.documentElement ? "
                                          "document.documentElement.outerHTML : '']"),
                           QWebEngineScript::ApplicationWorld, [alive](const QVariant& result) {
                               if (!alive || !alive->m_bRehosting || !alive->m_pPage) {
                                   return;
                               }
                               const QVariantList parts = result.toList();
                               // Any answer other than a two-element list yields empty markup and
                               // ends the rehost.
                               const QString html =
                                   parts.size() == 2 ? parts.at(1).toString() : QString();
                               if (html.isEmpty() || alive->m_pPage->history()->count() != 0) {
                                   alive->EndRehost();  // nothing written, or a page came meanwhile
                                   return;
                               }
                               // The written text keeps its base address, so that its links
                               // and images still resolve against the opener's page.
                               alive->m_pPage->setHtml(html, QUrl(parts.at(0).toString()));
                           });
    return true;
}

void CWebEngineControl::EndRehost()
{
    m_bRehosting = false;
    // m_bRehosted records whether setHtml left exactly one history entry; LocationURL then reports
    // that entry as about:blank.
    m_bRehosted = m_pPage && m_pPage->history()->count() == 1;
    std::optional<QWebEngineLoadingInfo> end;
    // The stored end is taken out before it is reported, leaving m_rehostedEnd empty.
    end.swap(m_rehostedEnd);
    if (end) {
        OnLoadEnded(*end);
    }
}

void CWebEngineControl::OnLoadStarted()
{
    // A second start during a load raises nothing; a dropped load sets m_bLoading but stays
    // silent.
    if (m_bLoading) {
        return;
    }
    m_bLoading = true;
    if (m_bDropLoad) {
        return;
    }
    // A new load clears the dead-renderer state, so HasDocument can report a document again.
    m_bRenderGone = false;
    Raise([](IBrowserEvents& l) { l.DownloadBegin(); });
    RaiseCommandState();
}

void CWebEngineControl::OnLoadEnded(const QWebEngineLoadingInfo& info)
{
    if (RehostWrittenDocument(info)) {
        return;
    }
    const bool wasLoading = m_bLoading;
    const bool dropped = m_bDropLoad;
    // Ends of dropped loads, or of loads never seen starting, only reset the load state.
    if (dropped || !wasLoading) {
        m_bLoading = false;
        m_bApproved = false;
        m_bDropLoad = false;
        m_aHeld.clear();
        // An error page whose start was never seen still gets its failure title.
        if (!wasLoading && !dropped && info.isErrorPage()) {
            // The engine's error page for the failure reported at the load's end.
            m_strFailTitle = FailureTitle(info);
            const QString title = m_strFailTitle;
            Raise([title](IBrowserEvents& l) { l.TitleChange(title); });
        }
        return;
    }
    QPointer<CWebEngineControl> alive(this);
    if (!m_bApproved) {
        // The engine did not ask about this load (about:blank, a new window's
        // first page): its BeforeNavigate2 comes now, before the rest.
        bool cancel = false;
        if (m_pListener) {
            m_pListener->BeforeNavigate2(info.url().toString(), 0, QString(), QByteArray(),
                                         QString(), true, cancel);
        }
        // The listener may destroy the control inside BeforeNavigate2.
        if (!alive) {
            return;
        }
        // A cancel this late stops the load's events; the page the engine loaded stays.
        if (cancel) {
            m_bLoading = false;
            m_aHeld.clear();
            return;
        }
        Approve(true);
        if (!alive) {
            return;
        }
    }
    m_bLoading = false;
    m_bApproved = false;
    const auto status = info.status();
    // A stopped load counts as not shown: it gets neither NavigateComplete2 nor DocumentComplete.
    // A failed load is shown, as its error page.
    const bool shown = status != QWebEngineLoadingInfo::LoadStoppedStatus;
    // Completes here when no address or title change committed the navigation earlier.
    if (shown && !m_bNavCompleted) {
        CompleteNavigation(info.url());
    }
    m_bNavCompleted = false;
    // A failure the server answered with its own page keeps that page's title.
    if (info.isErrorPage()) {
        m_strFailTitle = FailureTitle(info);
        const QString title = m_strFailTitle;
        Raise([title](IBrowserEvents& l) { l.TitleChange(title); });
    } else if (!shown) {
        // A stopped load leaves the page that was there, but the engine may
        // have named it after the address it was going to.
        const QString title = LocationName();
        Raise([title](IBrowserEvents& l) { l.TitleChange(title); });
    }
    const QString url = info.url().toString();
    // Final progress -1 comes before DownloadComplete, and the command states follow.
    Raise([](IBrowserEvents& l) { l.ProgressChange(-1, 100); });
    Raise([](IBrowserEvents& l) { l.DownloadComplete(); });
    RaiseCommandState();
    // DocumentComplete is raised only for a shown page while the control is still alive.
    if (shown && alive) {
        Raise([url](IBrowserEvents& l) { l.DocumentComplete(url, true); });
    }
}

void CWebEngineControl::OnRenderProcessGone()
{
    // The title becomes the no-page text, HasDocument turns false and pending load state is
    // cleared; a running load is ended with its final progress and DownloadComplete, with no
    // DocumentComplete.
    m_bRenderGone = true;
    m_strFailTitle = NoPageTitle();
    const bool wasLoading = m_bLoading;
    m_bLoading = false;
    m_bApproved = false;
    m_bDropLoad = false;
    m_aHeld.clear();
    const QString title = m_strFailTitle;
    Raise([title](IBrowserEvents& l) { l.TitleChange(title); });
    if (wasLoading) {
        Raise([](IBrowserEvents& l) { l.ProgressChange(-1, 100); });
        Raise([](IBrowserEvents& l) { l.DownloadComplete(); });
    }
}

// --- Windows ------------------------------------------------------------------

void CWebEngineControl::RaiseGeometry(const QRect& geometry)
{
    // The four events go in left, top, width, height order, each after a fresh check, because a
    // listener may destroy the control or clear itself; an invalid rectangle sends none.
    if (!m_pListener || !geometry.isValid()) {
        return;
    }
    QPointer<CWebEngineControl> alive(this);
    m_pListener->WindowSetLeft(geometry.x());
    if (alive && m_pListener) {
        m_pListener->WindowSetTop(geometry.y());
    }
    if (alive && m_pListener) {
        m_pListener->WindowSetWidth(geometry.width());
    }
    if (alive && m_pListener) {
        m_pListener->WindowSetHeight(geometry.height());
    }
}

void CWebEngineControl::OnNewWindowRequested(QWebEngineNewWindowRequest& request)
{
    CNewWindowRequest info;
    info.url = request.requestedUrl().toString();
    // Each of the engine's four destinations maps to its own window kind.
    switch (request.destination()) {
        case QWebEngineNewWindowRequest::InNewTab:
            info.destination = EWindowDestination::NewTab;
            break;
        case QWebEngineNewWindowRequest::InNewBackgroundTab:
            info.destination = EWindowDestination::NewBackgroundTab;
            break;
        case QWebEngineNewWindowRequest::InNewWindow:
            info.destination = EWindowDestination::NewWindow;
            break;
        case QWebEngineNewWindowRequest::InNewDialog:
            info.destination = EWindowDestination::NewDialog;
            break;
    }
    info.geometry = request.requestedGeometry();
    info.userInitiated = request.isUserInitiated();
    // The site decides first; a blocked request makes no site.
    bool cancel = false;
    // The site decides through RequestNewWindow; only a different engine control that has a page
    // adopts the request.
    CBrowserControl* newControl = RequestNewWindow(*this, info, &cancel);
    // Not taken up, the request is dropped: the page gets no window.
    auto* target = qobject_cast<CWebEngineControl*>(newControl);
    if (!cancel && target && target != this && target->m_pPage) {
        target->AdoptNewWindow(request, info);
    }
}

void CWebEngineControl::AdoptNewWindow(QWebEngineNewWindowRequest& request,
                                       const CNewWindowRequest& info)
{
    // A dialog window loses its menu, tool and address bars.
    if (info.destination == EWindowDestination::NewDialog) {
        m_bMenuBar = false;
        m_bToolBar = false;
        m_bAddressBar = false;
    }
    // The engine passes the requested geometry on to the new page as a
    // geometry change, which raises the WindowSet* events there.
    m_bAdoptedWindow = true;
    // m_bAdoptedWindow, set just before, lets RehostWrittenDocument treat a later unnamed document
    // as one the opener wrote.
    request.openIn(m_pPage);
}

// --- Downloads ----------------------------------------------------------------

void CWebEngineControl::OnDownloadRequested(QWebEngineDownloadRequest* download)
{
    // Both the download and the control are guarded, since the listener and the save dialog run
    // outside code and event loops.
    QPointer<QWebEngineDownloadRequest> item(download);
    QPointer<CWebEngineControl> alive(this);
    bool cancel = false;
    if (m_pListener) {
        m_pListener->FileDownload(download->url().toString(), cancel);
    }
    if (!item) {
        return;
    }
    if (cancel || !alive) {
        item->cancel();
        return;
    }
    // The suggested name comes from the server: one plain name or nothing.
    QString name = SafeFileName(item->downloadFileName()).trimmed();
    // For example a suggested "report.pdf" is kept, while a name IsSinglePathComponent rejects
    // becomes "download".
    if (!IsSinglePathComponent(name)) {
        name = QStringLiteral("download");
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString suggested = QDir(folder).filePath(name);
    const QString chosen = g_saveFileChooser
                               ? g_saveFileChooser(suggested)
                               : QFileDialog::getSaveFileName(alive ? m_pView.data() : nullptr,
                                                              tr("Save As"), suggested);
    if (!item) {
        return;
    }
    const QFileInfo target(chosen);
    // An empty choice is a cancel; the chosen file name is checked again because the chooser may
    // return any path.
    if (chosen.isEmpty() || !alive || !IsSinglePathComponent(target.fileName())) {
        item->cancel();
        return;
    }
    item->setDownloadDirectory(target.absolutePath());
    item->setDownloadFileName(target.fileName());
    item->accept();
    // The download outlives its page and this control: the tracker keeps the
    // browser alive until it ends (an interrupted one may be resumed).
    const auto report = [download = item.data()] {
        const auto state = download->state();
        if (state == QWebEngineDownloadRequest::DownloadRequested ||
            state == QWebEngineDownloadRequest::DownloadInProgress) {
            CDownloadTracker::Instance().Started(download);
        } else {
            CDownloadTracker::Instance().Finished(download);
        }
    };
    // Every state change reports again: Started while requested or in progress, Finished for any
    // other state; the direct call below reports the current state.
    connect(item, &QWebEngineDownloadRequest::stateChanged, item, report);
    report();

    // Dialog 301 shows it, over the main window rather than the page: the
    // exit step closes the sites and hides the window while a download runs,
    // and the download and its (then hidden) dialog go on until it ends.
    auto* progress = new CHttpDownloadDlg(m_pView ? m_pView->window() : nullptr);
    // Parented to the top-level window, the dialog deletes itself when closed.
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->setWindowTitle(target.fileName());
    const auto update = [progress, item] {
        if (!item) {
            return;
        }
        // The total is set only when it changes; received bytes are set on every update.
        if (item->totalBytes() != progress->Total()) {
            progress->SetTotal(item->totalBytes());
        }
        progress->SetReceived(item->receivedBytes());
    };
    connect(item, &QWebEngineDownloadRequest::totalBytesChanged, progress, update);
    connect(item, &QWebEngineDownloadRequest::receivedBytesChanged, progress, update);
    // Finishing, or the download object being destroyed, closes the dialog.
    connect(item, &QWebEngineDownloadRequest::isFinishedChanged, progress,
            [progress] { progress->close(); });
    connect(progress, &CHttpDownloadDlg::Cancelled, item, [item] {
        if (item && !item->isFinished()) {
            item->cancel();
        }
    });
    connect(item, &QObject::destroyed, progress, [progress] { progress->close(); });
    // A download already finished needs no dialog: it is deleted without ever being shown.
    if (item->isFinished()) {
        progress->deleteLater();
    } else {
        update();
        progress->ShowCentred();
    }
}

// --- Operations ---------------------------------------------------------------

bool CWebEngineControl::Navigate2(const QString& url, int flags, const QString& targetFrame,
                                  const QByteArray& postData, const QString& headers)
{
    // Raises BeforeNavigate2 itself before loading; an empty or invalid address, a cancel, or the
    // control dying returns false.
    if (!m_pPage || url.trimmed().isEmpty()) {
        return false;
    }
    const QUrl target = QUrl::fromUserInput(url);
    if (!target.isValid()) {
        return false;
    }
    // Each navigation takes up the current ambient download-control flags before it starts.
    if (m_nDownloadControl != m_nAmbientDownloadControl) {
        m_nDownloadControl = m_nAmbientDownloadControl;
        ApplyDownloadControl();
    }
    bool cancel = false;
    QPointer<CWebEngineControl> alive(this);
    if (m_pListener) {
        m_pListener->BeforeNavigate2(target.toString(), flags, targetFrame, postData, headers, true,
                                     cancel);
    }
    if (cancel || !alive || !m_pPage) {
        return false;
    }
    // The engine asks about the load it starts, except for about: pages.
    m_bProgramNavPending = target.scheme() != QLatin1String("about");
    // A running about: load replaced by a real address is marked, so its end is swallowed in
    // OnLoadingChanged rather than ending the new load.
    if (m_bLoading && m_loadingUrl.scheme() == QLatin1String("about") &&
        target.scheme() != QLatin1String("about")) {
        m_bSupersededAboutLoad = true;
    }
    // Approved ahead of the engine's own request, so events of the new load pass straight through
    // Raise.
    Approve(true);
    if (!alive || !m_pPage) {
        return false;
    }
    // Without data or headers this is a plain load; otherwise a GET or POST request is built.
    if (postData.isEmpty() && headers.trimmed().isEmpty()) {
        m_pPage->load(target);
        return true;
    }
    QWebEngineHttpRequest request(
        target, postData.isEmpty() ? QWebEngineHttpRequest::Get : QWebEngineHttpRequest::Post);
    if (!postData.isEmpty()) {
        request.setPostData(postData);
    }
    // Headers are CRLF-separated "Name: value" lines; a line with no colon, or one that starts
    // with a colon, is skipped, so "Referer: a\r\nX" sets only Referer.
    const QStringList lines = headers.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0) {
            request.setHeader(line.left(colon).trimmed().toLatin1(),
                              line.mid(colon + 1).trimmed().toLatin1());
        }
    }
    m_pPage->load(request);
    return true;
}

bool CWebEngineControl::GoBack(int steps)
{
    if (!m_pPage || steps <= 0) {
        return false;
    }
    QWebEngineHistory* history = m_pPage->history();
    // For example at index 2, GoBack(2) goes to item 0 and GoBack(3) returns false with nothing
    // changed.
    const int target = history->currentItemIndex() - steps;
    if (target < 0) {
        return false;
    }
    history->goToItem(history->itemAt(target));
    return true;
}

bool CWebEngineControl::GoForward(int steps)
{
    if (!m_pPage || steps <= 0) {
        return false;
    }
    QWebEngineHistory* history = m_pPage->history();
    // For example with 4 items at index 1, GoForward(2) goes to item 3 and GoForward(3) returns
    // false.
    const int target = history->currentItemIndex() + steps;
    if (target >= history->count()) {
        return false;
    }
    history->goToItem(history->itemAt(target));
    return true;
}

bool CWebEngineControl::GoHome()
{
    const QString home = StartPage();
    // A start page that is empty or only spaces falls back to about:blank.
    return Navigate2(home.trimmed().isEmpty() ? QStringLiteral("about:blank") : home);
}

void CWebEngineControl::Stop()
{
    if (m_pPage) {
        m_pPage->triggerAction(QWebEnginePage::Stop);
    }
}

void CWebEngineControl::Refresh()
{
    Refresh2(kRefreshNormal);
}

void CWebEngineControl::Refresh2(int level)
{
    if (!m_pPage) {
        return;
    }
    // Only kRefreshCompletely bypasses the cache; any other level is a normal reload.
    m_pPage->triggerAction(level == kRefreshCompletely ? QWebEnginePage::ReloadAndBypassCache
                                                       : QWebEnginePage::Reload);
}

QString CWebEngineControl::LocationURL() const
{
    if (!m_pPage) {
        return QString();
    }
    const QWebEngineHistory* history = m_pPage->history();
    const QWebEngineHistoryItem current = history->currentItem();
    // A rehosted written document reports about:blank while at its first entry; otherwise the
    // current history item, or the page's address when there is none.
    if (m_bRehosted && history->currentItemIndex() == 0) {
        return QStringLiteral("about:blank");  // the written document, loaded again
    }
    return (current.isValid() ? current.url() : m_pPage->url()).toString();
}

QString CWebEngineControl::LocationName() const
{
    // The failure title comes first, then the document's own title, then the address.
    if (!m_strFailTitle.isEmpty()) {
        return m_strFailTitle;
    }
    const QString title = DocumentTitle();
    return title.isEmpty() ? LocationURL() : title;
}

bool CWebEngineControl::Busy() const
{
    return m_bLoading;
}

EReadyState CWebEngineControl::ReadyState() const
{
    // Loading before the commit, Interactive after NavigateComplete2, Complete when idle with a
    // document, Uninitialized otherwise, including after the renderer died.
    if (m_bLoading) {
        return m_bNavCompleted ? EReadyState::Interactive : EReadyState::Loading;
    }
    return HasDocument() ? EReadyState::Complete : EReadyState::Uninitialized;
}

bool CWebEngineControl::HasDocument() const
{
    return m_pPage && !m_bRenderGone && m_pPage->history()->count() > 0;
}

QString CWebEngineControl::SelectedText() const
{
    return m_pPage ? m_pPage->selectedText() : QString();
}

QString CWebEngineControl::DocumentTitle() const
{
    if (!m_strFailTitle.isEmpty()) {
        return m_strFailTitle;
    }
    if (!m_pPage) {
        return QString();
    }
    // The history entry keeps the document's own title; the page's title()
    // shows the address in its place when there is none.
    return m_pPage->history()->currentItem().title();
}

QList<CHistoryEntry> CWebEngineControl::HistoryEntries() const
{
    QList<CHistoryEntry> entries;
    if (m_pPage) {
        const QList<QWebEngineHistoryItem> items = m_pPage->history()->items();
        for (const QWebEngineHistoryItem& item : items) {
            entries.append({item.url().toString(), item.title()});
        }
    }
    return entries;
}

int CWebEngineControl::HistoryIndex() const
{
    return m_pPage ? m_pPage->history()->currentItemIndex() : -1;
}

namespace {

int EditAction(int command)
{
    // Maps the four editing commands to engine actions; -1 sends any other command on to the zoom
    // handling in ExecWB and QueryStatusWB.
    switch (command) {
        case WebCmd::Cut:
            return QWebEnginePage::Cut;
        case WebCmd::Copy:
            return QWebEnginePage::Copy;
        case WebCmd::Paste:
            return QWebEnginePage::Paste;
        case WebCmd::SelectAll:
            return QWebEnginePage::SelectAll;
        default:
            return -1;
    }
}

}  // namespace

EExecStatus CWebEngineControl::ExecWB(int command, int option, const QVariant& in, QVariant* out)
{
    Q_UNUSED(option);
    if (!m_pPage) {
        return EExecStatus::Disabled;
    }
    const int action = EditAction(command);
    if (action >= 0) {
        const auto webAction = static_cast<QWebEnginePage::WebAction>(action);
        QAction* pageAction = m_pPage->action(webAction);
        // An editing command whose page action is disabled is refused rather than triggered.
        if (pageAction && !pageAction->isEnabled()) {
            return EExecStatus::Disabled;
        }
        m_pPage->triggerAction(webAction);
        return EExecStatus::Done;
    }
    switch (command) {
        case WebCmd::OpticalZoom: {
            if (in.isValid()) {
                bool ok = false;
                // Percent becomes a factor: 150 gives 1.5, while 20 (0.2) and 600 (6.0) are
                // refused, as is any value toInt cannot read.
                const double factor = in.toInt(&ok) / 100.0;
                // The engine takes factors from 0.25 to 5.0 only.
                if (!ok || factor < kMinZoom || factor > kMaxZoom) {
                    return EExecStatus::InvalidArgument;
                }
                m_pPage->setZoomFactor(factor);
            }
            if (out) {
                *out = qRound(m_pPage->zoomFactor() * 100);
            }
            return EExecStatus::Done;
        }
        case WebCmd::Zoom: {
            if (in.isValid()) {
                bool ok = false;
                const int level = in.toInt(&ok);
                // Levels run 0 to 4, the indexes of kTextSizeFactors.
                if (!ok || level < 0 || level > 4) {
                    return EExecStatus::InvalidArgument;
                }
                ApplyTextSize(level);
            }
            if (out) {
                *out = m_nTextSize;
            }
            return EExecStatus::Done;
        }
        default:
            // Saving, printing and the properties dialog are not built yet.
            return EExecStatus::NotSupported;
    }
}

void CWebEngineControl::ApplyTextSize(int level)
{
    // The engine has no text-only zoom: the default font sizes scale instead,
    // so text without a fixed size follows.
    m_nTextSize = level;
    // For example a base size of 16 becomes 10 at level 0 and 20 at level 3; callers keep the
    // level within the array.
    const double factor = kTextSizeFactors[level];
    QWebEngineSettings* settings = m_pPage->settings();
    settings->setFontSize(QWebEngineSettings::DefaultFontSize, qRound(m_nBaseFontSize * factor));
    settings->setFontSize(QWebEngineSettings::DefaultFixedFontSize,
                          qRound(m_nBaseFixedFontSize * factor));
}

int CWebEngineControl::QueryStatusWB(int command) const
{
    if (!m_pPage) {
        return 0;
    }
    const int action = EditAction(command);
    if (action >= 0) {
        QAction* pageAction = m_pPage->action(static_cast<QWebEnginePage::WebAction>(action));
        // Editing commands are always supported and enabled with their page action; both zooms are
        // always enabled; anything else, or no page, gives 0.
        return kCmdSupported | (pageAction && pageAction->isEnabled() ? kCmdEnabled : 0);
    }
    if (command == WebCmd::OpticalZoom || command == WebCmd::Zoom) {
        return kCmdSupported | kCmdEnabled;
    }
    return 0;
}

EExecStatus CWebEngineControl::Exec(int command)
{
    Q_UNUSED(command);
    // Find, view source and the options dialog are not built yet.
    return EExecStatus::NotSupported;
}

void CWebEngineControl::RunScript(const QString& code, const QString& language, EScriptWorld world,
                                  ScriptCallback callback)
{
    const QString lang = language.trimmed().toLower();
    const bool runs =
        lang.isEmpty() || lang == QLatin1String("javascript") || lang == QLatin1String("jscript");
    if (!runs || !m_pPage) {
        // VBScript and other languages do not exist in this engine: the run
        // fails without a word, and the caller gets no result.
        if (callback) {
            // The empty result comes on a later turn of the event loop, never inside this call.
            QTimer::singleShot(0, this, [callback] { callback(QVariant()); });
        }
        return;
    }
    // Main runs in the page's own world; any other value runs in the isolated application world.
    const quint32 worldId = world == EScriptWorld::Main ? QWebEngineScript::MainWorld
                                                        : QWebEngineScript::ApplicationWorld;
    // A missing callback is replaced by one that ignores the result.
    m_pPage->runJavaScript(
        code, worldId, callback ? std::move(callback) : [](const QVariant&) {});
}

QString CWebEngineControl::Version() const
{
    return EngineVersionText();
}
