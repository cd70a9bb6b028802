#pragma once

// The one seam to the page engine. Features drive a site's page through these
// operations and handle its events (view/BrowserEvents.h); nothing outside
// view/ sees the engine.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

#include "view/BrowserEvents.h"

class CBrowserControlSite;
class QWidget;

// ExecWB / QueryStatusWB command ids.
namespace WebCmd {
constexpr int SaveAs = 4;
constexpr int PrintPreview = 7;
constexpr int PageSetup = 8;
constexpr int Properties = 10;
constexpr int Cut = 11;
constexpr int Copy = 12;
constexpr int Paste = 13;
constexpr int SelectAll = 17;
constexpr int Zoom = 19;          // text size 0 (smallest) to 4 (largest), 2 = medium
constexpr int OpticalZoom = 63;   // percent
constexpr int OptionDefault = 0;  // ExecWB options
constexpr int OptionDoNotPrompt = 2;
}  // namespace WebCmd

// Exec commands of the CGID_IWebBrowser group.
namespace BrowserCmd {
constexpr int Find = 1;
constexpr int ViewSource = 2;
constexpr int InternetOptions = 3;
}  // namespace BrowserCmd

// QueryStatusWB flags.
constexpr int kCmdSupported = 0x1;
constexpr int kCmdEnabled = 0x2;

// The ambient property that carries the download-control flags.
constexpr int kDispidAmbientDlControl = -5512;

// Refresh2 levels.
constexpr int kRefreshNormal = 0;
constexpr int kRefreshCompletely = 3;  // bypasses the cache

// Ready states, as the page's readyState moves on.
enum class EReadyState { Uninitialized = 0, Loading = 1, Interactive = 3, Complete = 4 };

// What ExecWB and Exec did. InvalidArgument: the input was out of range and
// nothing changed.
enum class EExecStatus { Done, NotSupported, Disabled, InvalidArgument };

// Where a script runs: the page's own world (page variables) or the
// program's world, hidden from page scripts.
enum class EScriptWorld { Main, Application };

struct CHistoryEntry
{
    QString url;
    QString title;
};

class CBrowserControl : public QObject
{
    Q_OBJECT
public:
    using ScriptCallback = std::function<void(const QVariant& result)>;

    using QObject::QObject;
    ~CBrowserControl() override = default;

    // The one listener of this control's events; null for none.
    void SetEventListener(IBrowserEvents* listener) { m_pListener = listener; }
    IBrowserEvents* EventListener() const { return m_pListener; }

    // The host's answers to the control's questions (view/ControlSite.h);
    // null: the engine's defaults. The site belongs to the control.
    void SetSite(CBrowserControlSite* site) { m_pSite = site; }
    CBrowserControlSite* Site() const { return m_pSite; }

    // The widget that shows the page.
    virtual QWidget* Widget() = 0;

    // Starts a navigation. Non-empty `postData` makes it a POST with that
    // body; `headers` holds "Name: value" lines separated by CR LF. False when
    // the address is not valid or BeforeNavigate2 cancelled it.
    virtual bool Navigate2(const QString& url, int flags = 0, const QString& targetFrame = {},
                           const QByteArray& postData = {}, const QString& headers = {}) = 0;
    bool Navigate(const QString& url) { return Navigate2(url); }
    // One move to the history item `steps` away; false when there is none.
    virtual bool GoBack(int steps = 1) = 0;
    virtual bool GoForward(int steps = 1) = 0;
    // Navigates to the start page of the registry stand-in.
    virtual bool GoHome() = 0;
    virtual void Stop() = 0;
    virtual void Refresh() = 0;
    virtual void Refresh2(int level) = 0;

    virtual QString LocationURL() const = 0;
    // The page title, or the address when the page has none.
    virtual QString LocationName() const = 0;
    virtual bool Busy() const = 0;
    virtual EReadyState ReadyState() const = 0;
    virtual bool HasDocument() const = 0;
    // The document's own title: empty when the page has none.
    virtual QString DocumentTitle() const = 0;
    // The text selected in the page; empty when nothing is selected.
    virtual QString SelectedText() const = 0;
    virtual QList<CHistoryEntry> HistoryEntries() const = 0;
    virtual int HistoryIndex() const = 0;

    // What the page that opened this window asked for (all on by default).
    virtual bool MenuBar() const = 0;
    virtual bool ToolBar() const = 0;
    virtual bool AddressBar() const = 0;

    // `in` and `out` as the command needs them (percent, text size level).
    virtual EExecStatus ExecWB(int command, int option = WebCmd::OptionDefault,
                               const QVariant& in = {}, QVariant* out = nullptr) = 0;
    // kCmdSupported | kCmdEnabled as they apply; 0 for an unknown command.
    virtual int QueryStatusWB(int command) const = 0;
    // A command of the CGID_IWebBrowser group.
    virtual EExecStatus Exec(int command) = 0;

    // Runs `code` in `language` ("javascript", "jscript" or empty). The result
    // comes later through `callback`; a script that cannot run (any other
    // language, "vbscript" included) gives an invalid QVariant.
    virtual void RunScript(const QString& code, const QString& language, EScriptWorld world,
                           ScriptCallback callback) = 0;

    // The control's version text ("108.0.5359.220").
    virtual QString Version() const = 0;

    // The download-control flags the owner answers for the ambient property;
    // the control re-reads them on OnAmbientPropertyChange(-5512) and at
    // each navigation.
    void SetDownloadControl(int flags) { m_nAmbientDownloadControl = flags; }
    int AmbientDownloadControl() const { return m_nAmbientDownloadControl; }
    virtual void OnAmbientPropertyChange(int dispid)
    {
        if (dispid == kDispidAmbientDlControl) {
            m_nDownloadControl = m_nAmbientDownloadControl;
        }
    }
    // The flags the control last read.
    int DownloadControl() const { return m_nDownloadControl; }

protected:
    IBrowserEvents* m_pListener = nullptr;
    CBrowserControlSite* m_pSite = nullptr;
    int m_nAmbientDownloadControl = 0;
    int m_nDownloadControl = 0;
};

// The engine's control, with its site from the installed control-site
// manager; `parent` owns the widget and the control.
CBrowserControl* CreateBrowserControl(QWidget* parent);
