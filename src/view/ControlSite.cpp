/*
 * Answers the questions each browser control asks its host. CCustomControlSite reaches the view
 * that listens to its control and uses that view's services. When there is no view, or no such
 * service, it falls back to the prompter and the input box. CCustomOccManager keeps one installed
 * manager in a function-local static, and AttachSite gives a control a site from it.
 * ReportConsoleMessage sorts script errors out of console reports. RequestNewWindow gets the
 * site's decision before the listener's NewWindow2.
 */
#include "view/ControlSite.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "app/Settings.h"
#include "platform/WindowMessage.h"
#include "view/BrowserControl.h"
#include "view/CorvaneView.h"
#include "view/ViewHost.h"
#include "view/download/InputBox.h"

namespace {

// A function-local static, created on first call; it owns the installed manager until Install
// replaces it.
std::unique_ptr<CCustomOccManager>& InstalledManager()
{
    static std::unique_ptr<CCustomOccManager> manager;
    return manager;
}

// A script-error box is open: further errors only update the stored text,
// so a page that throws in a loop never piles up boxes.
bool g_bScriptErrorBoxOpen = false;

// The program's caption, whatever caption the page would have given.
QString ProgramCaption()
{
    // The caption of a default-constructed request.
    return CPromptRequest().caption;
}

CPromptRequest PageMessage(const QString& text, PromptButtons buttons)
{
    CPromptRequest request;
    request.text = text;
    request.caption = ProgramCaption();
    request.buttons = buttons;
    request.pageText = true;
    return request;
}

}  // namespace

QString FormatScriptError(const CScriptError& error)
{
    // The two-string arg fills %4 and %5 in one pass, so a "%1" inside the message is not
    // substituted again.
    return QStringLiteral(
               "A script error has occured in the current page.\n\nLine:\t%1\nChar:\t%2\n"
               "Code:\t%3\nError:\t%4\nURL:\t%5")
        .arg(error.line)
        .arg(error.character)
        .arg(error.code)
        .arg(error.message, error.url);
}

bool IsScriptErrorReport(bool errorLevel, const QString& message)
{
    // An error-level "Uncaught TypeError: x is undefined" counts; a warning with the same text
    // does not, nor does an error-level "Failed to load".
    return errorLevel && message.startsWith(QLatin1String("Uncaught"));
}

// --- window.external -------------------------------------------------------------

CImpIDispatch& CImpIDispatch::Instance()
{
    // Created on first use and not deleted, so it outlives every page holding it as
    // window.external.
    static CImpIDispatch* instance = new CImpIDispatch;
    return *instance;
}

QVariant CImpIDispatch::Invoke(const CExternalCall& call)
{
    return m_handler ? m_handler(call) : QVariant();
}

// --- The site ----------------------------------------------------------------------

CCustomControlSite::CCustomControlSite(CBrowserControl* control)
    : QObject(control), m_pControl(control)
{}

CCorvaneView* CCustomControlSite::View() const
{
    // Null when the control has no listener or its listener is not a CCorvaneView; every caller
    // checks for that.
    return dynamic_cast<CCorvaneView*>(m_pControl->EventListener());
}

QObject* CCustomControlSite::GetExternal()
{
    return &CImpIDispatch::Instance();
}

PromptResult CCustomControlSite::ShowMessage(const QString& text, PromptButtons buttons)
{
    return CPrompter::Current().Ask(PageMessage(text, buttons)).button;
}

bool CCustomControlSite::ShowPrompt(const QString& text, const QString& defaultText,
                                    QString* answer)
{
    // The view's askLine service takes the prompt when it is set; otherwise the program's input
    // box asks, with the program's caption.
    QWidget* parent = LoginDialogParent();
    CCorvaneView* view = View();
    if (view && view->Services().askLine) {
        return view->Services().askLine(parent, text, defaultText, answer);
    }
    return AskInputBox(parent, text, defaultText, answer, ProgramCaption());
}

void CCustomControlSite::ShowHelp()
{
    CCorvaneView* view = View();
    if (view && view->Services().openHelpTopic) {
        view->Services().openHelpTopic(QStringLiteral("index.htm"));
    }
}

bool CCustomControlSite::ScriptError(const CScriptError& error)
{
    // Before the main window exists script errors are ignored.
    CCorvaneView* view = View();
    if (!MainWindowReceiver() || !view) {
        return false;
    }
    // The text is stored even when no box opens, so a box that opens later shows the latest error.
    view->m_strLastScriptError = FormatScriptError(error);
    CViewHost* host = view->Host();
    if (host) {
        host->SetScriptErrorIndicator(view, true);
    }
    // NoScriptError=1 replaces the box with a status-bar note; the stored text and the indicator
    // are still updated.
    if (AppSettings().Int(QStringLiteral("NoScriptError")) == 1) {
        if (host) {
            host->SetStatusText(QStringLiteral("Script Error!"));
        }
        return true;
    }
    // The engine has no script-error dialog of its own: the program shows
    // the text, one box at a time. The box opens from the event loop, not
    // inside the engine's report, so the engine goes on reporting while it
    // is open and the stored text keeps up.
    if (g_bScriptErrorBoxOpen) {
        return true;
    }
    g_bScriptErrorBoxOpen = true;
    // The QPointer lets the deferred box skip a view destroyed before the event loop runs it. The
    // flag is cleared either way, so a later error can open a new box.
    const QPointer<CCorvaneView> target(view);
    QTimer::singleShot(0, [target] {
        if (target) {
            // The text is read when the box opens, not when it was queued, so errors reported in
            // between show as the latest.
            CPromptRequest request = PageMessage(target->m_strLastScriptError, PromptButtons::Ok);
            request.icon = PromptIcon::Warning;
            CPrompter::Current().Ask(request);
        }
        g_bScriptErrorBoxOpen = false;
    });
    return true;
}

bool CCustomControlSite::EvaluateNewWindow(const CNewWindowEvaluation& request)
{
    CCorvaneView* view = View();
    if (!view) {
        // With no view there is no popup service to ask, so the window is allowed.
        return true;
    }
    // A copy, so the opener's address can be filled in from the view before the popup service
    // decides.
    CNewWindowEvaluation evaluation = request;
    evaluation.openerUrl = view->LocationURL();
    switch (view->Services().popups->EvaluateNewWindow(*view, evaluation)) {
        case ENewWindowDecision::Allow:
            return true;
        case ENewWindowDecision::Mark:
            // Mark still opens the window but flags the view, so its next window is marked as a
            // popup.
            view->m_bNextWindowIsPopup = true;
            return true;
        case ENewWindowDecision::Block:
            break;
    }
    return false;
}

QWidget* CCustomControlSite::LoginDialogParent()
{
    return qobject_cast<QWidget*>(MainWindowReceiver());
}

// --- The manager -----------------------------------------------------------------

CBrowserControlSite* CCustomOccManager::CreateSite(CBrowserControl* control)
{
    return new CCustomControlSite(control);
}

void CCustomOccManager::Install(std::unique_ptr<CCustomOccManager> manager)
{
    InstalledManager() = std::move(manager);
}

CCustomOccManager* CCustomOccManager::Installed()
{
    return InstalledManager().get();
}

void CCustomOccManager::AttachSite(CBrowserControl* control)
{
    // Without an installed manager the control keeps no site and uses the engine's defaults.
    if (control && Installed()) {
        control->SetSite(Installed()->CreateSite(control));
    }
}

// --- What every control does with the engine's questions ---------------------------

void ReportConsoleMessage(CBrowserControl& control, bool errorLevel, const QString& message,
                          int line, const QString& source)
{
    // A report goes on only when it is a script error and the control has a site to take it.
    if (!IsScriptErrorReport(errorLevel, message) || !control.Site()) {
        return;
    }
    CScriptError error;
    // A negative line from the engine shows as 0; for example, -1 becomes 0.
    error.line = qMax(line, 0);
    error.message = message;
    error.url = source;
    control.Site()->ScriptError(error);
}

CBrowserControl* RequestNewWindow(CBrowserControl& opener, const CNewWindowRequest& request,
                                  bool* cancel)
{
    *cancel = false;
    // The guard checks that the opener still exists after the site's decision returns; if it does
    // not, the request is cancelled.
    QPointer<CBrowserControl> alive(&opener);
    if (CBrowserControlSite* site = opener.Site()) {
        CNewWindowEvaluation evaluation;
        evaluation.url = request.url;
        evaluation.openerUrl = opener.LocationURL();
        evaluation.flags = request.userInitiated ? kNewWindowUserInitiated : 0;
        if (!site->EvaluateNewWindow(evaluation) || !alive) {
            *cancel = true;
            return nullptr;
        }
    }
    // With no listener, or a listener that hands back nothing, the result is null and cancel stays
    // false. When the listener sets cancel, the result is null even if it set newControl.
    CBrowserControl* newControl = nullptr;
    if (IBrowserEvents* listener = opener.EventListener()) {
        listener->NewWindow2(newControl, *cancel, request);
    }
    return *cancel ? nullptr : newControl;
}
