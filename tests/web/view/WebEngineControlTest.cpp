// CWebEngineControl on the real engine, offscreen, against the local test
// server: the events a page's life raises and the order they come in, and
// the operations that act on the page.

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "TestHttpServer.h"
#include "platform/Registry.h"
#include "view/EngineSchemes.h"
#include "view/WebEngineControl.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWidget>

#include <signal.h>

#include <functional>
#include <memory>

namespace {

// Writes every event as one line into a shared log; answers Cancel by rule.
class CRecordingEvents : public IBrowserEvents
{
public:
    // Neither the log nor the prefix is owned. The main listener and the popup listener write into
    // the same log, told apart by their prefix (empty and "new:"), so the log must outlive both.
    CRecordingEvents(QStringList* log, const QString& prefix) : m_pLog(log), m_strPrefix(prefix) {}

    // Called with each BeforeNavigate2 URL. While it is null no navigation is cancelled; init()
    // sets it back to null before every test.
    std::function<bool(const QString& url)> cancelNavigation;
    // When true, NewWindow2 cancels and the factory is not called, so no popup control is made.
    bool cancelNewWindow = false;
    bool cancelDownload = false;
    // Makes the control handed back to NewWindow2.
    std::function<CBrowserControl*()> newWindowFactory;

    // Top-frame navigations log exactly "BN2 <url>", and other frames get " sub" appended. Tests
    // that match a whole "BN2 <url>" line therefore see only top-frame navigations.
    void BeforeNavigate2(const QString& url, int, const QString&, const QByteArray&, const QString&,
                         bool isTopFrame, bool& cancel) override
    {
        Add(QStringLiteral("BN2 %1%2").arg(url, isTopFrame ? QString() : QStringLiteral(" sub")));
        // The answer is written on every call (false when no predicate is set), so whatever the
        // control passed in is always replaced.
        cancel = cancelNavigation && cancelNavigation(url);
    }
    void NavigateComplete2(const QString& url, bool) override { Add("NC2 " + url); }
    void DocumentComplete(const QString& url, bool) override { Add("DC " + url); }
    // Cancelling, or a missing factory, leaves newControl as the caller passed it. Otherwise a
    // fresh control is handed back, for example to receive window.open's page.
    void NewWindow2(CBrowserControl*& newControl, bool& cancel,
                    const CNewWindowRequest& request) override
    {
        Add("NewWindow2 " + request.url);
        cancel = cancelNewWindow;
        if (!cancel && newWindowFactory) {
            newControl = newWindowFactory();
        }
    }
    void TitleChange(const QString& title) override { Add("Title " + title); }
    void ProgressChange(int progress, int max) override
    {
        // Lines read like "Progress -1/100", which oneNavigationRaisesItsEventsInOrder looks for
        // after DownloadBegin.
        Add(QStringLiteral("Progress %1/%2").arg(progress).arg(max));
    }
    void CommandStateChange(int command, bool enabled) override
    {
        // The bool goes through arg's integer overload, so lines read "Command 1 0" or "Command 2
        // 1".
        Add(QStringLiteral("Command %1 %2").arg(command).arg(enabled));
    }
    void DownloadBegin() override { Add(QStringLiteral("DownloadBegin")); }
    void DownloadComplete() override { Add(QStringLiteral("DownloadComplete")); }
    void FileDownload(const QString& url, bool& cancel) override
    {
        Add("FileDownload " + url);
        cancel = cancelDownload;
    }
    // The cancel flag is left as the control gave it; only isChild is logged, as 0 or 1.
    void WindowClosing(bool isChild, bool&) override
    {
        Add(QStringLiteral("WindowClosing %1").arg(isChild));
    }
    void WindowSetLeft(int v) override { Add(QStringLiteral("Left %1").arg(v)); }
    void WindowSetTop(int v) override { Add(QStringLiteral("Top %1").arg(v)); }
    void WindowSetWidth(int v) override { Add(QStringLiteral("Width %1").arg(v)); }
    void WindowSetHeight(int v) override { Add(QStringLiteral("Height %1").arg(v)); }
    void ElementClicked(const QString& tag, bool left) override
    {
        Add(QStringLiteral("Clicked %1 %2").arg(tag).arg(left));
    }

private:
    // Every line passes through here, so the prefix always comes first. Starting() and the "new:"
    // lookups depend on that.
    void Add(const QString& line) { m_pLog->append(m_strPrefix + line); }

    QStringList* m_pLog;
    QString m_strPrefix;
};

// Lines of `log` that start with `prefix`.
QStringList Starting(const QStringList& log, const QString& prefix)
{
    // Matches keep their order in the log. The result is empty when nothing matches, which tests
    // use to assert that an event never happened.
    QStringList lines;
    for (const QString& line : log) {
        if (line.startsWith(prefix)) {
            lines.append(line);
        }
    }
    return lines;
}

}  // namespace

// One control lives for the whole run, made in initTestCase, and every test reads the same log.
// Tests clear the log before the action they check, so indexes from At() count from that action.
class WebEngineControlTest : public QObject
{
    Q_OBJECT
    CTestHttpServer m_server;
    // The control is made with this widget as its parent and is never deleted directly in this
    // class.
    std::unique_ptr<QWidget> m_host;
    CWebEngineControl* m_control = nullptr;
    QStringList m_log;
    std::unique_ptr<CRecordingEvents> m_events;
    // Windows the pages opened, and their listener.
    std::unique_ptr<QWidget> m_popupHost;
    // Filled by the factory in initTestCase. cleanup() deletes them after each test, so the popup
    // count checks see only the current test's windows.
    QList<CWebEngineControl*> m_popups;
    std::unique_ptr<CRecordingEvents> m_popupEvents;
    // Filled by OpenDesktopUrl when the desktop services are asked to open a cvcmd address;
    // programSchemesStopAtBeforeNavigate expects it to stay empty.
    QStringList m_desktopOpened;

    QString Url(const QString& path) const { return m_server.Url(path); }

    // Polls for the DocumentComplete line of url and returns WaitUntil's result. Passing "new:"
    // waits on the popup listener's line instead.
    bool WaitForDocument(const QString& url, const QString& prefix = QString())
    {
        return WaitUntil([&] { return m_log.contains(prefix + "DC " + url); });
    }
    // The log is cleared first, so the caller's later At() indexes start at this load. If
    // Navigate2 refuses, && skips the wait and false comes back at once.
    bool Open(const QString& path)
    {
        m_log.clear();
        return m_control->Navigate2(Url(path)) && WaitForDocument(Url(path));
    }
    bool RunScript(CBrowserControl* control, const QString& code, QVariant* result,
                   EScriptWorld world = EScriptWorld::Main,
                   const QString& language = QStringLiteral("javascript"))
    {
        // The callback can fire after a timeout has already returned from this function. The flag
        // and value therefore live in shared state the callback keeps alive, not on this stack
        // frame.
        auto state = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
        control->RunScript(code, language, world, [state](const QVariant& value) {
            state->first = true;
            state->second = value;
        });
        // After 10 s without the callback, false is returned and *result is left untouched.
        if (!WaitUntil([&] { return state->first; }, 10000)) {
            return false;
        }
        *result = state->second;
        return true;
    }
    void Click(const QString& id)
    {
        QVariant ignored;
        // QVERIFY inside this void helper returns only from Click; the calling test carries on
        // after a failed click.
        QVERIFY(RunScript(
            m_control, QStringLiteral("document.getElementById('%1').click()").arg(id), &ignored));
    }
    // The index of the first line equal to `line`, -1 when none.
    int At(const QString& line) const { return m_log.indexOf(line); }

public slots:
    // setUrlHandler names this slot by string, so its name and its const QUrl& parameter must stay
    // as they are.
    void OpenDesktopUrl(const QUrl& url) { m_desktopOpened.append(url.toString()); }

private slots:
    void initTestCase()
    {
        // The schemes must be known before the first profile; the engine warns
        // when a handler comes for a scheme it does not know.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("register the custom scheme")));
        // Must run before any control creates the shared profile, which the first
        // CWebEngineControl below does.
        RegisterEngineSchemes();
        // Sends cvcmd addresses that would be opened on the desktop to this object instead of the
        // system, so tests can see whether any got there.
        QDesktopServices::setUrlHandler(QStringLiteral("cvcmd"), this, "OpenDesktopUrl");
        QVERIFY(m_server.Start());
        // Each entry maps the route "/<name>.html" to the file "web/view/<name>.html", for example
        // "/a.html" to "web/view/a.html".
        for (const char* page : {"a", "b", "c", "untitled", "popup"}) {
            const QString name = QString::fromLatin1(page) + QStringLiteral(".html");
            m_server.RouteFile("/" + name, "web/view/" + name);
        }
        m_server.Route("/blocked.html", CTestHttpResponse::Ok("<title>Blocked</title>"));
        m_server.Route("/redirect", CTestHttpResponse::Redirect("/b.html"));
        // A 404 with no body, where the control supplies the title; "/gone" below is a 404 that
        // brings its own titled page.
        m_server.Route("/missing", CTestHttpResponse::Status(404));
        m_server.Route("/gone", CTestHttpResponse::Status(404, "<title>Gone away</title>"));
        // The ':' and '?' in the offered file name are there to be cleaned;
        // acceptedDownloadIsSavedWhereChosen expects "re port .bin".
        m_server.Route(
            "/file.bin",
            CTestHttpResponse::Ok("downloaded bytes", "application/octet-stream")
                .WithHeader("Content-Disposition", "attachment; filename=\"re:port?.bin\""));

        // Both listeners write into m_log, so the order of events across the opener and its popup
        // can be compared by index.
        m_events = std::make_unique<CRecordingEvents>(&m_log, QString());
        m_popupEvents = std::make_unique<CRecordingEvents>(&m_log, QStringLiteral("new:"));
        m_popupHost = std::make_unique<QWidget>();
        // Popups are parented to m_popupHost, which is never shown, and all of them share the
        // "new:" listener.
        m_events->newWindowFactory = [this]() -> CBrowserControl* {
            auto* popup = new CWebEngineControl(m_popupHost.get());
            popup->SetEventListener(m_popupEvents.get());
            m_popups.append(popup);
            return popup;
        };
        m_host = std::make_unique<QWidget>();
        m_host->resize(800, 600);
        m_control = new CWebEngineControl(m_host.get());
        // pressesReportTheElement uses element positions from the page's bounding rectangles
        // directly as widget coordinates for its mouse presses.
        m_control->Widget()->resize(800, 600);
        m_control->SetEventListener(m_events.get());
        m_host->show();
    }
    void cleanupTestCase()
    {
        // Undone here because this object stops existing after the run while the handler would
        // still name it.
        QDesktopServices::unsetUrlHandler(QStringLiteral("cvcmd"));
        m_popupHost.reset();
        m_host.reset();
    }
    void cleanup()
    {
        // Runs after every test, so popups from one test never count in the next.
        qDeleteAll(m_popups);
        m_popups.clear();
    }
    void init()
    {
        // Runs before every test, so a cancellation rule set by one test does not carry into
        // another.
        m_events->cancelNavigation = nullptr;
        m_events->cancelNewWindow = false;
        m_events->cancelDownload = false;
    }

    void profileIsSharedAndPersistent()
    {
        // The static shared profile must be the one the page uses. It must not be off the record,
        // and its storage path must contain "/engine/".
        QWebEngineProfile* profile = CWebEngineControl::SharedProfile();
        QCOMPARE(m_control->Page()->profile(), profile);
        QVERIFY(!profile->isOffTheRecord());
        QVERIFY(profile->persistentStoragePath().contains(QStringLiteral("/engine/")));
    }

    void oneNavigationRaisesItsEventsInOrder_data()
    {
        QTest::addColumn<QString>("address");  // a server path, or a whole address
        QTest::addColumn<QString>("title");
        QTest::newRow("page") << "/a.html"
                              << "Page A";
        // The engine does not ask about this one; the control raises it itself.
        QTest::newRow("about:blank") << "about:blank"
                                     << "";
    }
    // For the about:blank row the control raises BeforeNavigate2 itself, yet the same sequence of
    // events is expected as for a server page.
    void oneNavigationRaisesItsEventsInOrder()
    {
        QFETCH(QString, address);
        QFETCH(QString, title);
        // Server paths become full addresses; "about:blank" is used unchanged.
        const QString url = address.startsWith('/') ? Url(address) : address;
        m_log.clear();
        QVERIFY(m_control->Navigate2(url));
        QVERIFY2(WaitForDocument(url), qPrintable(m_log.join('\n')));
        // BeforeNavigate2 must be the very first event of the load.
        QCOMPARE(m_log.value(0), "BN2 " + url);
        QCOMPARE(m_log.count("BN2 " + url), 1);
        QCOMPARE(m_log.count("NC2 " + url), 1);
        QCOMPARE(m_log.count("DC " + url), 1);
        // Each line was just counted once, so At() finds it here. Checks written "> 0" also
        // require the line to come after the BN2 line at index 0.
        QVERIFY(At("NC2 " + url) < At("DC " + url));
        QVERIFY(At("DownloadBegin") > 0);
        QVERIFY(At("DownloadComplete") > At("DownloadBegin"));
        QVERIFY(At("Progress -1/100") > At("DownloadBegin"));
        // Either reported state of command 2 passes; only the report after the first line is
        // required.
        QVERIFY(At("Command 2 1") > 0 || At("Command 2 0") > 0);
        QVERIFY(At("Command 1 0") > 0);
        if (!title.isEmpty()) {
            QVERIFY(At("Title " + title) > 0);
        }
        QCOMPARE(m_control->LocationURL(), url);
        QCOMPARE(m_control->DocumentTitle(), title);
        // With no title, the name falls back to the address, so the about:blank row expects
        // "about:blank".
        QCOMPARE(m_control->LocationName(), title.isEmpty() ? url : title);
        QVERIFY(!m_control->Busy());
        QVERIFY(m_control->HasDocument());
        QCOMPARE(m_control->ReadyState(), EReadyState::Complete);
    }

    void postDataMakesAPost()
    {
        m_server.ClearRequests();
        m_log.clear();
        const QString url = Url("/b.html");
        // The arguments are flags 0, no target frame, the body, and CRLF-separated extra headers.
        // The body is compared byte for byte below, so "%26" must reach the server undecoded.
        QVERIFY(m_control->Navigate2(url, 0, QString(), "q=a%26b",
                                     QStringLiteral("Content-Type: "
                                                    "application/x-www-form-urlencoded\r\n"
                                                    "X-Corvane-Test: 1\r\n")));
        QVERIFY(WaitForDocument(url));
        const QList<CTestHttpRequest> requests = m_server.Requests("/b.html");
        // Exactly one request means the POST was not preceded or followed by a GET to the same
        // path.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("POST"));
        QCOMPARE(requests[0].body, QByteArray("q=a%26b"));
        QCOMPARE(requests[0].Header("X-Corvane-Test"), QByteArray("1"));
    }

    void goHomeOpensTheStartPage()
    {
        // Stores the start page for the current user in CRegistry; GoHome is expected to open the
        // address stored here.
        QVERIFY(CRegistry::Instance().SetString(
            RegHive::CurrentUser, QStringLiteral("Software\\Microsoft\\Internet Explorer\\Main"),
            QStringLiteral("Start Page"), Url("/c.html")));
        m_log.clear();
        QVERIFY(m_control->GoHome());
        QVERIFY(WaitForDocument(Url("/c.html")));
        QCOMPARE(m_control->LocationName(), QStringLiteral("Page C"));
    }

    // A renderer that dies leaves no page; Refresh brings it back.
    void deadRendererShowsNoPageUntilRefresh()
    {
        QVERIFY(Open("/b.html"));
        // A positive pid means a live renderer process that can be killed.
        const qint64 pid = m_control->Page()->renderProcessPid();
        QVERIFY(pid > 0);
        m_log.clear();
        // SIGKILL cannot be caught, so the renderer ends at once; kill returns 0 when the signal
        // was sent.
        QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
        // The crash is reported to the listener as a title change, which is the line waited for.
        QVERIFY2(WaitUntil([&] { return At("Title No page to display") >= 0; }),
                 qPrintable(m_log.join('\n')));
        QCOMPARE(m_control->LocationName(), QStringLiteral("No page to display"));
        QVERIFY(!m_control->HasDocument());
        m_log.clear();
        // Refresh loads the last address again, /b.html, even though no document is left.
        m_control->Refresh();
        QVERIFY2(WaitForDocument(Url("/b.html")), qPrintable(m_log.join('\n')));
        QCOMPARE(m_control->LocationName(), QStringLiteral("Page B"));
        QVERIFY(m_control->HasDocument());
    }

    // A link the page follows: the engine reports the load before it asks;
    // the control still gives BeforeNavigate2 first.
    void linkNavigationStartsWithBeforeNavigate()
    {
        QVERIFY(Open("/a.html"));
        m_log.clear();
        Click("toB");
        QVERIFY(WaitForDocument(Url("/b.html")));
        // BeforeNavigate2 is still first although the engine reports a link's load before asking
        // about it.
        QCOMPARE(m_log.value(0), "BN2 " + Url("/b.html"));
        QVERIFY(At("NC2 " + Url("/b.html")) < At("DC " + Url("/b.html")));
        // Command 2's state change must follow the BN2 of the click.
        QVERIFY(At("Command 2 1") > At("BN2 " + Url("/b.html")));
    }

    void cancelledNavigationNeverReachesTheServer()
    {
        QVERIFY(Open("/a.html"));
        m_server.ClearRequests();
        // Any address containing "blocked" is refused.
        m_events->cancelNavigation = [](const QString& url) { return url.contains("blocked"); };
        m_log.clear();
        Click("toBlocked");
        QVERIFY(WaitUntil([&] { return At("BN2 " + Url("/blocked.html")) >= 0; }));
        // The extra 300 ms lets a second ask or a late load show up before counting.
        Pump(300);
        QCOMPARE(m_log.count("BN2 " + Url("/blocked.html")), 1);  // asked once
        // A cancelled Navigate2 returns false but still asks the listener, so the count rises to
        // 2.
        QVERIFY(!m_control->Navigate2(Url("/blocked.html")));
        Pump(300);
        QCOMPARE(m_log.count("BN2 " + Url("/blocked.html")), 2);
        // With both attempts cancelled, the server saw no request, the address stays at a.html,
        // and no load events were raised.
        QVERIFY(m_server.Requests("/blocked.html").isEmpty());
        QCOMPARE(m_control->LocationURL(), Url("/a.html"));
        QVERIFY2(Starting(m_log, "NC2").isEmpty(), qPrintable(m_log.join('\n')));
        QVERIFY2(Starting(m_log, "DC").isEmpty(), qPrintable(m_log.join('\n')));
        QVERIFY2(Starting(m_log, "DownloadBegin").isEmpty(), qPrintable(m_log.join('\n')));
        // The page is still usable afterwards.
        QVERIFY(Open("/b.html"));
    }

    void serverRedirectAsksForItsTarget()
    {
        QVERIFY(Open("/a.html"));
        m_log.clear();
        Click("toRedirect");
        QVERIFY(WaitForDocument(Url("/b.html")));
        // The redirecting address is asked about before its target, and the target before its
        // NavigateComplete2.
        QVERIFY(At("BN2 " + Url("/redirect")) >= 0);
        QVERIFY(At("BN2 " + Url("/redirect")) < At("BN2 " + Url("/b.html")));
        QVERIFY(At("BN2 " + Url("/b.html")) < At("NC2 " + Url("/b.html")));
        QCOMPARE(m_control->LocationURL(), Url("/b.html"));
    }

    void goBackTwoIsOneMove()
    {
        QVERIFY(Open("/a.html"));
        QVERIFY(Open("/b.html"));
        QVERIFY(Open("/c.html"));
        // HistoryIndex indexes into HistoryEntries. At least three entries exist, and earlier
        // tests may have added more before them.
        const int index = m_control->HistoryIndex();
        QVERIFY(index >= 2);
        QCOMPARE(m_control->HistoryEntries().value(index).url, Url("/c.html"));
        QCOMPARE(m_control->HistoryEntries().value(index).title, QStringLiteral("Page C"));
        m_log.clear();
        QVERIFY(m_control->GoBack(2));
        QVERIFY(WaitForDocument(Url("/a.html")));
        // A two-step move raises one BN2, for a.html only; nothing is raised for b.html in
        // between.
        QCOMPARE(Starting(m_log, "BN2"), QStringList{"BN2 " + Url("/a.html")});
        QCOMPARE(m_control->HistoryIndex(), index - 2);
        QVERIFY(At("Command 1 1") >= 0);
        // The index is now index-2, so going back index steps would land at -2, before entry 0,
        // and is refused.
        QVERIFY(!m_control->GoBack(index));  // before the first entry
        m_log.clear();
        QVERIFY(m_control->GoForward(2));
        QVERIFY(WaitForDocument(Url("/c.html")));
        QCOMPARE(Starting(m_log, "BN2"), QStringList{"BN2 " + Url("/c.html")});
        // c.html was the last page opened, so nothing lies after it once the move forward ends
        // there.
        QVERIFY(!m_control->GoForward(1));
    }

    void failedLoadsGetTheirTitles()
    {
        QVERIFY(Open("/missing"));
        // A body-less 404 gets the control's own title, seen both as a title event and through
        // both name getters.
        QVERIFY2(At("Title HTTP 404 Not Found") >= 0, qPrintable(m_log.join('\n')));
        QCOMPARE(m_control->LocationName(), QStringLiteral("HTTP 404 Not Found"));
        QCOMPARE(m_control->DocumentTitle(), QStringLiteral("HTTP 404 Not Found"));
        // A server that sends its own page for the 404 keeps its title.
        QVERIFY(Open("/gone"));
        QCOMPARE(m_control->LocationName(), QStringLiteral("Gone away"));
        // Open cleared the log, so this proves /gone's load raised no generated 404 title.
        QVERIFY(At("Title HTTP 404 Not Found") < 0);

        // Listening on port 0 picks a free local port. Closing it leaves an address that refuses
        // connections, whose load still ends in DocumentComplete with the title "Cannot find
        // server".
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString dead = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
        closed.close();
        m_log.clear();
        QVERIFY(m_control->Navigate2(dead));
        QVERIFY2(WaitForDocument(dead), qPrintable(m_log.join('\n')));
        QVERIFY2(At("Title Cannot find server") >= 0, qPrintable(m_log.join('\n')));
        QCOMPARE(m_control->LocationName(), QStringLiteral("Cannot find server"));

        // A page that loads again clears the failure.
        QVERIFY(Open("/b.html"));
        QCOMPARE(m_control->LocationName(), QStringLiteral("Page B"));
    }

    void untitledPageHasAnEmptyDocumentTitle()
    {
        QVERIFY(Open("/untitled.html"));
        QCOMPARE(m_control->DocumentTitle(), QString());
        // Without a title, LocationName falls back to the address.
        QCOMPARE(m_control->LocationName(), Url("/untitled.html"));
    }

    void windowOpenComesBeforeTheNewPage()
    {
        QVERIFY(Open("/a.html"));
        m_log.clear();
        QVariant ignored;
        // The trailing "1" makes the script's result a plain number; the new window is kept in
        // window.w for the close below.
        QVERIFY(RunScript(m_control,
                          QStringLiteral("window.w = window.open('/popup.html', 'pop', "
                                         "'left=10,top=20,width=300,height=200'); 1"),
                          &ignored));
        QVERIFY2(WaitForDocument(Url("/popup.html"), "new:"), qPrintable(m_log.join('\n')));
        QCOMPARE(m_popups.size(), 1);
        // The opener's unprefixed NewWindow2 must come before the popup's first BN2.
        const int request = At("NewWindow2 " + Url("/popup.html"));
        QVERIFY2(request >= 0, qPrintable(m_log.join('\n')));
        const QStringList newPage = Starting(m_log, "new:BN2");
        QVERIFY(!newPage.isEmpty());
        QVERIFY(request < At(newPage.first()));
        QVERIFY(At("new:BN2 " + Url("/popup.html")) < At("new:NC2 " + Url("/popup.html")));
        // The features come once, in order.
        const QStringList geometry = Starting(m_log, "new:Left") + Starting(m_log, "new:Top") +
                                     Starting(m_log, "new:Width") + Starting(m_log, "new:Height");
        // Grouping by kind checks that each feature came exactly once with the value from the
        // features string; the checks below then check their order.
        QCOMPARE(geometry,
                 (QStringList{"new:Left 10", "new:Top 20", "new:Width 300", "new:Height 200"}));
        QVERIFY(At("new:Left 10") < At("new:Top 20"));
        QVERIFY(At("new:Top 20") < At("new:Width 300"));
        QVERIFY(At("new:Width 300") < At("new:Height 200"));
        QCOMPARE(m_popups.first()->LocationName(), QStringLiteral("Popup"));

        // The opener closes it through the page it opened.
        QVERIFY(RunScript(m_control, QStringLiteral("window.w.close(); 1"), &ignored));
        // Closing goes through the popup's listener with isChild 0.
        QVERIFY2(WaitUntil([&] { return At("new:WindowClosing 0") >= 0; }),
                 qPrintable(m_log.join('\n')));
        // An unprefixed line would mean the opener's own control reported closing.
        QVERIFY(At("WindowClosing 0") < 0);  // the opener stays
    }

    void popupClosesItself()
    {
        QVERIFY(Open("/a.html"));
        m_log.clear();
        QVariant ignored;
        QVERIFY(RunScript(m_control, QStringLiteral("window.open('/popup.html'); 1"), &ignored));
        QVERIFY(WaitForDocument(Url("/popup.html"), "new:"));
        QCOMPARE(m_popups.size(), 1);
        // The script runs inside the popup's control, not the opener's.
        QVERIFY(RunScript(m_popups.first(), QStringLiteral("window.close(); 1"), &ignored));
        QVERIFY2(WaitUntil([&] { return At("new:WindowClosing 0") >= 0; }),
                 qPrintable(m_log.join('\n')));
    }

    void cancelledNewWindowIsDropped()
    {
        QVERIFY(Open("/a.html"));
        m_server.ClearRequests();
        m_events->cancelNewWindow = true;
        m_log.clear();
        QVariant opened;
        QVERIFY(RunScript(m_control, QStringLiteral("window.open('/c.html') === null"), &opened));
        // After the request is seen, 300 ms of pumping gives a dropped window time to load if it
        // wrongly were going to. No control, popup event or server request for c.html may appear.
        QVERIFY(WaitUntil([&] { return At("NewWindow2 " + Url("/c.html")) >= 0; }));
        Pump(300);
        QVERIFY(m_popups.isEmpty());
        QVERIFY(Starting(m_log, "new:").isEmpty());
        QVERIFY(m_server.Requests("/c.html").isEmpty());
    }

    void opticalZoomSetsTheZoomFactor()
    {
        QVERIFY(Open("/a.html"));
        // The argument is a percentage, so 150 gives a zoom factor of 150/100 = 1.5.
        QCOMPARE(m_control->ExecWB(WebCmd::OpticalZoom, WebCmd::OptionDoNotPrompt, 150),
                 EExecStatus::Done);
        QCOMPARE(m_control->Page()->zoomFactor(), 1.5);
        QVariant out;
        // An empty input with an out pointer reads the current setting back, again as a
        // percentage.
        QCOMPARE(m_control->ExecWB(WebCmd::OpticalZoom, 0, QVariant(), &out), EExecStatus::Done);
        QCOMPARE(out.toInt(), 150);
        // Outside what the engine takes: nothing changes, and the caller hears so.
        QCOMPARE(m_control->ExecWB(WebCmd::OpticalZoom, 0, 600), EExecStatus::InvalidArgument);
        QCOMPARE(m_control->ExecWB(WebCmd::OpticalZoom, 0, 10), EExecStatus::InvalidArgument);
        QCOMPARE(m_control->Page()->zoomFactor(), 1.5);
        // Set back to 100 so later tests run at zoom factor 1.0.
        QCOMPARE(m_control->ExecWB(WebCmd::OpticalZoom, 0, 100), EExecStatus::Done);
        QCOMPARE(m_control->Page()->zoomFactor(), 1.0);
    }

    void textSizeScalesTheDefaultFont()
    {
        QVERIFY(Open("/a.html"));
        QVariant size;
        QVERIFY(RunScript(m_control,
                          QStringLiteral("parseFloat(getComputedStyle(document.body).fontSize)"),
                          &size));
        // 16 px is the body font size before any text size change.
        QCOMPARE(size.toDouble(), 16.0);
        // Level 4 is expected to make the body font 24 px, 1.5 × 16. The change shows up later, so
        // it is polled.
        QCOMPARE(m_control->ExecWB(WebCmd::Zoom, 0, 4), EExecStatus::Done);
        const auto fontSize = [&] {
            QVariant now;
            // A failed script leaves now invalid, giving 0.0, so the poll just tries again.
            RunScript(m_control,
                      QStringLiteral("parseFloat(getComputedStyle(document.body).fontSize)"), &now);
            return now.toDouble();
        };
        QVERIFY(WaitUntil([&] { return fontSize() == 24.0; }, 10000));
        // Level 5 is refused, while level 2 is accepted.
        QCOMPARE(m_control->ExecWB(WebCmd::Zoom, 0, 5), EExecStatus::InvalidArgument);
        QCOMPARE(m_control->ExecWB(WebCmd::Zoom, 0, 2), EExecStatus::Done);
    }

    // Select all, then copy: the page's own edit commands, with their state.
    void editCommandsActOnThePage()
    {
        QVERIFY(Open("/b.html"));
        // Cleared so the clipboard wait below cannot pass on text left over from before.
        QGuiApplication::clipboard()->clear();
        QCOMPARE(m_control->ExecWB(WebCmd::SelectAll), EExecStatus::Done);
        // The Copy state follows the selection only later, so it is polled before being compared
        // exactly.
        QVERIFY(
            WaitUntil([&] { return m_control->QueryStatusWB(WebCmd::Copy) & kCmdEnabled; }, 10000));
        QCOMPARE(m_control->QueryStatusWB(WebCmd::Copy), kCmdSupported | kCmdEnabled);
        // The selection is readable at once, before the copy reaches the clipboard.
        QVERIFY(m_control->SelectedText().contains(QLatin1String("Page B")));
        QCOMPARE(m_control->ExecWB(WebCmd::Copy), EExecStatus::Done);
        // The copy reaches the clipboard later than ExecWB returns, so the text is polled.
        QVERIFY(WaitUntil(
            [] { return QGuiApplication::clipboard()->text().contains(QLatin1String("Page B")); },
            10000));
    }

    void commandsNotBuiltReportNotSupported()
    {
        for (int id :
             {WebCmd::SaveAs, WebCmd::PrintPreview, WebCmd::PageSetup, WebCmd::Properties}) {
            // These commands report NotSupported and a status of 0, without even the supported
            // bit.
            QCOMPARE(m_control->ExecWB(id), EExecStatus::NotSupported);
            QCOMPARE(m_control->QueryStatusWB(id), 0);
        }
        for (int id : {BrowserCmd::Find, BrowserCmd::ViewSource, BrowserCmd::InternetOptions}) {
            QCOMPARE(m_control->Exec(id), EExecStatus::NotSupported);
        }
        // For contrast, a built command reports the supported bit.
        QVERIFY(m_control->QueryStatusWB(WebCmd::SelectAll) & kCmdSupported);
    }

    void scriptsRunInTheirWorld()
    {
        QVERIFY(Open("/a.html"));
        QVariant result;
        QVERIFY(RunScript(m_control, QStringLiteral("window.pageVar + 1"), &result));
        // a.html sets pageVar to 42, so 43 shows the script ran in the page's world.
        QCOMPARE(result.toInt(), 43);
        // The program's world does not see page variables.
        QVERIFY(RunScript(m_control, QStringLiteral("typeof window.pageVar"), &result,
                          EScriptWorld::Application));
        QCOMPARE(result.toString(), QStringLiteral("undefined"));
        // An empty language string is accepted and runs as JavaScript.
        QVERIFY(RunScript(m_control, QStringLiteral("document.title"), &result, EScriptWorld::Main,
                          QString()));
        QCOMPARE(result.toString(), QStringLiteral("Page A"));
    }

    void vbscriptFailsSilently()
    {
        QVERIFY(Open("/a.html"));
        // Starting at 1 means an invalid result proves the callback did report. The later read of
        // 42 shows the assignment never ran.
        QVariant result = 1;
        QVERIFY(RunScript(m_control, QStringLiteral("window.pageVar = 7"), &result,
                          EScriptWorld::Main, QStringLiteral("VBScript")));
        QVERIFY(!result.isValid());
        QVERIFY(RunScript(m_control, QStringLiteral("window.pageVar"), &result));
        QCOMPARE(result.toInt(), 42);
    }

    void refusedDownloadWritesNothing()
    {
        QVERIFY(Open("/a.html"));
        const QString downloads =
            QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        bool chooserAsked = false;
        // The chooser is static and shared by every control, so it is cleared again at the end of
        // the test.
        CWebEngineControl::SetSaveFileChooser([&](const QString&) {
            chooserAsked = true;
            return QString();
        });
        // Refused at FileDownload, the chooser is never asked, no file appears in the downloads
        // folder, and the control stays on a.html.
        m_events->cancelDownload = true;
        m_log.clear();
        QVERIFY(m_control->Navigate2(Url("/file.bin")));
        QVERIFY(WaitUntil([&] { return At("FileDownload " + Url("/file.bin")) >= 0; }));
        Pump(500);
        QVERIFY(!chooserAsked);
        QVERIFY(QDir(downloads).entryList(QDir::Files).isEmpty());
        QCOMPARE(m_control->LocationURL(), Url("/a.html"));
        CWebEngineControl::SetSaveFileChooser(nullptr);
    }

    void acceptedDownloadIsSavedWhereChosen()
    {
        QVERIFY(Open("/a.html"));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QString suggested;
        // The chooser receives the suggested path and sends the file into a temporary folder that
        // is removed when the test ends.
        CWebEngineControl::SetSaveFileChooser([&](const QString& path) {
            suggested = path;
            return folder.filePath(QStringLiteral("saved.bin"));
        });
        QVERIFY(m_control->Navigate2(Url("/file.bin")));
        QVERIFY(
            WaitUntil([&] { return QFile::exists(folder.filePath(QStringLiteral("saved.bin"))); }));
        // The server's name went through SafeFileName.
        QCOMPARE(QFileInfo(suggested).fileName(), QStringLiteral("re port .bin"));
        const auto contents = [&] {
            QFile saved(folder.filePath(QStringLiteral("saved.bin")));
            return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
        };
        QVERIFY(WaitUntil([&] { return contents() == "downloaded bytes"; }, 10000));
        CWebEngineControl::SetSaveFileChooser(nullptr);
    }

    void programSchemesStopAtBeforeNavigate()
    {
        QVERIFY(Open("/a.html"));
        m_log.clear();
        Click("toCommand");
        // The listener is asked about the cvcmd address like any other navigation.
        QVERIFY2(WaitUntil([&] { return At("BN2 cvcmd://installskin/Blue%2520Sky") >= 0; }),
                 qPrintable(m_log.join('\n')));
        // Let through, the engine fails it: no page, and no desktop opener.
        QVERIFY(WaitForDocument(QStringLiteral("cvcmd://installskin/Blue%2520Sky")));
        QCOMPARE(m_control->LocationName(), QStringLiteral("No page to display"));
        QVERIFY(m_desktopOpened.isEmpty());

        // Cancelled, the page stays.
        QVERIFY(Open("/a.html"));
        // Open cleared the log, so the BN2 waited for next comes from this second click.
        m_events->cancelNavigation = [](const QString& url) { return url.startsWith("cvcmd:"); };
        Click("toCommand");
        QVERIFY(WaitUntil([&] { return At("BN2 cvcmd://installskin/Blue%2520Sky") >= 0; }));
        Pump(300);
        QCOMPARE(m_control->LocationURL(), Url("/a.html"));
        QVERIFY(m_desktopOpened.isEmpty());
    }

    void pressesReportTheElement()
    {
        QVERIFY(Open("/a.html"));
        // Synthetic mouse events go to the widget's focus proxy, which receives the engine's
        // input.
        QWidget* input = m_control->Widget()->focusProxy();
        QVERIFY(input);
        // The centre of an element, in the widget's coordinates.
        const auto centre = [&](const QString& selector) {
            QVariant rect;
            RunScript(m_control,
                      QStringLiteral("(function(){var r=document.querySelector('%1')"
                                     ".getBoundingClientRect();return [r.x+r.width/2,"
                                     "r.y+r.height/2];})()")
                          .arg(selector),
                      &rect);
            const QVariantList xy = rect.toList();
            // (-1,-1) marks a script result that was not an [x, y] pair; the x >= 0 check catches
            // it.
            return xy.size() == 2 ? QPoint(xy[0].toInt(), xy[1].toInt()) : QPoint(-1, -1);
        };
        // A press made before the page's reporting channel is connected goes
        // unreported, so each press is repeated until one is reported.
        const auto pressUntilReported = [&](Qt::MouseButton button, const QPoint& at,
                                            const QString& report) {
            int round = 0;
            return WaitUntil(
                [&] {
                    // The press is sent on the first poll and on every 40th poll after it, giving
                    // a report time to arrive before repeating.
                    if (round++ % 40 == 0) {
                        QTest::mousePress(input, button, Qt::NoModifier, at);
                        QTest::mouseRelease(input, button, Qt::NoModifier, at);
                    }
                    return m_log.contains(report);
                },
                10000);
        };
        const QPoint paragraph = centre(QStringLiteral("p"));
        QVERIFY(paragraph.x() >= 0);
        // A left press reports the lowercase tag with 1, and a right press on the link reports "a"
        // with 0.
        QVERIFY(pressUntilReported(Qt::LeftButton, paragraph, QStringLiteral("Clicked p 1")));
        const QPoint link = centre(QStringLiteral("#toB"));
        QVERIFY(pressUntilReported(Qt::RightButton, link, QStringLiteral("Clicked a 0")));
    }
};

// The moc include below is needed because Q_OBJECT is declared in this .cpp file.
CORVANE_TEST_CLASS(WebEngineControlTest)
#include "WebEngineControlTest.moc"
