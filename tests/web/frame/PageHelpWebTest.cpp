// F1 pressed while a page has the focus runs Help Contents: the page does not
// keep the key, and the help's first page opens in a site.

#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "app/Settings.h"
#include "frame/MainFrame.h"
#include "platform/Folders.h"
#include "view/CorvaneView.h"
#include "view/EngineSchemes.h"

// The frame is local to the single test, so there is no init() or cleanup(); the test closes its
// sites itself before the frame is destroyed.
class PageHelpWebTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    CTestHttpServer m_server;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        RegisterEngineSchemes();
        UseTestProfile(m_dir.path());
        // The shipped help pages.
        SetProgramFolderOverride(QStringLiteral(CORVANE_SOURCE_DIR "/data/"));
        QVERIFY(m_server.Start());
        // The page's input takes the focus on load and records each key it gets in window.seen.
        m_server.Route("/keys.html",
                       CTestHttpResponse::Ok("<title>Keys</title><body><input id='field' "
                                             "autofocus onkeydown='window.seen = event.key'>"
                                             "</body>"));
    }
    void cleanupTestCase()
    {
        // Clears both overrides and flushes deleted pages after the test's frame has gone.
        SetProgramFolderOverride(QString());
        SetDataFolderOverride(QString());
        FlushDeletedPages();
    }

    void f1InThePageOpensTheHelpContents()
    {
        // Settings are reset here, since the class has no init().
        ResetSettingsStore();
        AppSettings().SetInt(QStringLiteral("AutoNew"), 1);
        CMainFrame frame;
        frame.resize(1000, 700);
        frame.show();
        frame.OpenUrl(m_server.Url("/keys.html"));
        CCorvaneView* view = nullptr;
        QVERIFY(WaitUntil([&] {
            view = frame.ActiveView();
            return view && view->Title() == QLatin1String("Keys");
        }));
        frame.activateWindow();
        QWidget* page = view->Control()->Widget();
        // The key goes to the page's focus proxy when there is one, since that is the widget where
        // the engine's input arrives; otherwise it goes to the widget itself.
        QWidget* input = page->focusProxy() ? page->focusProxy() : page;
        input->setFocus();
        QTest::keyClick(input, Qt::Key_F1);
        const auto helpOpen = [&] {
            for (CCorvaneView* site : frame.Sites()) {
                // Help counts as open when any site's address ends in the help index under the
                // program folder override set in initTestCase().
                if (site->LocationURL().endsWith(QLatin1String("/data/help/index.htm"))) {
                    return true;
                }
            }
            return false;
        };
        QVERIFY(WaitUntil(helpOpen, 15000));
        // Closes every site before the local frame goes out of scope.
        frame.CloseAllSites(true);
    }
};

CORVANE_TEST_CLASS(PageHelpWebTest)
#include "PageHelpWebTest.moc"
