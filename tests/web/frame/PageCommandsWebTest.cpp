// Back, Forward, Stop and Refresh on the real engine, with their keys, in the
// main frame: they act on the site in front, their enabled state follows its
// history, and the Go menu offers them.

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "frame/MainFrame.h"
#include "platform/Folders.h"
#include "view/CorvaneView.h"
#include "view/EngineSchemes.h"

namespace {

// A minimal page whose title and body both carry the given text; the tests follow navigation
// through the view's Title().
QByteArray Page(const char* title)
{
    return "<html><head><title>" + QByteArray(title) + "</title></head><body>" + title +
           "</body></html>";
}

}  // namespace

// Each test gets a fresh frame shown active at 1000×700; the server and its three routes live for
// the whole test case.
class PageCommandsWebTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    CTestHttpServer m_server;
    std::unique_ptr<CMainFrame> m_frame;

    // Refreshes command states before reading the action, because the enabled state is read from
    // the QAction and is only as current as the last update.
    bool Enabled(int id)
    {
        m_frame->Commands().UpdateCommands();
        return m_frame->Commands().Action(id)->isEnabled();
    }
    // Presses a key where the user's keys go: the page in front.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sends the key to whichever widget has the focus, the way a user's key would go.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        RegisterEngineSchemes();
        UseTestProfile(m_dir.path());
        QVERIFY(m_server.Start());
        m_server.Route("/first.html", CTestHttpResponse::Ok(Page("First")));
        m_server.Route("/second.html", CTestHttpResponse::Ok(Page("Second")));
        // The /held.html route delays its response headers by 20000 ms, so a load of it stays busy
        // long enough for Stop to be tested.
        CTestHttpResponse held = CTestHttpResponse::Ok(Page("Held"));
        held.stall = CTestHttpResponse::Stall::BeforeHeaders;
        held.stallMs = 20000;
        m_server.Route("/held.html", held);
    }
    void init()
    {
        ResetSettingsStore();
        // With AutoNew at 0, the second OpenUrl reuses the same site, as the Sites().size() of 1
        // below checks.
        AppSettings().SetInt(QStringLiteral("AutoNew"), 0);
        m_frame = std::make_unique<CMainFrame>();
        QVERIFY(ShowActive(m_frame.get(), QSize(1000, 700)));
    }
    void cleanup()
    {
        m_frame.reset();
        FlushDeletedPages();
    }
    void cleanupTestCase() { SetDataFolderOverride(QString()); }

    void keysWalkTheHistoryAndReload()
    {
        // With no site open, Back and Refresh start disabled.
        QVERIFY(!Enabled(Cmd::ID_BACK));
        QVERIFY(!Enabled(Cmd::ID_REFRESH));  // no site
        m_frame->OpenUrl(m_server.Url("/first.html"));
        QVERIFY(WaitUntil([&] {
            return m_frame->ActiveView() &&
                   m_frame->ActiveView()->Title() == QLatin1String("First");
        }));
        CCorvaneView* view = m_frame->ActiveView();
        m_frame->OpenUrl(m_server.Url("/second.html"));
        QVERIFY(WaitUntil([&] { return view->Title() == QLatin1String("Second"); }));
        QCOMPARE(m_frame->Sites().size(), 1);
        // The history state reaches the command only after the engine reports it, so this waits
        // instead of checking once.
        QVERIFY(WaitUntil([&] { return Enabled(Cmd::ID_BACK); }, 5000));
        QVERIFY(!Enabled(Cmd::ID_FORWARD));

        // Alt+Left goes back; the view returns to "First", and Forward becomes enabled while Back
        // does not.
        Press(Qt::Key_Left, Qt::AltModifier);
        QVERIFY(WaitUntil([&] { return view->Title() == QLatin1String("First"); }));
        QVERIFY(WaitUntil([&] { return Enabled(Cmd::ID_FORWARD); }, 5000));
        QVERIFY(!Enabled(Cmd::ID_BACK));

        Press(Qt::Key_Right, Qt::AltModifier);
        QVERIFY(WaitUntil([&] { return view->Title() == QLatin1String("Second"); }));
        QVERIFY(
            WaitUntil([&] { return Enabled(Cmd::ID_BACK) && !Enabled(Cmd::ID_FORWARD); }, 5000));

        // F5 asks the server again.
        QVERIFY(WaitUntil([&] { return !view->Control()->Busy(); }));
        // The request count before F5; exactly one more request shows that the reload went to the
        // server.
        const qsizetype asked = m_server.Requests("/second.html").size();
        QVERIFY(Enabled(Cmd::ID_REFRESH));
        Press(Qt::Key_F5);
        QVERIFY(WaitUntil([&] { return m_server.Requests("/second.html").size() == asked + 1; },
                          10000));
        QVERIFY(WaitUntil([&] { return !view->Control()->Busy(); }));
        // The reload keeps the same page, so the title is "Second" again.
        QCOMPARE(view->Title(), QStringLiteral("Second"));
    }

    void stopEndsALoadThatHangs()
    {
        m_frame->OpenUrl(m_server.Url("/first.html"));
        QVERIFY(WaitUntil([&] {
            return m_frame->ActiveView() &&
                   m_frame->ActiveView()->Title() == QLatin1String("First");
        }));
        CCorvaneView* view = m_frame->ActiveView();
        // The held page's headers never arrive during the test, so the site stays busy on it.
        m_frame->OpenUrl(m_server.Url("/held.html"));
        QVERIFY(WaitUntil([&] { return !m_server.Requests("/held.html").isEmpty(); }));
        QVERIFY(view->Control()->Busy());
        QVERIFY(m_frame->Commands().Execute(Cmd::ID_STOP));
        QVERIFY(WaitUntil([&] { return !view->Control()->Busy(); }, 5000));
        // Stopping the held load leaves the site on the page it already had.
        QCOMPARE(view->Title(), QStringLiteral("First"));
    }

    void theGoMenuOffersThem()
    {
        QMenu* go = nullptr;
        for (QAction* action : m_frame->menuBar()->actions()) {
            // The menu is matched by its text, including the "&" mnemonic marker.
            if (action->menu() && action->text() == QLatin1String("&Go")) {
                go = action->menu();
            }
        }
        QVERIFY(go);
        const QList<QAction*> items = go->actions();
        for (int id : {Cmd::ID_BACK, Cmd::ID_FORWARD, Cmd::ID_STOP, Cmd::ID_REFRESH}) {
            // On failure, the message is the id of the missing command.
            QVERIFY2(items.contains(m_frame->Commands().Action(id)), QByteArray::number(id));
        }
    }
};

CORVANE_TEST_CLASS(PageCommandsWebTest)
#include "PageCommandsWebTest.moc"
