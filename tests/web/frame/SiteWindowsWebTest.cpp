// The main frame's sites on the real engine, offscreen, against the local
// test server: pages become sites, pages open and close sites, typed text
// and pasted lines reach the right sites, and closed sites leave no page
// behind.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "RecordingPrompter.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "address/AddressBar.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "frame/MainFrame.h"
#include "platform/Folders.h"
#include "view/CorvaneView.h"
#include "view/EngineSchemes.h"

namespace {

// Page wraps a title and body in a bare HTML document; the title is what the engine reports back
// as a site's title, so Page("Page A") is what WaitForTitles later sees as "Page A".
QByteArray Page(const char* title, const QByteArray& body = {})
{
    return "<html><head><title>" + QByteArray(title) + "</title></head><body>" + body +
           "</body></html>";
}

// EngineViews counts every live QWebEngineView among all of the application's widgets; it counts
// only views that still exist, so deleted pages must be flushed before it is read.
int EngineViews()
{
    int count = 0;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (qobject_cast<QWebEngineView*>(widget)) {
            ++count;
        }
    }
    return count;
}

}  // namespace

class SiteWindowsWebTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Serves the routes set in initTestCase to every test; the frame reaches it through
    // m_server.Url.
    CTestHttpServer m_server;
    // A new frame is made for each test in init and destroyed in cleanup, so no site carries over
    // from one test to the next.
    std::unique_ptr<CMainFrame> m_frame;

    // WaitForTitles polls until the sites' titles, taken in site order, equal the list exactly, so
    // an extra site, a missing one or a different order all keep it waiting until WaitUntil gives
    // up.
    bool WaitForTitles(const QStringList& titles)
    {
        return WaitUntil([&] {
            QStringList shown;
            for (CCorvaneView* view : m_frame->Sites()) {
                shown.append(view->Title());
            }
            return shown == titles;
        });
    }
private slots:
    // Runs once: the schemes are registered and the profile is pointed at the temporary folder
    // before the server starts and before any frame exists.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        RegisterEngineSchemes();
        UseTestProfile(m_dir.path());
        QVERIFY(m_server.Start());
        m_server.Route("/a.html", CTestHttpResponse::Ok(Page("Page A")));
        m_server.Route("/b.html", CTestHttpResponse::Ok(Page("Page B")));
        m_server.Route("/c.html", CTestHttpResponse::Ok(Page("Page C")));
        // The opener page calls window.open on /b.html as it loads, so a single load of it yields
        // two sites: "Opener" and "Page B".
        m_server.Route("/opener.html", CTestHttpResponse::Ok(Page(
                                           "Opener", "<script>window.open('/b.html');</script>")));
        m_server.Route("/page.html", CTestHttpResponse::Ok(Page("Completed")));
    }
    // The settings store is reset before each test, so AutoNew or NewSiteInBackGnd set by one test
    // never reaches the next; ConfirmCloseAll is then set to 0.
    void init()
    {
        ResetSettingsStore();
        AppSettings().SetInt(QStringLiteral("ConfirmCloseAll"), 0);
        m_frame = std::make_unique<CMainFrame>();
        m_frame->resize(1000, 700);
        m_frame->show();
    }
    // The frame goes first, then deleted pages are flushed, so engine views of a closed test no
    // longer count as widgets.
    void cleanup()
    {
        m_frame.reset();
        FlushDeletedPages();
    }
    // Clears the data folder override, so later code sees no override.
    void cleanupTestCase() { SetDataFolderOverride(QString()); }

    // With AutoNew on, each OpenUrl opens a new site, so three addresses give three tabs and three
    // visible sites, with the last opened one active.
    void threePagesBecomeThreeSites()
    {
        AppSettings().SetInt(QStringLiteral("AutoNew"), 1);
        for (const char* path : {"/a.html", "/b.html", "/c.html"}) {
            m_frame->OpenUrl(m_server.Url(QString::fromLatin1(path)));
            // Each load is awaited before the next OpenUrl, which keeps the site order A, B, C
            // that WaitForTitles checks.
            QVERIFY(WaitUntil([&] {
                return m_frame->ActiveView() && m_frame->ActiveView()->LocationURL() ==
                                                    m_server.Url(QString::fromLatin1(path));
            }));
        }
        QVERIFY(WaitForTitles({"Page A", "Page B", "Page C"}));
        QCOMPARE(m_frame->Tabs().Count(), 3);
        QCOMPARE(m_frame->CountVisibleSites(), 3);
        QCOMPARE(m_frame->ActiveView(), m_frame->Sites().last());
    }

    // With AutoNew off, an address opened right after NewSite goes into that blank site: the
    // result is one site showing Page A, not a blank site plus a second one.
    void anAddressRightAfterNewIsNotLost()
    {
        AppSettings().SetInt(QStringLiteral("AutoNew"), 0);
        m_frame->NewSite();
        QVERIFY(WaitUntil([&] {
            return m_frame->ActiveView() &&
                   m_frame->ActiveView()->LocationURL() == QLatin1String("about:blank");
        }));
        m_frame->OpenUrl(m_server.Url(QStringLiteral("/a.html")));
        QVERIFY(WaitForTitles({"Page A"}));
        QCOMPARE(m_frame->ActiveView()->LocationURL(), m_server.Url(QStringLiteral("/a.html")));
    }

    // With NewSiteInBackGnd on, the site the script opens is added and visible, but the opener
    // stays the active view.
    void pagesOpenSitesBehindWhenSoSet()
    {
        AppSettings().SetInt(QStringLiteral("NewSiteInBackGnd"), 1);
        m_frame->OpenUrl(m_server.Url(QStringLiteral("/opener.html")));
        QVERIFY(WaitForTitles({"Opener", "Page B"}));
        CCorvaneView* opener = m_frame->Sites().first();
        CCorvaneView* opened = m_frame->Sites().last();
        // The opened site is marked as opened from a page, which is what permits its script to
        // close it later.
        QVERIFY(opened->m_bOpenedFromPage);
        QVERIFY(m_frame->IsVisible(opened));
        QCOMPARE(m_frame->ActiveView(), opener);
        QCOMPARE(m_frame->Tabs().Count(), 2);
    }

    // AutoNew is left at its reset value here; only the script's window.open makes the second
    // site.
    void aPageClosingTheOnlySiteLeavesABlankPage()
    {
        m_frame->OpenUrl(m_server.Url(QStringLiteral("/opener.html")));
        QVERIFY(WaitForTitles({"Opener", "Page B"}));
        CCorvaneView* opener = m_frame->Sites().first();
        CCorvaneView* opened = m_frame->Sites().last();
        // Closing the opener leaves the script-opened site as the only one.
        m_frame->CloseSiteCommand(opener);
        QCOMPARE(m_frame->Sites(), QList<CCorvaneView*>{opened});
        // Only a window a script opened may close itself.
        opened->Control()->RunScript(QStringLiteral("window.close()"), QStringLiteral("javascript"),
                                     EScriptWorld::Main, {});
        // A window.close on the last remaining site does not remove it: the site stays in the list
        // and visible, showing about:blank.
        QVERIFY(WaitUntil([&] { return opened->LocationURL() == QLatin1String("about:blank"); }));
        QCOMPARE(m_frame->Sites(), QList<CCorvaneView*>{opened});
        QVERIFY(m_frame->IsVisible(opened));
    }

    // Twenty rounds each open Page B as a second site and close the active site with
    // ID_FILE_CLOSE; afterwards exactly one engine view may remain, so no closed site leaves a
    // page behind.
    void closedSitesLeaveNoEnginePageBehind()
    {
        AppSettings().SetInt(QStringLiteral("AutoNew"), 1);
        m_frame->OpenUrl(m_server.Url(QStringLiteral("/a.html")));
        QVERIFY(WaitForTitles({"Page A"}));
        for (int i = 0; i < 20; ++i) {
            m_frame->OpenUrl(m_server.Url(QStringLiteral("/b.html")));
            QVERIFY(WaitUntil([&] { return m_frame->Sites().size() == 2; }));
            m_frame->Commands().Execute(Cmd::ID_FILE_CLOSE);
            // Closing takes effect at once: the count is checked with no wait.
            QCOMPARE(m_frame->Sites().size(), 1);
        }
        FlushDeletedPages();
        QCOMPARE(EngineViews(), 1);
    }

    // EnterComplete holds a pattern with a star; the typed word fills the star, so "page" becomes
    // the server's /page.html, which is titled "Completed".
    void typedWordsAreCompletedAndRun()
    {
        AppSettings().SetString(QStringLiteral("EnterComplete"),
                                m_server.Url(QStringLiteral("/*.html")));
        m_frame->NewSite();
        QVERIFY(WaitUntil([&] { return m_frame->ActiveView(); }));
        QComboBox* box = m_frame->AddressBar()->Box();
        box->setFocus();
        box->lineEdit()->setText(QStringLiteral("page"));
        // Return in the address box's line edit is what runs the completion and the load.
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        const QString address = m_server.Url(QStringLiteral("/page.html"));
        QVERIFY(WaitUntil([&] {
            return m_frame->ActiveView() &&
                   m_frame->ActiveView()->Title() == QLatin1String("Completed");
        }));
        QCOMPARE(m_frame->ActiveView()->LocationURL(), address);
        // The address bar is waited on separately, since its text may be updated after the page
        // has loaded.
        QVERIFY(WaitUntil([&] { return m_frame->AddressBar()->Text() == address; }));
    }

    // The three addresses are separated by blank lines with both \n and \r\n endings; the blank
    // lines must open no site, so exactly three sites appear, in paste order.
    void pastedLinesOpenSites()
    {
        AppSettings().SetInt(QStringLiteral("AutoNew"), 1);
        QGuiApplication::clipboard()->setText(
            m_server.Url(QStringLiteral("/a.html")) + QStringLiteral("\n\n") +
            m_server.Url(QStringLiteral("/b.html")) + QStringLiteral("\r\n\r\n") +
            m_server.Url(QStringLiteral("/c.html")));
        // Execute returns whether the command ran.
        QVERIFY(m_frame->Commands().Execute(Cmd::ID_PASTE_AND_GO));
        QVERIFY(WaitForTitles({"Page A", "Page B", "Page C"}));
    }

    // The word "desktop" shows the home folder's Desktop as a directory listing; the marker file
    // is made first, so the listing must name it.
    void folderWordsShowTheFolder()
    {
        const QString desktop = QDir::homePath() + QStringLiteral("/Desktop");
        QVERIFY(QDir().mkpath(desktop));
        QFile marker(desktop + QStringLiteral("/placed-here.txt"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        m_frame->ExecuteCommand(QStringLiteral("desktop"));
        QVERIFY(WaitUntil([&] {
            return m_frame->ActiveView() &&
                   m_frame->ActiveView()->Title().startsWith(QLatin1String("Index of")) &&
                   m_frame->ActiveView()->Title().contains(QLatin1String("/Desktop"));
        }));
        QString listed;
        // RunScript answers through the callback, so listed stays empty until the result arrives;
        // the wait below relies on the body text being non-empty.
        m_frame->ActiveView()->Control()->RunScript(
            QStringLiteral("document.body.innerText"), QStringLiteral("javascript"),
            EScriptWorld::Main, [&](const QVariant& result) { listed = result.toString(); });
        QVERIFY(WaitUntil([&] { return !listed.isEmpty(); }));
        QVERIFY(listed.contains(QLatin1String("placed-here.txt")));
    }
};

CORVANE_TEST_CLASS(SiteWindowsWebTest)
#include "SiteWindowsWebTest.moc"
