// The host's answers to the real engine: script errors, the page's messages,
// the download-control flags, logins, certificate errors, the decision
// before a new window, window.external and permission requests.

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineContextMenuRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <memory>
#include <vector>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "NullViewHost.h"
#include "RecordingPrompter.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "app/Settings.h"
#include "platform/WindowMessage.h"
#include "view/ControlSite.h"
#include "view/CorvaneView.h"
#include "view/EngineSchemes.h"
#include "view/WebEngineControl.h"

namespace {

// Throws on line 12, then sets its title in a later script and asks the
// server for /script-ran.
const char kThrowPage[] = R"(<!DOCTYPE html>
<html>
<head>
<title>static</title>
</head>
<body>
<p>Throws once.</p>
<script>
var before = 1;
function fail() {
    // the next line names something that does not exist
    return x;
}
fail();
</script>
<script>document.title = 'alive'; fetch('/script-ran');</script>
</body>
</html>
)";

// Test credentials. The basic-auth test later scans every file under the profile directory for
// these exact bytes and for their Base64 form, so they must not turn up there by chance.
const char kUser[] = "walrus-user";
const char kPassword[] = "Tusk-Secret-4711";

// A frame side that makes real sites and records what they tell it.
class CEngineSiteHost : public CNullViewHost
{
public:
    // Host callbacks logged as text such as "Status Script Error!", "Indicator on" or
    // "CreateSite". Tests check them with contains or count, and init clears the list before each
    // test.
    QStringList calls;
    // Services given to each site this host creates and to each site NewSite creates. initTestCase
    // installs the recording popup rules here, and a test may set askLine before it creates a
    // view.
    CViewServices services = CViewServices::Defaults();
    QWidget* parent = nullptr;
    // Owns the sites the engine asks for when a page opens a window. Tests that open windows clear
    // this and flush deleted pages before they end, so those pages do not outlive the test.
    std::vector<std::unique_ptr<CCorvaneView>> created;

    // Each status text is logged with a "Status " prefix, so the script-error test can look for
    // "Status Script Error!".
    void SetStatusText(const QString& text) override { calls.append("Status " + text); }
    void SetScriptErrorIndicator(CCorvaneView*, bool on) override
    {
        calls.append(QStringLiteral("Indicator %1").arg(on ? "on" : "off"));
    }
    // Called when the engine needs a new window. The new view is stored in created, and the
    // pointer returned stays valid until the test clears that vector.
    CCorvaneView* CreateSite() override
    {
        calls.append("CreateSite");
        created.emplace_back(CCorvaneView::Create(this, services, parent));
        return created.back().get();
    }
};

// Popup rules that record each decision's request and allow it.
class CRecordingDecisions : public IPopupRules
{
public:
    // Requests in the order they were asked. The new-window test reads entry 0 for the
    // timer-opened window and entry 1 for the click.
    QList<CNewWindowEvaluation> asked;
    ENewWindowDecision EvaluateNewWindow(const CCorvaneView&,
                                         const CNewWindowEvaluation& request) override
    {
        asked.append(request);
        // Every request is allowed, so a test can also see the new site being made once the
        // decision is taken.
        return ENewWindowDecision::Allow;
    }
};

// Holds its first answer while the engine goes on, as a modal box does, and
// then makes further errors silent.
class CHoldingPrompter : public CRecordingPrompter
{
public:
    // Snapshot of stored() taken when the first box opens. It is null until then, and that null is
    // what marks a box as the first one.
    QString storedBefore;
    // Snapshot taken after the engine has run on under the open box. Tests wait for this to stop
    // being null.
    QString storedAfter;
    // Reads the value under watch. While it is unset, Present only records and answers.
    std::function<QString()> stored;

protected:
    // The scripted answer is taken first. Only on the first box with stored set does the prompter
    // take a snapshot, let events run for 1500 while it holds the box, and take a second snapshot.
    // It then sets NoScriptError to 1 so later errors raise no box. After the first snapshot,
    // storedBefore is no longer null, so later boxes skip this block.
    CPromptAnswer Present(const CPromptRequest& request) override
    {
        const CPromptAnswer answer = CRecordingPrompter::Present(request);
        if (stored && storedBefore.isNull()) {
            storedBefore = stored();
            Pump(1500);
            storedAfter = stored();
            AppSettings().SetInt(QStringLiteral("NoScriptError"), 1);
        }
        return answer;
    }
};

}  // namespace

class DocHostWebTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // One local server serves all tests. Routes added inside a test stay registered for the tests
    // that follow, and Url(path) builds addresses on it.
    CTestHttpServer m_server;
    // Receives the main-window messages and is the parent of sites made through CreateSite.
    // cleanupTestCase clears those sites before it destroys this widget.
    std::unique_ptr<QWidget> m_mainWindow;
    CEngineSiteHost m_host;
    std::shared_ptr<CRecordingDecisions> m_decisions = std::make_shared<CRecordingDecisions>();
    // Each window.external call seen by the member handler that initTestCase installs.
    QList<CExternalCall> m_externalCalls;

    QString Url(const QString& path) const { return m_server.Url(path); }

    // A new site, its page 800x600.
    std::unique_ptr<CCorvaneView> NewSite()
    {
        // This site has no parent, unlike those from CreateSite. It is shown so the engine renders
        // and takes input. At 800x600 it is large enough for the 400x300 targets that tests click
        // at (200,150).
        std::unique_ptr<CCorvaneView> view(CCorvaneView::Create(&m_host, m_host.services));
        view->resize(800, 600);
        view->show();
        return view;
    }
    QWebEnginePage* PageOf(CCorvaneView& view)
    {
        // The view's control is taken to be a CWebEngineControl so the test can reach its
        // QWebEnginePage.
        return static_cast<CWebEngineControl*>(view.Control())->Page();
    }
    bool Load(CCorvaneView& view, const QString& path)
    {
        QWebEnginePage* page = PageOf(view);
        // The flag sits in a shared pointer so that this function and the lambda held by the
        // connection see the same bool.
        auto loaded = std::make_shared<bool>(false);
        // The connection is made before navigating so that a fast finish is not missed. Any
        // loadFinished counts, whether it succeeded or failed.
        auto connection =
            connect(page, &QWebEnginePage::loadFinished, this, [loaded](bool) { *loaded = true; });
        view.NavigateView(Url(path));
        const bool done = WaitUntil([&] { return *loaded; });
        // The connection is removed even on timeout, so a later load cannot write into this flag.
        disconnect(connection);
        return done;
    }
    QVariant Run(CCorvaneView& view, const QString& code, EScriptWorld world = EScriptWorld::Main)
    {
        // first records whether the callback ran, and second holds the value it delivered.
        auto state = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
        view.Control()->RunScript(code, QString(), world, [state](const QVariant& value) {
            state->first = true;
            state->second = value;
        });
        // On timeout the result stays an invalid QVariant. Its toString() is empty and its
        // toBool() is false, so callers see a failed check.
        WaitUntil([&] { return state->first; }, 10000);
        return state->second;
    }
    // Runs `code` until it gives true (the page's scripts may still be
    // starting).
    bool RunUntil(CCorvaneView& view, const QString& code, EScriptWorld world = EScriptWorld::Main)
    {
        // Each poll runs the script again. A result that is not yet true, or a run that times out,
        // just leads to another try until 15000 has passed.
        return WaitUntil([&] { return Run(view, code, world).toBool(); }, 15000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The profile is set to the temporary directory first, so everything the tests write stays
        // under m_dir, which the basic-auth test scans.
        UseTestProfile(m_dir.path());
        RegisterEngineSchemes();
        CCustomOccManager::Install(std::make_unique<CCustomOccManager>());
        m_mainWindow = std::make_unique<QWidget>();
        SetMainWindowReceiver(m_mainWindow.get());
        m_host.parent = m_mainWindow.get();
        // Every site made from these services asks the recording rules about new windows.
        m_host.services.popups = m_decisions;
        // Each call is recorded and answered with "<member> answered". The external test reads
        // that answer back as the page title.
        CImpIDispatch::Instance().SetMemberHandler([this](const CExternalCall& call) {
            m_externalCalls.append(call);
            return QVariant(call.member + QStringLiteral(" answered"));
        });
        QVERIFY(m_server.Start());
        // These routes are shared by several tests. Routes added inside single tests come on top
        // of them.
        m_server.Route("/throw.html", CTestHttpResponse::Ok(kThrowPage));
        m_server.Route("/script-ran", CTestHttpResponse::Ok("ran", "text/plain"));
        m_server.Route("/plain.html", CTestHttpResponse::Ok("<title>Plain</title><p>plain</p>"));
    }
    // Teardown order: the handler is cleared, created sites are destroyed while their parent
    // window still exists, the receiver and manager are removed, and the login answerer is reset.
    // Only then does the window go and deleted pages get flushed.
    void cleanupTestCase()
    {
        CImpIDispatch::Instance().SetMemberHandler({});
        m_host.created.clear();
        SetMainWindowReceiver(nullptr);
        CCustomOccManager::Install(nullptr);
        CWebEngineControl::SetLoginAnswerer({});
        m_mainWindow.reset();
        FlushDeletedPages();
    }
    void init()
    {
        // Settings are cleared so each test starts with NoScriptError and the other keys unset.
        // Server routes are not cleared here.
        AppSettings().Clear();
        m_server.ClearRequests();
        m_host.calls.clear();
        m_decisions->asked.clear();
        m_externalCalls.clear();
    }

    void scriptErrorIsStoredAndThePageRunsOn()
    {
        auto view = NewSite();
        QVERIFY(Load(*view, "/throw.html"));
        // The error is reported apart from loadFinished, so the test waits for it instead of
        // checking right after the load.
        QVERIFY(WaitUntil([&] { return !view->m_strLastScriptError.isEmpty(); }));
        QCOMPARE(view->m_strLastScriptError,
                 QStringLiteral("A script error has occured in the current page.\n\nLine:\t12\n"
                                "Char:\t0\nCode:\t0\nError:\tUncaught ReferenceError: x is not "
                                "defined\nURL:\t") +
                     Url("/throw.html"));
        // The second script block still runs after the first one throws. Its title "alive" shows
        // the page went on.
        QVERIFY(WaitUntil([&] { return view->Control()->DocumentTitle() == "alive"; }));
        QVERIFY(m_host.calls.contains("Indicator on"));
        QVERIFY(m_host.calls.contains("Status Script Error!"));
        // Navigating to a page without errors clears the stored text and turns the indicator off.
        QVERIFY(Load(*view, "/plain.html"));
        QVERIFY(view->m_strLastScriptError.isEmpty());
        QVERIFY(m_host.calls.contains("Indicator off"));
    }

    // The program's own scripts run in frames too; a page whose frames are
    // fine must not show a script error for them.
    void aPageWithFramesHasNoScriptError()
    {
        m_server.Route("/inner.html", CTestHttpResponse::Ok("<title>inner</title><p>inner</p>"));
        m_server.Route("/framed.html",
                       CTestHttpResponse::Ok("<title>framed</title><iframe id=f "
                                             "src=/inner.html onload=\"document.title="
                                             "'loaded'\"></iframe>"));
        auto view = NewSite();
        QVERIFY(Load(*view, "/framed.html"));
        // The title "loaded" is set by the iframe's onload handler, so the inner frame has
        // finished loading.
        QVERIFY(WaitUntil([&] { return view->Control()->DocumentTitle() == "loaded"; }));
        // Events run for a while so that a late error would arrive before the check that none
        // came.
        Pump(500);
        QCOMPARE(view->m_strLastScriptError, QString());
        QVERIFY(!m_host.calls.contains("Indicator on"));
    }

    // With boxes on, a page that throws in a loop gets one box at a time,
    // and the stored text keeps up while it is open.
    void aThrowingLoopGetsOneBoxAtATime()
    {
        // Every 50 ms the interval bumps n, writes it into the title and throws. The errors never
        // stop, and the title shows the page is alive.
        m_server.Route("/loop.html",
                       CTestHttpResponse::Ok("<title>loop</title><script>var n = 0;"
                                             "setInterval(function () { n++; "
                                             "document.title = 'n' + n; "
                                             "throw new Error('loop ' + n); }, 50);</script>"));
        // Boxes are turned on explicitly, because init cleared every setting.
        AppSettings().SetInt("NoScriptError", 0);
        auto view = NewSite();
        CHoldingPrompter prompter;
        // One answer is scripted, since only one box is expected.
        prompter.Script(PromptResult::Ok);
        prompter.stored = [&] { return view->m_strLastScriptError; };
        QVERIFY(Load(*view, "/loop.html"));
        // storedAfter is set only inside the first box, after the engine has run on under it.
        QVERIFY(WaitUntil([&] { return !prompter.storedAfter.isNull(); }, 15000));
        // The loop throws about every 50 ms while the box is held for 1500, yet it yields one box.
        // Errors raised while a box is open do not open another.
        QCOMPARE(prompter.Asked().size(), 1);
        QVERIFY(prompter.Asked().first().text.contains("Error:\tUncaught Error: loop "));
        // Errors raised under the open box updated the stored text, so the loop count it carries
        // has changed.
        QVERIFY(prompter.storedAfter != prompter.storedBefore);  // kept up meanwhile
        const QString title = view->Control()->DocumentTitle();
        // The box has closed and NoScriptError is now 1. The title keeps changing, and no second
        // box appears.
        Pump(300);
        QVERIFY(view->Control()->DocumentTitle() != title);  // the page runs on
        QCOMPARE(prompter.Asked().size(), 1);
    }

    void pageMessagesGoThroughTheProgram()
    {
        auto view = NewSite();
        QVERIFY(Load(*view, "/plain.html"));
        CRecordingPrompter prompter;
        // Answers are used in order: Ok for the alert, Ok so the first confirm returns true, and
        // Cancel so the second returns false.
        prompter.Script(PromptResult::Ok);
        prompter.Script(PromptResult::Ok);
        prompter.Script(PromptResult::Cancel);
        QCOMPARE(Run(*view, "alert('<b>hi</b>'); 'done'").toString(), QStringLiteral("done"));
        QCOMPARE(Run(*view, "confirm('sure?')").toBool(), true);
        QCOMPARE(Run(*view, "confirm('really?')").toBool(), false);
        // The alert's markup reaches the prompter as raw text. Whether it is shown as text is up
        // to pageText, which is checked below.
        QCOMPARE(prompter.AskedTexts(), (QStringList{"<b>hi</b>", "sure?", "really?"}));
        for (const CPromptRequest& asked : prompter.Asked()) {
            QCOMPARE(asked.caption, QStringLiteral("Corvane"));
            QVERIFY(asked.pageText);
        }
    }

    void promptAsksForOneLine()
    {
        QStringList asked;
        bool accept = true;
        // The lambda captures asked and accept by reference. The view is declared after them, so
        // it is destroyed first and cannot call the lambda after they are gone.
        m_host.services.askLine = [&](QWidget*, const QString& prompt, const QString& initial,
                                      QString* answer) {
            asked.append(prompt + " | " + initial);
            *answer = QStringLiteral("Ann");
            return accept;
        };
        auto view = NewSite();
        // The host's copy is cleared before any prompt runs, so the test depends on the view
        // keeping the askLine it was created with.
        m_host.services.askLine = nullptr;
        QVERIFY(Load(*view, "/plain.html"));
        QCOMPARE(Run(*view, "prompt('Name?', 'Bo')").toString(), QStringLiteral("Ann"));
        accept = false;
        // A declined prompt returns null, which String() turns into "null". With no default given,
        // the initial text arrives empty, as in "Name? | ".
        QCOMPARE(Run(*view, "String(prompt('Name?'))").toString(), QStringLiteral("null"));
        QCOMPARE(asked, (QStringList{"Name? | Bo", "Name? | "}));
    }

    void noScriptsStillRunsTheProgramsWorld()
    {
        auto view = NewSite();
        // NoScripts is added on top of 0x70, the value the media test uses for its "all on" row.
        view->SetDownloadControlFlags(0x70 | DownloadControl::NoScripts);
        QVERIFY(Load(*view, "/throw.html"));
        QVERIFY(!PageOf(*view)->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
        Pump(500);
        // Scripts are off, so the title stays "static", /script-ran is never fetched, and no error
        // is stored.
        QCOMPARE(view->Control()->DocumentTitle(), QStringLiteral("static"));
        QVERIFY(m_server.Requests("/script-ran").isEmpty());
        QVERIFY(view->m_strLastScriptError.isEmpty());
        // The application world still runs and can read the page's DOM.
        QCOMPARE(Run(*view, "document.querySelector('p').textContent", EScriptWorld::Application)
                     .toString(),
                 QStringLiteral("Throws once."));
    }

    void imagesAndVideosOff_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("imageLoads");
        QTest::addColumn<bool>("videoLoads");
        // Each row pairs a flag value with whether the image and the video should be requested.
        QTest::newRow("all on") << 0x70 << true << true;
        QTest::newRow("no images") << 0x60 << false << true;
        QTest::newRow("no videos") << 0x50 << true << false;
    }
    void imagesAndVideosOff()
    {
        QFETCH(int, flags);
        QFETCH(bool, imageLoads);
        QFETCH(bool, videoLoads);
        // The flag value goes into every path, so each data row has its own routes and request
        // log.
        const QString tag = QString::number(flags);
        m_server.Route("/media" + tag + ".html",
                       CTestHttpResponse::Ok(QStringLiteral("<title>media</title>"
                                                            "<img src='/pic%1.png'>"
                                                            "<video src='/clip%1.webm' "
                                                            "preload='auto'></video>")
                                                 .arg(tag)
                                                 .toUtf8()));
        // The bodies are not valid media. Only whether the request reaches the server is checked.
        m_server.Route("/pic" + tag + ".png", CTestHttpResponse::Ok("not really", "image/png"));
        m_server.Route("/clip" + tag + ".webm", CTestHttpResponse::Ok("not really", "video/webm"));
        auto view = NewSite();
        view->SetDownloadControlFlags(flags);
        QWebEngineSettings* settings = PageOf(*view)->settings();
        // The image setting is checked right after the flags are set, before any load.
        QCOMPARE(settings->testAttribute(QWebEngineSettings::AutoLoadImages), imageLoads);
        QVERIFY(Load(*view, "/media" + tag + ".html"));
        const auto arrived = [&](const QString& path) {
            return !m_server.Requests(path).isEmpty();
        };
        // Expected requests are awaited first. The 1000 pump after that gives unexpected requests
        // time to show up before their absence is checked.
        if (imageLoads) {
            QVERIFY(WaitUntil([&] { return arrived("/pic" + tag + ".png"); }, 10000));
        }
        if (videoLoads) {
            QVERIFY(WaitUntil([&] { return arrived("/clip" + tag + ".webm"); }, 10000));
        }
        Pump(1000);
        QCOMPARE(arrived("/pic" + tag + ".png"), imageLoads);
        QCOMPARE(arrived("/clip" + tag + ".webm"), videoLoads);
    }

    void flagsGiveThePageSettings()
    {
        auto view = NewSite();
        // Under 0x290, images load, playback needs a gesture, and scripts and plugins are off.
        view->SetDownloadControlFlags(0x290);
        QWebEngineSettings* settings = PageOf(*view)->settings();
        QVERIFY(settings->testAttribute(QWebEngineSettings::AutoLoadImages));
        QVERIFY(settings->testAttribute(QWebEngineSettings::PlaybackRequiresUserGesture));
        QVERIFY(!settings->testAttribute(QWebEngineSettings::JavascriptEnabled));
        QVERIFY(!settings->testAttribute(QWebEngineSettings::PluginsEnabled));
        // Another site keeps its own settings.
        auto other = NewSite();
        QVERIFY(PageOf(*other)->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
        QVERIFY(!PageOf(*other)->settings()->testAttribute(
            QWebEngineSettings::PlaybackRequiresUserGesture));
    }

    void basicAuthAsksOnce()
    {
        // The expected header is "Basic " plus Base64 of "user:password".
        const QByteArray good =
            "Basic " + QByteArray(QByteArray(kUser) + ":" + kPassword).toBase64();
        // Only the exact header gets the page through. Any other request gets a 401 that names the
        // realm "Walrus Club".
        m_server.Route("/private.html", [good](const CTestHttpRequest& request) {
            if (request.Header("Authorization") == good) {
                return CTestHttpResponse::Ok("<title>Inside</title>");
            }
            return CTestHttpResponse::Status(401, "<title>Refused</title><p>refused</p>")
                .WithHeader("WWW-Authenticate", "Basic realm=\"Walrus Club\"");
        });
        QStringList asked;
        // user is a variable so the test can blank it later, making the answerer return empty
        // credentials.
        QString user = QString::fromLatin1(kUser);
        bool accept = true;
        CWebEngineControl::SetLoginAnswerer(
            [&](const QString& host, const QString& realm, QString* userOut, QString* password) {
                asked.append(host + " | " + realm);
                *userOut = user;
                *password = QString::fromLatin1(kPassword);
                return accept;
            });
        auto view = NewSite();
        QVERIFY(Load(*view, "/private.html"));
        QVERIFY(WaitUntil([&] { return view->Control()->DocumentTitle() == "Inside"; }));
        // One question for one protected load: the first 401 asks, and the retry with the right
        // header succeeds.
        QCOMPARE(asked, QStringList{"127.0.0.1 | Walrus Club"});

        m_server.Route("/private2.html", [](const CTestHttpRequest&) {
            return CTestHttpResponse::Status(401, "<title>Refused</title><p>refused</p>")
                .WithHeader("WWW-Authenticate", "Basic realm=\"Other\"");
        });
        // A refused login leaves the 401 body on the page, so the test waits for its text.
        accept = false;
        QVERIFY(Load(*view, "/private2.html"));
        QVERIFY(WaitUntil([&] {
            return Run(*view, "document.body ? document.body.innerText : ''")
                .toString()
                .contains("refused");
        }));
        // Empty credentials cancel as well.
        accept = true;
        user.clear();
        QVERIFY(Load(*view, "/private2.html"));
        // Each protected load asked once: the first load, the refused load and the
        // empty-credentials load make three.
        QCOMPARE(asked.size(), 3);
        QVERIFY(Run(*view, "document.body.innerText").toString().contains("refused"));
        CWebEngineControl::SetLoginAnswerer({});

        // The view is destroyed and its pages flushed before the scan, so whatever the profile
        // keeps has been written by then.
        view.reset();
        FlushDeletedPages();
        // The credentials are nowhere on disk: profile, registry, settings, log.
        QDirIterator files(m_dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray bytes = file.readAll();
                QVERIFY2(!bytes.contains(kPassword), qPrintable(path));
                QVERIFY2(!bytes.contains(QByteArray(kUser)), qPrintable(path));
                QVERIFY2(!bytes.contains(good.mid(6)), qPrintable(path));
            }
        }
    }

    void selfSignedCertificateIsRefused()
    {
        if (!QSslSocket::supportsSsl()) {
            QSKIP("no TLS backend");
        }
        // A separate TLS server exists only for this test. Its certificate is not one the engine
        // accepts.
        CTestHttpServer secure;
        QVERIFY(secure.StartTls());
        secure.Route("/secret.html", CTestHttpResponse::Ok("<title>Secret</title><p>hidden</p>"));
        auto view = NewSite();
        QWebEnginePage* page = PageOf(*view);
        auto finished = std::make_shared<int>(0);
        // Counts every loadFinished, failed loads included, since a refused certificate may end
        // the load with an error.
        connect(page, &QWebEnginePage::loadFinished, this, [finished](bool) { ++*finished; });
        view->NavigateView(secure.Url("/secret.html"));
        QVERIFY(WaitUntil([&] { return *finished > 0; }));
        Pump(500);
        // No request reached the server, so the page was refused before anything was sent.
        QVERIFY(secure.Requests("/secret.html").isEmpty());
        const QString text = Run(*view, "document.body ? document.body.innerText : ''").toString();
        QVERIFY2(!text.contains("hidden"), qPrintable(text));
        QVERIFY(view->Control()->DocumentTitle() != QStringLiteral("Secret"));
    }

    void newWindowFlagTellsAClickFromATimer()
    {
        m_server.Route(
            "/opener.html",
            CTestHttpResponse::Ok("<title>Opener</title><body style='margin:0'>"
                                  "<button id='b' style='width:400px;height:300px' "
                                  "onclick=\"window.open('/plain.html?click')\">open</button>"
                                  "<script>function later(){setTimeout(function(){"
                                  "window.open('/plain.html?timer');},10);}</script></body>"));
        auto view = NewSite();
        QVERIFY(Load(*view, "/opener.html"));
        // later() opens the window from a 10 ms timer, with no user gesture.
        Run(*view, "later(); 1");
        QVERIFY(WaitUntil([&] { return !m_decisions->asked.isEmpty(); }, 10000));
        QCOMPARE(m_decisions->asked.first().url, Url("/plain.html?timer"));
        // Opened by a timer, so no flag is set.
        QCOMPARE(m_decisions->asked.first().flags, 0);
        QCOMPARE(m_decisions->asked.first().openerUrl, Url("/opener.html"));
        // One site is made after the decision is allowed.
        QCOMPARE(m_host.calls.count("CreateSite"), 1);  // evaluated, then made

        QWidget* input = view->Control()->Widget()->focusProxy();
        QVERIFY(input);
        int round = 0;
        // The click hits the middle of the 400x300 button, which sits at the page's corner because
        // the margin is 0. It is repeated every 40 polls, since early clicks may land before the
        // input is ready.
        QVERIFY(WaitUntil(
            [&] {
                if (round++ % 40 == 0) {
                    QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
                }
                return m_decisions->asked.size() > 1;
            },
            15000));
        QCOMPARE(m_decisions->asked.at(1).url, Url("/plain.html?click"));
        // A click carries kNewWindowUserInitiated.
        QCOMPARE(m_decisions->asked.at(1).flags, kNewWindowUserInitiated);
        m_host.created.clear();
        FlushDeletedPages();
    }

    // The context menu's open-in-new-tab entry takes the page's new-window
    // path: the decision comes first, then the new site.
    void contextMenuNewTabIsDecidedToo()
    {
        m_server.Route("/link.html",
                       CTestHttpResponse::Ok("<title>Link</title><body style='margin:0'>"
                                             "<a id='l' href='/plain.html?menu' style='display:"
                                             "block;width:400px;height:300px'>link</a></body>"));
        auto view = NewSite();
        QVERIFY(Load(*view, "/link.html"));
        auto* engine = qobject_cast<QWebEngineView*>(view->Control()->Widget());
        QVERIFY(engine);
        QWidget* input = engine->focusProxy();
        QVERIFY(input);
        int round = 0;
        // Right-clicking is repeated until the engine reports a context menu request for the link.
        QVERIFY(WaitUntil(
            [&] {
                if (round++ % 40 == 0) {
                    QTest::mousePress(input, Qt::RightButton, Qt::NoModifier, QPoint(200, 150));
                    QTest::mouseRelease(input, Qt::RightButton, Qt::NoModifier, QPoint(200, 150));
                }
                QWebEngineContextMenuRequest* menu = engine->lastContextMenuRequest();
                return menu && menu->linkUrl().isValid();
            },
            15000));
        // The new-tab action takes the link from the last context menu request.
        PageOf(*view)->triggerAction(QWebEnginePage::OpenLinkInNewTab);
        QVERIFY(WaitUntil([&] { return !m_decisions->asked.isEmpty(); }, 10000));
        QCOMPARE(m_decisions->asked.first().url, Url("/plain.html?menu"));
        QCOMPARE(m_decisions->asked.first().openerUrl, Url("/link.html"));
        QVERIFY(WaitUntil([&] { return m_host.calls.contains("CreateSite"); }, 10000));
        // Any menu the right-click opened is closed, so it does not stay into later tests.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMenu*>(widget)) {
                widget->close();
            }
        }
        m_host.created.clear();
        FlushDeletedPages();
    }

    void externalReachesTheOneObject()
    {
        // This replaces the /framed.html route registered by aPageWithFramesHasNoScriptError with
        // a page that holds an iframe.
        m_server.Route("/framed.html",
                       CTestHttpResponse::Ok("<title>Framed</title>"
                                             "<iframe src='/plain.html'></iframe>"));
        auto first = NewSite();
        auto second = NewSite();
        QVERIFY(Load(*first, "/framed.html"));
        QVERIFY(Load(*second, "/plain.html"));
        const QString type =
            "typeof window.external === 'object' && "
            "typeof window.external.Anything === 'function'";
        // window.external, with a callable member of any name, must appear in both views and in
        // both worlds.
        for (CCorvaneView* view : {first.get(), second.get()}) {
            QVERIFY(RunUntil(*view, type));
            QVERIFY(RunUntil(*view, type, EScriptWorld::Application));
        }
        const QString inFrame =
            "(function(){var w=document.querySelector('iframe').contentWindow;"
            "return !!w && typeof w.external === 'object' && "
            "typeof w.external.Anything === 'function';})()";
        QVERIFY(RunUntil(*first, inFrame));

        // A call from the page's world arrives marked as such, with its page.
        Run(*first,
            "window.external.AddFavorite('http://x.example/', 'X').then("
            "function(r){document.title = r;}); 1");
        QVERIFY(WaitUntil([&] { return !m_externalCalls.isEmpty(); }, 10000));
        QCOMPARE(m_externalCalls.first().member, QStringLiteral("AddFavorite"));
        QVERIFY(m_externalCalls.first().mainWorld);
        QCOMPARE(m_externalCalls.first().control.data(), first->Control());
        // frameUrl is the top page's URL, because the call came from the top frame.
        QCOMPARE(m_externalCalls.first().frameUrl, Url("/framed.html"));
        QCOMPARE(m_externalCalls.first().arguments, (QVariantList{"http://x.example/", "X"}));
        QVERIFY(
            WaitUntil([&] { return first->Control()->DocumentTitle() == "AddFavorite answered"; }));

        // A page cannot pass itself off as the program's world.
        Run(*second,
            "document.dispatchEvent(new CustomEvent('corvane-external-call', {detail: "
            "JSON.stringify({id: 1, member: 'Forged', args: [], world: 'program'})})); 1");
        QVERIFY(WaitUntil([&] { return m_externalCalls.size() == 2; }, 10000));
        QCOMPARE(m_externalCalls.at(1).member, QStringLiteral("Forged"));
        QVERIFY(m_externalCalls.at(1).mainWorld);

        // The program's world calls directly.
        Run(*second, "window.external.Direct(3); 1", EScriptWorld::Application);
        QVERIFY(WaitUntil([&] { return m_externalCalls.size() == 3; }, 10000));
        QCOMPARE(m_externalCalls.at(2).member, QStringLiteral("Direct"));
        QVERIFY(!m_externalCalls.at(2).mainWorld);
        QCOMPARE(m_externalCalls.at(2).control.data(), second->Control());
    }

    void geolocationIsDenied()
    {
        auto view = NewSite();
        QVERIFY(Load(*view, "/plain.html"));
        Run(*view,
            "window.geo = 'waiting'; navigator.geolocation.getCurrentPosition("
            "function(){window.geo='granted';}, function(e){window.geo='denied ' + e.code;});"
            " 1");
        QVERIFY(WaitUntil([&] { return Run(*view, "window.geo").toString() != "waiting"; }, 10000));
        // Code 1 is the Geolocation API's PERMISSION_DENIED, so the request was denied rather than
        // having timed out.
        QCOMPARE(Run(*view, "window.geo").toString(), QStringLiteral("denied 1"));
    }
};

CORVANE_TEST_CLASS(DocHostWebTest)
#include "DocHostWebTest.moc"
