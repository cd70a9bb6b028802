// CCorvaneView over the fake control: which navigations go ahead, how new
// windows are marked, and what the frame is told.

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include <memory>
#include <optional>
#include <vector>

#include "CorvaneTest.h"
#include "TestHttpServer.h"
#include "app/ErrorLog.h"
#include "app/ServiceHosts.h"
#include "app/Settings.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "view/CorvaneView.h"
#include "view/FakeBrowserControl.h"
#include "view/SiteIcon.h"
#include "view/UrlHistory.h"
#include "view/ViewHost.h"
#include "view/ViewRegistrySeeds.h"
#include "view/ViewServices.h"

namespace {

// Every call the features received, one line each.
struct CServiceLog
{
    // Shared by all three recording fakes, so one list shows the order in which calls were made
    // across popups, features and page features, and tests compare it whole.
    QStringList calls;
};

// Popup rules that log each test and each block. The white list matches only an exact string, with
// no case folding or prefix match.
class CRecordingPopups : public IPopupRules
{
public:
    explicit CRecordingPopups(CServiceLog* log) : m_log(log) {}
    QSet<QString> whiteList;
    std::optional<bool> verdict;  // the popup test's answer; none keeps the mark

    bool IsPopupWhiteListed(const QString& url) override { return whiteList.contains(url); }
    // Logs the address, then answers with the set verdict. With none set, the view's own popup
    // mark decides, so a view marked as a popup is blocked at its first real address.
    bool PopupTestAtFirstNavigation(const CCorvaneView&, const QString& url,
                                    bool popupMark) override
    {
        m_log->calls.append("PopupTest " + url);
        return verdict.value_or(popupMark);
    }
    void NotifyBlocked(const QString& url) override { m_log->calls.append("Notify " + url); }
    // Logged as "Blocked url | title". With no document title, the line ends in "| " and nothing
    // after it, as popupFrameNavigationCloses expects.
    void RecordBlockedPopup(const QString& url, const QString& title) override
    {
        m_log->calls.append("Blocked " + url + " | " + title);
    }

private:
    CServiceLog* m_log;
};

// A single object serves four feature slots. Each method logs its call and returns true, so the
// view always treats the request as handled and cancels the navigation where it waits on that
// answer.
class CRecordingFeatures : public ISkinInstaller,
                           public IFeedView,
                           public ISearchEngines,
                           public IDownloadManager
{
public:
    explicit CRecordingFeatures(CServiceLog* log) : m_log(log) {}
    bool InstallSkin(const QString& name) override
    {
        m_log->calls.append("Skin " + name);
        return true;
    }
    bool OpenFeed(const QString& url) override
    {
        m_log->calls.append("Feed " + url);
        return true;
    }
    void RenderFeedPage(const QString& url) override { m_log->calls.append("RenderFeed " + url); }
    bool CaptureSearchForm(const QByteArray& postData, const QString& url) override
    {
        m_log->calls.append("Capture " + QString::fromLatin1(postData) + " " + url);
        return true;
    }
    bool InstallEngine(const QString& url) override
    {
        m_log->calls.append("Engine " + url);
        return true;
    }
    // Returning true means the manager took the download. The download tests expect the navigation
    // or file download to be cancelled whenever this line is logged.
    bool HandOff(CCorvaneView&, const QString& url) override
    {
        m_log->calls.append("HandOff " + url);
        return true;
    }

private:
    CServiceLog* m_log;
};

// The features a finished page hands work to, each call logged.
class CRecordingPageFeatures : public IPageScripts,
                               public IInPageFilter,
                               public IFormFiller,
                               public ISiteNames,
                               public IWeather,
                               public IHostedToolbars
{
public:
    // Public fields let each test set the lists and the weather flag that the view will query
    // during a document completion.
    explicit CRecordingPageFeatures(CServiceLog* log) : m_log(log) {}
    // When true, a completion does only the weather click (see documentCompleteStepOrder).
    bool weatherPending = false;
    QSet<QString> filterWhiteList;
    QSet<QString> filterBlackList;
    QHash<QString, QString> siteNames;

    void RunScriptFile(CCorvaneView&, const QString& name) override
    {
        m_log->calls.append("ScriptFile " + name);
    }
    void RunAutoScripts(CCorvaneView&) override { m_log->calls.append("AutoScripts"); }
    bool IsWhiteListed(const QString& url) override { return filterWhiteList.contains(url); }
    bool IsBlackListed(const QString& url) override { return filterBlackList.contains(url); }
    void RunInPageFilter(CCorvaneView&) override { m_log->calls.append("InPageFilter"); }
    void FillFeedbackForm(CCorvaneView&) override { m_log->calls.append("Feedback"); }
    void AutoFill(CCorvaneView&) override { m_log->calls.append("AutoFill"); }
    void FillAutoLogin(CCorvaneView&, const QString& path) override
    {
        m_log->calls.append("AutoLogin " + path);
    }
    QString SiteNameFor(const QString& url) override
    {
        m_log->calls.append("SiteName " + url);
        // A missing address yields an empty name. siteNameLabelsTheTab relies on that to show the
        // view clearing its site name and labelling the tab from the title again.
        return siteNames.value(url);
    }
    bool IsWeatherAutoClickPending() override { return weatherPending; }
    void ClearWeatherAutoClick() override
    {
        // The flag is also reset here, so the view's weather branch runs for one completion only
        // and the next completion does the normal work.
        m_log->calls.append("ClearWeather");
        weatherPending = false;
    }
    // Logged as "Toolbars". recreateBrowserControl checks that the view reports a new control this
    // way.
    void ControlRecreated(CCorvaneView&) override { m_log->calls.append("Toolbars"); }

private:
    CServiceLog* m_log;
};

// A control whose page could not be made.
class CPagelessControl : public CFakeBrowserControl
{
public:
    using CFakeBrowserControl::CFakeBrowserControl;
    // A null widget makes RecreateBrowserControl fail after a control was made, which is the
    // "control without a page" row of recreateBrowserControlFails.
    QWidget* Widget() override { return nullptr; }
};

// The frame side. Each call the view makes is kept as one text line in its own list, apart from
// the service log. The public flags answer the view's queries and apply to every view that shares
// this host.
class CRecordingHost : public CViewHost
{
public:
    QStringList calls;
    // Answers IsClosingAll. When true, the view refuses new windows and http navigations but still
    // lets about:blank through.
    bool closingAll = false;
    // Answers IsActiveSite for every view. When false, the view updates only its tab and leaves
    // the frame's progress, status and address alone.
    bool active = true;
    // Starts true, so navigateView can check that NavigateView turns address editing off.
    bool editing = true;
    // Sites the host counts as shown. ShowNewSite adds to it and HideFrame removes from it, and
    // tests insert views directly to set up visibility.
    QSet<const CCorvaneView*> visible;
    // One restored rectangle shared by every view. The window move and size events read it and
    // write it back.
    QRect rect;
    CViewServices services;
    // Owns every view made through CreateSite, so those views live as long as the host does.
    std::vector<std::unique_ptr<CCorvaneView>> created;

    void SetStatusText(const QString& text) override { calls.append("Status " + text); }
    void SetProgress(int percent) override
    {
        calls.append(QStringLiteral("Progress %1").arg(percent));
    }
    void SetBusyAnimation(bool running) override
    {
        // The bool goes through arg's integer overload, so it is written as 1 or 0, which is the
        // "Busy 1" and "Busy 0" that statusAndBusy expects.
        calls.append(QStringLiteral("Busy %1").arg(running));
    }
    void SetTabLabel(CCorvaneView*, const QString& label) override
    {
        calls.append("Label " + label);
    }
    void SetTabIcon(CCorvaneView*, const QIcon& icon) override
    {
        // Only whether an icon was given is recorded, not which icon.
        calls.append(icon.isNull() ? "Icon none" : "Icon shown");
    }
    bool ShowsSiteIcons() const override { return showsIcons; }
    // Off by default, so no icon is fetched except in the one test that turns it on.
    bool showsIcons = false;
    void SetTabProgress(CCorvaneView*, int percent) override
    {
        calls.append(QStringLiteral("TabProgress %1").arg(percent));
    }
    void SetDocumentTitle(CCorvaneView*, const QString& title) override
    {
        calls.append("Title " + title);
    }
    void SetScriptErrorIndicator(CCorvaneView*, bool) override {}
    void SetAddressText(const QString& url) override { calls.append("Address " + url); }
    bool IsEditingAddress() const override { return editing; }
    void SetEditingAddress(bool value) override { editing = value; }
    // Each new window gets a fresh view over its own fake control, using the host's shared
    // services. The view is owned by `created`, and the raw pointer goes back to the caller.
    CCorvaneView* CreateSite() override
    {
        calls.append("CreateSite");
        created.push_back(std::make_unique<CCorvaneView>(this, services, new CFakeBrowserControl));
        return created.back().get();
    }
    void ShowNewSite(CCorvaneView* view) override
    {
        calls.append("ShowNewSite");
        // Being shown also counts as visible, so a later IsVisible on this view is true.
        visible.insert(view);
    }
    void ActivateSite(CCorvaneView*) override { calls.append("Activate"); }
    void RemoveTab(CCorvaneView*) override { calls.append("RemoveTab"); }
    void HideFrame(CCorvaneView* view) override
    {
        calls.append("HideFrame");
        visible.remove(view);
    }
    void CloseSite(CCorvaneView*) override { calls.append("CloseSite"); }
    // Returns the one shared rectangle for any view. The move and size tests seed it and read it
    // back.
    QRect RestoredRect(CCorvaneView*) const override { return rect; }
    void SetRestoredRect(CCorvaneView*, const QRect& value) override { rect = value; }
    bool IsClosingAll() const override { return closingAll; }
    bool IsActiveSite(const CCorvaneView*) const override { return active; }
    bool IsVisible(const CCorvaneView* view) const override { return visible.contains(view); }
    bool IsOnlyVisibleSite(const CCorvaneView* view) const override
    {
        // True only when this view is the single entry, so a second visible view makes the hide
        // path take the "active of several" branch.
        return visible.size() == 1 && visible.contains(view);
    }
    void LastVisibleSiteHidden(CCorvaneView*) override { calls.append("LastVisibleHidden"); }
    void ActivateNextSite(CCorvaneView*) override { calls.append("ActivateNext"); }
};

// One view over a fake control, its host and recording features, with a
// clock the test moves.
struct CViewFixture
{
    // Declared first, so it exists before the fakes below are built with its address, because
    // members are initialised in declaration order.
    CServiceLog log;
    std::shared_ptr<CRecordingPopups> popups = std::make_shared<CRecordingPopups>(&log);
    std::shared_ptr<CRecordingFeatures> features = std::make_shared<CRecordingFeatures>(&log);
    std::shared_ptr<CRecordingPageFeatures> pages = std::make_shared<CRecordingPageFeatures>(&log);
    CRecordingHost host;
    // Created here and handed to the view in the constructor. Tests keep this raw pointer to fire
    // events and read the calls the control received.
    CFakeBrowserControl* control = new CFakeBrowserControl;
    std::unique_ptr<CCorvaneView> view;
    // The view's clock reads this value. Tests add milliseconds to it to put a click a known time
    // before a new window.
    qint64 now = 100000;

    // Points every feature slot of the host's services at the three recording fakes, then builds
    // the view over them, so views from CreateSite share the same fakes and log.
    CViewFixture()
    {
        // A reference to the host's copy, so views later made by CreateSite see the same slots
        // filled in.
        CViewServices& services = host.services;
        services.popups = popups;
        services.skins = features;
        services.feeds = features;
        services.engines = features;
        services.downloads = features;
        services.scripts = pages;
        services.inPageFilter = pages;
        services.forms = pages;
        services.siteNames = pages;
        services.weather = pages;
        services.toolbars = pages;
        // Icons are fetched only while the host shows them (one test). Each
        // request is recorded as it is made.
        services.fetchSiteIcon = [this](const QString& site, QObject* receiver,
                                        std::function<void(const QIcon&)> done) {
            // Logged on the host list next to the tab icon calls, so siteIconFollowsTheSite can
            // check that "Icon none" comes before the fetch.
            host.calls.append("Icon fetch " + site);
            FetchSiteIcon(site, receiver, std::move(done));
        };
        // Help topics are logged and always accepted. internalCommands checks the decoded topic
        // name that arrives here.
        services.openHelpTopic = [this](const QString& topic) {
            log.calls.append("Help " + topic);
            return true;
        };
        view = std::make_unique<CCorvaneView>(&host, services, control);
        // The clock is set after the view is built, so the initial click times (-10000) come from
        // the view's defaults and not from this clock.
        view->SetClock([this] { return now; });
    }
};

// An element menu that records where it was asked for.
struct CRecordingElementMenu : IElementMenu
{
    // Page positions, one per request, so tests can check both that the menu was asked and where.
    QList<QPointF> asked;
    // Always reports a menu. The "empty default" row instead leaves the slot unset, so the view
    // uses its own default.
    bool HasMenu() const override { return true; }
    void ShowElementMenu(CCorvaneView& view, const QPoint& globalPos,
                         const QPointF& pagePos) override
    {
        Q_UNUSED(view);
        Q_UNUSED(globalPos);
        asked.append(pagePos);
    }
};

// Records the mouse presses that reach a widget past the view's filter.
struct CPressRecorder : QObject
{
    int presses = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Counts presses only. Calling the base filter afterwards leaves every event to go on to
        // the widget.
        if (event->type() == QEvent::MouseButtonPress) {
            ++presses;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Reads the addresses of all rows in the shared URL history, so tests can check whether a
// navigation was recorded.
QStringList HistoryUrls()
{
    QStringList urls;
    for (const CUrlHistoryEntry& entry : CUrlHistory::Instance().EnumUrls()) {
        urls.append(entry.url);
    }
    return urls;
}

}  // namespace

// Each test gets a fresh data folder and cleared settings, while the registry folder lives for the
// whole run in the temporary directory.
class CorvaneViewTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // The seeds are added before the registry is pointed at the temporary folder, and both are
    // undone in cleanupTestCase.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        AddViewRegistrySeeds();
        CRegistry::SetInstanceFolder(m_dir.path() + QStringLiteral("/registry"));
    }
    void init()
    {
        // A counter that only grows gives each test its own data folder (data1, data2, …), so
        // history and error log files never carry over from one test to the next.
        static int round = 0;
        const QString data = m_dir.path() + QStringLiteral("/data%1").arg(++round);
        QVERIFY(QDir().mkpath(data));
        SetDataFolderOverride(data);
        AppSettings().Clear();
    }
    void cleanup()
    {
        // The history instance is closed before the data folder override is dropped, so the next
        // test's first Instance() call opens it again in the new folder.
        CUrlHistory::CloseInstance();
        SetDataFolderOverride(QString());
        AppSettings().Clear();
    }
    void cleanupTestCase()
    {
        CRegistry::SetInstanceFolder(QString());
        CRegistry::ResetSeeds();
    }

    // The state a freshly built view must have before any event reaches it.
    void startsWithTheInitialState()
    {
        CViewFixture f;
        CCorvaneView& v = *f.view;
        QCOMPARE(v.m_nProgress, -1);
        QCOMPARE(v.m_nHistPos, -1);
        QCOMPARE(v.m_nHistLen, 0);
        QCOMPARE(v.m_nPendingNav, 0);
        QVERIFY(v.m_bInPageFilterDone);
        QVERIFY(!v.m_bProgramNav && !v.m_bClosing && !v.m_bHidden && !v.m_bPopup);
        QVERIFY(!v.m_bBackEnabled && !v.m_bForwardEnabled && !v.m_bScriptSized);
        // -10000 marks "no click yet" for both buttons. timedNewWindow expects the times to go
        // back to this value when a timed popup uses them up.
        QCOMPARE(v.m_nLastLeftClick, qint64(-10000));
        QCOMPARE(v.m_nLastRightClick, qint64(-10000));
        QCOMPARE(v.m_nTextSize, 2);
        QCOMPARE(f.control->EventListener(), static_cast<IBrowserEvents*>(&v));
        // Building the view wires it as the control's event listener and sends exactly one call to
        // the control. The argument is compared as given.
        QCOMPARE(f.control->Calls(), QStringList{"OnAmbientPropertyChange -5512"});
    }

    // Each row sets the three media switches under the browser's registry key and the three DC
    // settings, then gives the download control word the view must build. The words are taken as
    // given.
    void downloadControlFlags_data()
    {
        QTest::addColumn<QString>("images");
        QTest::addColumn<QString>("videos");
        QTest::addColumn<QString>("sounds");
        QTest::addColumn<int>("noScript");
        QTest::addColumn<int>("noJava");
        QTest::addColumn<int>("noActiveX");
        QTest::addColumn<int>("flags");
        QTest::newRow("new user") << "yes"
                                  << "yes"
                                  << "yes" << 0 << 0 << 0 << 0x70;
        // An empty video value adds nothing, the same as "no". Compare "videos only", where "yes"
        // gives 0x20 on its own.
        QTest::newRow("media off") << "no"
                                   << ""
                                   << "no" << 0 << 0 << 0 << 0;
        QTest::newRow("videos only") << "no"
                                     << "yes"
                                     << "no" << 0 << 0 << 0 << 0x20;
        QTest::newRow("no script") << "yes"
                                   << "no"
                                   << "no" << 1 << 0 << 0 << 0x90;
        QTest::newRow("all blocked") << "no"
                                     << "no"
                                     << "no" << 1 << 1 << 1 << 0x380;
    }
    void downloadControlFlags()
    {
        QFETCH(QString, images);
        QFETCH(QString, videos);
        QFETCH(QString, sounds);
        QFETCH(int, noScript);
        QFETCH(int, noJava);
        QFETCH(int, noActiveX);
        QFETCH(int, flags);
        // The singleton registry, rooted in the temporary folder, so values written here persist
        // into later tests unless they are put back.
        CRegistry& registry = CRegistry::Instance();
        const QString key = QLatin1String(kInternetExplorerMainKey);
        registry.SetString(RegHive::CurrentUser, key, "Display Inline Images", images);
        registry.SetString(RegHive::CurrentUser, key, "Display Inline Videos", videos);
        registry.SetString(RegHive::CurrentUser, key, "Play_Background_Sounds", sounds);
        AppSettings().SetInt("DCNoScript", noScript);
        AppSettings().SetInt("DCNoJava", noJava);
        AppSettings().SetInt("DCNoActiveX", noActiveX);
        CViewFixture f;
        // The same word is checked in three places: the view's field, the ambient property the
        // control was given, and the value the control read back.
        QCOMPARE(f.view->m_dwDownloadControl, flags);
        QCOMPARE(f.control->AmbientDownloadControl(), flags);
        QCOMPARE(f.control->DownloadControl(), flags);  // the control re-read it
        // The media switches are reset to "yes", the new-user row's values, so the next test's
        // view does not inherit this row's choices.
        for (const char* name :
             {"Display Inline Images", "Display Inline Videos", "Play_Background_Sounds"}) {
            registry.SetString(RegHive::CurrentUser, key, name, "yes");
        }
    }

    // The navigation gate. "setup" puts the view in a state first.
    void beforeNavigate_data()
    {
        // Columns: the setup word, the address, whether it is the top frame, whether
        // FireBeforeNavigate2 reports it cancelled, the exact service log expected, whether the
        // address enters history, and whether the host is asked to show the site.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("top");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QStringList>("services");
        QTest::addColumn<bool>("inHistory");
        QTest::addColumn<bool>("shown");
        const QStringList none;
        QTest::newRow("about:blank") << ""
                                     << "about:blank" << true << false
                                     << QStringList{"PopupTest about:blank"} << true << true;
        // The about:blank exception ignores case, and the popup test gets the address exactly as
        // given.
        QTest::newRow("about:Blank, name case ignored")
            << ""
            << "about:Blank" << true << false << QStringList{"PopupTest about:Blank"} << true
            << true;
        // Any other about: address, including an empty name, is cancelled with no service asked
        // and no history row.
        QTest::newRow("about:foo") << ""
                                   << "about:foo" << true << true << none << false << false;
        QTest::newRow("ABOUT: empty name") << ""
                                           << "ABOUT:" << true << true << none << false << false;
        QTest::newRow("http") << ""
                              << "http://a.example/" << true << false
                              << QStringList{"PopupTest http://a.example/"} << true << true;
        // Sub-frames skip the popup test and history, but the site is still shown on this first
        // passing navigation.
        QTest::newRow("sub-frame")
            << ""
            << "http://a.example/f" << false << false << none << false << true;
        // The ad host appears only inside the query string of another address, and the navigation
        // is still cancelled before the popup test.
        QTest::newRow("sidebar ad") << ""
                                    << "http://x/?http://ads.freewebhosting.example/sidebar/1"
                                    << true << true << none << false << false;
        QTest::newRow("rss feed") << ""
                                  << "rss:http://a.example/feed" << true << true
                                  << QStringList{"Feed rss:http://a.example/feed"} << false
                                  << false;
        // The rss scheme is matched case-insensitively and the whole address goes to the feed
        // view, which takes over the navigation.
        QTest::newRow("RSS upper case")
            << ""
            << "RSS://a.example/feed" << true << true << QStringList{"Feed RSS://a.example/feed"}
            << false << false;
        // "c:rss" does not start with the rss scheme, so it goes the ordinary way through the
        // popup test into history.
        QTest::newRow("c:rss has no scheme")
            << ""
            << "c:rss" << true << false << QStringList{"PopupTest c:rss"} << true << true;
        // Only with the capture flag set does the view hand over the post data. This row's
        // expected log therefore includes the "q=1" the test fires with.
        QTest::newRow("search form capture")
            << "capture"
            << "http://s.example/q" << true << true << QStringList{"Capture q=1 http://s.example/q"}
            << false << false;
        // Engine files are installed only from EngineDownloadLocation(). The next row shows that
        // the same file name on another host navigates normally.
        QTest::newRow("engine download")
            << "" << EngineDownloadLocation() + "/web.qseg" << true << true
            << QStringList{"Engine " + EngineDownloadLocation() + "/web.qseg"} << false << false;
        QTest::newRow("engine file elsewhere")
            << ""
            << "http://other.example/corvx/engines/web.qseg" << true << false
            << QStringList{"PopupTest http://other.example/corvx/engines/web.qseg"} << true << true;
        // A view that is closing cancels every top-level navigation, even about:blank.
        QTest::newRow("closing: about:blank")
            << "closing"
            << "about:blank" << true << true << none << false << false;
        QTest::newRow("closing: http")
            << "closing"
            << "http://a.example/" << true << true << none << false << false;
        // While the host closes all sites, http is refused but about:blank goes through (next row)
        // and is recorded and shown.
        QTest::newRow("closing all: http")
            << "closingAll"
            << "http://a.example/" << true << true << none << false << false;
        QTest::newRow("closing all: about:blank")
            << "closingAll"
            << "about:blank" << true << false << QStringList{"PopupTest about:blank"} << true
            << true;
        // A hidden site still navigates and records history, but is never shown by it.
        QTest::newRow("hidden site is not shown")
            << "hidden"
            << "http://a.example/" << true << false << QStringList{"PopupTest http://a.example/"}
            << true << false;
        QTest::newRow("visible site is not shown again")
            << "visible"
            << "http://a.example/" << true << false << QStringList{"PopupTest http://a.example/"}
            << true << false;
        // A cvblocked: address passes and counts as pending, but no history row is made for it.
        QTest::newRow("blocked answer goes on without a history row")
            << "visible"
            << "cvblocked:empty" << true << false << QStringList{"PopupTest cvblocked:empty"}
            << false << false;
    }
    void beforeNavigate()
    {
        QFETCH(QString, setup);
        QFETCH(QString, url);
        QFETCH(bool, top);
        QFETCH(bool, cancelled);
        QFETCH(QStringList, services);
        QFETCH(bool, inHistory);
        QFETCH(bool, shown);
        CViewFixture f;
        // Only one setup word applies per row, so each flag below is set true for its own row and
        // false otherwise.
        f.view->m_bClosing = setup == "closing";
        f.view->m_bCaptureSearchForm = setup == "capture";
        f.view->m_bHidden = setup == "hidden";
        f.host.closingAll = setup == "closingAll";
        if (setup == "visible") {
            f.host.visible.insert(f.view.get());
        }
        // The post data "q=1" matters only to the capture row, and the return value is whether the
        // navigation was cancelled.
        QCOMPARE(f.control->FireBeforeNavigate2(url, top, 0, {}, "q=1"), cancelled);
        QCOMPARE(f.log.calls, services);
        // The address is remembered even when the navigation is cancelled.
        QCOMPARE(f.view->m_strNavUrl, url);
        // Only navigations that go ahead raise the pending count, and none of these rows fires a
        // completion to lower it.
        QCOMPARE(f.view->m_nPendingNav, cancelled ? 0 : 1);
        QCOMPARE(HistoryUrls().contains(url), inHistory);
        QCOMPARE(f.host.calls.count("ShowNewSite"), shown ? 1 : 0);
        // The opening address is kept only when this navigation showed the site.
        QCOMPARE(f.view->m_strOpenUrl, shown ? url : QString());
        // The capture flag is used up by any navigation, whether it is cancelled or not, so a
        // search form is captured at most once.
        QCOMPARE(f.view->m_bCaptureSearchForm, false);
    }

    void internalCommands_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("services");
        QTest::newRow("help topic")
            << "cvcmd://viewhelp/index.htm" << QStringList{"Help index.htm"};
        QTest::newRow("word case, trailing slash")
            << "cvcmd://ViewHelp/sitegroup.htm/" << QStringList{"Help sitegroup.htm"};
        QTest::newRow("help argument decoded twice")
            << "cvcmd://viewhelp/my%2520topic.htm" << QStringList{"Help my topic.htm"};
        QTest::newRow("help plus stays plus")
            << "cvcmd://viewhelp/a+b.htm" << QStringList{"Help a+b.htm"};
        QTest::newRow("help not .htm") << "cvcmd://viewhelp/index.html" << QStringList{};
        // Help names must end in ".htm" and must hold no path. "..%252F" decodes twice to "../"
        // and is refused the same as a plain "../".
        QTest::newRow("help with a path") << "cvcmd://viewhelp/../x.htm" << QStringList{};
        QTest::newRow("help with an escaped path")
            << "cvcmd://viewhelp/..%252F..%252Fx.htm" << QStringList{};
        QTest::newRow("skin") << "cvcmd://installskin/Blue" << QStringList{"Skin Blue"};
        QTest::newRow("skin escaped path")
            << "cvcmd://installskin/..%252F..%252Fx" << QStringList{};
        QTest::newRow("skin dot dot") << "cvcmd://installskin/.." << QStringList{};
        QTest::newRow("skin backslash") << "cvcmd://installskin/a%255Cb" << QStringList{};
        QTest::newRow("skin empty") << "cvcmd://installskin/" << QStringList{};
        QTest::newRow("unknown word") << "cvcmd://format/c" << QStringList{};
    }
    // Every cvcmd address is cancelled and never counts as pending or enters history, whether a
    // feature was called or the word was refused.
    void internalCommands()
    {
        QFETCH(QString, url);
        QFETCH(QStringList, services);
        CViewFixture f;
        QVERIFY(f.control->FireBeforeNavigate2(url));
        QCOMPARE(f.log.calls, services);
        QVERIFY(HistoryUrls().isEmpty());
        QCOMPARE(f.view->m_nPendingNav, 0);
    }

    // A page that navigates normally has used up the user's click.
    void navigationConsumesClick_data()
    {
        // Only a plain lowercase "http" top-level navigation with no target clears the click that
        // came before. https, upper-case HTTP, "_blank" and sub-frames leave it in place.
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("top");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("reset");
        QTest::newRow("http") << "http://a.example/" << true << "" << true;
        QTest::newRow("https") << "https://a.example/" << true << "" << false;
        QTest::newRow("HTTP upper case") << "HTTP://a.example/" << true << "" << false;
        QTest::newRow("target _blank") << "http://a.example/" << true << "_blank" << false;
        QTest::newRow("sub-frame") << "http://a.example/" << false << "" << false;
    }
    void navigationConsumesClick()
    {
        QFETCH(QString, url);
        QFETCH(bool, top);
        QFETCH(QString, target);
        QFETCH(bool, reset);
        CViewFixture f;
        // A left click on a button and then a right click on an image, both at the fixture's time,
        // so the last tag is "img" and both times equal `now`.
        f.view->NoteClick("button", true);
        f.view->NoteClick("img", false);
        QVERIFY(!f.control->FireBeforeNavigate2(url, top, 0, target));
        // When the click is consumed, both times go back to the -10000 "no click" value and the
        // tag is emptied.
        QCOMPARE(f.view->m_nLastLeftClick, reset ? qint64(-10000) : f.now);
        QCOMPARE(f.view->m_nLastRightClick, reset ? qint64(-10000) : f.now);
        QCOMPARE(f.view->m_strLastClickTag, reset ? QString() : QStringLiteral("img"));
    }

    // Whether a new window counts as a timed popup depends on how long ago the last click was and
    // on what was clicked. Two settings must both be on.
    void timedNewWindow_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("sinceLeft");   // -1: no click
        QTest::addColumn<int>("sinceRight");  // -1: no click
        QTest::addColumn<int>("autoClose");
        QTest::addColumn<int>("recTime");
        QTest::addColumn<bool>("timed");
        QTest::newRow("no click at all") << "" << -1 << -1 << 1 << 1 << true;
        QTest::newRow("button 0.5 s ago") << "button" << 500 << -1 << 1 << 1 << false;
        // Exactly 1000 ms after a button press is still too soon to count as timed, and 2000 ms is
        // not (next row).
        QTest::newRow("button 1 s ago exactly") << "button" << 1000 << -1 << 1 << 1 << false;
        QTest::newRow("button 2 s ago") << "button" << 2000 << -1 << 1 << 1 << true;
        // A link click does not make the window timed even 2 s later.
        QTest::newRow("link 2 s ago") << "a" << 2000 << -1 << 1 << 1 << false;
        QTest::newRow("Enter in a form 0.5 s ago")
            << "input:submit" << 500 << -1 << 1 << 1 << false;
        // A right click is judged on a longer span: 3 s is not timed, but 6 s is.
        QTest::newRow("right click 3 s ago") << "img" << -1 << 3000 << 1 << 1 << false;
        QTest::newRow("right click 6 s ago") << "img" << -1 << 6000 << 1 << 1 << true;
        QTest::newRow("AutoClosePopup off") << "" << -1 << -1 << 0 << 1 << false;
        QTest::newRow("RecPPTime off") << "" << -1 << -1 << 1 << 0 << false;
    }
    void timedNewWindow()
    {
        QFETCH(QString, tag);
        QFETCH(int, sinceLeft);
        QFETCH(int, sinceRight);
        QFETCH(int, autoClose);
        QFETCH(int, recTime);
        QFETCH(bool, timed);
        AppSettings().SetInt("AutoClosePopup", autoClose);
        AppSettings().SetInt("RecPPTime", recTime);
        CViewFixture f;
        // Each click is noted at the current time, and then the clock moves forward by the row's
        // gap before the window opens.
        if (sinceLeft >= 0) {
            f.view->NoteClick(tag, true);
            f.now += sinceLeft;
        }
        if (sinceRight >= 0) {
            f.view->NoteClick(tag, false);
            f.now += sinceRight;
        }
        // The row's tag is put back as the last tag directly, empty for the no-click rows,
        // whatever NoteClick stored.
        f.view->m_strLastClickTag = tag;
        const qint64 left = f.view->m_nLastLeftClick;
        const qint64 right = f.view->m_nLastRightClick;
        bool cancel = false;
        // Returns the control the new window should use. The cancel out-parameter must stay false
        // here, because the host is not closing all sites.
        CBrowserControl* handed = f.control->FireNewWindow2({}, &cancel);
        QVERIFY(!cancel);
        QCOMPARE(f.host.created.size(), size_t(1));
        CCorvaneView& site = *f.host.created.front();
        QCOMPARE(handed, site.Control());
        QCOMPARE(site.m_bTimedPopup, timed);
        QVERIFY(site.m_bOpenedFromPage && site.m_bOpenedByNewWindow);
        // A timed popup uses up the opener's clicks and resets both times to -10000. Otherwise
        // they stay as they were, and the tag is cleared in every row.
        QCOMPARE(f.view->m_nLastLeftClick, timed ? qint64(-10000) : left);
        QCOMPARE(f.view->m_nLastRightClick, timed ? qint64(-10000) : right);
        QVERIFY(f.view->m_strLastClickTag.isEmpty());
        QVERIFY(!f.host.visible.contains(&site));  // hidden until it navigates
    }

    // The popup mark moves from the opener to the next window only. The opener white list is
    // checked against the opener's current location, here an exact match.
    void newWindowMarks()
    {
        CViewFixture f;
        f.control->SetLocation("http://opener.example/");
        f.popups->whiteList.insert("http://opener.example/");
        f.view->m_bNextWindowIsPopup = true;
        CBrowserControl* first = f.control->FireNewWindow2({});
        QVERIFY(first);
        CCorvaneView& popup = *f.host.created[0];
        QVERIFY(popup.m_bPopup);
        QVERIFY(popup.m_bOpenerWhiteListed);
        QVERIFY(!f.view->m_bNextWindowIsPopup);  // moved, not copied

        f.control->SetLocation("http://other.example/");
        f.control->FireNewWindow2({});
        CCorvaneView& second = *f.host.created[1];
        QVERIFY(!second.m_bPopup);
        QVERIFY(!second.m_bOpenerWhiteListed);

        // While every site is closing, the new window is refused with a null control and cancel
        // set, and no view is created.
        f.host.closingAll = true;
        bool cancel = false;
        QVERIFY(!f.control->FireNewWindow2({}, &cancel));
        QVERIFY(cancel);
        QCOMPARE(f.host.created.size(), size_t(2));
    }

    // A site a page opened is shown once, at its first navigation that passes.
    void newSiteShownOnce()
    {
        CViewFixture f;
        f.control->FireNewWindow2({});
        CCorvaneView& site = *f.host.created.front();
        auto* control = static_cast<CFakeBrowserControl*>(site.Control());
        QVERIFY(control->FireBeforeNavigate2("about:foo"));  // cancelled: not shown
        QCOMPARE(f.host.calls.count("ShowNewSite"), 0);
        QVERIFY(!control->FireBeforeNavigate2("about:blank"));
        QVERIFY(!control->FireBeforeNavigate2("http://a.example/"));
        QVERIFY(!control->FireBeforeNavigate2("http://b.example/"));
        QCOMPARE(f.host.calls.count("ShowNewSite"), 1);
        QCOMPARE(site.m_strOpenUrl, QStringLiteral("about:blank"));
        // Three navigations passed and none completed. The cancelled about:foo is not counted.
        QCOMPARE(site.m_nPendingNav, 3);
    }

    // A popup is not closed at about:blank. The sub-frame with an empty address gets no popup
    // test, so only the real address is tested, reported and closed.
    void popupWaitsOnBlankThenCloses()
    {
        CViewFixture f;
        f.view->m_bNextWindowIsPopup = true;
        f.control->FireNewWindow2({});
        CCorvaneView& popup = *f.host.created.front();
        auto* control = static_cast<CFakeBrowserControl*>(popup.Control());
        // The title is set so that the blocked-popup record can be checked to carry it.
        control->SetDocumentTitle("Win a prize");
        f.log.calls.clear();

        QVERIFY(!control->FireBeforeNavigate2("about:blank"));
        QVERIFY(!control->FireBeforeNavigate2("", false));
        // The event loop runs once here to show that nothing queued so far closes the site.
        QCoreApplication::processEvents();
        QCOMPARE(f.log.calls, QStringList{"PopupTest about:blank"});
        QVERIFY(!f.host.calls.contains("CloseSite"));

        // The real address closes it: not cancelled, closed from the event loop.
        QVERIFY(!control->FireBeforeNavigate2("http://ad.example/"));
        QCOMPARE(f.log.calls, (QStringList{"PopupTest about:blank", "PopupTest http://ad.example/",
                                           "Notify http://ad.example/",
                                           "Blocked http://ad.example/ | Win a prize"}));
        QVERIFY(!f.host.calls.contains("CloseSite"));
        // The close is posted rather than run inside the navigation event, so QTRY spins the event
        // loop until it arrives.
        QTRY_VERIFY(f.host.calls.contains("CloseSite"));
        QCOMPARE(f.host.calls.count("ShowNewSite"), 0);
        // The blocked address passes the gate but is never recorded in history.
        QVERIFY(!HistoryUrls().contains("http://ad.example/"));
    }

    // A view already marked as a popup reports a sub-frame navigation as blocked without a popup
    // test. The navigation is not cancelled and the site is closed later.
    void popupFrameNavigationCloses()
    {
        CViewFixture f;
        f.view->m_bPopup = true;
        QVERIFY(!f.control->FireBeforeNavigate2("http://ad.example/frame", false));
        QCOMPARE(f.log.calls, (QStringList{"Notify http://ad.example/frame",
                                           "Blocked http://ad.example/frame | "}));
        QTRY_VERIFY(f.host.calls.contains("CloseSite"));
    }

    // On controls the rows call old, a plain http or ftp download named *.zip, in any case, is
    // handed to the download manager. Only the path's ending counts, so "a.zip" as a host does not
    // match, and https is not handed off.
    void downloadHandOffOnOldControls_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("current control") << "108.0.5359.220"
                                         << "http://a.example/f.zip" << false;
        QTest::newRow("old control, zip") << "5.0"
                                          << "http://a.example/f.zip" << true;
        QTest::newRow("old control, ZIP") << "5.0"
                                          << "ftp://a.example/F.ZIP" << true;
        QTest::newRow("old control, page") << "5.0"
                                           << "http://a.example/x.htm" << false;
        QTest::newRow("old control, dot in folder") << "5.0"
                                                    << "http://a.zip/x" << false;
        QTest::newRow("old control, https") << "4.72"
                                            << "https://a.example/f.zip" << false;
    }
    void downloadHandOffOnOldControls()
    {
        QFETCH(QString, version);
        QFETCH(QString, url);
        QFETCH(bool, cancelled);
        // The setting and a program location in the registry together make the download manager
        // available. The location is deleted again at the end so later tests do not see it.
        AppSettings().SetInt("UseFetchwell", 1);
        CRegistry::Instance().SetString(RegHive::CurrentUser,
                                        "Software\\Fetchwell\\Fetchwell\\Settings", "ProgLocation",
                                        "/usr/bin/fetchwell");
        CViewFixture f;
        f.control->SetVersion(version);
        QCOMPARE(f.control->FireBeforeNavigate2(url), cancelled);
        QCOMPARE(f.log.calls.contains("HandOff " + url), cancelled);
        CRegistry::Instance().DeleteValue(
            RegHive::CurrentUser, "Software\\Fetchwell\\Fetchwell\\Settings", "ProgLocation");
    }

    // handOff presets the view's hand-back counter. A nonzero value lets one download pass to the
    // browser without going to the manager.
    void fileDownloadHandOff_data()
    {
        QTest::addColumn<int>("useFetchwell");
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("handOff");
        QTest::addColumn<bool>("cancelled");
        // The manager takes the download only when the setting is on and a program location is
        // recorded.
        QTest::newRow("manager takes it") << 1 << "/usr/bin/fetchwell" << 0 << true;
        QTest::newRow("setting off") << 0 << "/usr/bin/fetchwell" << 0 << false;
        QTest::newRow("not installed") << 1 << "" << 0 << false;
        QTest::newRow("handed back") << 1 << "/usr/bin/fetchwell" << 2 << false;
    }
    void fileDownloadHandOff()
    {
        QFETCH(int, useFetchwell);
        QFETCH(QString, location);
        QFETCH(int, handOff);
        QFETCH(bool, cancelled);
        AppSettings().SetInt("UseFetchwell", useFetchwell);
        const QString key = "Software\\Fetchwell\\Fetchwell\\Settings";
        CRegistry::Instance().SetString(RegHive::CurrentUser, key, "ProgLocation", location);
        CViewFixture f;
        f.view->m_nDownloadHandOff = handOff;
        QCOMPARE(f.control->FireFileDownload("http://a/f.zip"), cancelled);
        QCOMPARE(f.log.calls, cancelled ? QStringList{"HandOff http://a/f.zip"} : QStringList{});
        // The counter ends at zero in every row. In the "handed back" row, the one pass has used
        // it up.
        QCOMPARE(f.view->m_nDownloadHandOff, 0);
        if (handOff != 0) {  // only the one handed back passes
            // With the counter spent, the next download goes to the manager again and is
            // cancelled.
            QVERIFY(f.control->FireFileDownload("http://a/g.zip"));
        }
        CRegistry::Instance().DeleteValue(RegHive::CurrentUser, key, "ProgLocation");
    }

    // The percent is progress*100/max, rounded down and capped at 100. It is -1 when progress is
    // -1 or max is 0. For example, 1*100/3 = 33, and 300 of 200 gives 150, which is capped to 100.
    void progressChange_data()
    {
        QTest::addColumn<int>("progress");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("percent");
        QTest::newRow("quarter") << 50 << 200 << 25;
        QTest::newRow("third, rounded down") << 1 << 3 << 33;
        QTest::newRow("over max") << 300 << 200 << 100;
        QTest::newRow("ended") << -1 << 100 << -1;
        QTest::newRow("no max") << 5 << 0 << -1;
        // 2000000000*100 is past the 32-bit int range. The expected 95 (from 95.2) requires the
        // percent to come out without that product wrapping.
        QTest::newRow("large values") << 2000000000 << 2100000000 << 95;
    }
    void progressChange()
    {
        QFETCH(int, progress);
        QFETCH(int, max);
        QFETCH(int, percent);
        CViewFixture f;
        f.control->FireProgressChange(progress, max);
        QCOMPARE(f.view->m_nProgress, percent);
        // Any progress event marks the in-page filter as not yet run for the coming page.
        QVERIFY(!f.view->m_bInPageFilterDone);
        // For the active site, the frame's progress comes first and then the tab's, both with the
        // same percent.
        QCOMPARE(f.host.calls, (QStringList{QStringLiteral("Progress %1").arg(percent),
                                            QStringLiteral("TabProgress %1").arg(percent)}));
        // A site in the background updates only its tab.
        f.host.active = false;
        f.host.calls.clear();
        f.control->FireProgressChange(progress, max);
        QCOMPARE(f.host.calls, QStringList{QStringLiteral("TabProgress %1").arg(percent)});
    }

    // Local paths, file: and ftp: addresses (ftp in any case) leave progress at -1. http and
    // about:blank set it to 0 at once.
    void navigateView_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("progress");
        QTest::newRow("absolute path") << "/tmp/x.htm" << -1;
        QTest::newRow("file") << "file:///x" << -1;
        QTest::newRow("FTP upper case") << "FTP://h/" << -1;
        QTest::newRow("http") << "http://a/" << 0;
        QTest::newRow("about:blank") << "about:blank" << 0;
    }
    void navigateView()
    {
        QFETCH(QString, url);
        QFETCH(int, progress);
        CViewFixture f;
        // The fourth argument is post data. The last check expects it to reach Navigate2
        // unchanged, with flags 0, an empty target and no headers.
        f.view->NavigateView(url, {}, {}, "a=1");
        QCOMPARE(f.view->m_nProgress, progress);
        QVERIFY(f.view->m_bProgramNav);
        QCOMPARE(f.view->m_strRequestedUrl, url);
        // Starting a program navigation ends any address editing in the host.
        QVERIFY(!f.host.editing);
        QCOMPARE(f.host.calls.contains("Progress 0"), progress == 0);
        QCOMPARE(f.control->Calls().last(),
                 "Navigate2 " + url + " flags=0 target= post=a=1 headers=");
    }

    void historySteps()
    {
        CViewFixture f;
        // The constructor's ambient property call is dropped, so the final compare sees only the
        // history moves.
        f.control->ClearCalls();
        QVERIFY(!f.view->IsCommandEnabled(kCmdGoBack));
        // Only the back command id changes the back state. Id 7 is ignored and leaves forward off.
        f.control->FireCommandStateChange(kCommandBack, true);
        f.control->FireCommandStateChange(7, true);  // not ours
        QVERIFY(f.view->IsCommandEnabled(kCmdGoBack));
        QVERIFY(!f.view->IsCommandEnabled(kCmdGoForward));
        f.control->SetHistory({{"http://a/", "A"}, {"http://b/", "B"}, {"http://c/", "C"}}, 2);
        // From position 2 of three entries, two steps back go to the control as a single "GoBack
        // 2" call, and the step is recorded as 2.
        f.view->GoBackSteps(2);  // one jump, not two
        QCOMPARE(f.view->m_nHistStep, 2);
        f.control->SetHistory({{"http://a/", "A"}, {"http://b/", "B"}, {"http://c/", "C"}}, 0);
        // Forward steps are recorded as a negative step.
        f.view->GoForwardSteps(2);
        QCOMPARE(f.view->m_nHistStep, -2);
        // From position 0 there is nothing behind. The control is still asked ("GoBack 1" appears
        // below), but the recorded step stays -2.
        f.view->GoBackSteps(1);  // nothing there: the step stays
        QCOMPARE(f.view->m_nHistStep, -2);
        QCOMPARE(f.control->Calls(), (QStringList{"GoBack 2", "GoForward 2", "GoBack 1"}));
    }

    // A site is blank when its location is empty or about:blank, it is not busy, and no
    // NavigateView to another address is pending. A page has failed only on an exact error title
    // while it is neither busy nor navigating by program.
    void blankAndFailedPages_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("requested");  // NavigateView'd, empty for none
        QTest::addColumn<bool>("blank");
        QTest::addColumn<bool>("failed");
        QTest::newRow("empty") << ""
                               << "" << false << "" << true << false;
        QTest::newRow("about:blank") << "about:blank"
                                     << "" << false << "" << true << false;
        QTest::newRow("busy") << "about:blank"
                              << "" << true << "" << false << false;
        QTest::newRow("navigating away") << "about:blank"
                                         << "" << false << "http://a/" << false << false;
        QTest::newRow("navigating to blank") << "about:blank"
                                             << "" << false << "about:blank" << true << false;
        QTest::newRow("page") << "http://a/"
                              << "A" << false << "" << false << false;
        QTest::newRow("cannot find server") << "http://x/"
                                            << "Cannot find server" << false << "" << false << true;
        // The error titles are compared as whole strings. The "similar title" row, with a trailing
        // "!", is not a failure.
        QTest::newRow("no page") << "http://x/"
                                 << "NO PAGE TO DISPLAY" << false << "" << false << true;
        QTest::newRow("404") << "http://x/"
                             << "HTTP 404 Not Found" << false << "" << false << true;
        QTest::newRow("404 while busy") << "http://x/"
                                        << "HTTP 404 Not Found" << true << "" << false << false;
        QTest::newRow("404 while program navigates")
            << "http://x/"
            << "HTTP 404 Not Found" << false << "http://y/" << false << false;
        QTest::newRow("similar title") << "http://x/"
                                       << "Cannot find server!" << false << "" << false << false;
    }
    void blankAndFailedPages()
    {
        QFETCH(QString, location);
        QFETCH(QString, title);
        QFETCH(bool, busy);
        QFETCH(QString, requested);
        QFETCH(bool, blank);
        QFETCH(bool, failed);
        CViewFixture f;
        // NavigateView runs first, so its pending address is what the blank and failure checks
        // see.
        if (!requested.isEmpty()) {
            f.view->NavigateView(requested);
        }
        f.control->SetLocation(location);
        f.control->SetDocumentTitle(title);
        f.control->SetBusy(busy);
        QCOMPARE(f.view->IsBlankSite(), blank);
        QCOMPARE(f.view->IsFailedPage(), failed);
    }

    // Each event changes one edge of the shared restored rectangle. The expected height and width
    // results are taken as given. Moves keep the size: left 10→100 moves the right edge 321→411,
    // and top 50→0 moves the bottom 280→230.
    void scriptMovesAndSizesTheWindow()
    {
        CViewFixture f;
        f.host.rect = QRect(QPoint(10, 50), QPoint(410, 350));
        f.control->FireWindowSetHeight(200);
        QCOMPARE(f.host.rect, QRect(QPoint(10, 50), QPoint(410, 280)));
        // The first script resize marks the view as sized by script.
        QVERIFY(f.view->m_bScriptSized);
        f.control->FireWindowSetWidth(300);
        QCOMPARE(f.host.rect, QRect(QPoint(10, 50), QPoint(321, 280)));
        f.control->FireWindowSetLeft(100);
        QCOMPARE(f.host.rect, QRect(QPoint(100, 50), QPoint(411, 280)));
        f.control->FireWindowSetTop(0);
        QCOMPARE(f.host.rect, QRect(QPoint(100, 0), QPoint(411, 230)));
        QVERIFY(!f.host.visible.contains(f.view.get()));  // a hidden frame stays hidden
        QVERIFY(!f.host.calls.contains("ShowNewSite"));
    }

    // The same move by itself: left 10→100 is +90, so the right edge goes 410→500 and the width
    // stays 401.
    void restoredRectangleLeftKeepsWidth()
    {
        CViewFixture f;
        f.host.rect = QRect(QPoint(10, 50), QPoint(410, 350));
        f.control->FireWindowSetLeft(100);
        QCOMPARE(f.host.rect, QRect(QPoint(100, 50), QPoint(500, 350)));
    }

    // The view's closing flag stays off only when it is the host's only visible site. In every row
    // a single close is posted to the host.
    void windowClosing_data()
    {
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("othersVisible");
        QTest::addColumn<bool>("closing");
        QTest::newRow("only visible site") << true << false << false;
        QTest::newRow("one of several") << true << true << true;
        QTest::newRow("hidden site") << false << true << true;
        QTest::newRow("hidden, no other") << false << false << true;
    }
    void windowClosing()
    {
        QFETCH(bool, visible);
        QFETCH(bool, othersVisible);
        QFETCH(bool, closing);
        CViewFixture f;
        // A second view on the same host, so the host's visible set can hold another site.
        CCorvaneView other(&f.host, f.host.services, new CFakeBrowserControl);
        if (visible) {
            f.host.visible.insert(f.view.get());
        }
        if (othersVisible) {
            f.host.visible.insert(&other);
        }
        // The window-closing event reports true in every row.
        QVERIFY(f.control->FireWindowClosing());
        QCOMPARE(f.view->m_bClosing, closing);
        QVERIFY(!f.host.calls.contains("CloseSite"));  // posted, not run inside the event
        // Exactly one close arrives from the event loop, not two.
        QTRY_COMPARE(f.host.calls.count("CloseSite"), 1);
        if (closing) {
            // Once the flag is set, every later navigation is refused, even about:blank.
            QVERIFY(f.control->FireBeforeNavigate2("about:blank"));
        }
    }

    void titleChange_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("title") << "Example"
                               << "Example";
        QTest::newRow("question mark") << "?"
                                       << "";
        QTest::newRow("two question marks") << "??"
                                            << "??";
    }
    void titleChange()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        CViewFixture f;
        // The navigation passes first, so a history row exists for the title to be written into.
        f.control->SetLocation("http://a.example/");
        QVERIFY(!f.control->FireBeforeNavigate2("http://a.example/"));
        f.control->FireTitleChange(title);
        // The raw field keeps the page's title unchanged, while m_strTitle holds the shown form.
        QCOMPARE(f.view->m_strRawTitle, title);
        QCOMPARE(f.view->m_strTitle, shown);
        QVERIFY(f.host.calls.contains("Title " + shown));
        // The tab label is refreshed from the title as the page reported it.
        QVERIFY(f.host.calls.contains("Label " + title));
        const QList<CUrlHistoryEntry> entries = CUrlHistory::Instance().EnumUrls();
        QCOMPARE(entries.size(), 1);
        // The history row gets the shown title, so a lone "?" is stored as empty.
        QCOMPARE(entries[0].title, shown);

        // A site with an assigned name keeps its label.
        f.host.calls.clear();
        // With a site name set, a title change sends no label to the host.
        f.view->m_strSiteName = "Mine";
        f.control->FireTitleChange("Other");
        QVERIFY(!f.host.calls.filter("Label").size());
    }

    // The address bar is written at completion only for the active site while the user is not
    // editing it, and never for javascript: addresses in any case. A "::" shell address shows the
    // document title instead.
    void addressShownAtCompletion_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("address");  // empty: the bar is left alone
        QTest::newRow("active site") << "http://a/" << true << false << "http://a/";
        QTest::newRow("background site") << "http://a/" << false << false << "";
        QTest::newRow("user is typing") << "http://a/" << true << true << "";
        QTest::newRow("javascript") << "JavaScript:void(0)" << true << false << "";
        QTest::newRow("shell folder") << "::{20D04FE0}" << true << false << "Folder title";
    }
    void addressShownAtCompletion()
    {
        QFETCH(QString, url);
        QFETCH(bool, active);
        QFETCH(bool, editing);
        QFETCH(QString, address);
        CViewFixture f;
        // The navigation passes first, raising the pending count to 1 so that completion can be
        // seen taking it back to 0.
        QVERIFY(!f.control->FireBeforeNavigate2(url));
        f.host.active = active;
        f.host.editing = editing;
        f.host.calls.clear();
        f.control->SetDocumentTitle("Folder title");
        // Two entries with index 1 current. The view copies both lists and sets position 1 and
        // length 2.
        f.control->SetHistory({{"http://z/", "Z"}, {url, "U"}}, 1);
        f.control->FireNavigateComplete2(url);
        QCOMPARE(f.host.calls.filter("Address"),
                 address.isEmpty() ? QStringList{} : QStringList{"Address " + address});
        QCOMPARE(f.view->m_strRequestedUrl, url);
        QCOMPARE(f.view->m_strHistUrl, url);
        QCOMPARE(f.view->m_nPendingNav, 0);
        QCOMPARE(f.view->m_aHistUrls, (QStringList{"http://z/", url}));
        QCOMPARE(f.view->m_aHistTitles, (QStringList{"Z", "U"}));
        QCOMPARE(f.view->m_nHistPos, 1);
        QCOMPARE(f.view->m_nHistLen, 2);
    }

    void documentCompleteRunsWaitingWork()
    {
        CViewFixture f;
        f.view->NavigateView("http://a/");
        f.control->ClearCalls();
        f.view->m_nZoom = 2;
        f.view->m_strScriptOnComplete = "now()";
        f.view->m_strScriptDelayed = "later()";
        // A sub-frame's completion does nothing: no call reaches the control, and the program
        // navigation stays open.
        f.control->FireDocumentComplete("http://a/frame", false);  // frames wait for the page
        QVERIFY(f.control->Calls().isEmpty());
        QVERIFY(f.view->m_bProgramNav);

        f.host.calls.clear();
        // The top completion applies the zoom and runs the on-complete script, in that order (zoom
        // 2 gives 100*1.1² = 121). It then clears the script and the program flag and updates the
        // address and busy state.
        f.control->FireDocumentComplete("http://a/");
        QCOMPARE(f.control->Calls(),
                 (QStringList{"ExecWB 63 2 121", "RunScript javascript main now()"}));
        QVERIFY(f.view->m_strScriptOnComplete.isEmpty());
        QVERIFY(!f.view->m_bProgramNav);
        QVERIFY(f.host.calls.contains("Address http://a/"));
        QVERIFY(f.host.calls.contains("Busy 0"));
        // The delayed script runs from a timer within two seconds, as a third call, and is then
        // cleared.
        QTRY_COMPARE_WITH_TIMEOUT(f.control->Calls().size(), 3, 2000);
        QCOMPARE(f.control->Calls().last(), QStringLiteral("RunScript javascript main later()"));
        QVERIFY(f.view->m_strScriptDelayed.isEmpty());
    }

    // The zoom percent is 100*1.1^level, rounded down. For example, -1 gives 90.9 → 90 and 5 gives
    // 161.05 → 161.
    void zoomLevels_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("call");
        QTest::newRow("0") << 0 << "ExecWB 63 2 100";
        QTest::newRow("1") << 1 << "ExecWB 63 2 110";
        QTest::newRow("-1") << -1 << "ExecWB 63 2 90";
        QTest::newRow("5") << 5 << "ExecWB 63 2 161";
    }
    void zoomLevels()
    {
        QFETCH(int, level);
        QFETCH(QString, call);
        CViewFixture f;
        f.view->ApplyZoom(level);
        QCOMPARE(f.view->m_nZoom, level);
        QCOMPARE(f.control->Calls().last(), call);
    }

    // Hiding always ends with RemoveTab and then HideFrame. Before that, the last visible site
    // tells the host, the active site of several hands over to the next one, and a background site
    // does neither.
    void hideAndShowSite_data()
    {
        QTest::addColumn<bool>("othersVisible");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("last visible site")
            << false << true << QStringList{"LastVisibleHidden", "RemoveTab", "HideFrame"};
        QTest::newRow("active of several")
            << true << true << QStringList{"ActivateNext", "RemoveTab", "HideFrame"};
        QTest::newRow("background site") << true << false << QStringList{"RemoveTab", "HideFrame"};
    }
    void hideAndShowSite()
    {
        QFETCH(bool, othersVisible);
        QFETCH(bool, active);
        QFETCH(QStringList, calls);
        CViewFixture f;
        // A second view that the host can count as visible, so the "active of several" branch can
        // be reached.
        CCorvaneView other(&f.host, f.host.services, new CFakeBrowserControl);
        f.host.visible.insert(f.view.get());
        if (othersVisible) {
            f.host.visible.insert(&other);
        }
        f.host.active = active;
        f.view->SetSiteVisible(false);
        QVERIFY(f.view->m_bHidden);
        QCOMPARE(f.host.calls, calls);
        // A hidden site is not shown by its next navigation.
        QVERIFY(!f.control->FireBeforeNavigate2("http://a/"));
        QCOMPARE(f.host.calls.count("ShowNewSite"), 0);

        f.host.calls.clear();
        // Showing again asks the host to show the site and then to activate it.
        f.view->SetSiteVisible(true);
        QVERIFY(!f.view->m_bHidden);
        QCOMPARE(f.host.calls, (QStringList{"ShowNewSite", "Activate"}));
    }

    // For the active site, status text and download begin and end reach the host as status and
    // busy 1 then 0. A background site sends nothing but still keeps the latest status text.
    void statusAndBusy()
    {
        CViewFixture f;
        f.control->FireStatusTextChange("http://link/");
        f.control->FireDownloadBegin();
        f.control->FireDownloadComplete();
        QCOMPARE(f.host.calls, (QStringList{"Status http://link/", "Busy 1", "Busy 0"}));
        f.host.active = false;
        f.host.calls.clear();
        f.control->FireStatusTextChange("kept");
        f.control->FireDownloadBegin();
        QVERIFY(f.host.calls.isEmpty());
        QCOMPARE(f.view->m_strStatus, QStringLiteral("kept"));
    }

    void pageInputReachesTheView()
    {
        CViewFixture f;
        QWidget* page = f.control->Widget();
        // At construction, the view's input filter is attached to the control's page widget.
        QCOMPARE(f.view->InputFilter()->AttachedWidget(), page);

        // A middle click on a link opens it in a new site, marked as from the page.
        f.control->FireStatusTextChange("http://link.example/");
        // The status text event just before this holds the link under the pointer, and that link
        // is the address the middle click opens.
        QTest::mouseClick(page, Qt::MiddleButton);
        QCOMPARE(f.host.created.size(), size_t(1));
        CCorvaneView* opened = f.host.created.front().get();
        QVERIFY(opened->m_bOpenedFromPage);
        QCOMPARE(opened->m_strRequestedUrl, QStringLiteral("http://link.example/"));

        // Ctrl+wheel zooms the page one level per notch.
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(page, &wheel);
        QCOMPARE(f.view->m_nZoom, 1);

        // Enter in the page counts as a click on a submit button.
        QTest::keyClick(page, Qt::Key_Return);
        QCOMPARE(f.view->m_strLastClickTag, QStringLiteral("input:submit"));
    }

    // Ctrl+Shift+right button down goes to the element menu when there is
    // one, in CSS pixels (the zoom divides), and the page never sees it; with
    // the empty default the page keeps the press.
    void elementMenuRouting_data()
    {
        QTest::addColumn<bool>("withMenu");
        QTest::addColumn<int>("zoom");
        QTest::newRow("menu") << true << 0;
        QTest::newRow("menu, zoomed") << true << 2;
        QTest::newRow("empty default") << false << 0;
    }
    // A bare host is used instead of the fixture, so the element menu slot can be left unset for
    // the "empty default" row.
    void elementMenuRouting()
    {
        QFETCH(bool, withMenu);
        QFETCH(int, zoom);
        CRecordingHost host;
        auto menu = std::make_shared<CRecordingElementMenu>();
        if (withMenu) {
            host.services.elementMenu = menu;
        }
        auto* control = new CFakeBrowserControl;
        CCorvaneView view(&host, host.services, control);
        view.ApplyZoom(zoom);
        QWidget* page = control->Widget();
        page->resize(400, 300);
        CPressRecorder recorder;
        // The recorder is installed after the view's filter. Qt runs the most recently installed
        // filter first, hence the re-attach below.
        page->installEventFilter(&recorder);
        // The view's filter goes back in front of the recorder.
        view.InputFilter()->Attach(nullptr);
        view.InputFilter()->Attach(page);

        QTest::mousePress(page, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier,
                          QPoint(121, 242));
        QTest::mouseRelease(page, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier,
                            QPoint(121, 242));
        if (withMenu) {
            QCOMPARE(menu->asked.size(), 1);
            // The expected page point divides by the zoom factor, cut to two decimals. At zoom 2,
            // the factor is 1.21, so (121, 242) becomes (100, 200).
            const double factor = zoom == 0 ? 1.0 : int(std::pow(1.1, zoom) * 100) / 100.0;
            QCOMPARE(menu->asked.first(), QPointF(121 / factor, 242 / factor));
            // The modified press is used up by the menu and never reaches the page.
            QCOMPARE(recorder.presses, 0);
        } else {
            QVERIFY(menu->asked.isEmpty());
            QCOMPARE(recorder.presses, 1);
        }
        // A plain right press is always the page's.
        QTest::mousePress(page, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        // With a menu, only the plain press gets through (one press). Without one, both presses
        // do.
        QCOMPARE(recorder.presses, withMenu ? 1 : 2);
        QCOMPARE(menu->asked.size(), withMenu ? 1 : 0);
    }

    // DeferContextMenu returns true when it holds the menu until the right button is released, and
    // false when the caller should show it now.
    void pageMenuWaitsForTheRightRelease()
    {
        CViewFixture f;
        QWidget* page = f.control->Widget();
        int shown = 0;
        // Asked for at the right press: shown at the release.
        QTest::mousePress(page, Qt::RightButton);
        QVERIFY(f.view->DeferContextMenu([&] { ++shown; }));
        QCOMPARE(shown, 0);
        QTest::mouseRelease(page, Qt::RightButton);
        QCOMPARE(shown, 1);

        // After a rocker gesture (right held, left clicked) it never shows.
        QTest::mousePress(page, Qt::RightButton);
        QVERIFY(f.view->DeferContextMenu([&] { ++shown; }));
        // A left click while the right button is held is a rocker gesture. It sends one GoBack to
        // the control and drops the held menu.
        QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier);
        QTest::mouseRelease(page, Qt::RightButton);
        QCOMPARE(shown, 1);
        QCOMPARE(f.control->Calls().filter("GoBack").size(), 1);

        // With no right button down (a keyboard request), the menu shows at once.
        QVERIFY(!f.view->DeferContextMenu([&] { ++shown; }));
    }

    // The order of the completion work is fixed: in-page filter, auto scripts, feedback form, site
    // name, auto fill, auto login. A pending weather click replaces all of it.
    void documentCompleteStepOrder_data()
    {
        // The feedback address is built from MakerHome(), so the "every step" row also fills the
        // feedback form.
        const QString feedback = MakerHome() + QStringLiteral("/corvx/onlinefb.htm");
        QTest::addColumn<bool>("weather");
        QTest::addColumn<int>("filter");    // EnableScriptFilter
        QTest::addColumn<int>("autoFill");  // AutoFill
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("every step")
            << false << 1 << 1 << feedback
            << QStringList{"InPageFilter",         "AutoScripts", "Feedback",
                           "SiteName " + feedback, "AutoFill",    "AutoLogin corp/login"};
        QTest::newRow("features off")
            << false << 0 << 0 << "http://a/"
            << QStringList{"AutoScripts", "SiteName http://a/", "AutoLogin corp/login"};
        QTest::newRow("weather click does nothing else")
            << true << 1 << 1 << feedback
            << QStringList{"ClearWeather", "ScriptFile AutoClickLink.js"};
    }
    void documentCompleteStepOrder()
    {
        QFETCH(bool, weather);
        QFETCH(int, filter);
        QFETCH(int, autoFill);
        QFETCH(QString, location);
        QFETCH(QStringList, steps);
        // Selected-only is turned off so the filter depends on the enable setting alone.
        AppSettings().SetInt(QStringLiteral("EnableScriptFilter"), filter);
        AppSettings().SetInt(QStringLiteral("FilterSelectedOnly"), 0);
        AppSettings().SetInt(QStringLiteral("AutoFill"), autoFill);
        CViewFixture f;
        f.view->NavigateView(location);
        f.pages->weatherPending = weather;
        // Zoom 1 makes the expected zoom call "ExecWB 63 2 110".
        f.view->m_nZoom = 1;
        f.view->m_strScriptOnComplete = "now()";
        f.view->m_strAutoLoginPath = "corp/login";
        f.control->ClearCalls();
        f.log.calls.clear();
        f.host.calls.clear();

        f.control->FireDocumentComplete(location);
        QCOMPARE(f.log.calls, steps);
        if (weather) {
            // Only the link-clicking script reaches the control, with no zoom call and no
            // on-complete script.
            QCOMPARE(f.control->Calls(), (QStringList{"RunScript javascript main "
                                                      "AutoClickLink('detailed weather report')"}));
            QVERIFY(!f.pages->weatherPending);
            // The page's own completion work waits for the next completion.
            QCOMPARE(f.view->m_strScriptOnComplete, QStringLiteral("now()"));
            QCOMPARE(f.view->m_strAutoLoginPath, QStringLiteral("corp/login"));
            QVERIFY(f.view->m_bProgramNav);
            QVERIFY(f.host.calls.isEmpty());
        } else {
            // Without the weather click, the zoom is applied and then the on-complete script runs,
            // and the login path and program flag are used up.
            QCOMPARE(f.control->Calls(),
                     (QStringList{"ExecWB 63 2 110", "RunScript javascript main now()"}));
            QVERIFY(f.view->m_strAutoLoginPath.isEmpty());
            QVERIFY(!f.view->m_bProgramNav);
        }
    }

    // The filter runs when it is enabled and the page is not white-listed. With selected-only on,
    // the page must also be black-listed. The white list wins when a page is on both lists.
    void inPageFilterConditions_data()
    {
        QTest::addColumn<int>("enabled");
        QTest::addColumn<int>("selectedOnly");
        QTest::addColumn<bool>("white");
        QTest::addColumn<bool>("black");
        QTest::addColumn<bool>("runs");
        // With the filter off, a black-listed page is still left alone.
        QTest::newRow("off") << 0 << 0 << false << true << false;
        QTest::newRow("every page") << 1 << 0 << false << false << true;
        QTest::newRow("white-listed page") << 1 << 0 << true << false << false;
        QTest::newRow("selected only, not listed") << 1 << 1 << false << false << false;
        QTest::newRow("selected only, black-listed") << 1 << 1 << false << true << true;
        QTest::newRow("on both lists") << 1 << 1 << true << true << false;
    }
    void inPageFilterConditions()
    {
        QFETCH(int, enabled);
        QFETCH(int, selectedOnly);
        QFETCH(bool, white);
        QFETCH(bool, black);
        QFETCH(bool, runs);
        AppSettings().SetInt(QStringLiteral("EnableScriptFilter"), enabled);
        AppSettings().SetInt(QStringLiteral("FilterSelectedOnly"), selectedOnly);
        CViewFixture f;
        const QString url = QStringLiteral("http://ads.example/page");
        if (white) {
            f.pages->filterWhiteList.insert(url);
        }
        if (black) {
            f.pages->filterBlackList.insert(url);
        }
        f.control->SetLocation(url);
        f.control->FireDocumentComplete(url);
        QCOMPARE(f.log.calls.contains("InPageFilter"), runs);
    }

    // Feedback and crash pages match on the whole address, in any case. The same path on another
    // host, or the maker's host used as a prefix of another host, does not match.
    void feedbackPagesMatchTheWholeAddress_data()
    {
        const QString home = MakerHome();
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("filled");
        QTest::newRow("feedback") << home + "/corvx/onlinefb.htm" << true;
        QTest::newRow("old feedback") << home + "/onlinefb.htm" << true;
        QTest::newRow("crash report") << home + "/corvx/crashreport.htm" << true;
        QTest::newRow("case ignored") << home.toUpper() + "/CORVX/OnlineFB.HTM" << true;
        QTest::newRow("other host, same path")
            << "https://other.example/corvx/onlinefb.htm" << false;
        QTest::newRow("maker host as prefix")
            << "https://" + QUrl(home).host() + ".other.example/onlinefb.htm" << false;
        QTest::newRow("other page of the maker") << home + "/corvx/other.htm" << false;
    }
    void feedbackPagesMatchTheWholeAddress()
    {
        QFETCH(QString, url);
        QFETCH(bool, filled);
        CViewFixture f;
        f.control->SetLocation(url);
        f.control->FireDocumentComplete(url);
        QCOMPARE(f.log.calls.contains("Feedback"), filled);
    }

    // A pending auto-login path is filled only on an ordinary page. The sign-on service and a
    // blank site leave it waiting.
    void autoLoginWaitsOnTheSignOnService_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("filled");
        QTest::newRow("ordinary page") << "https://bank.example/" << true;
        QTest::newRow("sign-on service") << "https://login.signon.example/start?x=1" << false;
        QTest::newRow("blank site") << "about:blank" << false;
    }
    void autoLoginWaitsOnTheSignOnService()
    {
        QFETCH(QString, location);
        QFETCH(bool, filled);
        CViewFixture f;
        f.control->SetLocation(location);
        f.view->m_strAutoLoginPath = "bank/main";
        f.control->FireDocumentComplete(location);
        QCOMPARE(f.log.calls.contains("AutoLogin bank/main"), filled);
        QCOMPARE(f.view->m_strAutoLoginPath.isEmpty(), filled);
        // The path is still set, so the next ordinary completion fills it and clears it.
        if (!filled) {
            // The entry is still pending: the next ordinary page gets it.
            f.control->SetLocation("https://bank.example/home");
            f.control->FireDocumentComplete("https://bank.example/home");
            QVERIFY(f.log.calls.contains("AutoLogin bank/main"));
            QVERIFY(f.view->m_strAutoLoginPath.isEmpty());
        }
    }

    void feedRenderingPageInAnyFrame_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("isTop");
        QTest::addColumn<bool>("rendered");
        QTest::newRow("top frame") << "file:///data/rss_render_html.htm?f=1" << true << true;
        QTest::newRow("sub-frame, case ignored")
            << "file:///data/RSS_Render_HTML.htm" << false << true;
        QTest::newRow("other page") << "http://a/rss.htm" << true << false;
    }
    void feedRenderingPageInAnyFrame()
    {
        QFETCH(QString, location);
        QFETCH(bool, isTop);
        QFETCH(bool, rendered);
        CViewFixture f;
        f.control->SetLocation(location);
        f.control->FireDocumentComplete("http://frame/", isTop);
        QCOMPARE(f.log.calls.filter("RenderFeed"),
                 rendered ? QStringList{"RenderFeed " + location} : QStringList{});
    }

    // At navigation completion, the site name is looked up and used as the tab label, and a later
    // title change does not replace it.
    void siteNameLabelsTheTab()
    {
        CViewFixture f;
        f.pages->siteNames.insert("http://named/", "My Site");
        f.control->FireNavigateComplete2("http://named/");
        QCOMPARE(f.view->m_strSiteName, QStringLiteral("My Site"));
        QCOMPARE(f.host.calls.filter("Label"), QStringList{"Label My Site"});

        // The page title does not replace the name.
        f.control->SetLocation("http://named/");
        f.host.calls.clear();
        f.control->FireTitleChange("Named page");
        QVERIFY(f.host.calls.filter("Label").isEmpty());

        // javascript: addresses change nothing.
        f.log.calls.clear();
        // javascript: addresses skip the site name lookup and keep the current name.
        f.control->FireNavigateComplete2("javascript:void(0)");
        QVERIFY(f.log.calls.filter("SiteName").isEmpty());
        QCOMPARE(f.view->m_strSiteName, QStringLiteral("My Site"));

        // A page without a name gets the title back on its tab.
        f.host.calls.clear();
        f.control->FireNavigateComplete2("http://other/");
        QVERIFY(f.view->m_strSiteName.isEmpty());
        // The label falls back to the last title the page reported ("Named page"), not to the
        // address.
        QCOMPARE(f.host.calls.filter("Label"), QStringList{"Label Named page"});
    }

    // With UseCentigrade on, a forecast page at the forecast prefix ending in ".html" is navigated
    // again to its "_c.html" form. Pages already in that form, other hosts, ".htm" pages, or the
    // setting off make no second navigation.
    void celsiusForecast_data()
    {
        const QString prefix = QLatin1String(kWeatherForecastPrefix);
        QTest::addColumn<int>("centigrade");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("celsius");  // empty: no second navigation
        QTest::newRow("fahrenheit page") << 1 << prefix + "berlin.html" << prefix + "berlin_c.html";
        QTest::newRow("already celsius") << 1 << prefix + "berlin_c.html"
                                         << "";
        QTest::newRow("other address") << 1 << "https://other.example/forecast/berlin.html"
                                       << "";
        QTest::newRow("not a page") << 1 << prefix + "berlin.htm"
                                    << "";
        QTest::newRow("fahrenheit wanted") << 0 << prefix + "berlin.html"
                                           << "";
    }
    void celsiusForecast()
    {
        QFETCH(int, centigrade);
        QFETCH(QString, url);
        QFETCH(QString, celsius);
        AppSettings().SetInt(QStringLiteral("UseCentigrade"), centigrade);
        CViewFixture f;
        f.control->FireNavigateComplete2(url);
        const QStringList navigations = f.control->Calls().filter("Navigate2");
        if (celsius.isEmpty()) {
            QVERIFY(navigations.isEmpty());
        } else {
            QCOMPARE(navigations.size(), 1);
            // Only the start is compared, because the rest of the recorded line carries the flags,
            // target, post data and headers.
            QVERIFY(navigations.first().startsWith("Navigate2 " + celsius + " "));
            QCOMPARE(f.view->m_strRequestedUrl, celsius);
        }
    }

    void selectedTextIsCopiedAndReturned()
    {
        CViewFixture f;
        // Older clipboard text is put in first, so the test can tell the selection apart from what
        // the clipboard held before.
        QGuiApplication::clipboard()->setText(QStringLiteral("older clipboard text"));
        f.control->SetSelectedText(QStringLiteral("picked words"));
        QCOMPARE(f.view->GetSelectedText(), QStringLiteral("picked words"));
        // Getting the selection sends one ExecWB command to the control. The argument values are
        // compared as given.
        QCOMPARE(f.control->Calls().filter("ExecWB"), QStringList{"ExecWB 12 2 "});

        // Nothing selected: nothing, whatever the clipboard holds.
        f.control->SetSelectedText(QString());
        // With an empty selection, the result is empty even though the clipboard still has text.
        QVERIFY(f.view->GetSelectedText().isEmpty());
    }

    void recreateBrowserControl()
    {
        // Set before the view is built, so the flags carried over to the new control include
        // NoScripts.
        AppSettings().SetInt(QStringLiteral("DCNoScript"), 1);
        CViewFixture f;
        // QPointer becomes null once the old control is deleted, which the QTRY below waits for.
        QPointer<CBrowserControl> old = f.control;
        QPointer<CFakeBrowserControl> fresh;
        // The factory is given the parent widget and returns the control the view should adopt.
        // `fresh` tracks it for the checks below.
        f.view->SetControlFactory([&](QWidget* parent) {
            fresh = new CFakeBrowserControl(parent);
            return fresh.data();
        });
        QVERIFY(f.view->RecreateBrowserControl());
        QVERIFY(fresh);
        QCOMPARE(f.view->Control(), fresh.data());
        QCOMPARE(fresh->EventListener(), static_cast<IBrowserEvents*>(f.view.get()));
        QVERIFY(f.view->DownloadControlFlags() & DownloadControl::NoScripts);
        QCOMPARE(fresh->DownloadControl(), f.view->DownloadControlFlags());
        QCOMPARE(f.view->InputFilter()->AttachedWidget(), fresh->Widget());
        // The new page widget is parented to the view itself.
        QCOMPARE(fresh->Widget()->parentWidget(), f.view.get());
        QVERIFY(f.log.calls.contains("Toolbars"));
        // The old control is unhooked from the view at once but deleted only later, from the event
        // loop.
        QVERIFY(old && !old->EventListener());
        QTRY_VERIFY(old.isNull());

        // The new control's events reach the view.
        fresh->FireTitleChange("After");
        QVERIFY(f.host.calls.contains("Title After"));
    }

    // A factory that returns no control, or a control without a page widget, makes recreation
    // fail. Each failure writes its own line to the error log.
    void recreateBrowserControlFails_data()
    {
        QTest::addColumn<bool>("makesControl");
        QTest::addColumn<QString>("logged");
        QTest::newRow("no control") << false << "Can't recreate browser ctrl!";
        QTest::newRow("control without a page") << true << "Can't acquire browser pointer!";
    }
    void recreateBrowserControlFails()
    {
        QFETCH(bool, makesControl);
        QFETCH(QString, logged);
        CViewFixture f;
        QPointer<CBrowserControl> made;
        f.view->SetControlFactory([&](QWidget* parent) -> CBrowserControl* {
            if (makesControl) {
                made = new CPagelessControl(parent);
            }
            return made.data();
        });
        QVERIFY(!f.view->RecreateBrowserControl());
        QVERIFY(made.isNull());  // a control that is not used is not kept
        // After a failure, the old control stays in place with its listener and its input filter
        // attachment.
        QCOMPARE(f.view->Control(), f.control);
        QCOMPARE(f.control->EventListener(), static_cast<IBrowserEvents*>(f.view.get()));
        QCOMPARE(f.view->InputFilter()->AttachedWidget(), f.control->Widget());
        // The error log lives in this test's data folder, so the line found must have come from
        // this recreation.
        QVERIFY(CorvaneTest::ReadTestFile(ErrorLogPath()).contains(logged.toUtf8()));
    }

    // A local HTTP server serves the favicon. With icons shown, completion first clears the tab
    // icon and then fetches the icon for the page's host and port, which shows up later.
    void siteIconFollowsTheSite()
    {
        CTestHttpServer server;
        QVERIFY(server.Start());
        server.Route(QStringLiteral("/favicon.ico"),
                     CTestHttpResponse::Ok(CorvaneTest::TestPng(32), "image/png"));

        CViewFixture f;
        f.host.showsIcons = true;
        const QString page = server.Url(QStringLiteral("/a.html"));
        f.control->FireNavigateComplete2(page);
        // The fetch is keyed by host and port, not by the page path, so the b.html page later
        // falls under the same site.
        const QString fetch = QStringLiteral("Icon fetch 127.0.0.1:%1").arg(server.Port());
        QCOMPARE(f.host.calls.filter("Icon"), (QStringList{"Icon none", fetch}));
        // The icon comes back from a real request, so the check waits up to ten seconds for the
        // third icon call.
        QTRY_COMPARE_WITH_TIMEOUT(f.host.calls.filter("Icon").size(), 3, 10000);
        const QStringList shown{"Icon none", fetch, "Icon shown"};
        QCOMPARE(f.host.calls.filter("Icon"), shown);
        // Another page of the same site asks nothing again: no request is
        // made and the icon shown stays.
        f.control->FireNavigateComplete2(server.Url(QStringLiteral("/b.html")));
        QCOMPARE(f.host.calls.filter("Icon"), shown);
        // The server saw one favicon request in total, across both pages.
        QCOMPARE(server.Requests(QStringLiteral("/favicon.ico")).size(), 1);

        // Without site icons on the tabs, nothing is fetched.
        CViewFixture plain;
        // The second fixture keeps the default of no site icons on tabs.
        plain.control->FireNavigateComplete2(page);
        QVERIFY(plain.host.calls.filter("Icon").isEmpty());
    }

    // A press on an element sets the last tag and the time for its button. A press on a text field
    // records the tag but leaves the left-click time at 5000.
    void pressedElementsSetTheClickTimes()
    {
        CViewFixture f;
        f.now = 5000;
        f.view->ElementClicked(QStringLiteral("button"), true);
        QCOMPARE(f.view->m_strLastClickTag, QStringLiteral("button"));
        QCOMPARE(f.view->m_nLastLeftClick, qint64(5000));
        f.now = 6000;
        f.view->ElementClicked(QStringLiteral("a"), false);
        QCOMPARE(f.view->m_nLastRightClick, qint64(6000));
        // A press on a text field is no click that counts.
        f.now = 7000;
        f.view->ElementClicked(QStringLiteral("input:text"), true);
        QCOMPARE(f.view->m_strLastClickTag, QStringLiteral("input:text"));
        QCOMPARE(f.view->m_nLastLeftClick, qint64(5000));
    }
};

CORVANE_TEST_CLASS(CorvaneViewTest)
#include "CorvaneViewTest.moc"
