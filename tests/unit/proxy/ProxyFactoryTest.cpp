// The process proxy: what the engine's read (an empty query) gets, what the
// program's own transfers get for their addresses, and a whole state for
// every query while another thread changes it.

#include <QNetworkProxyFactory>
#include <QTest>
#include <QThread>

#include <atomic>

#include "CorvaneTest.h"
#include "platform/ProxyFactory.h"

namespace {

// The fields are set in order: the enable flag, the server string and the bypass override list,
// which defaults to empty.
CProcessProxyState State(bool enable, const char* server, const char* override = "")
{
    return {enable, QString::fromLatin1(server), QString::fromLatin1(override)};
}

// An empty url stands for the query with no address, which these tests treat as the engine's read.
// Only the first proxy of the answer is checked.
QNetworkProxy Ask(CProxyFactory& factory, const QString& url)
{
    const QNetworkProxyQuery query =
        url.isEmpty() ? QNetworkProxyQuery() : QNetworkProxyQuery(QUrl(url));
    const QList<QNetworkProxy> answer = factory.queryProxy(query);
    return answer.value(0);
}

}  // namespace

// Registers the state type so it can be stored in a QTest data column.
Q_DECLARE_METATYPE(CProcessProxyState)

class ProxyFactoryTest : public QObject
{
    Q_OBJECT

private slots:
    void answers_data()
    {
        QTest::addColumn<CProcessProxyState>("state");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        // Proxy types are kept as ints so the rows can hold them in an int column.
        const int no = QNetworkProxy::NoProxy;
        const int http = QNetworkProxy::HttpProxy;
        const int caching = QNetworkProxy::HttpCachingProxy;
        // The engine's read.
        QTest::newRow("engine, all protocols")
            << State(true, "10.0.0.1:8080") << "" << http << "10.0.0.1" << 8080;
        // With per-protocol entries, the engine gets the http entry as a caching proxy. A single
        // entry for all protocols gives a plain HTTP proxy instead.
        QTest::newRow("engine, http only")
            << State(true, "ftp=f:21;http=h:3128") << "" << caching << "h" << 3128;
        QTest::newRow("engine, disabled") << State(false, "h:1") << "" << no << "" << 0;
        QTest::newRow("engine, no http entry") << State(true, "ftp=f:21") << "" << no << "" << 0;
        QTest::newRow("engine, empty server") << State(true, "") << "" << no << "" << 0;
        // A missing port becomes 80. A port out of range or not a number becomes 0, but the proxy
        // is still returned.
        QTest::newRow("engine, no port") << State(true, "h") << "" << http << "h" << 80;
        QTest::newRow("engine, port out of range")
            << State(true, "h:70000") << "" << http << "h" << 0;
        QTest::newRow("engine, port not a number")
            << State(true, "http=h:abc") << "" << caching << "h" << 0;
        // The program's own transfers.
        QTest::newRow("https, http only")
            << State(true, "http=h:1") << "https://x.com/" << no << "" << 0;
        QTest::newRow("https, all") << State(true, "h:1") << "https://x.com/" << http << "h" << 1;
        QTest::newRow("http, http only")
            << State(true, "http=h:1") << "http://x.com/" << http << "h" << 1;
        QTest::newRow("override prefix")
            << State(true, "h:1", "intra.*") << "http://intra.corp/" << no << "" << 0;
        QTest::newRow("override, any case")
            << State(true, "h:1", "INTRA") << "http://intranet.corp/" << no << "" << 0;
        QTest::newRow("override not matching")
            << State(true, "h:1", "intra.*") << "http://www.intra.corp/" << http << "h" << 1;
        QTest::newRow("override star inside")
            << State(true, "h:1", "*.corp") << "http://a.b.corp/x" << no << "" << 0;
        // <local> bypasses only host names without a dot.
        QTest::newRow("local, dotless")
            << State(true, "h:1", "a.com;<local>") << "http://intranet/" << no << "" << 0;
        QTest::newRow("local, dotted")
            << State(true, "h:1", "<local>") << "http://intranet.corp/" << http << "h" << 1;
        QTest::newRow("disabled") << State(false, "h:1") << "http://x.com/" << no << "" << 0;
        // Even an entry for all protocols does not apply to ftp transfers.
        QTest::newRow("ftp, all") << State(true, "h:1") << "ftp://x.com/" << no << "" << 0;
    }
    void answers()
    {
        QFETCH(CProcessProxyState, state);
        QFETCH(QString, url);
        QFETCH(int, type);
        QFETCH(QString, host);
        QFETCH(int, port);
        CProxyFactory factory;
        factory.SetState(state);
        const QNetworkProxy proxy = Ask(factory, url);
        QCOMPARE(static_cast<int>(proxy.type()), type);
        // Host and port are checked only when a proxy is actually returned.
        if (type != QNetworkProxy::NoProxy) {
            QCOMPARE(proxy.hostName(), host);
            QCOMPARE(static_cast<int>(proxy.port()), port);
        }
    }

    // Socket-level queries, a TCP server query and a plain host and port query, go direct even
    // while a proxy is enabled.
    void socketsGoDirect()
    {
        CProxyFactory factory;
        factory.SetState(State(true, "h:1"));
        QCOMPARE(factory.queryProxy(QNetworkProxyQuery(0, QString(), QNetworkProxyQuery::TcpServer))
                     .value(0)
                     .type(),
                 QNetworkProxy::NoProxy);
        QCOMPARE(
            factory.queryProxy(QNetworkProxyQuery(QStringLiteral("peer.test"), 80)).value(0).type(),
            QNetworkProxy::NoProxy);
    }

    // Only the engine's read (the empty query) counts as the engine having
    // seen the state.
    void engineReadIsCounted()
    {
        CProxyFactory factory;
        factory.SetState(State(true, "h:1"));
        // Each SetState raises Generation. EngineReadGeneration takes the current generation only
        // on the empty query, so a URL query leaves it at 0 and a later SetState does not move it.
        QCOMPARE(factory.Generation(), 1u);
        QCOMPARE(factory.EngineReadGeneration(), 0u);
        Ask(factory, QStringLiteral("http://x.com/"));
        QCOMPARE(factory.EngineReadGeneration(), 0u);
        Ask(factory, QString());
        QCOMPARE(factory.EngineReadGeneration(), 1u);
        factory.SetState(State(false, "h:1"));
        QCOMPARE(factory.EngineReadGeneration(), 1u);
    }

    void wholeStatesAcrossThreads()
    {
        CProxyFactory factory;
        const CProcessProxyState a = State(true, "a.test:1");
        // Under b, skip.test is bypassed and gets NoProxy; under a there is no override and it
        // gets a.test:1. Any other answer, such as b's server paired with a's empty override,
        // counts as torn.
        const CProcessProxyState b = State(true, "http=b.test:2", "skip");
        factory.SetState(a);
        std::atomic<bool> stop{false};
        std::atomic<int> torn{0};
        std::atomic<int> asked{0};
        QList<QThread*> threads;
        for (int t = 0; t < 4; ++t) {
            // Each of four threads keeps asking both queries and counts every answer that fits
            // neither whole state.
            threads << QThread::create([&] {
                while (!stop.load()) {
                    const QNetworkProxy engine = Ask(factory, QString());
                    const bool isA = engine.type() == QNetworkProxy::HttpProxy &&
                                     engine.hostName() == QLatin1String("a.test") &&
                                     engine.port() == 1;
                    const bool isB = engine.type() == QNetworkProxy::HttpCachingProxy &&
                                     engine.hostName() == QLatin1String("b.test") &&
                                     engine.port() == 2;
                    const QNetworkProxy own = Ask(factory, QStringLiteral("http://skip.test/"));
                    const bool ownOk =
                        own.type() == QNetworkProxy::NoProxy ||
                        (own.hostName() == QLatin1String("a.test") && own.port() == 1);
                    if (!(isA || isB) || !ownOk) {
                        ++torn;
                    }
                    ++asked;
                }
            });
            threads.last()->start();
        }
        // The main thread keeps switching states until the readers have made 20000 queries between
        // them, so reads overlap many writes.
        for (int i = 0; asked.load() < 20000; ++i) {
            factory.SetState(i % 2 ? a : b);
        }
        // The threads are stopped, then waited for and only then deleted, because the lambdas
        // capture the factory and the counters by reference.
        stop = true;
        for (QThread* thread : threads) {
            thread->wait();
            delete thread;
        }
        QCOMPARE(torn.load(), 0);
    }
};

CORVANE_TEST_CLASS(ProxyFactoryTest)
#include "ProxyFactoryTest.moc"
