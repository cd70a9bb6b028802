// The proxy switcher in the running program, against two logging proxy
// processes (corvane_test_proxy) that answer every page themselves: the
// stored proxy holds from the first page, a switch handed over from a menu
// file holds for the very next hand-over, and proxy.ini is written back in
// the nine-field layout at exit.

#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <memory>

#include "CorvaneTest.h"
#include "E2EProgram.h"
#include "TestHttpServer.h"
#include "platform/InternetSettings.h"
#include "platform/Registry.h"

namespace {

// One corvane_test_proxy process, ended by its pid.
class CProxyProcess
{
public:
    // Starts corvane_test_proxy with the name it reports and the log path it writes to. The start
    // is not waited on here, so Port() is the first place that notices a failed start.
    CProxyProcess(const QString& name, const QString& log) : m_log(log)
    {
        m_process.start(QStringLiteral(CORVANE_BINARY_DIR "/corvane_test_proxy"), {name, log});
    }
    // A processId of 0 means the process never started, so nothing is signalled. Otherwise the
    // process is ended with SIGTERM and waited on for up to five seconds.
    ~CProxyProcess()
    {
        if (m_process.processId() > 0) {
            ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
            m_process.waitForFinished(5000);
        }
    }
    // The port it printed; 0 when it did not start.
    quint16 Port()
    {
        // Reads the first line the process prints only while no port is known; after that, later
        // calls return the cached value without waiting. "port 41234" gives 41234, since mid(5)
        // drops "port ". A line in any other form, or nothing within ten seconds, leaves 0, and
        // the next call waits again.
        if (m_port == 0 && m_process.waitForReadyRead(10000)) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("port ")) {
                m_port = static_cast<quint16>(line.mid(5).toUInt());
            }
        }
        return m_port;
    }
    // The log file is read again on each call, so QTRY_VERIFY can poll it until the proxy has
    // written the request.
    QByteArray Log() const { return CorvaneTest::ReadTestFile(m_log); }

private:
    QProcess m_process;
    QString m_log;
    quint16 m_port = 0;
};

}  // namespace

class ProxySwitchE2ETest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_maker.Start());
        m_maker.Route(QStringLiteral("/corvx/"), CTestHttpResponse::Ok(E2EPage("Maker")));
    }

    void switchHoldsAcrossHandOvers()
    {
        CE2EProgram program(m_maker.Url(QString()));
        // Each proxy logs into the program's home folder under its own file name, so the two logs
        // never mix.
        CProxyProcess a(QStringLiteral("A"), program.Home() + QStringLiteral("/a.log"));
        CProxyProcess b(QStringLiteral("B"), program.Home() + QStringLiteral("/b.log"));
        QVERIFY(a.Port() != 0);
        QVERIFY(b.Port() != 0);
        const QString portA = QString::number(a.Port());
        const QString portB = QString::number(b.Port());

        // The stored proxy is written to the program's registry file as ProxyEnable 1 and a
        // ProxyServer that points at A. This is the proxy the very first page has to go through.
        CRegistry registry(program.ConfigFolder() + QStringLiteral("registry"));
        const QString key = QString::fromLatin1(kInternetSettingsKey);
        QVERIFY(registry.SetDword(RegHive::CurrentUser, key, QStringLiteral("ProxyEnable"), 1));
        QVERIFY(registry.SetString(RegHive::CurrentUser, key, QStringLiteral("ProxyServer"),
                                   QStringLiteral("127.0.0.1:") + portA));
        // B in the older eight-field layout.
        QVERIFY(PlantFile(program.DataFolder() + QStringLiteral("proxy.ini"),
                          "header\r\nA:127.0.0.1:" + portA.toLatin1() +
                              ":0:::0::1\r\nB:127.0.0.1:" + portB.toLatin1() + ":0:::0:\r\n"));

        QVERIFY(program.Start({QStringLiteral("http://start.test/")}));
        QVERIFY(program.WaitForPage(
            QStringLiteral("http://start.test/"),
            CTestHttpServer::ProxyTitle(QStringLiteral("A"), QStringLiteral("start.test"))));
        // The absolute-form request line in A's log shows that the first page went through the
        // stored proxy.
        QVERIFY(a.Log().contains("GET http://start.test/ start.test"));

        // The menu file names the Tools, Proxies, B entry. Handing it to the running browser
        // switches it to B, and the hand-over right after must already go through B.
        const QString menuFile = program.Home() + QStringLiteral("/b.mnit");
        QVERIFY(PlantFile(menuFile, "Tools:Proxies:B"));
        QCOMPARE(program.HandOver({menuFile}), 0);
        QCOMPARE(program.HandOver({QStringLiteral("http://two.test/")}), 0);
        QVERIFY(program.WaitForPage(
            QStringLiteral("http://two.test/"),
            CTestHttpServer::ProxyTitle(QStringLiteral("B"), QStringLiteral("two.test"))));
        QTRY_VERIFY(b.Log().contains("GET http://two.test/ two.test"));
        // A must not have seen two.test at all, so the switch applied to the very next request.
        QVERIFY(!a.Log().contains("two.test"));

        QCOMPARE(program.Stop(), 0);
        // At exit, proxy.ini is rewritten with the named header line and nine fields per entry.
        // B's missing ninth field comes back as 0, and A keeps its 1.
        QCOMPARE(CorvaneTest::ReadTestFile(program.DataFolder() + QStringLiteral("proxy.ini")),
                 "name:address:port:authenticate:user:password:bypass:bypass_entries:"
                 "apply_to_all_protocols\r\nA:127.0.0.1:" +
                     portA.toLatin1() + ":0:::0::1\r\nB:127.0.0.1:" + portB.toLatin1() +
                     ":0:::0::0\r\n");
        // No dialog appeared at any point, so the switch and the rewrite happened without asking
        // the user.
        QVERIFY(program.Asked().isEmpty());
    }

private:
    CTestHttpServer m_maker;
};

CORVANE_TEST_CLASS(ProxySwitchE2ETest)
#include "ProxySwitchE2ETest.moc"
