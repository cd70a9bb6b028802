// The address bar with aliases and site names on the real engine, offscreen,
// against the local test server: an alias typed into the box loads its page
// and the site gets its assigned name, typing while a page loads is kept and
// Escape brings the address back, a dropped link loads, the Go button acts as
// Return, and the typed list outlives the bar through the registry.
//
// One page view, the bar and the command runner stand in for the main frame,
// joined by a small host the way the frame joins them.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "address/AddressBar.h"
#include "address/AliasTable.h"
#include "address/CommandRunner.h"
#include "address/SiteNames.h"
#include "address/TypedAddresses.h"
#include "app/Settings.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "view/CorvaneView.h"
#include "view/EngineSchemes.h"
#include "view/ViewHost.h"

namespace {

QByteArray Page(const char* title)
{
    return "<html><head><title>" + QByteArray(title) + "</title></head><body>" + QByteArray(title) +
           "</body></html>";
}

// One site in a window with the address bar above it.
class CSiteWithBar;

// The frame's side of the command runner.
class CBarCommandHost : public ICommandHost
{
public:
    CBarCommandHost(CAddressBar*& bar, CCorvaneView*& view) : m_pBar(bar), m_pView(view) {}

    void OpenUrl(const QString& url) override { m_pView->NavigateView(url); }
    QObject* ActiveSite() override { return m_pView; }
    QObject* NewBlankSite() override { return m_pView; }
    QObject* CreateNewSite() override { return m_pView; }
    void NavigateSite(QObject*, const QString& url) override { m_pView->NavigateView(url); }
    void GoHome(QObject*) override {}
    void PostCommand(int) override {}
    QString AddressText() const override { return m_pBar->Text(); }
    void SetAddressText(const QString& text) override
    {
        // The runner writes the typed text back with the caret at its end.
        m_pBar->SetText(text);
    }
    void AddToAddressList(const QString& text) override { m_pBar->AddToAddressList(text); }
    void RemoveFromAddressList(const QString& text) override
    {
        m_pBar->RemoveFromAddressList(text);
    }
    void PushAutoNewOverride(int) override {}
    void PopAutoNewOverride() override {}

private:
    CAddressBar*& m_pBar;
    CCorvaneView*& m_pView;
};

class CSiteWithBar : public QWidget, public CViewHost
{
public:
    CSiteWithBar()
    {
        auto* layout = new QVBoxLayout(this);
        m_pBar = new CAddressBar(this);
        layout->addWidget(m_pBar);
        m_pView = CCorvaneView::Create(this, CViewServices::Defaults(), this);
        layout->addWidget(m_pView, 1);
        m_runner = std::make_unique<CCommandRunner>(m_commandHost);
        CCommandHandlers handlers;
        handlers.aliases = &CAliasTable::Instance();
        m_runner->SetHandlers(handlers);
        QObject::connect(m_pBar, &CAddressBar::ReturnPressed, m_pBar,
                         [this](const QString& text, Qt::KeyboardModifiers modifiers) {
                             m_runner->RunEnter(text, modifiers);
                         });
        QObject::connect(m_pBar, &CAddressBar::EntryPicked, m_pBar,
                         [this](const QString& text) { m_runner->RunPickedEntry(text); });
        QObject::connect(m_pBar, &CAddressBar::OpenUrlRequested, m_pBar,
                         [this](const QString& url) { OpenUrl(url); });
        m_pBar->SetPageInfo([this](QString* address, QString* title) {
            *address = m_pView->LocationURL();
            *title = m_pView->Title();
        });
    }

    CAddressBar* Bar() const { return m_pBar; }
    CCorvaneView* View() const { return m_pView; }
    QString tabLabel;

    void OpenUrl(const QString& url) { m_pView->NavigateView(url); }

    // --- CViewHost ---
    void SetStatusText(const QString&) override {}
    void SetProgress(int) override {}
    void SetBusyAnimation(bool) override {}
    void SetTabLabel(CCorvaneView*, const QString& label) override { tabLabel = label; }
    void SetTabIcon(CCorvaneView*, const QIcon&) override {}
    void SetTabProgress(CCorvaneView*, int) override {}
    void SetDocumentTitle(CCorvaneView*, const QString&) override {}
    void SetScriptErrorIndicator(CCorvaneView*, bool) override {}
    void SetAddressText(const QString& url) override { m_pBar->SetAddressText(url); }
    bool IsEditingAddress() const override { return m_pBar->IsEditing(); }
    void SetEditingAddress(bool editing) override { m_pBar->SetEditing(editing); }
    CCorvaneView* CreateSite() override { return nullptr; }
    void ShowNewSite(CCorvaneView*) override {}
    void ActivateSite(CCorvaneView*) override {}
    void RemoveTab(CCorvaneView*) override {}
    void HideFrame(CCorvaneView*) override {}
    void CloseSite(CCorvaneView*) override {}
    QRect RestoredRect(CCorvaneView*) const override { return geometry(); }
    void SetRestoredRect(CCorvaneView*, const QRect&) override {}
    bool IsClosingAll() const override { return false; }
    bool IsActiveSite(const CCorvaneView*) const override { return true; }
    bool IsVisible(const CCorvaneView*) const override { return true; }
    bool IsOnlyVisibleSite(const CCorvaneView*) const override { return true; }
    void LastVisibleSiteHidden(CCorvaneView*) override {}
    void ActivateNextSite(CCorvaneView*) override {}

private:
    CAddressBar* m_pBar = nullptr;
    CCorvaneView* m_pView = nullptr;
    CBarCommandHost m_commandHost{m_pBar, m_pView};
    std::unique_ptr<CCommandRunner> m_runner;
};

}  // namespace

class AddressBarWebTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    CTestHttpServer m_server;
    std::unique_ptr<CSiteWithBar> m_site;

    bool WaitForPage(const QString& path)
    {
        const QString url = m_server.Url(path);
        return WaitUntil(
            [&] { return m_site->View()->LocationURL() == url && m_site->Bar()->Text() == url; });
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
        m_site = std::make_unique<CSiteWithBar>();
        m_site->resize(900, 600);
        m_site->show();
    }
    void cleanup()
    {
        m_site.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Pump(50);
    }
    void cleanupTestCase() { SetDataFolderOverride(QString()); }

    void aliasLoadsItsPageUnderTheSiteName()
    {
        QLineEdit* edit = m_site->Bar()->Edit();
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("PG"));
        QVERIFY(m_site->Bar()->IsEditing());
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(WaitForPage(QStringLiteral("/a.html")));
        QCOMPARE(m_site->tabLabel, QStringLiteral("Local"));
        QCOMPARE(m_site->Bar()->Rows(), QStringList{QStringLiteral("PG")});

        // What SaveAllData keeps, the next bar finds on top of its list.
        CRegistry& registry = CRegistry::Instance();
        m_site->Bar()->SaveTypedAddresses(registry);
        QCOMPARE(registry.GetString(RegHive::CurrentUser, QLatin1String(kTypedUrlsKey),
                                    QStringLiteral("url1")),
                 QStringLiteral("PG"));
        CAddressBar next;
        next.LoadTypedAddresses(registry);
        QCOMPARE(next.Rows().value(0), QStringLiteral("PG"));
    }

    void typingWhileAPageLoadsIsKept()
    {
        m_site->OpenUrl(m_server.Url(QStringLiteral("/b.html")));
        QVERIFY(WaitForPage(QStringLiteral("/b.html")));

        m_site->OpenUrl(m_server.Url(QStringLiteral("/slow.html")));
        QLineEdit* edit = m_site->Bar()->Edit();
        edit->setFocus();
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_X);
        const QString typed = m_server.Url(QStringLiteral("/b.htmlx"));
        QCOMPARE(m_site->Bar()->Text(), typed);
        const QString slow = m_server.Url(QStringLiteral("/slow.html"));
        QVERIFY(WaitUntil([&] {
            return m_site->View()->LocationURL() == slow && m_site->View()->Title() == "Slow";
        }));
        Pump(200);
        QCOMPARE(m_site->Bar()->Text(), typed);
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(m_site->Bar()->Text(), slow);
        QVERIFY(!m_site->Bar()->IsEditing());
    }

    void droppedLinkLoads()
    {
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"),
                     m_server.Url(QStringLiteral("/c.html")).toUtf8() + "\r\n");
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(m_site->Bar(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(m_site->Bar(), &drop);
        QVERIFY(WaitForPage(QStringLiteral("/c.html")));
    }

    void goButtonActsAsReturn()
    {
        m_site->Bar()->SetText(m_server.Url(QStringLiteral("/b.html")));
        m_site->Bar()->GoButton()->click();
        QVERIFY(WaitForPage(QStringLiteral("/b.html")));
        QCOMPARE(m_site->Bar()->Rows().value(0), m_server.Url(QStringLiteral("/b.html")));
    }
};

CORVANE_TEST_CLASS(AddressBarWebTest)
#include "AddressBarWebTest.moc"
