#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <cstdio>

#include "address/AddressBar.h"
#include "address/AliasTable.h"
#include "address/CommandRunner.h"
#include "address/SiteNames.h"
#include "address/quicksearch/QuickSearch.h"
#include "address/quicksearch/SearchEngine.h"
#include "address/quicksearch/SearchEngineService.h"
#include "address/quicksearch/SearchHistory.h"
#include "app/AppStyle.h"
#include "app/CommandLine.h"
#include "app/CorvaneApp.h"
#include "app/DownloadTracker.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "filter/popup/PopupBlocker.h"
#include "filter/popup/PopupFilterFile.h"
#include "filter/urlfilter/UrlFilter.h"
#include "filter/urlfilter/UrlFilterCommands.h"
#include "filter/urlfilter/UrlFilterEditor.h"
#include "filter/urlfilter/UrlFilterInterceptor.h"
#include "forms/FormsInstall.h"
#include "frame/MainFrame.h"
#include "frame/RecentClosedSites.h"
#include "frame/SiteScriptFiles.h"
#include "frame/SkinFrame.h"
#include "frame/SkinInstaller.h"
#include "frame/tabbar/TabBar.h"
#include "groups/GroupFiles.h"
#include "groups/RecentClosed.h"
#include "language/Translate.h"
#include "platform/FilePrompter.h"
#include "platform/Folders.h"
#include "platform/InternetSettings.h"
#include "platform/ProxyFactory.h"
#include "platform/Registry.h"
#include "proxy/ProxyList.h"
#include "view/ControlSite.h"
#include "view/CorvaneView.h"
#include "view/EngineInfo.h"
#include "view/EngineSchemes.h"
#include "view/ProxySettle.h"
#include "view/UrlHistory.h"
#include "view/ViewRegistrySeeds.h"
#include "view/ViewServices.h"
#include "view/WebEngineControl.h"

int main(int argc, char** argv)
{
    // "--help" and "--version" answer on standard output and start nothing.
    QStringList rawArguments;
    for (int i = 1; i < argc; ++i) {
        rawArguments.append(QString::fromLocal8Bit(argv[i]));
    }
    const QString information =
        InformationRequestText(rawArguments, QString::fromLatin1(CCorvaneApp::kVersionText));
    if (!information.isEmpty()) {
        std::fputs(information.toLocal8Bit().constData(), stdout);
        return 0;
    }

    // The engine learns the program's own schemes before it starts.
    RegisterEngineSchemes();
    // Values a new user's registry starts with, before it is first used.
    AddViewRegistrySeeds();
    // Every browser control gets the program's answers to its questions.
    CCustomOccManager::Install(std::make_unique<CCustomOccManager>());
    // The page engine shares one OpenGL context between its views.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setOrganizationName(QStringLiteral("Halvery"));
    // The program's own style over the desktop's: skins paint menus through it.
    CAppStyle::Install();
    // Every question and message is shown in the interface language; the
    // settings learn the engine's version from the page view.
    SetPromptTranslator(Translate);
    SetBrowserVersionSource(EngineVersionText);

    // End-to-end tests answer the program's questions from files.
    std::unique_ptr<CFilePrompter> filePrompter;
    const QString promptFolder = qEnvironmentVariable("CORVANE_TEST_PROMPTS");
    if (!promptFolder.isEmpty()) {
        filePrompter = std::make_unique<CFilePrompter>(promptFolder);
        CPrompter::SetCurrent(filePrompter.get());
        // ... and save downloads under the name offered, as OK in the dialog does.
        CWebEngineControl::SetSaveFileChooser([](const QString& suggested) { return suggested; });
    }

    CCorvaneApp app;
    // The popup blocker: one object serves the views, the frame and the lists.
    const auto popups = std::make_shared<CPopupBlocker>();
    // The recently closed sites live from the settings' loading to the exit's saving.
    const auto closedSites = std::make_shared<CRecentClosedList>();
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CGroupFiles> groups;
    std::unique_ptr<CSiteScriptFiles> scriptFiles;
    std::unique_ptr<CQuickSearch> quickSearch;
    app.SetFrameFactory([&] {
        // The old engine list and the search history come in before the
        // window, whose quick-search bar shows them.
        ConvertEngineList();
        CSearchHistory::Instance().Load();
        frame = std::make_unique<CMainFrame>();
        // "script <path>" and opened .js files run in the active site's page.
        scriptFiles = std::make_unique<CSiteScriptFiles>([&frame]() -> CBrowserControl* {
            const CCorvaneView* view = frame ? frame->ActiveView() : nullptr;
            return view ? view->Control() : nullptr;
        });
        frame->Runner().Handlers().scripts = scriptFiles.get();
        // Engine files, plain words in the address bar and the search box
        // search through one handler.
        quickSearch = std::make_unique<CQuickSearch>(frame->Runner().Host());
        frame->Runner().Handlers().quickSearch = quickSearch.get();
        // Engines extracted from a page's search form or installed from the
        // maker's catalogue; the page view hands both over.
        const auto engines = std::make_shared<CSearchEngineService>(frame->Runner().Host());
        CSearchEngineService::RegisterCommands(frame->Commands(), frame->Runner(), *engines);
        CViewServices services = CViewServices::Defaults();
        services.siteNames = CSiteNameTable::SharedInstance();
        services.engines = engines;
        services.popups = popups;
        services.elementMenu = std::make_shared<CUrlFilterElementMenu>();
        services.skins = std::make_shared<CSkinInstaller>(frame->SkinFrame());
        // A page's prompt asks through the frame's input box.
        services.askLine = [&frame](QWidget* parent, const QString& prompt, const QString& initial,
                                    QString* answer) {
            return frame && frame->Services().inputBox->Ask(parent, prompt, initial, answer);
        };
        // Form data: its commands and menus, the fill on load, the active files.
        CFormsWiring forms;
        forms.commands = &frame->Commands();
        forms.window = frame.get();
        forms.commandView = [&frame]() -> CCorvaneView* {
            return frame ? frame->CommandView() : nullptr;
        };
        InstallForms(forms, services);
        frame->SetViewServices(services);
        InstallPopupBlocker(*frame, popups);
        frame->Services().closedSites = std::make_shared<CRecentClosedSites>(closedSites);
        RegisterUrlFilterCommands(frame->Commands(), frame.get());
        // The filter's commands end the options menu; the page's search
        // engine commands join the tools.
        for (QAction* item : frame->menuBar()->actions()) {
            if (item->menu() && item->menu()->title() == Translate(QStringLiteral("&Options"))) {
                AddUrlFilterMenuItems(*item->menu(), frame->Commands());
            }
        }
        if (auto* tools = frame->findChild<QMenu*>(QStringLiteral("ToolsMenu"))) {
            tools->addSeparator();
            for (int id : {Cmd::ID_EXTRACT_SEARCH_ENGINE, Cmd::ID_SEARCH_IN_SITE}) {
                tools->addAction(frame->Commands().Action(id));
            }
        }
        groups = std::make_unique<CGroupFiles>(frame.get());
        app.SetGroupStore(groups.get());
        frame->SetGroupStore(groups.get());
        return frame.get();
    });
    CAppHooks& hooks = app.Hooks();
    InstallFormsHooks(hooks, [&frame]() -> QMainWindow* { return frame.get(); });
    // Aliases and site names load with the settings and are saved at exit.
    SetSettingsLoader(SettingsLoadSlot::OldAliasFile,
                      [] { ConvertLegacyAliasFile(GetProgramFolder(), GetDataFolder()); });
    SetSettingsLoader(SettingsLoadSlot::Aliases, [] { CAliasTable::Instance().LoadAliases(); });
    SetSettingsLoader(SettingsLoadSlot::SiteNames,
                      [] { CSiteNameTable::Instance().LoadSiteNames(); });
    SetSettingsLoader(SettingsLoadSlot::PopupFilter, [popups] {
        LoadPopupLists(popups->Lists(), GetDataFolder(), GetProgramFolder());
    });
    // The proxy switcher: the list loads with the settings and is saved at
    // exit; the process proxy takes the stored values before the engine
    // starts, and a later switch waits until the engine uses it.
    CProxyFactory::Install();
    CInternetSettings::SetEngineSettler([] { return SettleEngineProxy(); });
    SetSettingsLoader(SettingsLoadSlot::Proxies, [] {
        CInternetSettings().LoadIntoProcess();
        LoadProxyList();
    });
    hooks.saveProxies = [] { SaveProxyListAtExit(); };
    SetSettingsLoader(SettingsLoadSlot::RecentlyClosed,
                      [closedSites] { closedSites->LoadRecentClosed(); });
    hooks.saveRecentlyClosed = [closedSites] { closedSites->SaveRecentClosed(); };
    hooks.saveAliases = [] { CAliasTable::Instance().SaveAliasesAtExit(); };
    hooks.saveSiteNames = [] { CSiteNameTable::Instance().SaveSiteNamesAtExit(); };
    hooks.saveQuickSearchHistory = [] { CSearchHistory::Instance().Save(); };
    // The exit save's bar steps: the side the site tabs sit on, the typed
    // addresses.
    hooks.saveBarLayout = [&] {
        if (frame && frame->TabBar()) {
            AppSettings().SetInt(QStringLiteral("TabSide"), frame->TabBar()->Side());
        }
        if (frame) {
            PutString(QStringLiteral("SkinName"), frame->SkinFrame().Name());
        }
    };
    hooks.applySkin = [&] {
        if (frame) {
            frame->SkinFrame().LoadStoredSkin(
                GetString(QStringLiteral("SkinName"), QStringLiteral("defskin")));
        }
    };
    hooks.saveTypedAddresses = [&] {
        if (frame) {
            frame->AddressBar()->SaveTypedAddresses(CRegistry::Instance());
        }
    };
    // The URL filter: its lists load with the settings, it goes on at load
    // step 9 when EnableNSHdl is 1 and off at exit; every request of the
    // shared profile passes its interceptor.
    SetSettingsLoader(SettingsLoadSlot::UrlFilterLists, LoadUrlFilterLists);
    SetSettingsLoader(SettingsLoadSlot::UrlFilterHandler, [] { SetUrlFilterEnabled(true); });
    hooks.unregisterUrlFilterHandler = [] { SetUrlFilterEnabled(false); };
    CWebEngineControl::SetProfileInterceptor(new CUrlFilterInterceptor(&application));
    // filter.dat and the URL filter lists are written in one step.
    hooks.saveFilterLists = [popups] {
        // Each filter's saver keeps to its own files; one call per filter.
        SavePopupLists(popups->Lists(), GetDataFolder());
        SaveUrlFilterListsAtExit();
    };
    // Closing the window while a download runs waits, hidden, for its end.
    hooks.downloadsInProgress = [] { return CDownloadTracker::Instance().AnyRunning(); };
    hooks.enableAddressCompletion = [&] {
        if (frame) {
            frame->AddressBar()->EnableAddressAutoComplete(&CUrlHistory::Instance());
        }
    };

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (!app.InitInstance(arguments)) {
        return app.ExitCode();
    }
    QApplication::exec();
    return app.ExitInstance();
}
