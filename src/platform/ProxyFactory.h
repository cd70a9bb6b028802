#pragma once

// The proxy of this process: one state (enable, server, override, as the
// Internet settings hold them) that serves both network stacks through Qt's
// application proxy factory.
//
// The page engine reads QNetworkProxy::applicationProxy(), which Qt answers
// through the factory with an empty query; the engine takes only type, host
// and port from the answer. HttpProxy makes it proxy every request, and
// HttpCachingProxy only http:// requests. The program's own transfers ask with
// the request's address and get the full rules: the scope, the bypass entries
// and "<local>". Listening sockets and plain socket connections go direct; Qt
// answers loopback addresses itself without asking.
//
// Queries come from any thread (downloads run on a pool); the state is read
// and replaced under a mutex, so a query sees one whole state.

#include <QList>
#include <QMutex>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QString>

#include <atomic>

struct CProcessProxyState
{
    bool enable = false;
    QString server;    // "ProxyServer"
    QString override;  // "ProxyOverride"
};

// The proxy entry of a "ProxyServer" text that this program uses.
struct CProxyTarget
{
    QString host;               // empty: no proxy
    quint16 port = 0;           // 0 when the stored port is outside 1-65535
    bool allProtocols = false;  // false: http:// only
};
CProxyTarget ProxyTargetFrom(const QString& proxyServer);

// Whether `host` bypasses the proxy by a "ProxyOverride" text: an entry
// matched case-insensitively as a prefix of the host, "*" standing for any
// run; "<local>" for host names without a dot.
bool BypassesProxy(const QString& host, const QString& proxyOverride);

class CProxyFactory : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override;

    void SetState(const CProcessProxyState& state);
    CProcessProxyState State() const;
    // Counts the changes of the state; the engine has read the current state
    // when EngineReadGeneration() == Generation().
    quint64 Generation() const { return m_generation.load(); }
    quint64 EngineReadGeneration() const { return m_engineRead.load(); }

    // The factory installed for this process (Install), or null.
    static CProxyFactory* Process();
    // Makes a new factory Qt's application proxy factory (Qt owns it).
    static CProxyFactory* Install();

private:
    mutable QMutex m_mutex;
    CProcessProxyState m_state;
    std::atomic<quint64> m_generation{0};
    std::atomic<quint64> m_engineRead{0};
};
