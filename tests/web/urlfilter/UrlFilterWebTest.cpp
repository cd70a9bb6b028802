// The URL filter on the real engine, offscreen, against the local test
// server: black-listed images, scripts, style sheets, frames and pages never
// reach the server; images show the "blocked" picture; 33084 switches the
// filter and refreshes the sites.

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "RecordingPrompter.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "filter/urlfilter/UrlFilter.h"
#include "filter/urlfilter/UrlFilterCommands.h"
#include "filter/urlfilter/UrlFilterEditor.h"
#include "filter/urlfilter/UrlFilterInterceptor.h"
#include "frame/MainFrame.h"
#include "frame/logic/KeyStateTracker.h"
#include "platform/Folders.h"
#include "view/CorvaneView.h"
#include "view/EngineSchemes.h"
#include "view/UrlHistory.h"
#include "view/WebEngineControl.h"

namespace {

// Exercises the URL filter through a real main window and engine. A CUrlFilterInterceptor is set
// on the profile, and the program folder points at the source tree's data folder. init resets the
// filter to a black list of "/ads/" and a white list of "/ads/good/", turns it on, clears the
// server's request log and builds a fresh frame. cleanup undoes the frame, filter, dialog runner
// and key state. Tests judge blocking in two ways: by the server's request log, through
// BlockedRequests, and by an image's natural width, which is kPictureWidth for the replacement
// picture, kPngWidth for the server's image and 0 for none.
constexpr int kPictureWidth = 24;  // data/images/blocked.gif
// Every image the server sends is a test PNG of this width, so kPngWidth shows the real image
// loaded and kPictureWidth shows the replacement.
constexpr int kPngWidth = 10;      // the server's own images

// A page loading one image, script, style sheet and frame from the server
// under /ads/, an image under /ads/good/ (white-listed), and an image from
// `httpsImage`.
QByteArray AdsPage(const QString& httpsImage)
{
    // Each kind of load (style sheet, script, image, frame) has a case under /ads/. The /ads/good/
    // image must pass, and the https image has no server to come from.
    return "<html><head><title>Ads</title>"
           "<link rel='stylesheet' href='/ads/style.css'>"
           "<script src='/ads/script.js'></script></head><body>"
           "<img id='ad' src='/ads/banner.gif'>"
           "<img id='good' src='/ads/good/pic.gif'>"
           "<img id='far' src='" +
           httpsImage.toUtf8() +
           "'>"
           "<iframe id='frame' src='/ads/frame.html'></iframe>"
           "</body></html>";
}

}  // namespace

class UrlFilterWebTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // The request log accumulates across tests; init clears it so counts belong to one test.
    CTestHttpServer m_server;
    std::unique_ptr<CMainFrame> m_frame;
    // Set once in initTestCase to an https address on a local port where nothing listens.
    QString m_httpsImage;

    QString Url(const QString& path) const { return m_server.Url(path); }

    // Returns null when the page never completes, so callers QVERIFY the result.
    CCorvaneView* Open(const QString& path)
    {
        m_frame->OpenUrl(Url(path));
        CCorvaneView* view = nullptr;
        // Comparing the address keeps a page still showing from an earlier load from ending the
        // wait.
        const bool loaded = WaitUntil([&] {
            view = m_frame->ActiveView();
            return view && view->LocationURL() == Url(path) && view->Control() &&
                   view->Control()->ReadyState() == EReadyState::Complete;
        });
        return loaded ? view : nullptr;
    }

    // Runs `code` in the page and returns its value (invalid when none came).
    QVariant Evaluate(CCorvaneView* view, const QString& code)
    {
        // The view must have a control; callers pass only views that Open has returned.
        return EvaluateInPage(*view->Control(), code);
    }

    // The natural width of an image once it has settled (loaded or failed).
    int ImageWidth(CCorvaneView* view, const QString& id)
    {
        // complete turns true for loaded and failed images alike, so it is awaited first; a failed
        // or blocked image then has naturalWidth 0.
        const QString done = QStringLiteral("document.getElementById('%1').complete").arg(id);
        // After 15 seconds it gives -1, a value no settled image has, so the comparison fails
        // visibly.
        if (!WaitUntil([&] { return Evaluate(view, done).toBool(); }, 15000)) {
            return -1;
        }
        return Evaluate(view, QStringLiteral("document.getElementById('%1').naturalWidth").arg(id))
            .toInt();
    }

    int BlockedRequests() const
    {
        // Counts requests that the black list should have stopped: /ads/banner.gif counts,
        // /ads/good/pic.gif does not.
        int count = 0;
        for (const CTestHttpRequest& request : m_server.Requests()) {
            count += request.Path().startsWith(QLatin1String("/ads/")) &&
                             !request.Path().startsWith(QLatin1String("/ads/good/"))
                         ? 1
                         : 0;
        }
        return count;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        RegisterEngineSchemes();
        UseTestProfile(m_dir.path());
        // The replacement picture named by kPictureWidth's comment is taken from the source tree's
        // data folder.
        SetProgramFolderOverride(QStringLiteral(CORVANE_SOURCE_DIR "/data/"));
        // The interceptor is given this test object as its parent, so it lives as long as the test
        // object, and it is set before init builds any frame.
        CWebEngineControl::SetProfileInterceptor(new CUrlFilterInterceptor(this));
        QVERIFY(m_server.Start());
        // A port where nothing listens: an https image from there can only be
        // shown by the filter.
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            // The port is held while the probe listens and is freed when the probe is destroyed at
            // the end of the block.
            m_httpsImage =
                QStringLiteral("https://127.0.0.1:%1/ads/far.jpg").arg(probe.serverPort());
        }
        m_server.Route("/ads.html", CTestHttpResponse::Ok(AdsPage(m_httpsImage)));
        // The left image covers x and y 10 to 110 and the right one starts at x 200, so a click at
        // (60, 60) can hit only the left one.
        m_server.Route(
            "/two.html",
            CTestHttpResponse::Ok("<html><head><title>Two</title></head><body style='margin:0'>"
                                  "<img id='left' src='/pics/left.png' style='position:absolute;"
                                  "left:10px;top:10px;width:100px;height:100px'>"
                                  "<img id='right' src='/pics/right.png' style='position:absolute;"
                                  "left:200px;top:10px;width:100px;height:100px'></body></html>"));
        m_server.Route("/pics/left.png",
                       CTestHttpResponse::Ok(CorvaneTest::TestPng(kPngWidth), "image/png"));
        m_server.Route("/pics/right.png",
                       CTestHttpResponse::Ok(CorvaneTest::TestPng(kPngWidth), "image/png"));
        m_server.Route("/plain.html", CTestHttpResponse::Ok("<title>Plain</title>"));
        m_server.Route("/other.html", CTestHttpResponse::Ok("<title>Other</title>"));
        m_server.Route("/ads/page.html", CTestHttpResponse::Ok("<title>Ad page</title>"));
        // It is served as PNG under a .gif name; only its width matters.
        m_server.Route("/ads/banner.gif",
                       CTestHttpResponse::Ok(CorvaneTest::TestPng(kPngWidth), "image/png"));
        m_server.Route("/ads/good/pic.gif",
                       CTestHttpResponse::Ok(CorvaneTest::TestPng(kPngWidth), "image/png"));
        m_server.Route("/ads/script.js",
                       CTestHttpResponse::Ok("window.adScriptRan = true;", "text/javascript"));
        // A 77px left margin would show that the style sheet loaded; the body's default 8px shows
        // that it did not.
        m_server.Route("/ads/style.css",
                       CTestHttpResponse::Ok("body { margin-left: 77px; }", "text/css"));
        m_server.Route("/ads/frame.html",
                       CTestHttpResponse::Ok("<title>Frame</title><body>framed text</body>"));
    }

    void init()
    {
        // Settings are reset each time, so ReplaceBlockedImg and EnableNSHdl set by one test do
        // not carry over.
        ResetSettingsStore();
        AppSettings().SetInt(QStringLiteral("ConfirmCloseAll"), 0);
        AppSettings().SetInt(QStringLiteral("AutoNew"), 1);
        CUrlFilter& filter = CUrlFilter::Instance();
        filter.Reset();
        // /ads/good/pic.gif matches both lists; the tests expect it to load, so the white list
        // wins.
        filter.SetPatterns(UrlFilterListKind::Black, {QStringLiteral("/ads/")});
        filter.SetPatterns(UrlFilterListKind::White, {QStringLiteral("/ads/good/")});
        SetUrlFilterEnabled(true);
        m_server.ClearRequests();
        m_frame = std::make_unique<CMainFrame>();
        m_frame->resize(1000, 700);
        m_frame->show();
    }
    void cleanup()
    {
        m_frame.reset();
        FlushDeletedPages();
        // The filter is reset only after the frame and its pages are gone.
        CUrlFilter::Instance().Reset();
        // An empty runner drops the dialog runner a test set.
        SetUrlFilterDialogRunner({});
        // The clicks with Ctrl+Shift held must not make later sites open
        // behind.
        CKeyStateTracker::Instance().Reset();
    }
    void cleanupTestCase()
    {
        SetProgramFolderOverride(QString());
        SetDataFolderOverride(QString());
    }

    void blockedResourcesNeverReachTheServer()
    {
        CCorvaneView* view = Open("/ads.html");
        QVERIFY(view);
        // The blocked image shows the replacement picture, and the white-listed one keeps its real
        // width.
        QCOMPARE(ImageWidth(view, "ad"), kPictureWidth);
        QCOMPARE(ImageWidth(view, "good"), kPngWidth);
        // Filtered before any connection: no server is needed for the picture.
        QCOMPARE(ImageWidth(view, "far"), kPictureWidth);
        // The blocked script never defined its flag, and the margin check shows the style sheet
        // never applied.
        QCOMPARE(Evaluate(view, "typeof window.adScriptRan").toString(),
                 QStringLiteral("undefined"));
        QCOMPARE(Evaluate(view, "getComputedStyle(document.body).marginLeft").toString(),
                 QStringLiteral("8px"));
        // Lets any late request arrive before the count.
        Pump(300);
        QCOMPARE(BlockedRequests(), 0);
        // The allowed image and the page itself were each fetched exactly once.
        QCOMPARE(m_server.Requests("/ads/good/pic.gif").size(), 1);
        QCOMPARE(m_server.Requests("/ads.html").size(), 1);
    }

    void noPictureWhenReplaceIsOff()
    {
        // With replacement off, blocked images simply fail, giving width 0 even for the https
        // image.
        AppSettings().SetInt(QStringLiteral("ReplaceBlockedImg"), 0);
        CCorvaneView* view = Open("/ads.html");
        QVERIFY(view);
        QCOMPARE(ImageWidth(view, "ad"), 0);
        QCOMPARE(ImageWidth(view, "far"), 0);
        QCOMPARE(ImageWidth(view, "good"), kPngWidth);
        QCOMPARE(BlockedRequests(), 0);
    }

    void everythingLoadsWhileOff()
    {
        SetUrlFilterEnabled(false);
        CCorvaneView* view = Open("/ads.html");
        QVERIFY(view);
        QCOMPARE(ImageWidth(view, "ad"), kPngWidth);
        // The script and frame may settle after the image, so they are waited for rather than read
        // once.
        QVERIFY(WaitUntil([&] { return Evaluate(view, "window.adScriptRan === true").toBool(); }));
        QVERIFY(WaitUntil([&] { return m_server.Requests("/ads/frame.html").size() == 1; }));
        QCOMPARE(m_server.Requests("/ads/style.css").size(), 1);
    }

    // A blocked page shows empty, at the filter's own address, and leaves no
    // history row.
    void blockedPageShowsEmpty()
    {
        // Not opened through Open, because the view's address becomes cvblocked:empty rather than
        // the requested one.
        m_frame->OpenUrl(Url("/ads/page.html"));
        QVERIFY(WaitUntil([&] {
            CCorvaneView* view = m_frame->ActiveView();
            return view && view->LocationURL() == QLatin1String("cvblocked:empty");
        }));
        CCorvaneView* view = m_frame->ActiveView();
        QVERIFY(WaitUntil(
            [&] { return Evaluate(view, "document.readyState").toString() == "complete"; }));
        QCOMPARE(Evaluate(view, "document.body ? document.body.innerHTML : ''").toString(),
                 QString());
        QCOMPARE(m_server.Requests("/ads/page.html").size(), 0);
        // No history entry may carry the cvblocked scheme.
        for (const CUrlHistoryEntry& entry : CUrlHistory::Instance().EnumUrls()) {
            QVERIFY2(!entry.url.startsWith(QLatin1String("cvblocked:")), qPrintable(entry.url));
        }
    }

    // Ctrl+Shift+right-click on an image offers menu 340; its one command
    // opens the black list with the image's address. OK keeps the address
    // and takes that image, and only that one, off the page; Cancel changes
    // nothing.
    void blockThisInPageAd_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void blockThisInPageAd()
    {
        QFETCH(bool, ok);
        // The runner stands in for showing the menu: it checks the menu's name, then at once
        // triggers the action named 33114.
        auto menu = std::make_shared<CUrlFilterElementMenu>();
        int menusShown = 0;
        menu->SetMenuRunner([&](QMenu& shown, const QPoint&) {
            ++menusShown;
            QCOMPARE(shown.objectName(), QStringLiteral("340"));
            QAction* block = shown.findChild<QAction*>(QStringLiteral("33114"));
            QVERIFY(block);
            block->trigger();
        });
        QString suggested;
        // Records the address offered in the line edit named 1016. On Cancel it rejects; otherwise
        // it clicks the button named 1014 and then OK, and returns the dialog's result.
        SetUrlFilterDialogRunner([&](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("1016"));
            suggested = edit ? edit->text() : QString();
            if (!ok) {
                dialog.reject();
                return int(QDialog::Rejected);
            }
            dialog.findChild<QPushButton*>(QStringLiteral("1014"))->click();
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            return dialog.result();
        });
        // Only the element menu is replaced; the other services keep their defaults.
        CViewServices services = CViewServices::Defaults();
        services.elementMenu = menu;
        m_frame->SetViewServices(services);

        CCorvaneView* view = Open("/two.html");
        QVERIFY(view);
        QCOMPARE(ImageWidth(view, "left"), kPngWidth);
        // Mouse events go to the focus proxy, so the click point is mapped from the view widget's
        // coordinates into it.
        QWidget* input = view->Control()->Widget()->focusProxy();
        QVERIFY(input);
        const QPoint onLeft = input->mapFrom(view->Control()->Widget(), QPoint(60, 60));
        QTest::mousePress(input, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, onLeft);
        QTest::mouseRelease(input, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier,
                            onLeft);
        // The dialog has run once suggested is set, and by then exactly one menu has been shown.
        QVERIFY(WaitUntil([&] { return !suggested.isEmpty(); }));
        QCOMPARE(menusShown, 1);
        QCOMPARE(suggested, Url("/pics/left.png"));

        const QString images = QStringLiteral("document.images.length");
        if (ok) {
            // After OK only the right image remains on the page, and the left image's full address
            // joins the black list.
            QVERIFY(WaitUntil([&] { return Evaluate(view, images).toInt() == 1; }));
            QCOMPARE(Evaluate(view, "document.images[0].id").toString(), QStringLiteral("right"));
            QVERIFY(CUrlFilter::Instance()
                        .List(UrlFilterListKind::Black)
                        .Patterns()
                        .contains(Url("/pics/left.png")));
        } else {
            // After Cancel, half a second passes and both images and the black list stay as they
            // were.
            Pump(500);
            QCOMPARE(Evaluate(view, images).toInt(), 2);
            QCOMPARE(CUrlFilter::Instance().List(UrlFilterListKind::Black).Patterns(),
                     QStringList{QStringLiteral("/ads/")});
        }
    }

    // 33084 switches the filter at once; Yes refreshes every site.
    void toggleAndRefreshAll()
    {
        // Makes the filter commands executable through this frame's command map.
        RegisterUrlFilterCommands(m_frame->Commands());
        SetUrlFilterEnabled(false);
        // EnableNSHdl starts at 0 and reads 1 after the command, showing that the switch is stored
        // there.
        AppSettings().SetInt(QStringLiteral("EnableNSHdl"), 0);
        CCorvaneView* ads = Open("/ads.html");
        QVERIFY(ads);
        QVERIFY(Open("/plain.html"));
        QCOMPARE(ImageWidth(ads, "ad"), kPngWidth);
        // Cleared so the counts that follow are the reloads alone.
        m_server.ClearRequests();

        CRecordingPrompter prompter;
        // Yes answers the single question asked, which refreshes the sites.
        prompter.Script(PromptResult::Yes);
        QVERIFY(m_frame->Commands().Execute(Cmd::ID_URL_FILTER_ON_OFF));
        QCOMPARE(prompter.Asked().size(), 1);
        QCOMPARE(AppSettings().Int(QStringLiteral("EnableNSHdl")), 1);
        // Both sites reload: the server sees the pages again, and the
        // refreshed page gets its image from the filter.
        QVERIFY(WaitUntil([&] {
            // Each page is fetched exactly once again.
            return m_server.Requests("/ads.html").size() == 1 &&
                   m_server.Requests("/plain.html").size() == 1;
        }));
        // After the reload the ad image must show the replacement picture, now that the filter is
        // on.
        QVERIFY(WaitUntil([&] {
            return Evaluate(ads,
                            "document.getElementById('ad').complete && "
                            "document.getElementById('ad').naturalWidth")
                       .toInt() == kPictureWidth;
        }));
        // The reload still sent nothing blocked to the server.
        QCOMPARE(BlockedRequests(), 0);
    }
};

CORVANE_TEST_CLASS(UrlFilterWebTest)
#include "UrlFilterWebTest.moc"
