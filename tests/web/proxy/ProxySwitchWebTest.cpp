// The proxy switch against the real engine: two local proxies (test servers
// in proxy mode) answer every page themselves, so which of them was asked
// shows where a request went. Pages are named under .test: a request that
// goes direct fails at its lookup inside the test's network namespace.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <memory>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "RecordingPrompter.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "app/Download.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "platform/InternetSettings.h"
#include "platform/ProxyFactory.h"
#include "proxy/ProxyList.h"
#include "proxy/ProxyMenu.h"
#include "view/ProxySettle.h"
#include "view/WebEngineControl.h"

namespace {

CProxy LocalProxy(const QString& name, const CTestHttpServer& server, bool all)
{
    CProxy proxy;
    proxy.name = name;
    proxy.address = QStringLiteral("127.0.0.1");
    proxy.port = QString::number(server.Port());
    proxy.applyToAll = all;
    return proxy;
}

// Whether the proxy was asked for anything on `host`.
bool Asked(const CTestHttpServer& proxy, const QString& host)
{
    for (const CTestHttpRequest& request : proxy.Requests()) {
        const QString target = QString::fromUtf8(request.target);
        if (target.contains(host) || QString::fromUtf8(request.Header("Host")).startsWith(host)) {
            return true;
        }
    }
    return false;
}

}  // namespace

class ProxySwitchWebTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    CTestHttpServer m_a;
    CTestHttpServer m_b;
    std::unique_ptr<QWidget> m_owner;
    CCommandMap* m_commands = nullptr;
    QWebEnginePage* m_page = nullptr;

    // Loads `url` and waits until the load ends; the title it shows.
    QString Load(const QString& url)
    {
        bool ended = false;
        const auto connection =
            connect(m_page, &QWebEnginePage::loadFinished, this, [&ended](bool) { ended = true; });
        m_page->load(QUrl(url));
        WaitUntil([&] { return ended; });
        disconnect(connection);
        return m_page->title();
    }

private slots:
    void initTestCase()
    {
        UseTestProfile(m_dir.path());
        // As the program does: the process proxy before the engine's first page.
        CProxyFactory::Install();
        CInternetSettings::SetEngineSettler([] { return SettleEngineProxy(); });
        QVERIFY(m_a.Start());
        QVERIFY(m_b.Start());
        m_a.SetProxyMode(QStringLiteral("A"));
        m_b.SetProxyMode(QStringLiteral("B"));
        TheProxyList() = {LocalProxy(QStringLiteral("A"), m_a, false),
                          LocalProxy(QStringLiteral("B"), m_b, false)};
        m_owner = std::make_unique<QWidget>();
        m_commands = new CCommandMap(m_owner.get());
        InstallProxySwitcher(*m_commands, nullptr, m_owner.get());
        m_page = new QWebEnginePage(CWebEngineControl::SharedProfile(), m_owner.get());
    }
    void cleanupTestCase()
    {
        m_owner.reset();
        FlushDeletedPages();
    }
    void init()
    {
        m_a.ClearRequests();
        m_b.ClearRequests();
    }

    // Each switch holds for the very next page.
    void switchHoldsForTheNextPage()
    {
        CRecordingPrompter prompter;
        QVERIFY(m_commands->Execute(Cmd::ID_FIRST_PROXY));
        QCOMPARE(Load(QStringLiteral("http://one.test/")), QStringLiteral("A one.test"));
        QVERIFY(Asked(m_a, QStringLiteral("one.test")));

        QVERIFY(m_commands->Execute(Cmd::ID_FIRST_PROXY + 1));
        QCOMPARE(Load(QStringLiteral("http://two.test/")), QStringLiteral("B two.test"));
        QVERIFY(Asked(m_b, QStringLiteral("two.test")));
        QVERIFY(!Asked(m_a, QStringLiteral("two.test")));

        QVERIFY(m_commands->Execute(Cmd::ID_DISABLE_PROXY));
        QVERIFY(Load(QStringLiteral("http://three.test/")) != QStringLiteral("B three.test"));
        QVERIFY(!Asked(m_a, QStringLiteral("three.test")));
        QVERIFY(!Asked(m_b, QStringLiteral("three.test")));

        QVERIFY(m_commands->Execute(Cmd::ID_DISABLE_PROXY));
        QCOMPARE(Load(QStringLiteral("http://five.test/")), QStringLiteral("B five.test"));
        QVERIFY(prompter.Asked().isEmpty());
    }

    // An http= entry leaves https alone; an all-protocols proxy is asked to
    // tunnel it.
    void scopeOfTheProxy()
    {
        CRecordingPrompter prompter;
        QVERIFY(CInternetSettings().ApplyProxy(LocalProxy(QStringLiteral("B"), m_b, false)));
        Load(QStringLiteral("https://four.test/"));
        QVERIFY(!Asked(m_b, QStringLiteral("four.test")));

        QVERIFY(CInternetSettings().ApplyProxy(LocalProxy(QStringLiteral("B"), m_b, true)));
        Load(QStringLiteral("https://four.test/"));
        bool connect = false;
        for (const CTestHttpRequest& request : m_b.Requests()) {
            connect = connect || (request.method == "CONNECT" && request.target == "four.test:443");
        }
        QVERIFY(connect);
        QVERIFY(prompter.Asked().isEmpty());
    }

    // The program's own downloads follow the bypass entries and the scope.
    void downloadsFollowTheRules()
    {
        CRecordingPrompter prompter;
        CProxy proxy = LocalProxy(QStringLiteral("A"), m_a, false);
        proxy.bypassEntries = QStringLiteral("skip.*");
        QVERIFY(CInternetSettings().ApplyProxy(proxy));
        const QString skipped = m_dir.filePath(QStringLiteral("skip.html"));
        const QString taken = m_dir.filePath(QStringLiteral("take.html"));
        QVERIFY(!DownloadUrlToFile(skipped, QStringLiteral("http://skip.test/f")));
        QVERIFY(!Asked(m_a, QStringLiteral("skip.test")));
        QVERIFY(DownloadUrlToFile(taken, QStringLiteral("http://take.test/f")));
        QVERIFY(CorvaneTest::ReadTestFile(taken).contains("A take.test"));
        QVERIFY(Asked(m_a, QStringLiteral("take.test")));
        QVERIFY(prompter.Asked().isEmpty());
    }

    // The switch comes back within the bound even when nothing changed.
    void settleEndsWithinItsBound()
    {
        QElapsedTimer timer;
        timer.start();
        QVERIFY(SettleEngineProxy());
        QVERIFY(timer.elapsed() < 3000);
    }
};

CORVANE_TEST_CLASS(ProxySwitchWebTest)
#include "ProxySwitchWebTest.moc"
