#pragma once

// CBrowserControl over Qt WebEngine: a QWebEngineView showing a page of the
// one shared, persistent profile ("Corvane", stored under
// <data folder>/engine/). The engine's signals become the listener's events,
// in the order the events promise (see view/BrowserEvents.h).

#include <QPointer>
#include <QUrl>
#include <QWebEngineLoadingInfo>

#include <functional>
#include <optional>
#include <vector>

#include "view/BrowserControl.h"

class QAuthenticator;
class QWebEngineDownloadRequest;
class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineUrlRequestInterceptor;
class QWebEngineView;
class CWebEnginePage;

class CWebEngineControl : public CBrowserControl
{
    Q_OBJECT
public:
    explicit CWebEngineControl(QWidget* parent);
    ~CWebEngineControl() override;

    // The profile every control shares, made on first use.
    static QWebEngineProfile* SharedProfile();
    // The request interceptor of the shared profile (not owned; the URL
    // filter's): set on the profile when it is made, or at once when it
    // already exists.
    static void SetProfileInterceptor(QWebEngineUrlRequestInterceptor* interceptor);

    // Where an accepted download is saved: given the suggested path, returns
    // the chosen one, or empty to cancel. By default a save dialog asks; tests
    // answer instead. An empty function restores the dialog.
    using SaveFileChooser = std::function<QString(const QString& suggestedPath)>;
    static void SetSaveFileChooser(SaveFileChooser chooser);

    // Answers the control's login dialog instead of showing it (tests): given
    // the host and realm, fills the user name and password and returns true
    // for OK. An empty function restores the dialog.
    using LoginAnswerer = std::function<bool(const QString& host, const QString& realm,
                                             QString* user, QString* password)>;
    static void SetLoginAnswerer(LoginAnswerer answerer);

    QWebEnginePage* Page() const;

    QWidget* Widget() override;
    bool Navigate2(const QString& url, int flags = 0, const QString& targetFrame = {},
                   const QByteArray& postData = {}, const QString& headers = {}) override;
    bool GoBack(int steps = 1) override;
    bool GoForward(int steps = 1) override;
    bool GoHome() override;
    void Stop() override;
    void Refresh() override;
    void Refresh2(int level) override;

    QString LocationURL() const override;
    QString LocationName() const override;
    bool Busy() const override;
    EReadyState ReadyState() const override;
    bool HasDocument() const override;
    QString DocumentTitle() const override;
    QString SelectedText() const override;
    QList<CHistoryEntry> HistoryEntries() const override;
    int HistoryIndex() const override;

    bool MenuBar() const override { return m_bMenuBar; }
    bool ToolBar() const override { return m_bToolBar; }
    bool AddressBar() const override { return m_bAddressBar; }

    EExecStatus ExecWB(int command, int option = WebCmd::OptionDefault, const QVariant& in = {},
                       QVariant* out = nullptr) override;
    int QueryStatusWB(int command) const override;
    EExecStatus Exec(int command) override;

    void RunScript(const QString& code, const QString& language, EScriptWorld world,
                   ScriptCallback callback) override;
    QString Version() const override;
    // Applies the download-control flags to this page's settings.
    void OnAmbientPropertyChange(int dispid) override;

private:
    friend class CWebEnginePage;
    using Event = std::function<void(IBrowserEvents&)>;

    bool OnNavigationRequest(const QUrl& url, int type, bool isMainFrame);
    void OnLoadingChanged(const QWebEngineLoadingInfo& info);
    void OnLoadStarted();
    void OnLoadEnded(const QWebEngineLoadingInfo& info);
    // A new window whose opener wrote its document never loads a page of its
    // own, and the engine crashes when such a page is resized. The written
    // document is loaded again as a page of its own before the end of its
    // first load is reported; true when that has begun.
    bool RehostWrittenDocument(const QWebEngineLoadingInfo& info);
    void EndRehost();
    void OnNewWindowRequested(QWebEngineNewWindowRequest& request);
    void AdoptNewWindow(QWebEngineNewWindowRequest& request, const CNewWindowRequest& info);
    void OnDownloadRequested(QWebEngineDownloadRequest* download);
    void OnRenderProcessGone();
    void ApplyDownloadControl();
    // The page's login dialog; `proxy` when a proxy asks.
    void OnAuthenticationRequired(const QString& host, QAuthenticator* authenticator, bool proxy);
    void RaiseGeometry(const QRect& geometry);

    // Gives `event` to the listener, or holds it while the load it belongs
    // to has not had its BeforeNavigate2 yet.
    void Raise(Event event);
    void RaiseCommandState();
    // The top-level navigation has passed BeforeNavigate2: held events go out.
    void Approve(bool newNavigation);
    // Raises NavigateComplete2 once the engine has committed the navigation.
    void CheckCommitted();
    void CompleteNavigation(const QUrl& url);
    void ApplyTextSize(int level);

    QPointer<QWebEngineView> m_pView;
    QPointer<CWebEnginePage> m_pPage;

    // The state of the top-level load.
    bool m_bLoading = false;
    bool m_bApproved = false;           // its BeforeNavigate2 went through
    bool m_bProgramNavPending = false;  // Navigate2 raised it; the engine's ask is answered
    bool m_bDropLoad = false;           // it was cancelled: its events go nowhere
    QUrl m_cancelledUrl;                // a cancelled navigation whose load may still start
    bool m_bNavCompleted = false;       // its NavigateComplete2 went out
    QUrl m_loadingUrl;                  // where the load in progress started
    // A program navigation began while an about: page was still loading; the
    // engine ends that load afterwards, and its end belongs to no navigation.
    bool m_bSupersededAboutLoad = false;
    bool m_bAdoptedWindow = false;  // its page is a window a page opened
    bool m_bRehostTried = false;
    // The written document is being loaded again; `m_rehostedEnd` is the end
    // of the first load, reported once it is done.
    bool m_bRehosting = false;
    bool m_bRehosted = false;  // the first history entry holds the written document
    std::optional<QWebEngineLoadingInfo> m_rehostedEnd;
    int m_nSnapshotCount = 0;  // history as it was before the navigation
    int m_nSnapshotIndex = -1;
    QUrl m_snapshotUrl;
    std::vector<Event> m_aHeld;

    QString m_strFailTitle;  // the title of the failure shown, if any
    bool m_bRenderGone = false;

    bool m_bMenuBar = true;
    bool m_bToolBar = true;
    bool m_bAddressBar = true;
    int m_nTextSize = 2;
    int m_nBaseFontSize = 16;
    int m_nBaseFixedFontSize = 13;
};
