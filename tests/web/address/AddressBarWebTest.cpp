// The address bar of the main frame, with aliases and site names, on the
// real engine, offscreen, against the local test server: an alias typed into
// the box loads its page and the site's tab gets its assigned name, typing
// while a page loads is kept and Escape brings the address back, a dropped
// link loads, the Go button acts as Return, and the typed list outlives the
// bar through the registry.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "address/AddressBar.h"
#include "address/AliasTable.h"
#include "address/SiteNames.h"
#include "address/TypedAddresses.h"
#include "app/Settings.h"
#include "frame/MainFrame.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "view/CorvaneView.h"
#include "view/EngineSchemes.h"

namespace {

QByteArray Page(const char* title)
{
    return "<html><head><title>" + QByteArray(title) + "</title></head><body>" + QByteArray(title) +
           "</body></html>";
}

}  // namespace

class AddressBarWebTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    CTestHttpServer m_server;
    std::unique_ptr<CMainFrame> m_frame;

    CAddressBar* Bar() const { return m_frame->AddressBar(); }
    CCorvaneView* View() const { return m_frame->ActiveView(); }
    bool WaitForPage(const QString& path)
    {
        const QString url = m_server.Url(path);
        return WaitUntil(
            [&] { return View() && View()->LocationURL() == url && Bar()->Text() == url; });
    }
    bool WriteDataFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(GetDataFolder() + name);
        return QDir().mkpath(GetDataFolder()) && file.open(QIODevice::WriteOnly) &&
               file.write(bytes) == bytes.size();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        RegisterEngineSchemes();
        UseTestProfile(m_dir.path());
        QVERIFY(m_server.Start());
        m_server.Route("/a.html", CTestHttpResponse::Ok(Page("Page A")));
        m_server.Route("/b.html", CTestHttpResponse::Ok(Page("Page B")));
        m_server.Route("/c.html", CTestHttpResponse::Ok(Page("Page C")));
        CTestHttpResponse slow = CTestHttpResponse::Ok(Page("Slow"));
        slow.delayMs = 1500;
        m_server.Route("/slow.html", slow);

        const QString port = QString::number(m_server.Port());
        QVERIFY(
            WriteDataFile(QStringLiteral("alias.ini"),
                          QStringLiteral("pg http://127.0.0.1:%1/a.html\r\n").arg(port).toUtf8()));
        QVERIFY(WriteDataFile(QStringLiteral("sitename.ini"),
                              QStringLiteral("Local;127.0.0.1:%1/\r\n").arg(port).toUtf8()));
        QCOMPARE(CAliasTable::Instance().LoadAliases(), 0);
        QVERIFY(CSiteNameTable::Instance().LoadSiteNames());
    }
    void init()
    {
        ResetSettingsStore();
        // Typed addresses reuse the one site.
        AppSettings().SetInt(QStringLiteral("AutoNew"), 0);
        m_frame = std::make_unique<CMainFrame>();
        // The program hands the site names to its views, as here.
        CViewServices services = CViewServices::Defaults();
        services.siteNames = CSiteNameTable::SharedInstance();
        m_frame->SetViewServices(services);
        m_frame->resize(900, 600);
        m_frame->show();
        m_frame->NewSite();
        // Each test's first address comes while the blank page may still be
        // loading: it must not be lost.
        QVERIFY(WaitUntil(
            [&] { return View() && View()->LocationURL() == QLatin1String("about:blank"); }));
    }
    void cleanup()
    {
        m_frame.reset();
        FlushDeletedPages();
    }
    void cleanupTestCase() { SetDataFolderOverride(QString()); }

    void aliasLoadsItsPageUnderTheSiteName()
    {
        QLineEdit* edit = Bar()->Edit();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("PG"));
        QVERIFY(Bar()->IsEditing());
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(WaitForPage(QStringLiteral("/a.html")));
        QCOMPARE(View()->m_strTabLabel, QStringLiteral("Local"));
        QCOMPARE(Bar()->Rows(), QStringList{QStringLiteral("PG")});

        // What SaveAllData keeps, the next bar finds on top of its list.
        CRegistry& registry = CRegistry::Instance();
        Bar()->SaveTypedAddresses(registry);
        QCOMPARE(registry.GetString(RegHive::CurrentUser, QLatin1String(kTypedUrlsKey),
                                    QStringLiteral("url1")),
                 QStringLiteral("PG"));
        CAddressBar next;
        next.LoadTypedAddresses(registry);
        QCOMPARE(next.Rows().value(0), QStringLiteral("PG"));
    }

    void typingWhileAPageLoadsIsKept()
    {
        m_frame->OpenUrl(m_server.Url(QStringLiteral("/b.html")));
        QVERIFY(WaitForPage(QStringLiteral("/b.html")));

        m_frame->OpenUrl(m_server.Url(QStringLiteral("/slow.html")));
        QLineEdit* edit = Bar()->Edit();
        edit->setFocus();
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_X);
        const QString typed = m_server.Url(QStringLiteral("/b.htmlx"));
        QCOMPARE(Bar()->Text(), typed);
        const QString slow = m_server.Url(QStringLiteral("/slow.html"));
        QVERIFY(
            WaitUntil([&] { return View()->LocationURL() == slow && View()->Title() == "Slow"; }));
        Pump(200);
        QCOMPARE(Bar()->Text(), typed);
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(Bar()->Text(), slow);
        QVERIFY(!Bar()->IsEditing());
    }

    void droppedLinkLoads()
    {
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"),
                     m_server.Url(QStringLiteral("/c.html")).toUtf8() + "\r\n");
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(Bar(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(Bar(), &drop);
        QVERIFY(WaitForPage(QStringLiteral("/c.html")));
    }

    void goButtonActsAsReturn()
    {
        Bar()->SetText(m_server.Url(QStringLiteral("/b.html")));
        Bar()->GoButton()->click();
        QVERIFY(WaitForPage(QStringLiteral("/b.html")));
        QCOMPARE(Bar()->Rows().value(0), m_server.Url(QStringLiteral("/b.html")));
    }
};

CORVANE_TEST_CLASS(AddressBarWebTest)
#include "AddressBarWebTest.moc"
