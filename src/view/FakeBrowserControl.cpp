/*
 * Implements the browser control without an engine. Each operation is recorded as a text line
 * through Record. Answers come from tables the caller fills beforehand: exec results, query status
 * and script answers. The Fire methods let the caller raise each control event on m_pListener, or
 * ask m_pSite each host question, and return what those answered. Navigate2 raises the navigation
 * events itself only when m_bRaiseOnNavigate is set. Script callbacks wait in a queue until the
 * event loop's next turn or an explicit DeliverScriptResults.
 */
#include "view/FakeBrowserControl.h"

#include <QTimer>
#include <QWidget>

#include "view/ControlSite.h"

namespace {

// Names the world in recorded RunScript lines: "main" for EScriptWorld::Main, "application" for
// any other value.
QString WorldName(EScriptWorld world)
{
    return world == EScriptWorld::Main ? QStringLiteral("main") : QStringLiteral("application");
}

}  // namespace

CFakeBrowserControl::CFakeBrowserControl(QObject* parent) : CBrowserControl(parent)
{
    CCustomOccManager::AttachSite(this);
}

CFakeBrowserControl::~CFakeBrowserControl() = default;

// Sets what LocationName reports; an empty name makes it report the url instead.
void CFakeBrowserControl::SetLocation(const QString& url, const QString& name)
{
    m_strUrl = url;
    m_strName = name;
}

// index is the current entry. GoBack and GoForward check their steps against it and the list size,
// but never move it.
void CFakeBrowserControl::SetHistory(const QList<CHistoryEntry>& entries, int index)
{
    m_aHistory = entries;
    m_nHistoryIndex = index;
}

void CFakeBrowserControl::SetBars(bool menuBar, bool toolBar, bool addressBar)
{
    m_bMenuBar = menuBar;
    m_bToolBar = toolBar;
    m_bAddressBar = addressBar;
}

// The status and output that both ExecWB and Exec return for command; Exec uses only the status.
void CFakeBrowserControl::SetExecResult(int command, EExecStatus status, const QVariant& out)
{
    m_execResults.insert(command, qMakePair(status, out));
}

// Overrides the flags QueryStatusWB gives for command; commands never set report supported and
// enabled.
void CFakeBrowserControl::SetQueryStatus(int command, int flags)
{
    m_queryStatus.insert(command, flags);
}

// The answer is keyed by the exact code text; RunScript of any other code gets a
// default-constructed QVariant.
void CFakeBrowserControl::SetScriptAnswer(const QString& code, const QVariant& answer)
{
    m_scriptAnswers.insert(code, answer);
}

// Runs the queued callbacks in the order their scripts ran. Returns how many entries it took off
// the queue, entries without a callback included, and zero when nothing is pending. Each entry
// leaves the queue before its callback runs, so a callback that runs another script is delivered
// in this same loop.
int CFakeBrowserControl::DeliverScriptResults()
{
    int delivered = 0;
    while (!m_aPendingScripts.empty()) {
        CPendingScript script = std::move(m_aPendingScripts.front());
        m_aPendingScripts.erase(m_aPendingScripts.begin());
        if (script.callback) {
            script.callback(script.answer);
        }
        ++delivered;
    }
    return delivered;
}

// --- Events -------------------------------------------------------------------

bool CFakeBrowserControl::FireBeforeNavigate2(const QString& url, bool isTopFrame, int flags,
                                              const QString& targetFrame,
                                              const QByteArray& postData, const QString& headers)
{
    // cancel starts false, so with no listener the navigation goes ahead; the result is the
    // listener's cancel flag.
    bool cancel = false;
    if (m_pListener) {
        m_pListener->BeforeNavigate2(url, flags, targetFrame, postData, headers, isTopFrame,
                                     cancel);
    }
    return cancel;
}

void CFakeBrowserControl::FireNavigateComplete2(const QString& url, bool isTopFrame)
{
    if (m_pListener) {
        m_pListener->NavigateComplete2(url, isTopFrame);
    }
}

void CFakeBrowserControl::FireDocumentComplete(const QString& url, bool isTopFrame)
{
    if (m_pListener) {
        m_pListener->DocumentComplete(url, isTopFrame);
    }
}

// Returns the control the listener supplies for the new window, or null when it supplies none or
// there is no listener. cancel may be null when the caller does not need the flag.
CBrowserControl* CFakeBrowserControl::FireNewWindow2(const CNewWindowRequest& request, bool* cancel)
{
    CBrowserControl* newControl = nullptr;
    bool cancelled = false;
    if (m_pListener) {
        m_pListener->NewWindow2(newControl, cancelled, request);
    }
    if (cancel) {
        *cancel = cancelled;
    }
    return newControl;
}

void CFakeBrowserControl::FireTitleChange(const QString& title)
{
    if (m_pListener) {
        m_pListener->TitleChange(title);
    }
}

void CFakeBrowserControl::FireStatusTextChange(const QString& text)
{
    if (m_pListener) {
        m_pListener->StatusTextChange(text);
    }
}

void CFakeBrowserControl::FireProgressChange(int progress, int max)
{
    if (m_pListener) {
        m_pListener->ProgressChange(progress, max);
    }
}

void CFakeBrowserControl::FireCommandStateChange(int command, bool enabled)
{
    if (m_pListener) {
        m_pListener->CommandStateChange(command, enabled);
    }
}

void CFakeBrowserControl::FireDownloadBegin()
{
    if (m_pListener) {
        m_pListener->DownloadBegin();
    }
}

void CFakeBrowserControl::FireDownloadComplete()
{
    if (m_pListener) {
        m_pListener->DownloadComplete();
    }
}

// True only when the listener cancels the download.
bool CFakeBrowserControl::FireFileDownload(const QString& url)
{
    bool cancel = false;
    if (m_pListener) {
        m_pListener->FileDownload(url, cancel);
    }
    return cancel;
}

// True only when the listener refuses the close.
bool CFakeBrowserControl::FireWindowClosing(bool isChildWindow)
{
    bool cancel = false;
    if (m_pListener) {
        m_pListener->WindowClosing(isChildWindow, cancel);
    }
    return cancel;
}

void CFakeBrowserControl::FireWindowSetLeft(int left)
{
    if (m_pListener) {
        m_pListener->WindowSetLeft(left);
    }
}

void CFakeBrowserControl::FireWindowSetTop(int top)
{
    if (m_pListener) {
        m_pListener->WindowSetTop(top);
    }
}

void CFakeBrowserControl::FireWindowSetWidth(int width)
{
    if (m_pListener) {
        m_pListener->WindowSetWidth(width);
    }
}

void CFakeBrowserControl::FireWindowSetHeight(int height)
{
    if (m_pListener) {
        m_pListener->WindowSetHeight(height);
    }
}

// --- Operations ---------------------------------------------------------------

QWidget* CFakeBrowserControl::Widget()
{
    // Made on the first request and owned through the unique_ptr; it has no parent.
    if (!m_pWidget) {
        m_pWidget = std::make_unique<QWidget>();
    }
    return m_pWidget.get();
}

bool CFakeBrowserControl::Navigate2(const QString& url, int flags, const QString& targetFrame,
                                    const QByteArray& postData, const QString& headers)
{
    Record(QStringLiteral("Navigate2 %1 flags=%2 target=%3 post=%4 headers=%5")
               .arg(url)
               .arg(flags)
               .arg(targetFrame, QString::fromLatin1(postData), headers));
    // Copies the ambient download-control flags at each navigation, so flags changed since the
    // last one take effect from the next Navigate2.
    m_nDownloadControl = m_nAmbientDownloadControl;
    // Without m_bRaiseOnNavigate the url is taken and no event fires.
    if (!m_bRaiseOnNavigate) {
        m_strUrl = url;
        return true;
    }
    // The listener sees BeforeNavigate2 as a top-frame navigation. If it cancels, m_strUrl keeps
    // the old address and no completion event fires.
    if (FireBeforeNavigate2(url, true, flags, targetFrame, postData, headers)) {
        return true;  // cancelled: the page stays where it was
    }
    m_strUrl = url;
    FireNavigateComplete2(url);
    FireDocumentComplete(url);
    return true;
}

// Reports whether steps back are possible. With index 2, GoBack(2) is true (2-2=0) and GoBack(3)
// false; zero or negative steps are false.
bool CFakeBrowserControl::GoBack(int steps)
{
    Record(QStringLiteral("GoBack %1").arg(steps));
    return steps > 0 && m_nHistoryIndex - steps >= 0;
}

// With 5 entries and index 2, GoForward(2) is true (4 < 5) and GoForward(3) false (5 is not below
// 5).
bool CFakeBrowserControl::GoForward(int steps)
{
    Record(QStringLiteral("GoForward %1").arg(steps));
    return steps > 0 && m_nHistoryIndex + steps < m_aHistory.size();
}

bool CFakeBrowserControl::GoHome()
{
    Record(QStringLiteral("GoHome"));
    return true;
}

void CFakeBrowserControl::Stop()
{
    Record(QStringLiteral("Stop"));
}

void CFakeBrowserControl::Refresh()
{
    Record(QStringLiteral("Refresh"));
}

void CFakeBrowserControl::Refresh2(int level)
{
    Record(QStringLiteral("Refresh2 %1").arg(level));
}

QString CFakeBrowserControl::LocationName() const
{
    return m_strName.isEmpty() ? m_strUrl : m_strName;
}

// A command without a set result reports Done and leaves out untouched; a set result fills out
// when out is given.
EExecStatus CFakeBrowserControl::ExecWB(int command, int option, const QVariant& in, QVariant* out)
{
    Record(QStringLiteral("ExecWB %1 %2 %3").arg(command).arg(option).arg(in.toString()));
    const auto it = m_execResults.constFind(command);
    if (it == m_execResults.constEnd()) {
        return EExecStatus::Done;
    }
    if (out) {
        *out = it->second;
    }
    return it->first;
}

int CFakeBrowserControl::QueryStatusWB(int command) const
{
    return m_queryStatus.value(command, kCmdSupported | kCmdEnabled);
}

// Unlike ExecWB, a command without a set result reports NotSupported.
EExecStatus CFakeBrowserControl::Exec(int command)
{
    Record(QStringLiteral("Exec %1").arg(command));
    return m_execResults.value(command, qMakePair(EExecStatus::NotSupported, QVariant())).first;
}

// The answer is fixed when the script is queued, so SetScriptAnswer after RunScript does not
// change it. The zero-delay timer is tied to this control, so a deleted control delivers nothing;
// if DeliverScriptResults already ran, the timer finds the queue empty.
void CFakeBrowserControl::RunScript(const QString& code, const QString& language,
                                    EScriptWorld world, ScriptCallback callback)
{
    Record(QStringLiteral("RunScript %1 %2 %3").arg(language, WorldName(world), code));
    m_aPendingScripts.push_back({std::move(callback), m_scriptAnswers.value(code)});
    QTimer::singleShot(0, this, [this] { DeliverScriptResults(); });
}

void CFakeBrowserControl::OnAmbientPropertyChange(int dispid)
{
    Record(QStringLiteral("OnAmbientPropertyChange %1").arg(dispid));
    CBrowserControl::OnAmbientPropertyChange(dispid);
}

// --- The host's questions -------------------------------------------------------------

void CFakeBrowserControl::FireConsoleMessage(const QString& message, int line,
                                             const QString& source, bool errorLevel)
{
    ReportConsoleMessage(*this, errorLevel, message, line, source);
}

void CFakeBrowserControl::FireAlert(const QString& text)
{
    // Without a site the alert is dropped.
    if (m_pSite) {
        m_pSite->ShowMessage(text, PromptButtons::Ok);
    }
}

bool CFakeBrowserControl::FireConfirm(const QString& text)
{
    // False without a site or when the site's answer is anything but Ok.
    return m_pSite && m_pSite->ShowMessage(text, PromptButtons::OkCancel) == PromptResult::Ok;
}

// A null string when there is no site or the site's prompt is refused. An accepted prompt with a
// null answer becomes an empty, non-null string, so isNull tells a refusal from an empty answer.
QString CFakeBrowserControl::FirePrompt(const QString& text, const QString& defaultText)
{
    QString answer;
    if (!m_pSite || !m_pSite->ShowPrompt(text, defaultText, &answer)) {
        return QString();
    }
    return answer.isNull() ? QStringLiteral("") : answer;
}

void CFakeBrowserControl::FireShowHelp()
{
    if (m_pSite) {
        m_pSite->ShowHelp();
    }
}

// Goes through RequestNewWindow with this control, not through the listener as FireNewWindow2
// does.
CBrowserControl* CFakeBrowserControl::FireNewWindowRequest(const CNewWindowRequest& request,
                                                           bool* cancel)
{
    bool cancelled = false;
    CBrowserControl* control = RequestNewWindow(*this, request, &cancelled);
    if (cancel) {
        *cancel = cancelled;
    }
    return control;
}

QObject* CFakeBrowserControl::FireGetExternal()
{
    // Null without a site.
    return m_pSite ? m_pSite->GetExternal() : nullptr;
}

QWidget* CFakeBrowserControl::FireLoginDialogParent()
{
    // Null without a site.
    return m_pSite ? m_pSite->LoginDialogParent() : nullptr;
}
