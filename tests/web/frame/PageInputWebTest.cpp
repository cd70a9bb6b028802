// A page view in the main frame on the real engine: windows a script sizes
// and closes, Ctrl+wheel zoom, the middle click, the side buttons and the
// rocker gestures, whose right button never leaves a context menu behind,
// while a plain right click shows the page's menu at its release.

#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <QWheelEvent>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "app/Settings.h"
#include "frame/MainFrame.h"
#include "platform/Folders.h"
#include "view/CorvaneView.h"
#include "view/EngineSchemes.h"

namespace {

// Links are styled as 300×60 blocks, so a point such as (40, 30) near the top left of the body
// lands on the first link.
QByteArray Page(const char* title, const QByteArray& body = {})
{
    return "<html><head><title>" + QByteArray(title) +
           "</title><style>a{display:block;width:300px;height:60px}</style></head><body>" + body +
           "</body></html>";
}

// Gives null if the view's widget is not a QWebEngineView.
QWebEngineView* EngineView(CCorvaneView* view)
{
    return qobject_cast<QWebEngineView*>(view->Control()->Widget());
}

// Events go to the page's focus proxy when there is one, otherwise to the page widget.
QWidget* Input(CCorvaneView* view)
{
    QWidget* page = view->Control()->Widget();
    return page->focusProxy() ? page->focusProxy() : page;
}

// A menu counts as shown if any visible top-level widget is a QMenu.
bool MenuShown()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu*>(widget) && widget->isVisible()) {
            return true;
        }
    }
    return false;
}

// Builds the mouse event directly, so the changed button and the buttons held can be set apart for
// chords such as left clicked while right is held; sendEvent delivers it before returning.
void SendMouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
               const QPoint& pos)
{
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

}  // namespace

// Each test gets a fresh frame at 1000×700 with AutoNew at 0; a test that needs separate sites
// sets AutoNew itself.
class PageInputWebTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    CTestHttpServer m_server;
    std::unique_ptr<CMainFrame> m_frame;

    // Gives null rather than failing when the title does not arrive in time, so the caller checks
    // the result with QVERIFY.
    CCorvaneView* OpenAndWait(const QString& path, const QString& title)
    {
        m_frame->OpenUrl(m_server.Url(path));
        CCorvaneView* view = nullptr;
        WaitUntil([&] {
            view = m_frame->ActiveView();
            return view && view->Title() == title;
        });
        return view && view->Title() == title ? view : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        RegisterEngineSchemes();
        UseTestProfile(m_dir.path());
        QVERIFY(m_server.Start());
        m_server.Route("/a.html",
                       CTestHttpResponse::Ok(Page("Page A", "<a id='toB' href='/b.html'>B</a>")));
        m_server.Route("/b.html", CTestHttpResponse::Ok(Page("Page B")));
        // On load, the page opens /b.html in a window named "small" with a 300×200 size and keeps
        // its handle in window.w.
        m_server.Route("/sized.html", CTestHttpResponse::Ok(
                                          Page("Sized Opener",
                                               "<script>window.w = window.open('/b.html', 'small', "
                                               "'width=300,height=200');</script>")));
    }
    void init()
    {
        ResetSettingsStore();
        AppSettings().SetInt(QStringLiteral("AutoNew"), 0);
        m_frame = std::make_unique<CMainFrame>();
        m_frame->resize(1000, 700);
        m_frame->show();
    }
    void cleanup()
    {
        m_frame.reset();
        FlushDeletedPages();
    }
    void cleanupTestCase() { SetDataFolderOverride(QString()); }

    void aScriptSizedWindowClosesItsSite()
    {
        CCorvaneView* opener =
            OpenAndWait(QStringLiteral("/sized.html"), QStringLiteral("Sized Opener"));
        QVERIFY(opener);
        // The opened window shows up as a second site, which the test takes to be the last in
        // Sites().
        QVERIFY(WaitUntil([&] { return m_frame->Sites().size() == 2; }));
        CCorvaneView* sized = m_frame->Sites().last();
        QVERIFY(WaitUntil([&] { return sized->Title() == QLatin1String("Page B"); }));
        QVERIFY(sized->m_bScriptSized);
        QPointer<CCorvaneView> guard(sized);
        // The opener closes the window through the handle it kept; afterwards only the opener
        // should be left as a site.
        opener->Control()->RunScript(QStringLiteral("window.w.close()"),
                                     QStringLiteral("javascript"), EScriptWorld::Main, {});
        QVERIFY(WaitUntil([&] { return m_frame->Sites() == QList<CCorvaneView*>{opener}; }));
    }

    void ctrlTabSwitchesSitesFromInsideThePage()
    {
        // With AutoNew at 1, the second page opens in its own site, so there are two sites to
        // switch between.
        AppSettings().SetInt(QStringLiteral("AutoNew"), 1);
        CCorvaneView* a = OpenAndWait(QStringLiteral("/a.html"), QStringLiteral("Page A"));
        CCorvaneView* b = OpenAndWait(QStringLiteral("/b.html"), QStringLiteral("Page B"));
        QVERIFY(a && b && a != b);
        QCOMPARE(m_frame->ActiveView(), b);
        m_frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_frame.get()));
        // The page in front has the keys without a click.
        QVERIFY(WaitUntil([&] { return QApplication::focusWidget() == Input(b); }, 5000));
        // Ctrl+Tab is pressed on the page's own input widget, so the page has the key first and
        // the frame must still switch to a.
        QTest::keyClick(Input(b), Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(WaitUntil([&] { return m_frame->ActiveView() == a; }, 5000));
        QVERIFY(WaitUntil([&] { return QApplication::focusWidget() == Input(a); }, 5000));
        // Ctrl+Shift+Tab goes the other way, back to b.
        QTest::keyClick(Input(a), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(WaitUntil([&] { return m_frame->ActiveView() == b; }, 5000));
    }

    void ctrlWheelZooms()
    {
        CCorvaneView* view = OpenAndWait(QStringLiteral("/a.html"), QStringLiteral("Page A"));
        QVERIFY(view);
        // The view starts at zoom 1.0; each Ctrl+wheel notch is expected to multiply it by 1.1, so
        // 1.0 becomes 1.1 and then 1.21.
        QCOMPARE(EngineView(view)->zoomFactor(), 1.0);
        QWidget* input = Input(view);
        const QPoint pos(100, 100);
        // Ctrl is held and let go around the turns, as a user does; the key
        // state the frame keeps must not stay at Ctrl.
        QTest::keyPress(input, Qt::Key_Control);
        for (double expected : {1.1, 1.21}) {
            // An angle delta of (0, 120) is one notch away from the user, with Ctrl in the event's
            // modifiers.
            QWheelEvent wheel(QPointF(pos), QPointF(input->mapToGlobal(pos)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(input, &wheel);
            QVERIFY(WaitUntil(
                [&] { return qFuzzyCompare(EngineView(view)->zoomFactor(), expected); }, 5000));
        }
        QTest::keyRelease(input, Qt::Key_Control);
        // After two notches, the view's own zoom step count is 2.
        QCOMPARE(view->m_nZoom, 2);
    }

    void aMiddleClickOpensTheLinkInANewSite()
    {
        CCorvaneView* view = OpenAndWait(QStringLiteral("/a.html"), QStringLiteral("Page A"));
        QVERIFY(view);
        QWidget* input = Input(view);
        const QPoint link(40, 30);
        // The engine reports the link under the pointer first. The pointer
        // keeps moving over the link until it does: a move that comes before
        // the page is laid out finds nothing under it.
        int step = 0;
        QVERIFY(WaitUntil(
            [&] {
                // The x offset alternates between 0 and 1 (step 0, 1, 0, 1…), so each move is a
                // real change of position that the engine reports.
                QTest::mouseMove(input, link + QPoint(step++ % 2, 0));
                return view->HoveredLink() == m_server.Url("/b.html");
            },
            10000));
        // The middle press and release go straight to the page input, at the point where the link
        // was reported.
        SendMouse(input, QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, link);
        SendMouse(input, QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, link);
        QVERIFY(WaitUntil([&] { return m_frame->Sites().size() == 2; }));
        CCorvaneView* opened = m_frame->Sites().last();
        // The new site is flagged as opened from the page, and the original site stays on /a.html.
        QVERIFY(opened->m_bOpenedFromPage);
        QVERIFY(WaitUntil([&] { return opened->Title() == QLatin1String("Page B"); }));
        QCOMPARE(view->LocationURL(), m_server.Url("/a.html"));
    }

    void sideButtonsAndGesturesGoBackAndForward()
    {
        CCorvaneView* view = OpenAndWait(QStringLiteral("/a.html"), QStringLiteral("Page A"));
        QVERIFY(view);
        m_frame->OpenUrl(m_server.Url("/b.html"));
        QVERIFY(WaitUntil([&] { return view->Title() == QLatin1String("Page B"); }));
        QVERIFY(WaitUntil([&] { return view->m_bBackEnabled; }));
        QWidget* input = Input(view);
        const QPoint where(200, 200);

        // Sends the mouse's back button as a press and release, and then the forward button the
        // same way.
        SendMouse(input, QEvent::MouseButtonPress, Qt::BackButton, Qt::BackButton, where);
        SendMouse(input, QEvent::MouseButtonRelease, Qt::BackButton, Qt::NoButton, where);
        QVERIFY(WaitUntil([&] { return view->Title() == QLatin1String("Page A"); }));
        QVERIFY(WaitUntil([&] { return view->m_bForwardEnabled; }));
        SendMouse(input, QEvent::MouseButtonPress, Qt::ForwardButton, Qt::ForwardButton, where);
        SendMouse(input, QEvent::MouseButtonRelease, Qt::ForwardButton, Qt::NoButton, where);
        QVERIFY(WaitUntil([&] { return view->Title() == QLatin1String("Page B"); }));
        QVERIFY(WaitUntil([&] { return view->m_bBackEnabled; }));

        // Right held, left clicked: back, and the right release shows no menu.
        SendMouse(input, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, where);
        Pump(300);  // the engine asks for its menu at the press
        // The left press carries both buttons as held, which makes the rocker chord.
        SendMouse(input, QEvent::MouseButtonPress, Qt::LeftButton, Qt::RightButton | Qt::LeftButton,
                  where);
        SendMouse(input, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::RightButton, where);
        SendMouse(input, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, where);
        QVERIFY(WaitUntil([&] { return view->Title() == QLatin1String("Page A"); }));
        Pump(300);
        // After the extra wait, no menu may be showing, even though the right button was released.
        QVERIFY(!MenuShown());

        // A plain right click shows the page's menu, at the release.
        SendMouse(input, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, where);
        Pump(300);
        // A plain right press alone shows no menu; it may appear only after the release.
        QVERIFY(!MenuShown());
        SendMouse(input, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, where);
        QVERIFY(WaitUntil(MenuShown, 5000));
        // Closes every top-level menu so that none stays open once the test ends.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMenu*>(widget)) {
                widget->close();
            }
        }
    }
};

CORVANE_TEST_CLASS(PageInputWebTest)
#include "PageInputWebTest.moc"
