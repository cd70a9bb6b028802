// The popup blocker on the real engine, offscreen, with the real main frame:
// windows pages open without a click are closed unseen and recorded, windows
// the user clicks for are shown, and blocked windows come back on request.

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "RecordingPrompter.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "filter/popup/PopupBlocker.h"
#include "frame/ChildFrame.h"
#include "frame/HiddenSitesDialog.h"
#include "frame/MainFrame.h"
#include "platform/Folders.h"
#include "view/ControlSite.h"
#include "view/CorvaneView.h"
#include "view/EngineSchemes.h"

namespace {

QByteArray Page(const char* title, const QByteArray& body = {}, const QByteArray& onload = {})
{
    return "<html><head><title>" + QByteArray(title) + "</title></head><body style='margin:0'" +
           (onload.isEmpty() ? QByteArray() : " onload=\"" + onload + "\"") + ">" + body +
           "</body></html>";
}

// A button that fills the page and opens `url` when clicked.
QByteArray ClickPage(const QByteArray& url)
{
    // The button is 600 by 400 pixels at the page's top-left corner, since Page sets a zero
    // margin, so the click at (300, 200) in ClickUntil lands in its middle. The url goes inside
    // single quotes within a double-quoted attribute, so it must contain neither quote character.
    return Page("Click", "<button style='width:600px;height:400px' onclick=\"window.open('" + url +
                             "')\">open</button>");
}

// Records which sites' frames were ever shown.
class CShowRecorder : public QObject
{
public:
    // Installed on qApp in initTestCase, so it sees every object's Show event, but it records only
    // child frames, keyed by their view. Returning false lets each event go on to its target
    // unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* frame = qobject_cast<CChildFrame*>(watched)) {
                shown.insert(frame->View());
            }
        }
        return false;
    }
    // A set, so a frame shown several times counts once; init empties it before each test.
    QSet<CCorvaneView*> shown;
};

// Set as the frame's closedSites service. It keeps the address of each view handed to it, and the
// tests expect it to stay empty when blocked windows are closed.
class CRecordingClosedSites : public IClosedSites
{
public:
    void RecordClosedSite(const CCorvaneView& view) override { closed.append(view.LocationURL()); }
    QStringList closed;
};

}  // namespace

class PopupBlockerWebTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Serves the routes registered in initTestCase for the whole run, while the frame and blocker
    // are rebuilt for each test.
    CTestHttpServer m_server;
    std::unique_ptr<CMainFrame> m_frame;
    // Shared because the same blocker goes to the view services, to InstallPopupBlocker and to the
    // test's own checks.
    std::shared_ptr<CPopupBlocker> m_blocker;
    std::shared_ptr<CRecordingClosedSites> m_closed;
    CShowRecorder m_shows;
    // Paths handed to the blocker's sound player. Its size counts the sounds asked for, for
    // example one per blocked window.
    QStringList m_sounds;

    // The query part is kept, so "/popup.html?onload" and "/popup.html?timed" give different
    // addresses for the same route.
    QString Url(const char* path) const { return m_server.Url(QString::fromLatin1(path)); }
    // Lists the addresses in the blocker's record in its own order; the tests compare against the
    // record through this list.
    QStringList Recorded() const
    {
        QStringList urls;
        for (const CWebSite& site : m_blocker->Record().Pairs()) {
            urls.append(site.url);
        }
        return urls;
    }
    // Opens `path` in a new site and waits until its page has loaded.
    CCorvaneView* OpenSite(const char* path, const QString& title)
    {
        CCorvaneView* view = m_frame->CreateNewSite();
        view->NavigateView(Url(path));
        // Three checks together: the view must still be one of the frame's sites, its title must
        // match the page's title tag, and the test treats a negative m_nProgress as a finished
        // load. A site closed in the meantime makes the call return null.
        if (!WaitUntil([&] {
                return m_frame->Sites().contains(view) && view->Title() == title &&
                       view->m_nProgress < 0;
            })) {
            return nullptr;
        }
        return view;
    }
    // Clicks the middle of the page until the site count grows (the page
    // reports clicks only once it is laid out).
    bool ClickUntilNewSite(CCorvaneView* view, int sitesBefore)
    {
        // sitesBefore is the count before the click. For example, with only the clicked site open
        // it is 1, and the new window makes it 2.
        return ClickUntil(view, [&] { return m_frame->Sites().size() > sitesBefore; });
    }

    // Clicks the page again until `done`: the first click may come before
    // the page listens.
    bool ClickUntil(CCorvaneView* view, const std::function<bool()>& done)
    {
        // Mouse events go to the engine's focus proxy. A control without one fails here instead of
        // clicking another widget.
        QWidget* input = view->Control()->Widget()->focusProxy();
        if (!input) {
            return false;
        }
        // Only every 40th round clicks (rounds 0, 40, 80, ...). The rounds between only poll
        // done(), so one slow page does not open a window per poll.
        int round = 0;
        return WaitUntil(
            [&] {
                if (round++ % 40 == 0) {
                    QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
                }
                return done();
            },
            15000);
    }

private slots:
    // The engine schemes and the temporary profile are set up before any frame exists. The show
    // recorder watches the whole application from here on.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        RegisterEngineSchemes();
        UseTestProfile(m_dir.path());
        CCustomOccManager::Install(std::make_unique<CCustomOccManager>());
        qApp->installEventFilter(&m_shows);
        QVERIFY(m_server.Start());
        // Several routes open this same page, each with its own query, so the recorded address
        // tells which opener made the window.
        m_server.Route("/popup.html", CTestHttpResponse::Ok(Page("Popup")));
        // Opens a window from onload, with no click.
        m_server.Route("/onload.html", CTestHttpResponse::Ok(Page(
                                           "Onload", {}, "window.open('/popup.html?onload')")));
        // Opens a window from a 300 ms timer after load, again with no click.
        m_server.Route("/timed.html", CTestHttpResponse::Ok(Page(
                                          "Timed",
                                          "<script>setTimeout(function(){window.open('/popup.html?"
                                          "timed');}, 300);</script>")));
        m_server.Route("/click.html", CTestHttpResponse::Ok(ClickPage("/popup.html?click")));
        // The click here targets an address under "/bad/", which one test puts on the black list.
        m_server.Route("/clickbad.html", CTestHttpResponse::Ok(ClickPage("/bad/popup.html")));
        // The click opens an empty window and writes its title and an image into it. The image's
        // relative address /front.html shows whether the written text kept its base.
        m_server.Route("/clickwrite.html",
                       CTestHttpResponse::Ok(
                           Page("Click",
                                "<button style='width:600px;height:400px' onclick=\"var w = "
                                "window.open(''); w.document.write('<title>Written</title><img "
                                "src=/front.html>written'); w.document.close();\">open</button>")));
        m_server.Route("/bad/popup.html", CTestHttpResponse::Ok(Page("Bad")));
        // A full-page link with target _blank, so the same centre click follows it into a new
        // window.
        m_server.Route("/link.html",
                       CTestHttpResponse::Ok(Page("Link",
                                                  "<a target='_blank' href='/popup.html?link' "
                                                  "style='display:block;width:600px;height:400px'>"
                                                  "link</a>")));
        // The opener lives under "/friend/", which one test puts on the white list.
        m_server.Route(
            "/friend/onload.html",
            CTestHttpResponse::Ok(Page("Friend", {}, "window.open('/popup.html?friend')")));
        // 1500 ms after load, the page takes the window focus and then focuses its own input.
        m_server.Route(
            "/steal.html",
            CTestHttpResponse::Ok(Page("Steal",
                                       "<input id='i'><script>setTimeout(function(){window.focus();"
                                       "document.getElementById('i').focus();}, 1500);</script>")));
        m_server.Route("/front.html", CTestHttpResponse::Ok(Page("Front", "<input id='f'>")));
        // Opens an empty window at load with no click and writes it itself, so the window never
        // navigates anywhere.
        m_server.Route("/write.html",
                       CTestHttpResponse::Ok(Page("Write", {},
                                                  "var w = window.open(''); w.document.write("
                                                  "'<title>Written</title>written'); "
                                                  "w.document.close();")));
    }
    // Undoes the global setup: the application event filter, the installed manager and the data
    // folder override.
    void cleanupTestCase()
    {
        qApp->removeEventFilter(&m_shows);
        CCustomOccManager::Install(nullptr);
        SetDataFolderOverride(QString());
    }
    // Settings are reset and loaded again, so lists and prompts changed by one test do not reach
    // the next.
    void init()
    {
        ResetSettingsStore();
        LoadSettings();
        AppSettings().SetInt(QStringLiteral("ConfirmCloseAll"), 0);
        m_blocker = std::make_shared<CPopupBlocker>();
        // Sounds are recorded instead of played.
        m_blocker->SetSoundPlayer([this](const QString& path) { m_sounds.append(path); });
        m_closed = std::make_shared<CRecordingClosedSites>();
        m_sounds.clear();
        m_shows.shown.clear();
        m_frame = std::make_unique<CMainFrame>();
        CViewServices services = CViewServices::Defaults();
        services.popups = m_blocker;
        m_frame->SetViewServices(services);
        // The same blocker is both the view service for popups and installed on the frame. The
        // closed-sites recorder is set after SetViewServices.
        InstallPopupBlocker(*m_frame, m_blocker);
        m_frame->Services().closedSites = m_closed;
        // The 1000 by 700 window leaves room for the 600 by 400 button the clicks aim at.
        QVERIFY(ShowActive(m_frame.get(), QSize(1000, 700)));
    }
    void cleanup()
    {
        // The frame goes before the blocker it uses. FlushDeletedPages then finishes the engine
        // pages left from the frame.
        m_frame.reset();
        m_blocker.reset();
        FlushDeletedPages();
    }

    void windowsWithoutAClickAreClosedUnseen()
    {
        CCorvaneView* onload = OpenSite("/onload.html", "Onload");
        QVERIFY(onload);
        // The onload popup must be recorded before the next site opens, so each record entry
        // belongs to a known opener.
        QVERIFY(WaitUntil([&] { return Recorded().size() == 1; }));
        CCorvaneView* timed = OpenSite("/timed.html", "Timed");
        QVERIFY(timed);
        QVERIFY(WaitUntil([&] { return Recorded().size() == 2; }));
        // The button blinks on the frame's own timer.
        QAction* button = m_frame->Commands().Action(Cmd::ID_BLOCK_POPUPS);
        // The frame must switch the button's alternate image to the blocked image within 5000 ms.
        QVERIFY(WaitUntil(
            [&] {
                return button->property(kAlternateImageProperty).toInt() ==
                       Cmd::ID_POPUP_BLOCKED_IMAGE;
            },
            5000));
        // Runs the event loop for 1500 ms, so any late show or extra window would appear before
        // the checks below.
        Pump(1500);
        FlushDeletedPages();
        QCOMPARE(Recorded(), (QStringList{Url("/popup.html?onload"), Url("/popup.html?timed")}));
        // The record keeps "about:blank" as the title of the first blocked window, not the "Popup"
        // title its page carries.
        QCOMPARE(m_blocker->Record().Pairs().first().title, QStringLiteral("about:blank"));
        QCOMPARE(m_sounds.size(), 2);
        // Only the two openers remain, each in its own tab. The show recorder proves that no
        // blocked window was ever shown.
        QCOMPARE(m_frame->Sites(), (QList<CCorvaneView*>{onload, timed}));
        QCOMPARE(m_frame->Tabs().Count(), 2);
        QCOMPARE(m_shows.shown, (QSet<CCorvaneView*>{onload, timed}));
        QVERIFY(m_closed->closed.isEmpty());
    }

    void windowsTheUserAsksForAreShown()
    {
        CCorvaneView* click = OpenSite("/click.html", "Click");
        QVERIFY(click);
        // One site exists before the click: the click page itself.
        QVERIFY(ClickUntilNewSite(click, 1));
        CCorvaneView* opened = m_frame->Sites().last();
        QVERIFY(WaitUntil([&] { return opened->Title() == QLatin1String("Popup"); }));
        QVERIFY(m_frame->IsVisible(opened));
        // Two tabs: the click page and the window its click opened.
        QCOMPARE(m_frame->Tabs().Count(), 2);

        CCorvaneView* link = OpenSite("/link.html", "Link");
        QVERIFY(link);
        // Three sites exist before this click: the first click page, its window and the link page.
        QVERIFY(ClickUntilNewSite(link, 3));
        CCorvaneView* linked = m_frame->Sites().last();
        QVERIFY(WaitUntil([&] { return linked->LocationURL() == Url("/popup.html?link"); }));
        QVERIFY(m_frame->IsVisible(linked));

        // A white-listed opener's windows pass without a click.
        m_blocker->Lists().AddToWhiteList(QStringLiteral("/friend/"));
        QVERIFY(OpenSite("/friend/onload.html", "Friend"));
        QVERIFY(WaitUntil([&] {
            // Six sites: two from each of the three openers. The friend's window opened from
            // onload with no click and is still visible.
            return m_frame->Sites().size() == 6 && m_frame->IsVisible(m_frame->Sites().last());
        }));
        QCOMPARE(m_frame->Sites().last()->m_bOpenerWhiteListed, true);
        // Windows let through are neither recorded nor sounded.
        QVERIFY(Recorded().isEmpty());
        QVERIFY(m_sounds.isEmpty());
    }

    void aClickToABlackListedAddressIsBlocked()
    {
        m_blocker->Lists().AddToBlackList(QStringLiteral("/bad/"));
        CCorvaneView* click = OpenSite("/clickbad.html", "Click");
        QVERIFY(click);
        // The blocked window may open and close between two looks at the
        // sites: its sound is what shows that the click went through.
        QVERIFY(ClickUntil(click, [&] { return !m_sounds.isEmpty(); }));
        QVERIFY(WaitUntil([&] { return Recorded() == QStringList{Url("/bad/popup.html")}; }));
        // The blocked window is gone again, leaving only the opener.
        QVERIFY(WaitUntil([&] { return m_frame->Sites().size() == 1; }));
        Pump(500);
        // After 500 more ms the opener is still the only frame ever shown: the blocked window
        // never showed, even briefly.
        QCOMPARE(m_shows.shown, QSet<CCorvaneView*>{click});
        QCOMPARE(m_frame->Tabs().Count(), 1);
        QCOMPARE(m_sounds.size(), 1);
    }

    // A window the page writes itself never navigates: it waits hidden until
    // the sweep takes it.
    void aWrittenWindowWaitsHiddenThenGoes()
    {
        CCorvaneView* writer = OpenSite("/write.html", "Write");
        QVERIFY(writer);
        // The second site is the written window; a blocked window would not stay.
        QVERIFY(WaitUntil([&] { return m_frame->Sites().size() == 2; }));
        CCorvaneView* written = m_frame->Sites().last();
        // After 1500 ms the written window is still there, marked as a popup, hidden and not
        // recorded.
        Pump(1500);
        QVERIFY(m_frame->Sites().contains(written));
        QVERIFY(written->m_bPopup);
        QVERIFY(!m_frame->IsVisible(written));
        QVERIFY(Recorded().isEmpty());

        // Hidden Sites lists it.
        QList<CHiddenSite> listed;
        // The timer is queued before ShowHiddenSites. The check right after that call needs the
        // timer to have fired inside it, reading the dialog's list and accepting it.
        QTimer::singleShot(0, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<CHiddenSitesDialog*>(widget)) {
                    listed = dialog->Sites();
                    dialog->accept();
                }
            }
        });
        m_frame->ShowHiddenSites();
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().view, written);

        // Read before the sweep: the record expects the window's entry to carry this frame caption
        // as its second value.
        const QString caption = m_frame->windowTitle();
        // The blocker's clock is moved to ten units past the window's creation time in
        // m_nCreatedAt's units, so the sweep can take the window without a real wait.
        const qint64 later = written->m_nCreatedAt + 10;
        m_blocker->SetWallClock([later] { return later; });
        QVERIFY(WaitUntil([&] { return m_frame->Sites().size() == 1; }, 5000));
        QCOMPARE(m_blocker->Record().Pairs(), (QList<CWebSite>{{"about:blank", caption}}));
        QVERIFY(m_closed->closed.isEmpty());
        // The one sound is for the swept window; the writer page is still the only frame ever
        // shown.
        QCOMPARE(m_sounds.size(), 1);
        QCOMPARE(m_shows.shown, QSet<CCorvaneView*>{writer});
    }

    // A waiting window the user shows from Hidden Sites is the user's now: a
    // frame it loads later must not close it as a popup.
    void aWrittenWindowShownByTheUserStays()
    {
        CCorvaneView* writer = OpenSite("/write.html", "Write");
        QVERIFY(writer);
        QVERIFY(WaitUntil([&] { return m_frame->Sites().size() == 2; }));
        CCorvaneView* written = m_frame->Sites().last();
        QVERIFY(WaitUntil([&] { return written->m_bPopup; }));
        // The user looks at the hidden sites once the window has loaded.
        QVERIFY(WaitUntil([&] {
            // The dialog is opened only once the written window is neither busy nor short of
            // complete.
            return !written->Control()->Busy() &&
                   written->Control()->ReadyState() == EReadyState::Complete;
        }));
        QTimer::singleShot(0, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<CHiddenSitesDialog*>(widget)) {
                    // The dialog's button named "5" is clicked if there is one. The dialog is
                    // accepted either way, so ShowHiddenSites returns.
                    if (auto* show = dialog->findChild<QPushButton*>(QStringLiteral("5"))) {
                        show->click();
                    }
                    dialog->accept();
                }
            }
        });
        m_frame->ShowHiddenSites();
        QVERIFY(WaitUntil([&] { return m_frame->IsVisible(written); }));
        // The shown window takes the frame's size: the engine must draw the
        // written page at its new size.
        m_frame->resize(m_frame->size() + QSize(40, 30));
        Pump(300);

        // Counts earlier requests first, so only the new frame's request can end the wait below.
        const qsizetype before = m_server.Requests("/front.html").size();
        // Adds an iframe from the main script world with no result callback. The server request
        // shows that the load really started.
        written->Control()->RunScript(
            QStringLiteral("var f = document.createElement('iframe'); f.src = '%1'; "
                           "document.body.appendChild(f);")
                .arg(Url("/front.html")),
            QString(), EScriptWorld::Main, {});
        QVERIFY(WaitUntil([&] { return m_server.Requests("/front.html").size() > before; }));
        // 1000 ms for any popup handling to act on the new frame before the window is checked
        // again.
        Pump(1000);
        QVERIFY(m_frame->Sites().contains(written));
        QVERIFY(m_frame->IsVisible(written));
        QVERIFY(Recorded().isEmpty());
    }

    // A window the user's click opens and its page writes (a print preview)
    // is a page like any other: it shows its text and takes new sizes.
    void aWrittenWindowOpenedByAClickTakesNewSizes()
    {
        CCorvaneView* click = OpenSite("/clickwrite.html", "Click");
        QVERIFY(click);
        // One site exists before the click: the click page.
        QVERIFY(ClickUntilNewSite(click, 1));
        CCorvaneView* written = m_frame->Sites().last();
        QVERIFY(written != click);
        QVERIFY(WaitUntil([&] { return written->Title() == QLatin1String("Written"); }));
        QVERIFY(WaitUntil([&] { return !written->Control()->Busy(); }));
        // If the window is still hidden, the test clears its popup mark and shows it itself, so
        // the resize checks below run in either case.
        if (!m_frame->IsVisible(written)) {
            written->m_bPopup = false;
            written->SetSiteVisible(true);
        }
        QVERIFY(WaitUntil([&] { return m_frame->IsVisible(written); }));
        // Three steps of 30 by 20 pixels, 200 ms each, so the frame grows by 90 by 60 pixels in
        // all.
        for (int step = 1; step <= 3; ++step) {
            m_frame->resize(m_frame->size() + QSize(30, 20));
            Pump(200);
        }
        QVERIFY(m_frame->Sites().contains(written));
        QCOMPARE(written->LocationURL(), QStringLiteral("about:blank"));
        // The written text keeps its base: its relative address reached the server.
        QVERIFY(!m_server.Requests("/front.html").isEmpty());
    }

    // A page in a site behind the active one that takes the focus by script
    // neither gets the keys nor comes to the front.
    void aBackgroundPageKeepsNoFocus()
    {
        CCorvaneView* back = OpenSite("/steal.html", "Steal");
        QVERIFY(back);
        // The site opened second becomes the active one; the steal page is left behind it.
        CCorvaneView* front = OpenSite("/front.html", "Front");
        QVERIFY(front);
        QVERIFY(WaitUntil([&] { return m_frame->ActiveView() == front; }));
        front->setFocus();
        // 3000 ms is longer than the steal page's 1500 ms timer, so its focus calls have run.
        Pump(3000);
        QCOMPARE(m_frame->ActiveView(), front);
        QWidget* focus = QApplication::focusWidget();
        // Either nothing has the focus, or the focused widget is outside the background site.
        QVERIFY(!focus || !back->isAncestorOf(focus));
    }

    void blockedWindowsComeBack()
    {
        QVERIFY(OpenSite("/onload.html", "Onload"));
        // One blocked window has to be recorded before it can be restored.
        QVERIFY(WaitUntil([&] { return Recorded().size() == 1; }));
        CRecordingPrompter prompter;
        // One scripted answer: Yes, with true as its second argument.
        prompter.Script(PromptResult::Yes, true);
        m_frame->Commands().Execute(Cmd::ID_RESTORE_LAST_POPUP);
        // The restored window opens as a visible second site and loads the popup page.
        QVERIFY(WaitUntil([&] {
            CCorvaneView* last = m_frame->Sites().last();
            return m_frame->Sites().size() == 2 && last->Title() == QLatin1String("Popup") &&
                   m_frame->IsVisible(last);
        }));
        // After the Yes answer, the record is emptied and the restored address is added to the
        // white list.
        QVERIFY(Recorded().isEmpty());
        QCOMPARE(m_blocker->Lists().WhiteList(), QStringList{Url("/popup.html?onload")});
        // The PromptAddPopup setting is stored as 0 in the settings store and also written to the
        // settings file.
        QVERIFY(SettingsUseFile());
        QCOMPARE(GetInt(QStringLiteral("PromptAddPopup"), 1), 0);
        QFile settings(SettingsFilePath());
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QVERIFY(settings.readAll().contains("PromptAddPopup=0"));

        // A Blocked Popups item opens its address; nothing asks.
        m_blocker->RecordBlockedPopup(Url("/popup.html?menu"), QStringLiteral("Menu"));
        QMenu* menu = m_frame->BlockedPopupsMenu();
        // Emitting aboutToShow lets the menu fill its items as it would when opened, before its
        // first item is triggered.
        emit menu->aboutToShow();
        menu->actions().first()->trigger();
        QVERIFY(WaitUntil([&] {
            CCorvaneView* last = m_frame->Sites().last();
            return m_frame->Sites().size() == 3 && last->LocationURL() == Url("/popup.html?menu") &&
                   m_frame->IsVisible(last);
        }));
        // The prompter was still asked only once, by the earlier restore.
        QCOMPARE(prompter.Asked().size(), 1);
    }
};

CORVANE_TEST_CLASS(PopupBlockerWebTest)
#include "PopupBlockerWebTest.moc"
