/*
 * Runs the application's start-up and exit sequences around a main frame and a set of optional
 * hooks. InitInstance handles the early switches, either hands the command line to a running
 * instance or starts listening for hand-overs, loads settings, and builds and shows the frame
 * before running the start-up commands. Hand-overs that arrive before the frame is ready are
 * queued and replayed at that point. PrepareExit asks the quit question, may hide the window so
 * downloads can finish, and otherwise saves everything. "NormalExit" is cleared at start and set
 * on a clean exit, and its value drives crash recovery.
 */
#include "app/CorvaneApp.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInformation>
#include <QPixmap>
#include <QScreen>
#include <QSessionManager>
#include <QSplashScreen>

#include "app/AutoNewOverride.h"
#include "app/CustomIni.h"
#include "app/DataFolderSetup.h"
#include "app/Download.h"
#include "app/ServiceHosts.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/SingleInstance.h"
#include "platform/TempFolder.h"
#include "platform/TerminationSignal.h"

namespace {

// The constructor sets this pointer, and the destructor clears it only while it still points at
// that object.
CCorvaneApp* g_app = nullptr;

const QString kIeMainKey = QLatin1String(kInternetExplorerMainKey);

// Every hook is optional; an empty function is simply skipped.
void Call(const std::function<void()>& hook)
{
    if (hook) {
        hook();
    }
}

// Connected unless the system says otherwise (no backend counts as connected).
bool IsConnected()
{
    // The result is false only when a backend loads and reports Disconnected. A missing backend,
    // or any other reachability, counts as connected.
    return !(QNetworkInformation::loadDefaultBackend() && QNetworkInformation::instance() &&
             QNetworkInformation::instance()->reachability() ==
                 QNetworkInformation::Reachability::Disconnected);
}

}  // namespace

bool IsUpdateDue(qint64 now, qint64 lastUpdateTime, int periodDays)
{
    // A negative period turns the check off. With a period of 7 days the check is due once more
    // than 604800 seconds have passed, and with a period of 0 it is due after any elapsed second.
    return periodDays >= 0 && now - lastUpdateTime > qint64(periodDays) * 86400;
}

CCorvaneApp::CCorvaneApp()
{
    g_app = this;
}

CCorvaneApp::~CCorvaneApp()
{
    if (g_app == this) {
        g_app = nullptr;
    }
}

CCorvaneApp* CCorvaneApp::Instance()
{
    return g_app;
}

void CCorvaneApp::SetCommandLine(const QString& raw)
{
    m_strRawCommandLine = raw;
    m_commandLine = ParsedCommandLine::Parse(raw);
}

bool CCorvaneApp::InitInstance(const QStringList& arguments)
{
    // The crash handler; the start ticks and time.
    Call(m_hooks.installCrashHandler);
    // The ticks and the time are taken first, so they cover the whole start.
    m_startTicks.start();
    m_nStartTime = QDateTime::currentSecsSinceEpoch();

    // The installation's custom.ini.
    ReadCustomIni();

    // The command line, the switches that end at once, the single instance.
    SetCommandLine(RawCommandLineFromArguments(arguments));
    // Each early switch ends the start by returning false with m_nExitCode set. Only Embedding
    // lets the start continue, and then nothing is shown.
    switch (DetectEarlySwitch(m_strRawCommandLine)) {
        case EarlySwitch::SetDefaultBrowser:
            // Without a set-default hook, the exit code is 0.
            m_nExitCode = m_hooks.setDefaultBrowser ? m_hooks.setDefaultBrowser() : 0;
            return false;
        case EarlySwitch::Copy:
            m_nExitCode = RunCopySwitch(m_strRawCommandLine);
            return false;
        case EarlySwitch::RegServer:
        case EarlySwitch::UnregServer:
            m_nExitCode = 0;
            return false;
        case EarlySwitch::Embedding:
            m_bEmbedding = true;
            break;
        case EarlySwitch::None:
            break;
    }

    const QString runtimeFolder = TempFolder();
    m_pSingleInstance = std::make_unique<CSingleInstance>(runtimeFolder);
    // The handler is set before connecting, so hand-overs that arrive while listening reach
    // ReceiveHandOver, which queues them until the frame is ready.
    m_pSingleInstance->SetHandler(
        [this](quint32 id, const QString& text) { ReceiveHandOver(id, text); });
    // "-ni" anywhere in the switches prevents the hand-over, so this process starts its own
    // browser.
    const bool mayHandOver = !m_commandLine.HasOption(QStringLiteral("-ni"));
    switch (m_pSingleInstance->ConnectOrListen(Cmd::ID_COPYDATA_OPEN_URL, m_strRawCommandLine,
                                               mayHandOver)) {
        // The running instance took the command line, so this process ends with 0. The flag makes
        // PrepareExit leave NormalExit and the autosave file alone.
        case CSingleInstance::StartResult::HandedOver:
            m_bHandOverInstance = true;
            m_nExitCode = 0;
            return false;
        case CSingleInstance::StartResult::NotListening:
            // Another browser is running but not listening: this process starts anyway, and
            // RecoverAfterCrash later offers nothing.
            m_bOtherBrowserRunning = true;
            break;
        case CSingleInstance::StartResult::Listening:
        case CSingleInstance::StartResult::Failed:
            break;
    }

    // Termination by the system runs the exit path like a session end.
    m_pTermination = std::make_unique<CTerminationSignal>();
    connect(m_pTermination.get(), &CTerminationSignal::Terminated, this,
            [this] { HandleTermination(); });
    // If PrepareExit returns false, for example because the quit question was cancelled, the
    // session end is cancelled.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!PrepareExit(true)) {
            manager.cancel();
        }
    });

    // The settings and the data folder. The registry stand-in and the data
    // folder hold the user's settings and passwords: they are the user's
    // alone, also when an older version made them.
    MakeFolderPrivate(CRegistry::Instance().Folder());
    SetSettingsLoader(SettingsLoadSlot::OldGroupsFolder, MigrateOldGroupsFolder);
    LoadSettings();
    if (AppSettings().IsFirstRun()) {
        AppSettings().SetInt(QStringLiteral("ShowTip"), 1);
        AppSettings().SetInt(QStringLiteral("TipNum"), -1);
    }

    // File types and the default-browser check.
    if (GetInt(QStringLiteral("FileTypeRegistered"), 0) == 0 &&
        !IsOnRemovableDrive(GetProgramFolder())) {
        // File types are registered only while the flag is unset, and never when the program runs
        // from a removable drive.
        Call(m_hooks.registerFileTypes);
    }
    Call(m_hooks.checkDefaultBrowser);

    // The splash window.
    if (GetInt(QStringLiteral("ShowSplash"), 0) != 0) {
        const QPixmap image(GetProgramFolder() + QStringLiteral("images/splash.png"));
        if (!image.isNull()) {
            m_pSplash = std::make_unique<QSplashScreen>(image);
            m_pSplash->show();
            // Events are processed once, so the splash paints before the slower steps that follow.
            QCoreApplication::processEvents();
        }
    }

    // The main frame.
    if (!m_pFrame && m_frameFactory) {
        // A frame set beforehand is kept, and the factory runs only when no frame exists. Having
        // no frame either way ends the start.
        m_pFrame = m_frameFactory();
    }
    if (!m_pFrame) {
        return false;
    }

    // Started for automation: the frame exists, nothing is shown.
    if (m_bEmbedding) {
        // An automation start drops the splash and skips the sites, the skin, showing the window
        // and the start-up commands.
        m_pSplash.reset();
        return true;
    }

    // The first site, then the skin.
    m_bStartingUp = true;
    m_pFrame->NewSite();
    m_bStartingUp = false;
    Call(m_hooks.applySkin);

    // Show the window.
    m_pFrame->ShowFrame(AppSettings().Int(QStringLiteral("StartupMinimized")) != 0,
                        AppSettings().Int(QStringLiteral("WPMaximized")) != 0);
    // From here on, hand-overs run at once instead of being queued.
    m_bReady = true;
    Call(m_hooks.enableAddressCompletion);

    // The 30th start shows the donation page.
    if (AppSettings().Int(QStringLiteral("RunCount")) == 30 && m_hooks.showHtmlDialog) {
        const QString result =
            m_hooks.showHtmlDialog(GetProgramFolder() + QStringLiteral("donatedlg.htm"));
        // Any non-empty answer from the dialog opens the donation page.
        if (!result.isEmpty()) {
            m_pFrame->OpenUrl(MakerHome() + QStringLiteral("/corvx/donate.htm"));
        }
    }

    // What to open.
    RunStartupCommands();

    // The splash has done its work.
    m_pSplash.reset();

    // The update check; the ActiveX filter on a first install.
    if (IsUpdateDue(QDateTime::currentSecsSinceEpoch(),
                    AppSettings().Int(QStringLiteral("LastUpdateTime")),
                    AppSettings().Int(QStringLiteral("UpdatePeriod"))) &&
        IsConnected()) {
        Call(m_hooks.startUpdateCheck);
    }
    if (AppSettings().Int(QStringLiteral("FirstInstall")) != 0 &&
        AppSettings().Int(QStringLiteral("EnableActiveXFilter")) != 0) {
        Call(m_hooks.loadActiveXFilter);
    }
    return true;
}

int CCorvaneApp::ExitInstance()
{
    // Background downloads get a bounded wait of 10000 before the single-instance channel is
    // closed.
    WaitForBackgroundDownloads(10000);
    m_pSingleInstance.reset();
    return m_nExitCode;
}

void CCorvaneApp::RunStartupCommands()
{
    // The queue is emptied before the replay, so each queued hand-over runs exactly once.
    const auto pending = m_pendingHandOvers;
    m_pendingHandOvers.clear();
    for (const auto& [id, text] : pending) {
        ReceiveHandOver(id, text);
    }
    if (!m_commandLine.url.isEmpty()) {
        m_pFrame->RunCommandLines(m_commandLine.url);
    }
    // On a first run the product home page opens in addition to everything else.
    if (AppSettings().IsFirstRun()) {
        m_pFrame->OpenUrl(ProductHomePage());
    }
    // With an address or "-nosp", the start-up sites are skipped but crash recovery still runs.
    // OpenStartupSites runs crash recovery itself.
    if (m_commandLine.url.isEmpty() && !m_commandLine.HasOption(QStringLiteral("-nosp"))) {
        OpenStartupSites();
    } else {
        RecoverAfterCrash();
    }
}

void CCorvaneApp::OpenStartupSites()
{
    CSettings& settings = AppSettings();
    CRegistry& registry = CRegistry::Instance();

    // 1. The quick-search box's cue.
    m_pFrame->SetQuickSearchCue(QStringLiteral("点击搜索网页"));

    // 2. A locked home page.
    if (settings.Int(QStringLiteral("LockHomepage"))) {
        const QString locked = settings.String(QStringLiteral("LockedHomepage"));
        // The locked page is written back only when it differs from the current start page.
        if (StartPage() != locked) {
            SetStartPage(locked);
        }
    }

    bool lastSessionOpened = false;
    // 3. The last session; only sites actually opened skip the rest.
    if (settings.Int(QStringLiteral("SUOpenLastSites")) && m_pGroups) {
        // The last session counts as opened only when at least one site opened; otherwise the home
        // and start-up pages follow.
        lastSessionOpened = m_pGroups->OpenGroupFile(
                                GetDataFolder() + QStringLiteral("lastsession.sgp"), false) > 0;
    }
    if (!lastSessionOpened) {
        // 4. The home page and the secondary start pages.
        if (settings.Int(QStringLiteral("SUIEHomePage"))) {
            const QString startPage = StartPage();
            // about:blank, in any case, and an empty page are not opened.
            if (startPage.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) != 0 &&
                !startPage.isEmpty()) {
                m_pFrame->NavigateTargetSite(startPage);
            }
            const QStringList secondary = registry.GetMultiString(
                RegHive::CurrentUser, kIeMainKey, QStringLiteral("Secondary Start Pages"));
            for (const QString& page : secondary) {
                if (!page.isEmpty()) {
                    m_pFrame->OpenInNewBlankSite(page);
                }
            }
        }
        // 5. The start-up page, group and script, in this order.
        if (settings.Int(QStringLiteral("SUOpenPage"))) {
            m_pFrame->RunCommandLines(settings.String(QStringLiteral("SUUrl")));
        }
        if (settings.Int(QStringLiteral("SUOpenGroup")) && m_pGroups) {
            m_pGroups->OpenGroup(settings.String(QStringLiteral("SUGroup")));
        }
        if (settings.Int(QStringLiteral("SUExecScript"))) {
            m_pFrame->RunCommandLines(settings.String(QStringLiteral("SUScript")));
        }
    }

    // 6. After an abnormal exit, offer what was lost.
    RecoverAfterCrash();

    // 7. The installation's toolbar, on the first run.
    const CCustomIni& custom = CustomIni();
    // The toolbar needs both a name and an address from custom.ini, plus a hook to install it.
    if (settings.IsFirstRun() && !custom.xmlToolbarName.isEmpty() &&
        !custom.xmlToolbarUrl.isEmpty() && m_hooks.installXmlToolbar) {
        m_hooks.installXmlToolbar(custom.xmlToolbarName, custom.xmlToolbarUrl);
    }
}

void CCorvaneApp::RecoverAfterCrash()
{
    // A missing value counts as a normal exit (1). The value is then set to 0 at once, so the next
    // start sees a crash unless PrepareExit writes 1 again.
    const int normalExit = GetInt(QStringLiteral("NormalExit"), 1);
    PutInt(QStringLiteral("NormalExit"), 0);
    // Nothing is offered after a normal exit, when another browser was running, or for a plain
    // "-ni" start.
    if (normalExit != 0 || m_bOtherBrowserRunning || IsPlainNewInstance(m_strRawCommandLine)) {
        return;
    }
    const QString autosave = GetDataFolder() + QStringLiteral("autosave.sgp");
    // The restore question needs AutoSave switched on and the autosave file present.
    if (AppSettings().Int(QStringLiteral("AutoSave")) && QFileInfo::exists(autosave)) {
        const PromptResult answer = CPrompter::Current().Message(
            QStringLiteral("It seems you didn't exit normally in the last session.\nDo you wish to "
                           "restore the sites that were open in the last session?"),
            PromptButtons::YesNo, PromptIcon::Question);
        if (answer == PromptResult::Yes && m_pGroups) {
            m_pGroups->OpenGroupFile(autosave, false);
        }
    }
    if (QFileInfo::exists(GetDataFolder() + QStringLiteral("corvx.dmp"))) {
        const PromptResult answer = CPrompter::Current().Message(
            QStringLiteral("Do you want to submit a crash report to Halvery?"),
            PromptButtons::YesNo);
        if (answer == PromptResult::Yes) {
            m_pFrame->OpenUrl(MakerHome() + QStringLiteral("/corvx/crashreport.htm"));
        }
    }
}

void CCorvaneApp::ReceiveHandOver(quint32 id, const QString& text)
{
    // Before the window is ready, the hand-over is queued for RunStartupCommands.
    if (!m_bReady) {
        m_pendingHandOvers.append({id, text});
        return;
    }
    if (id == Cmd::ID_COPYDATA_DEFAULT_BROWSER_SET) {
        CPrompter::Current().Message(
            QStringLiteral("Corvane was successfully set as default browser!"), PromptButtons::Ok,
            PromptIcon::Information);
        return;
    }
    // Any other id is ignored, and so is an open request while the isLocked hook reports locked.
    if (id != Cmd::ID_COPYDATA_OPEN_URL || (m_hooks.isLocked && m_hooks.isLocked())) {
        return;
    }
    const QString command = HandedOverCommand(StripHandOverPrefix(text));
    if (m_pFrame->IsFrameMinimized() || !m_pFrame->IsFrameVisible()) {
        m_pFrame->RestoreFrame();
    }
    // The window was hidden for downloads and is now coming back. Writing 1 first means the
    // RecoverAfterCrash that follows, run directly or inside OpenStartupSites, asks nothing and
    // resets NormalExit to 0, so the session counts as running again.
    if (m_bHiddenForDownloads) {
        m_bHiddenForDownloads = false;
        PutInt(QStringLiteral("NormalExit"), 1);
        if (command.isEmpty()) {
            OpenStartupSites();
        } else {
            RecoverAfterCrash();
        }
    }
    if (!command.isEmpty()) {
        // While the command runs, "OpenExtLinksInNewWin" stands in for "AutoNew"; the override
        // ends with this block.
        CAutoNewOverride autoNew;
        m_pFrame->ExecuteCommand(command);
    }
    m_pFrame->BringFrameForward();
}

bool CCorvaneApp::DownloadsInProgress() const
{
    return m_hooks.downloadsInProgress && m_hooks.downloadsInProgress();
}

bool CCorvaneApp::PrepareExit(bool sessionEnd, bool mayAsk)
{
    // 1. The quit question.
    if (mayAsk && m_pFrame->IsFrameVisible() && AppSettings().Int(QStringLiteral("ConfirmQuit"))) {
        // A minimised window is restored before the question is asked.
        if (m_pFrame->IsFrameMinimized()) {
            m_pFrame->RestoreFrame();
        }
        CPromptRequest request;
        request.text = QStringLiteral("Are you sure that you want to close Corvane?");
        request.buttons = PromptButtons::OkCancel;
        request.icon = PromptIcon::Question;
        request.offerDoNotAsk = true;
        const CPromptAnswer answer = CPrompter::Current().Ask(request);
        // "Do not ask again" is written both to the settings object and through PutInt, and it
        // takes effect even when the answer is Cancel.
        if (answer.doNotAskAgain) {
            AppSettings().SetInt(QStringLiteral("ConfirmQuit"), 0);
            PutInt(QStringLiteral("ConfirmQuit"), 0);
        }
        if (answer.button != PromptResult::Ok) {
            return false;
        }
    }

    // 2. Downloads still running: hide and let them finish.
    if (!sessionEnd && DownloadsInProgress()) {
        // Outside a session end, the sites close, the window hides and false is returned.
        // OnSecondTick later requests the close again once downloads are done.
        m_pFrame->CloseAllSites(false);
        QCoreApplication::processEvents();
        m_pFrame->HideFrame();
        m_bHiddenForDownloads = true;
        return false;
    }

    // 3. From here on the exit is certain.
    m_bExiting = true;
    // m_bExiting, set just above, makes a later HandleTermination return at once.
    Call(m_hooks.closeFormFillerDatabase);
    m_pFrame->HideFrame();

    // 4. Rendered feeds go; every data file is written.
    QDir(GetDataFolder() + QStringLiteral("rss_render_html")).removeRecursively();
    SaveAllData();
    Call(m_hooks.closeHostedToolbars);
    Call(m_hooks.unregisterUrlFilterHandler);

    // 5. The last session, written whole before the sites close.
    if (m_pGroups) {
        // The last session is saved before CloseAllSites(true), while the sites are still open.
        m_pGroups->SaveOpenSites(GetDataFolder() + QStringLiteral("lastsession.sgp"), false);
    }
    m_pFrame->CloseAllSites(true);

    // 6-7. Privacy cleaning, the tray icon.
    if (AppSettings().Int(QStringLiteral("CleanAtExit"))) {
        Call(m_hooks.cleanAtExit);
    }
    Call(m_hooks.removeTrayIcon);

    // 8. A normal exit.
    if (!m_bHandOverInstance) {
        // A hand-over process leaves NormalExit and the autosave file as the running browser set
        // them.
        PutInt(QStringLiteral("NormalExit"), 1);
        QFile::remove(GetDataFolder() + QStringLiteral("autosave.sgp"));
    }
    return true;
}

void CCorvaneApp::SaveAllData()
{
    // The save hooks run in this order, with absent ones skipped, and the settings are saved last.
    for (const auto* hook :
         {&m_hooks.saveBarLayout, &m_hooks.saveTypedAddresses, &m_hooks.saveQuickSearchHistory,
          &m_hooks.saveXmlToolbars, &m_hooks.saveFilterLists, &m_hooks.saveAliases,
          &m_hooks.saveScriptFilterLists, &m_hooks.saveSiteNames, &m_hooks.saveProxies,
          &m_hooks.saveRecentlyClosed, &m_hooks.saveActiveFormList}) {
        Call(*hook);
    }
    SaveSettings();
}

void CCorvaneApp::OnSecondTick()
{
    // The close is requested only when downloads have ended and the window is still hidden. A
    // hand-over in the meantime clears m_bHiddenForDownloads, which stops this.
    if (m_bHiddenForDownloads && !DownloadsInProgress() && !m_pFrame->IsFrameVisible()) {
        m_pFrame->RequestClose();
    }
}

void CCorvaneApp::HandleTermination()
{
    // Nothing happens when an exit is already under way.
    if (m_bExiting) {
        return;
    }
    // Nobody may be there to answer, and a kill follows: no question.
    PrepareExit(true, false);
    // The event loop ends with exit code 0 after the exit path has run.
    QCoreApplication::exit(0);
}
