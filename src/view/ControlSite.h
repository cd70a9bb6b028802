#pragma once

// The host side of every browser control: the questions a control asks the
// program that hosts it (how to show a page's messages, what to do with a
// script error, who decides about a new window, who parents the login
// dialog, which object a page sees as window.external). CBrowserControlSite
// is what a control calls; CCustomControlSite answers for one control and
// reaches the control's view (its event listener); CCustomOccManager gives
// every control made by CreateBrowserControl its site.
//
// The site knows nothing of the engine, so the fake control drives it in
// tests exactly as the engine's page does.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

#include "platform/Prompter.h"
#include "view/BrowserEvents.h"

class CBrowserControl;
class CCorvaneView;
class QWidget;

// A script error the page did not catch. The engine gives neither the
// character nor the error code: both stay 0.
struct CScriptError
{
    int line = 0;
    int character = 0;
    int code = 0;
    QString message;
    QString url;
};

// The text a script error is shown and kept with.
QString FormatScriptError(const CScriptError& error);
// Whether a console report of the page is a script error: an error-level
// report whose text begins "Uncaught". `errorLevel` tells the level.
bool IsScriptErrorReport(bool errorLevel, const QString& message);

// One call of a window.external member: which control's page and frame made
// it, and from which world. A page script can use the main-world bridge but
// can never appear as the program's world.
struct CExternalCall
{
    QPointer<CBrowserControl> control;
    QString frameUrl;
    bool mainWorld = true;
    QString member;
    QVariantList arguments;
};

// The one object every page sees as window.external. Its members come with
// the features that answer them; until then every call answers nothing.
class CImpIDispatch : public QObject
{
    Q_OBJECT
public:
    using MemberHandler = std::function<QVariant(const CExternalCall& call)>;

    static CImpIDispatch& Instance();
    // The members' answers; an empty handler answers nothing.
    void SetMemberHandler(MemberHandler handler) { m_handler = std::move(handler); }
    QVariant Invoke(const CExternalCall& call);

private:
    MemberHandler m_handler;
};

// The questions a control asks its host.
class CBrowserControlSite
{
public:
    virtual ~CBrowserControlSite() = default;

    // --- The page's user interface --------------------------------------------
    // False: keys go to the page first, as the control handles them.
    virtual bool TranslateAccelerator() { return false; }
    // False: the control shows its own context menu.
    virtual bool ShowContextMenu() { return false; }
    // The object the page sees as window.external.
    virtual QObject* GetExternal() = 0;

    // --- Messages -------------------------------------------------------------
    // A page's alert (OK) or confirmation (OK/Cancel): the button pressed.
    virtual PromptResult ShowMessage(const QString& text, PromptButtons buttons) = 0;
    // A page's prompt: false when cancelled, else the text in `answer`.
    virtual bool ShowPrompt(const QString& text, const QString& defaultText, QString* answer) = 0;
    // Help was asked for while the page had the focus.
    virtual void ShowHelp() = 0;

    // --- Commands -------------------------------------------------------------
    // A script error of the page. True when the host handled it.
    virtual bool ScriptError(const CScriptError& error) = 0;

    // --- Services -------------------------------------------------------------
    // The decision before a new window exists; false drops the request.
    virtual bool EvaluateNewWindow(const CNewWindowEvaluation& request) = 0;
    // The window that parents the control's own login dialog.
    virtual QWidget* LoginDialogParent() = 0;
};

// The site of one control, answering for the control's view.
class CCustomControlSite : public QObject, public CBrowserControlSite
{
    Q_OBJECT
public:
    // The site belongs to `control`.
    explicit CCustomControlSite(CBrowserControl* control);

    QObject* GetExternal() override;
    PromptResult ShowMessage(const QString& text, PromptButtons buttons) override;
    bool ShowPrompt(const QString& text, const QString& defaultText, QString* answer) override;
    void ShowHelp() override;
    bool ScriptError(const CScriptError& error) override;
    bool EvaluateNewWindow(const CNewWindowEvaluation& request) override;
    QWidget* LoginDialogParent() override;

private:
    // The view the control fills: its event listener.
    CCorvaneView* View() const;

    CBrowserControl* m_pControl;
};

// Gives every control the program makes its site.
class CCustomOccManager
{
public:
    virtual ~CCustomOccManager() = default;
    virtual CBrowserControlSite* CreateSite(CBrowserControl* control);

    // Installs the manager once, before the first control is made.
    static void Install(std::unique_ptr<CCustomOccManager> manager);
    static CCustomOccManager* Installed();
    // Gives `control` a site of the installed manager (none without one).
    static void AttachSite(CBrowserControl* control);
};

// --- The steps every control takes for the engine's questions -----------------

// A console report of the page: a script error goes to the control's site.
void ReportConsoleMessage(CBrowserControl& control, bool errorLevel, const QString& message,
                          int line, const QString& source);
// A page asks for a new window: the site's decision first, then the
// listener's NewWindow2. Returns the control the window opens in (null when
// the request is dropped); `cancel` tells whether it was cancelled.
CBrowserControl* RequestNewWindow(CBrowserControl& opener, const CNewWindowRequest& request,
                                  bool* cancel);
