// The site tab bar on the real engine, offscreen, against the local test
// server: the loading gauge while a response is held open, the red mark of a
// refused connection and the label made from a page title.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "RecordingPrompter.h"
#include "TestHttpServer.h"
#include "app/Settings.h"
#include "frame/MainFrame.h"
#include "frame/tabbar/TabBar.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "view/CorvaneView.h"
#include "view/EngineSchemes.h"
#include "view/ViewRegistrySeeds.h"

namespace {

// How long the server holds the held page's response open.
constexpr int kHeldMs = 4000;

QByteArray Page(const char* title)
{
    return "<html><head><title>" + QByteArray(title) + "</title></head><body>x</body></html>";
}

}  // namespace

class TabBarWebTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    CTestHttpServer m_server;
    std::unique_ptr<CMainFrame> m_frame;

    CCorvaneView* OpenSite(const QString& url)
    {
        m_frame->OpenUrl(url);
        CCorvaneView* view = nullptr;
        WaitUntil([&] {
            view = m_frame->Tabs().Count() == 1 ? m_frame->Tabs().ViewOfTab(0) : nullptr;
            return view != nullptr;
        });
        return view;
    }
    QColor GaugePixel(const QPoint& offset)
    {
        CSiteTab& tabs = m_frame->TabBar()->SiteTab();
        const QImage image = tabs.grab().toImage();
        return image.pixelColor(tabs.GaugeRect(0).topLeft() + offset);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        RegisterEngineSchemes();
        AddViewRegistrySeeds();
        CRegistry::SetInstanceFolder(m_dir.path() + QStringLiteral("/registry"));
        SetDataFolderOverride(m_dir.path() + QStringLiteral("/data/"));
        QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/data")));
        QVERIFY(m_server.Start());
        m_server.Route("/alice.html", CTestHttpResponse::Ok(Page("Alice - Example Site")));
        CTestHttpResponse held = CTestHttpResponse::Ok(Page("Held"));
        held.stall = CTestHttpResponse::Stall::AfterHeaders;
        held.stallMs = kHeldMs;
        m_server.Route("/held.html", held);
    }
    void init()
    {
        ResetSettingsStore();
        AppSettings().SetInt(QStringLiteral("ConfirmCloseAll"), 0);
        AppSettings().SetInt(QStringLiteral("AutoNew"), 1);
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

    void titleGivesTheBriefLabel()
    {
        CCorvaneView* view = OpenSite(m_server.Url(QStringLiteral("/alice.html")));
        QVERIFY(view);
        QVERIFY(WaitUntil([&] { return view->m_strTabLabel == QLatin1String("Alice"); }));
    }

    void heldResponseShowsTheGauge()
    {
        m_server.ClearRequests();
        // The server holds the response for kHeldMs from the request's arrival,
        // which comes after this timer starts: while it reads less than that,
        // the response is still held.
        QElapsedTimer sinceOpen;
        sinceOpen.start();
        CCorvaneView* view = OpenSite(m_server.Url(QStringLiteral("/held.html")));
        QVERIFY(view);
        QVERIFY(WaitUntil([&] {
            return !m_server.Requests(QStringLiteral("/held.html")).isEmpty() &&
                   view->m_nProgress >= 0;
        }));
        QCOMPARE(GaugePixel(QPoint(0, 0)), QColor(0, 0xAA, 0));
        QVERIFY2(sinceOpen.elapsed() < kHeldMs,
                 qPrintable(
                     QStringLiteral("the pixel was read %1 ms after the site was opened, when the "
                                    "server may have let go")
                         .arg(sinceOpen.elapsed())));
        // When the server lets go, loading ends and the gauge goes.
        QVERIFY(WaitUntil([&] { return view->m_nProgress < 0; }));
        QVERIFY(GaugePixel(QPoint(0, 0)) != QColor(0, 0xAA, 0));
    }

    void refusedConnectionShowsTheRedBox()
    {
        // A port that was just free refuses the connection.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        CCorvaneView* view = OpenSite(QStringLiteral("http://127.0.0.1:%1/").arg(port));
        QVERIFY(view);
        QVERIFY(WaitUntil([&] { return view->m_nProgress < 0 && view->IsFailedPage(); }));
        QCOMPARE(GaugePixel(QPoint(1, 6)), QColor(Qt::red));
        QCOMPARE(GaugePixel(QPoint(0, 0)), QColor(Qt::red));
    }
};

CORVANE_TEST_CLASS(TabBarWebTest)
#include "TabBarWebTest.moc"
