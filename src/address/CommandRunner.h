#pragma once

// The command runner: everything typed, pasted, handed over or read from a
// command file ends here and becomes one action per line: open a local file
// by its type, repeat the last command, expand an alias, show a special
// folder, run a built-in command word, search with the address-bar engine,
// or open the address. Domain completion in front of it turns a bare word
// into a host name.
//
// The runner owns no window: it acts through ICommandHost (the main frame)
// and the handler interfaces of CommandHost.h. Its only state is the last
// command, kept for the life of the process and never saved.

#include <QSet>
#include <QString>
#include <Qt>

#include "address/CommandHost.h"

class IMenuModel;
class QMimeData;

class CCommandRunner
{
public:
    explicit CCommandRunner(ICommandHost& host);

    // Handlers left null use the stand-ins (no aliases; the others refuse).
    void SetHandlers(const CCommandHandlers& handlers) { m_handlers = handlers; }
    CCommandHandlers& Handlers() { return m_handlers; }
    ICommandHost& Host() { return m_host; }
    // The main menu that ".mnit" paths walk; none: such paths never resolve.
    void SetMenuModel(const IMenuModel* model) { m_pMenu = model; }

    // Domain completion by the template that the held modifiers choose.
    QString CompleteAddress(const QString& text, Qt::KeyboardModifiers modifiers) const;

    // Runs each line (split at LF, empty lines skipped, one CR at a line's end
    // dropped). After a failed line with lines left, asks whether to go on.
    // Returns 1.
    int RunCommandLines(const QString& text);
    // One command: negative when a handler failed, 0 when nothing was done,
    // positive when something was done.
    int ExecuteCommand(const QString& text);
    // A local file opened by its extension: the handler's result, 0 for a type
    // the runner does not handle (the caller navigates to it), -1 when a
    // handled file cannot be read.
    int OpenFileByType(const QString& path);
    // A command from another program: ExecuteCommand while "AutoNew" reads as
    // "OpenExtLinksInNewWin".
    int RunExternalCommand(const QString& text);

    // Enter (command 1): the quick-search and toolbar hooks first, then the
    // address box's text, trimmed and written back, completed, run and added
    // to the address list. The first form reads the box through the host.
    void RunEnter(Qt::KeyboardModifiers modifiers);
    void RunEnter(const QString& boxText, Qt::KeyboardModifiers modifiers);
    // An entry picked from the address list.
    void RunPickedEntry(const QString& text);
    // OK in the Open dialog (an empty text does nothing).
    void RunOpenDialogText(const QString& text, Qt::KeyboardModifiers modifiers);
    // Paste & Go: the clipboard's text, without completion. A null `clipboard`
    // means it could not be opened: a message, nothing runs.
    void PasteAndGo(const QMimeData* clipboard);
    static bool CanPasteAndGo(const QMimeData* clipboard);
    // Search the Web: the web search service's home page.
    void SearchTheWeb();
    // Home: the active site's home page unless the start page is about:blank,
    // then a new blank site for each secondary start page.
    void GoHome();
    // Alt+Home: a new site that goes to the home page.
    void GoHomeInNewSite();
    // A special-folder command (32917-32938); false for any other id.
    bool RunSpecialFolderCommand(int id);
    static QString SpecialFolderCommandKeyword(int id);
    // Its menu text ("Control Panel"), untranslated; empty for any other id.
    static QString SpecialFolderCommandName(int id);

    // The shell folder of a keyword (compared exactly) as a CSIDL, or -1.
    static int SpecialFolderCsidl(const QString& keyword);
    // 0 when `text` (lowercased) is no keyword; 1 when its folder was opened;
    // -1 when the folder does not exist here (the user is told).
    int OpenSpecialFolder(const QString& text);

    QString LastCommand() const { return m_strLastCommand; }
    // The quick search in use (the stand-in until one is set).
    IQuickSearch& QuickSearchHandler() const;

    // An absolute "/" path or a file: URL (scheme in any case).
    static bool IsLocalFilePath(const QString& text);
    // Drops one trailing separator ("\" when the text holds one, else "/"),
    // except for a lone separator and for ":" followed by separators only
    // ("http://", "file:///", "C:\").
    static QString StripTrailingSeparator(const QString& text);
    // Whether a first word is an address rather than search words.
    static bool LooksLikeAddress(const QString& word);

private:
    QString LookupAlias(const QString& text) const;
    IGroupOpener& Groups() const;
    IAutoLogin& AutoLogin() const;
    IUploadJobs& UploadJobs() const;
    IScriptFiles& Scripts() const;
    int RunCommandFile(const QString& path);
    int RunMenuFile(const QString& path);
    int OpenShortcutFile(const QString& path);

    ICommandHost& m_host;
    CCommandHandlers m_handlers;
    const IMenuModel* m_pMenu = nullptr;
    QString m_strLastCommand;
    // Command files being run, to refuse a file that runs itself.
    QSet<QString> m_runningCommandFiles;
};
