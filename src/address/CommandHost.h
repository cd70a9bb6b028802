#pragma once

// What the command runner needs from the rest of the program. The main frame
// implements ICommandHost; each feature that handles a kind of command
// implements its own small interface. Until a feature exists, its stand-in
// below refuses the command: it returns -1 and writes one line to the error
// log naming the handler and the path, and never navigates in its place.
//
// Sites are passed as QObject pointers: the runner holds them in QPointers,
// so a site closed while a handler shows a modal prompt is simply skipped.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class CPrompter;

class ICommandHost
{
public:
    virtual ~ICommandHost() = default;

    // The single exit to the browser: a "javascript:" address runs in the
    // active site, any other goes to the site the new-site policy chooses
    // (a new site when none is open).
    virtual void OpenUrl(const QString& url) = 0;

    // The active site, or nullptr when none is open.
    virtual QObject* ActiveSite() = 0;
    // A new blank site (made active); nullptr when none could be made.
    virtual QObject* NewBlankSite() = 0;
    // A new site as the Alt+Home command makes it (made active).
    virtual QObject* CreateNewSite() = 0;
    // Navigates that site to `url`, unchanged; with a body, a form post with
    // those extra headers.
    virtual void NavigateSite(QObject* site, const QString& url, const QString& headers = {},
                              const QByteArray& body = {}) = 0;
    // The site an address opens in, as OpenUrl picks it (a blank site made
    // for the running command line first); nullptr when there is none. The
    // default is the active site, else a new blank one.
    virtual QObject* TargetSite();
    // The site's home command, marked as a program navigation.
    virtual void GoHome(QObject* site) = 0;

    // Where messages and questions go.
    virtual CPrompter& Prompter();

    // Posts a command id to the main window, as a menu click does (queued).
    virtual void PostCommand(int id) = 0;

    // The editable box of the address bar and its drop-down list of typed
    // addresses. A host without a bar (tests) keeps these empty defaults.
    virtual QString AddressText() const { return QString(); }
    // Puts `text` into the box with the caret at its end, scrolled into view.
    virtual void SetAddressText(const QString& text) { Q_UNUSED(text); }
    virtual void AddToAddressList(const QString& text) { Q_UNUSED(text); }
    virtual void RemoveFromAddressList(const QString& text) { Q_UNUSED(text); }

    // While a command from another program runs, "AutoNew" reads as
    // "OpenExtLinksInNewWin": the runner pushes that value before the command
    // and pops it afterwards, on every way out. Pushes nest, and the stored
    // setting is never written (CAutoNewOverride of app/AutoNewOverride.h
    // does exactly this).
    virtual void PushAutoNewOverride(int value) = 0;
    virtual void PopAutoNewOverride() = 0;
};

// Aliases: a short word for an address. Whole text, compared without regard
// to case; empty when there is none.
class IAliasLookup
{
public:
    virtual ~IAliasLookup() = default;
    virtual QString LookupAlias(const QString& text) = 0;
};

// Quick search with an engine name or an engine file; the keyword
// "PromptForInput" asks the user for it. Negative when it failed or was
// cancelled.
class IQuickSearch
{
public:
    virtual ~IQuickSearch() = default;
    virtual int QuickSearch(const QString& enginePath, const QString& keyword) = 0;
};

// Site groups: a group file by path, or a group by name or path (the
// "opengroup" command). Negative when the group could not be opened.
class IGroupOpener
{
public:
    virtual ~IGroupOpener() = default;
    virtual int OpenGroupFile(const QString& path, bool reportErrors) = 0;
    virtual int OpenGroup(const QString& nameOrPath) = 0;
};

// AutoLogin entries, by path or by a name relative to the AutoLogin folder.
class IAutoLogin
{
public:
    virtual ~IAutoLogin() = default;
    virtual int RunAutoLoginEntry(const QString& nameOrPath) = 0;
};

// Upload jobs (.cvjb files).
class IUploadJobs
{
public:
    virtual ~IUploadJobs() = default;
    virtual int RunUploadJob(const QString& path) = 0;
};

// Script files run in the active site's page, without a new site.
class IScriptFiles
{
public:
    virtual ~IScriptFiles() = default;
    virtual int RunScriptFile(const QString& path) = 0;
};

// An Enter hook: true when it took the key (the focus was in its box).
using EnterHook = std::function<bool()>;

// The handlers the runner dispatches to. A null pointer means the stand-in.
struct CCommandHandlers
{
    IAliasLookup* aliases = nullptr;
    IQuickSearch* quickSearch = nullptr;
    IGroupOpener* groups = nullptr;
    IAutoLogin* autoLogin = nullptr;
    IUploadJobs* uploadJobs = nullptr;
    IScriptFiles* scripts = nullptr;
    // Enter goes first to the quick-search bar, then to each XML toolbar.
    std::vector<EnterHook> quickSearchEnterHooks;
    std::vector<EnterHook> toolbarEnterHooks;
};

// The stand-ins for handlers that are not there yet.
class CNoAliases : public IAliasLookup
{
public:
    QString LookupAlias(const QString& text) override;
};

class CMissingHandlers : public IQuickSearch,
                         public IGroupOpener,
                         public IAutoLogin,
                         public IUploadJobs,
                         public IScriptFiles
{
public:
    int QuickSearch(const QString& enginePath, const QString& keyword) override;
    int OpenGroupFile(const QString& path, bool reportErrors) override;
    int OpenGroup(const QString& nameOrPath) override;
    int RunAutoLoginEntry(const QString& nameOrPath) override;
    int RunUploadJob(const QString& path) override;
    int RunScriptFile(const QString& path) override;

    static CMissingHandlers& Instance();
};
