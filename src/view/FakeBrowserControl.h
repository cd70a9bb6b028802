#pragma once

// CFakeBrowserControl: a CBrowserControl for unit tests. It records every
// operation as one line of text in Calls(), answers from state the test sets,
// and lets the test fire each event at the listener with its arguments and
// read back what the listener answered.
//
//     CFakeBrowserControl control;
//     control.SetEventListener(&view);
//     QVERIFY(control.FireBeforeNavigate2("about:foo"));   // cancelled
//     QCOMPARE(control.Calls(), QStringList{"Navigate2 http://x/"});

#include <QHash>
#include <QStringList>

#include <memory>

#include "view/BrowserControl.h"

class CFakeBrowserControl : public CBrowserControl
{
    Q_OBJECT
public:
    explicit CFakeBrowserControl(QObject* parent = nullptr);
    ~CFakeBrowserControl() override;

    // --- What was called -------------------------------------------------------
    // One line per operation, e.g. "Navigate2 http://x/ flags=0 target= post=a=1
    // headers=", "GoBack 2", "Refresh2 3", "ExecWB 63 0 150", "RunScript
    // javascript main 1+1".
    QStringList Calls() const { return m_aCalls; }
    void ClearCalls() { m_aCalls.clear(); }

    // --- State the getters answer ---------------------------------------------
    // The address and name; Navigate2 also sets the address.
    void SetLocation(const QString& url, const QString& name = QString());
    void SetDocumentTitle(const QString& title) { m_strDocumentTitle = title; }
    void SetSelectedText(const QString& text) { m_strSelectedText = text; }
    void SetBusy(bool busy) { m_bBusy = busy; }
    void SetReadyState(EReadyState state) { m_eReadyState = state; }
    void SetHasDocument(bool has) { m_bHasDocument = has; }
    void SetHistory(const QList<CHistoryEntry>& entries, int index);
    void SetVersion(const QString& version) { m_strVersion = version; }
    // Navigate2 loads at once, as a page that loads in no time: it raises
    // BeforeNavigate2 and, unless cancelled, moves the address and raises
    // NavigateComplete2 and DocumentComplete.
    void SetRaiseOnNavigate(bool raise) { m_bRaiseOnNavigate = raise; }
    void SetBars(bool menuBar, bool toolBar, bool addressBar);
    // What ExecWB / QueryStatusWB / Exec answer for a command (default: Done,
    // supported and enabled, NotSupported), and ExecWB's output value.
    void SetExecResult(int command, EExecStatus status, const QVariant& out = {});
    void SetQueryStatus(int command, int flags);
    // The answer RunScript gives for exactly this code (invalid when not set).
    void SetScriptAnswer(const QString& code, const QVariant& answer);
    // Script results come later, as in the engine: on the event loop, or at
    // once with DeliverScriptResults(). Returns how many were delivered.
    int DeliverScriptResults();
    int PendingScriptCount() const { return int(m_aPendingScripts.size()); }

    // --- Events -----------------------------------------------------------------
    // Each returns what the listener set (Cancel), or null without a listener.
    bool FireBeforeNavigate2(const QString& url, bool isTopFrame = true, int flags = 0,
                             const QString& targetFrame = {}, const QByteArray& postData = {},
                             const QString& headers = {});
    void FireNavigateComplete2(const QString& url, bool isTopFrame = true);
    void FireDocumentComplete(const QString& url, bool isTopFrame = true);
    // The control the listener handed back (null when none); `cancel` gets Cancel.
    CBrowserControl* FireNewWindow2(const CNewWindowRequest& request, bool* cancel = nullptr);
    void FireTitleChange(const QString& title);
    void FireStatusTextChange(const QString& text);
    void FireProgressChange(int progress, int max);
    void FireCommandStateChange(int command, bool enabled);
    void FireDownloadBegin();
    void FireDownloadComplete();
    bool FireFileDownload(const QString& url);
    bool FireWindowClosing(bool isChildWindow = false);
    void FireWindowSetLeft(int left);
    void FireWindowSetTop(int top);
    void FireWindowSetWidth(int width);
    void FireWindowSetHeight(int height);

    // --- The host's questions (through the control's site) ------------------------
    // The fake gets its site from the installed control-site manager, as the
    // engine's control does. Each hook asks as the engine's page does and
    // gives back the site's answer; without a site, the engine's default.
    // A console report of the page (`errorLevel`: at error level).
    void FireConsoleMessage(const QString& message, int line, const QString& source,
                            bool errorLevel = true);
    void FireAlert(const QString& text);
    bool FireConfirm(const QString& text);
    // The text entered, or a null string when cancelled.
    QString FirePrompt(const QString& text, const QString& defaultText = {});
    void FireShowHelp();
    // A page's new window as the engine asks for it: the site's decision,
    // then NewWindow2. The control the window opens in, or null.
    CBrowserControl* FireNewWindowRequest(const CNewWindowRequest& request, bool* cancel = nullptr);
    QObject* FireGetExternal();
    QWidget* FireLoginDialogParent();

    // --- CBrowserControl -------------------------------------------------------
    QWidget* Widget() override;
    bool Navigate2(const QString& url, int flags = 0, const QString& targetFrame = {},
                   const QByteArray& postData = {}, const QString& headers = {}) override;
    bool GoBack(int steps = 1) override;
    bool GoForward(int steps = 1) override;
    bool GoHome() override;
    void Stop() override;
    void Refresh() override;
    void Refresh2(int level) override;
    QString LocationURL() const override { return m_strUrl; }
    QString LocationName() const override;
    bool Busy() const override { return m_bBusy; }
    EReadyState ReadyState() const override { return m_eReadyState; }
    bool HasDocument() const override { return m_bHasDocument; }
    QString DocumentTitle() const override { return m_strDocumentTitle; }
    QString SelectedText() const override { return m_strSelectedText; }
    QList<CHistoryEntry> HistoryEntries() const override { return m_aHistory; }
    int HistoryIndex() const override { return m_nHistoryIndex; }
    bool MenuBar() const override { return m_bMenuBar; }
    bool ToolBar() const override { return m_bToolBar; }
    bool AddressBar() const override { return m_bAddressBar; }
    EExecStatus ExecWB(int command, int option = WebCmd::OptionDefault, const QVariant& in = {},
                       QVariant* out = nullptr) override;
    int QueryStatusWB(int command) const override;
    EExecStatus Exec(int command) override;
    void RunScript(const QString& code, const QString& language, EScriptWorld world,
                   ScriptCallback callback) override;
    QString Version() const override { return m_strVersion; }
    void OnAmbientPropertyChange(int dispid) override;

private:
    struct CPendingScript
    {
        ScriptCallback callback;
        QVariant answer;
    };

    void Record(const QString& line) { m_aCalls.append(line); }

    QStringList m_aCalls;
    std::unique_ptr<QWidget> m_pWidget;
    QString m_strUrl;
    QString m_strName;
    QString m_strDocumentTitle;
    QString m_strSelectedText;
    bool m_bBusy = false;
    EReadyState m_eReadyState = EReadyState::Uninitialized;
    bool m_bHasDocument = false;
    QList<CHistoryEntry> m_aHistory;
    int m_nHistoryIndex = -1;
    QString m_strVersion = QStringLiteral("108.0.5359.220");
    bool m_bRaiseOnNavigate = false;
    bool m_bMenuBar = true;
    bool m_bToolBar = true;
    bool m_bAddressBar = true;
    QHash<int, QPair<EExecStatus, QVariant>> m_execResults;
    QHash<int, int> m_queryStatus;
    QHash<QString, QVariant> m_scriptAnswers;
    std::vector<CPendingScript> m_aPendingScripts;
};
