#pragma once

// What the application object needs from the rest of the program. The main
// frame, the group store and the later features implement these; tests put
// recording fakes in their place.

#include <QString>
#include <QStringList>

#include <functional>

// The main frame's site operations and its window.
class IMainFrame
{
public:
    virtual ~IMainFrame() = default;

    // The New command: a new blank site (the home page when so set).
    virtual void NewSite() = 0;
    // Opens an address as a typed address does.
    virtual void OpenUrl(const QString& url) = 0;
    // Navigates the site chosen with new sites allowed (a blank site is reused).
    virtual void NavigateTargetSite(const QString& url) = 0;
    // Creates a new blank site and navigates it.
    virtual void OpenInNewBlankSite(const QString& url) = 0;
    // Creates a new blank site that the next command line runs in.
    virtual void NewBlankSite() = 0;
    // The displayed address of every open site, in tab order; a site still
    // loading its first page gives the address it loads.
    virtual QStringList OpenSiteAddresses() const = 0;
    virtual void RunCommandLines(const QString& text) = 0;
    virtual void ExecuteCommand(const QString& line) = 0;
    // Closes every site, after writing the open sites to b4closeall.sgp;
    // `exiting` also closes locked and hidden sites.
    virtual void CloseAllSites(bool exiting) = 0;
    // The cue text of the quick-search box.
    virtual void SetQuickSearchCue(const QString& text) = 0;

    virtual bool IsFrameVisible() const = 0;
    virtual bool IsFrameMinimized() const = 0;
    virtual void ShowFrame(bool minimized, bool maximized) = 0;
    virtual void RestoreFrame() = 0;  // from minimised, or shown when hidden
    virtual void HideFrame() = 0;
    virtual void BringFrameForward() = 0;
    // Asks the frame to close through the exit path (PrepareExit).
    virtual void RequestClose() = 0;
};

// Group and session files.
class IGroupStore
{
public:
    virtual ~IGroupStore() = default;
    // Opens a group file; the number of lines read, or -1 when it could not
    // be opened ("Can't open <path>!" when reporting errors).
    virtual int OpenGroupFile(const QString& path, bool reportErrors) = 0;
    // Opens the group of that name (or path) as the Groups menu does.
    virtual void OpenGroup(const QString& nameOrPath) = 0;
    // Writes the open sites to a group file, atomically. With no site to
    // write, the session snapshots (lastsession.sgp, autosave.sgp) are
    // removed and any other file keeps its content. A failed write says
    // "Can't open <path>!" unless quiet.
    virtual bool SaveOpenSites(const QString& path, bool quiet) = 0;
};

// The places where later features plug into start-up and exit. Every hook
// may stay empty.
struct CAppHooks
{
    std::function<void()> installCrashHandler;
    std::function<int()> setDefaultBrowser;  // "-sd": the exit code
    std::function<void()> registerFileTypes;
    std::function<void()> checkDefaultBrowser;
    std::function<void()> applySkin;
    std::function<void()> enableAddressCompletion;
    std::function<QString(const QString& page)> showHtmlDialog;  // the dialog's result
    std::function<void()> startUpdateCheck;
    std::function<void()> loadActiveXFilter;
    std::function<void(const QString& name, const QString& url)> installXmlToolbar;
    std::function<bool()> isLocked;
    std::function<bool()> downloadsInProgress;
    std::function<void()> closeFormFillerDatabase;
    std::function<void()> closeHostedToolbars;
    std::function<void()> unregisterUrlFilterHandler;
    std::function<void()> cleanAtExit;
    std::function<void()> removeTrayIcon;
    // SaveAllData, in its order; the settings come last, always.
    std::function<void()> saveBarLayout;
    std::function<void()> saveTypedAddresses;
    std::function<void()> saveQuickSearchHistory;
    std::function<void()> saveXmlToolbars;
    std::function<void()> saveFilterLists;
    std::function<void()> saveAliases;
    std::function<void()> saveScriptFilterLists;
    std::function<void()> saveSiteNames;
    std::function<void()> saveProxies;
    std::function<void()> saveRecentlyClosed;
    std::function<void()> saveActiveFormList;
};
