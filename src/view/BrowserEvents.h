#pragma once

// What a site's browser control tells its owner. One listener per control
// (CBrowserControl::SetEventListener). Every method has an empty default, so a
// listener overrides only what it handles.
//
// The control keeps this order: for one navigation BeforeNavigate2, then
// NavigateComplete2, then DocumentComplete; a new window's NewWindow2 comes
// before that window's first BeforeNavigate2. Title, status text, progress,
// command state and download begin/complete come in between as they happen.

#include <QByteArray>
#include <QRect>
#include <QString>

#include <functional>

class CBrowserControl;

// Where a page asked a new window to open.
enum class EWindowDestination { NewTab, NewBackgroundTab, NewWindow, NewDialog };

// A page's request for a new window (window.open, target="_blank", ...).
struct CNewWindowRequest
{
    QString url;  // may be empty: the page fills the window itself
    EWindowDestination destination = EWindowDestination::NewTab;
    QRect geometry;  // what the page asked for; empty when it asked for nothing
    bool userInitiated = false;
};

// What the decision point before a new window is told about the request.
// The engine gives no window name and no features, and has no script-opened
// HTML dialogs, so `name` and `features` stay empty and kNewWindowHtmlDialog
// is never set.
constexpr int kNewWindowUserInitiated = 0x2;
constexpr int kNewWindowHtmlDialog = 0x20;
struct CNewWindowEvaluation
{
    QString url;
    QString name;
    QString openerUrl;
    QString features;
    bool replace = false;
    int flags = 0;
    qint64 time = 0;
};

// The decision about a new window before it exists: open it, open it marked
// as a popup, or drop the request.
enum class ENewWindowDecision { Allow, Mark, Block };

// Command numbers of CommandStateChange.
constexpr int kCommandForward = 1;
constexpr int kCommandBack = 2;

class IBrowserEvents
{
public:
    virtual ~IBrowserEvents() = default;

    // Before a frame navigates. Setting `cancel` stops the navigation.
    virtual void BeforeNavigate2(const QString& url, int flags, const QString& targetFrame,
                                 const QByteArray& postData, const QString& headers,
                                 bool isTopFrame, bool& cancel)
    {
        Q_UNUSED(url);
        Q_UNUSED(flags);
        Q_UNUSED(targetFrame);
        Q_UNUSED(postData);
        Q_UNUSED(headers);
        Q_UNUSED(isTopFrame);
        Q_UNUSED(cancel);
    }
    // The top frame's new document is committed at `url`.
    virtual void NavigateComplete2(const QString& url, bool isTopFrame)
    {
        Q_UNUSED(url);
        Q_UNUSED(isTopFrame);
    }
    // The document at `url` finished loading.
    virtual void DocumentComplete(const QString& url, bool isTopFrame)
    {
        Q_UNUSED(url);
        Q_UNUSED(isTopFrame);
    }
    // A page wants a new window. Hand back a control in `newControl` to show
    // it there; set `cancel` (or hand back nothing) to drop the request.
    virtual void NewWindow2(CBrowserControl*& newControl, bool& cancel,
                            const CNewWindowRequest& request)
    {
        Q_UNUSED(newControl);
        Q_UNUSED(cancel);
        Q_UNUSED(request);
    }
    virtual void TitleChange(const QString& title) { Q_UNUSED(title); }
    virtual void StatusTextChange(const QString& text) { Q_UNUSED(text); }
    // (progress, max); progress -1 when the load has ended.
    virtual void ProgressChange(int progress, int max)
    {
        Q_UNUSED(progress);
        Q_UNUSED(max);
    }
    // kCommandBack / kCommandForward became enabled or disabled.
    virtual void CommandStateChange(int command, bool enabled)
    {
        Q_UNUSED(command);
        Q_UNUSED(enabled);
    }
    virtual void DownloadBegin() {}
    virtual void DownloadComplete() {}
    // A file is offered for download from `url`. Setting `cancel` refuses it.
    virtual void FileDownload(const QString& url, bool& cancel)
    {
        Q_UNUSED(url);
        Q_UNUSED(cancel);
    }
    // The page asks to close its window. Setting `cancel` keeps it open.
    virtual void WindowClosing(bool isChildWindow, bool& cancel)
    {
        Q_UNUSED(isChildWindow);
        Q_UNUSED(cancel);
    }
    // The page moves or sizes its window (always in this order when it does all).
    virtual void WindowSetLeft(int left) { Q_UNUSED(left); }
    virtual void WindowSetTop(int top) { Q_UNUSED(top); }
    virtual void WindowSetWidth(int width) { Q_UNUSED(width); }
    virtual void WindowSetHeight(int height) { Q_UNUSED(height); }
    // An element of the page was pressed: its lower-case tag ("a", "button",
    // "input:submit", ...) and whether it was the left button (else the right).
    virtual void ElementClicked(const QString& tag, bool leftButton)
    {
        Q_UNUSED(tag);
        Q_UNUSED(leftButton);
    }
    // The page asks for its context menu. The listener may hold it (and run
    // `show` later, or never): true then; false shows it at once.
    virtual bool DeferContextMenu(std::function<void()> show)
    {
        Q_UNUSED(show);
        return false;
    }
};
