// The site in front on the real engine, in the main frame: the keys act on
// its page as soon as it is shown (typed address, switching sites), New and
// Ctrl+T leave them in the address box, and only the pages the user can see
// are shown to the engine; those behind a pseudo-maximised site report that
// they are hidden.

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include "CorvaneTest.h"
#include "EngineWait.h"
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

QByteArray TallPage(const char* title, const char* colour)
{
    return "<html><head><title>" + QByteArray(title) +
           "</title></head><body style='background:" + colour + "'><div style='height:5000px'>" +
           title + "</div></body></html>";
}

// The colour the window shows in the middle of the sites' area.
QColor ShownColour(CMainFrame& frame)
{
    const QImage image = frame.grab().toImage();
    const QWidget* area = frame.MdiArea();
    return image.pixelColor(area->mapTo(&frame, area->rect().center()));
}

// The result of a script in the page, waited for.
QVariant Evaluate(CCorvaneView* view, const QString& code)
{
    return EvaluateInPage(*view->Control(), code);
}

// Whether the keyboard focus is in the view's page.
bool PageHasFocus(CCorvaneView* view)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && view->Control()->Widget()->isAncestorOf(focus);
}

}  // namespace

class ActiveSiteWebTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    CTestHttpServer m_server;
    std::unique_ptr<CMainFrame> m_frame;

    // Types `path`'s address into the address box and presses Return; the
    // site that shows it, once its title is `title`.
    CCorvaneView* Type(const QString& path, const QString& title)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
        if (!m_frame->AddressBar()->HasFocus()) {
            qWarning("Alt+D left the focus outside the address box");
            return nullptr;
        }
        QLineEdit* edit = m_frame->AddressBar()->Edit();
        edit->setText(m_server.Url(path));
        QTest::keyClick(edit, Qt::Key_Return);
        CCorvaneView* view = nullptr;
        WaitUntil([&] {
            view = m_frame->ActiveView();
            return view && view->Title() == title && view->LocationURL() == m_server.Url(path);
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
        m_server.Route("/a.html", CTestHttpResponse::Ok(TallPage("Tall A", "#ff0000")));
        m_server.Route("/b.html", CTestHttpResponse::Ok(TallPage("Tall B", "#0000ff")));
    }
    void init()
    {
        ResetSettingsStore();
        AppSettings().SetInt(QStringLiteral("AutoNew"), 1);
        m_frame = std::make_unique<CMainFrame>();
        QVERIFY(ShowActive(m_frame.get(), QSize(1000, 700)));
    }
    void cleanup()
    {
        m_frame.reset();
        FlushDeletedPages();
    }
    void cleanupTestCase() { SetDataFolderOverride(QString()); }

    void keysActOnAPageAsSoonAsItIsShown()
    {
        CCorvaneView* a = Type(QStringLiteral("/a.html"), QStringLiteral("Tall A"));
        QVERIFY(a);
        QVERIFY(WaitUntil([&] { return PageHasFocus(a); }, 5000));
        // Page Down scrolls the page; the page may still be laying itself
        // out, so the key is pressed again until it has scrolled.
        QVERIFY(WaitUntil(
            [&] {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
                Pump(100);
                return Evaluate(a, QStringLiteral("window.scrollY")).toInt() > 0;
            },
            10000));
        QVERIFY(PageHasFocus(a));

        CCorvaneView* b = Type(QStringLiteral("/b.html"), QStringLiteral("Tall B"));
        QVERIFY(b && b != a);
        QVERIFY(WaitUntil([&] { return PageHasFocus(b); }, 5000));
        QVERIFY(WaitUntil(
            [&] { return Evaluate(b, QStringLiteral("document.hasFocus()")).toBool(); }, 5000));

        // Ctrl+Tab from inside the page: the other site's page has the keys.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(WaitUntil([&] { return m_frame->ActiveView() == a; }, 5000));
        QVERIFY(PageHasFocus(a));
        QVERIFY(WaitUntil(
            [&] { return Evaluate(a, QStringLiteral("document.hasFocus()")).toBool(); }, 5000));
        QVERIFY(!Evaluate(b, QStringLiteral("document.hasFocus()")).toBool());
    }

    void newSitesLeaveTheKeysInTheAddressBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("New (Ctrl+N)") << int(Qt::Key_N) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+T") << int(Qt::Key_T) << int(Qt::ControlModifier);
    }
    void newSitesLeaveTheKeysInTheAddressBox()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        CCorvaneView* a = Type(QStringLiteral("/a.html"), QStringLiteral("Tall A"));
        QVERIFY(a);
        QVERIFY(WaitUntil([&] { return PageHasFocus(a); }, 5000));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        QVERIFY(WaitUntil([&] {
            CCorvaneView* view = m_frame->ActiveView();
            return view && view != a && view->LocationURL() == QLatin1String("about:blank");
        }));
        // The blank page has loaded and been shown; the keys stay in the box.
        Pump(500);
        QVERIFY(m_frame->AddressBar()->HasFocus());
    }

    void onlyPagesTheUserSeesAreShown()
    {
        CCorvaneView* a = Type(QStringLiteral("/a.html"), QStringLiteral("Tall A"));
        CCorvaneView* b = Type(QStringLiteral("/b.html"), QStringLiteral("Tall B"));
        QVERIFY(a && b && a != b);
        const auto hidden = [](CCorvaneView* view) {
            return Evaluate(view, QStringLiteral("document.hidden")).toBool();
        };
        const auto reports = [&](bool aHidden, bool bHidden) {
            return WaitUntil([&] { return hidden(a) == aHidden && hidden(b) == bHidden; }, 5000);
        };
        // Both pseudo-maximised: the one behind is hidden to the engine, and
        // both are still visible sites with their tabs.
        QVERIFY(reports(true, false));
        QVERIFY(m_frame->IsVisible(a) && m_frame->IsVisible(b));
        QCOMPARE(m_frame->CountVisibleSites(), 2);
        QCOMPARE(m_frame->Tabs().Count(), 2);

        // The page brought back is drawn again.
        QVERIFY(WaitUntil([&] { return ShownColour(*m_frame) == QColor(Qt::blue); }, 5000));
        m_frame->ActivateSite(a);
        QVERIFY(reports(false, true));
        QVERIFY(WaitUntil([&] { return ShownColour(*m_frame) == QColor(Qt::red); }, 5000));
        // Side by side, the user sees both pages.
        QVERIFY(m_frame->Commands().Execute(Cmd::ID_WINDOW_TILE_VERT));
        QVERIFY(reports(false, false));
        // Maximised again, the page behind is hidden again.
        QVERIFY(m_frame->Commands().Execute(Cmd::ID_MAXIMIZE_ALL));
        QVERIFY(reports(false, true));
        // The site in front hidden by the user: the other one comes forward.
        m_frame->HideSite(a);
        QVERIFY(WaitUntil([&] { return m_frame->ActiveView() == b; }, 5000));
        QVERIFY(WaitUntil([&] { return !hidden(b); }, 5000));
    }
};

CORVANE_TEST_CLASS(ActiveSiteWebTest)
#include "ActiveSiteWebTest.moc"
