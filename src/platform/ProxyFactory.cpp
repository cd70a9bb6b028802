/*
 * Turns the process's proxy settings into Qt proxy answers. ProxyTargetFrom reduces a
 * "ProxyServer" text to one host, port and scope, and BypassesProxy tests a host against the
 * "ProxyOverride" entries. CProxyFactory::queryProxy combines both, working from a snapshot of the
 * state taken under the mutex. SetState bumps a generation counter, and each empty query moves
 * m_engineRead up to that generation, so callers can tell when the engine has read the latest
 * state.
 */
#include "platform/ProxyFactory.h"

#include <QMutexLocker>
#include <QRegularExpression>
#include <QUrl>

#include "platform/IniFile.h"

namespace {

// Set by Install and read by Process from any thread; null until Install runs.
std::atomic<CProxyFactory*> g_process{nullptr};

QNetworkProxy Direct()
{
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

}  // namespace

// Examples: "proxy:8080" gives host "proxy", port 8080, all protocols; "http=a:3128;https=b:1"
// gives host "a", port 3128, http only; "ftp=c:21" has no http entry and gives an empty target.
CProxyTarget ProxyTargetFrom(const QString& proxyServer)
{
    CProxyTarget target;
    QString entry = proxyServer.trimmed();
    if (entry.contains(QLatin1Char('='))) {
        // A list per protocol: only its http entry is used.
        entry.clear();
        for (const QString& part : proxyServer.split(QLatin1Char(';'))) {
            const QString item = part.trimmed();
            if (item.startsWith(QLatin1String("http="))) {
                entry = item.mid(5).trimmed();
                break;
            }
        }
    } else {
        target.allProtocols = true;
        // Only the first entry of a plain list counts: "a:1;b:2" gives host "a".
        entry = entry.section(QLatin1Char(';'), 0, 0).trimmed();
    }
    if (entry.isEmpty()) {
        return {};
    }
    const qsizetype colon = entry.indexOf(QLatin1Char(':'));
    target.host = colon < 0 ? entry : entry.left(colon);
    if (target.host.isEmpty()) {
        return {};
    }
    // With no colon the port is 80, so "proxy" gives proxy:80.
    const int port = colon < 0 ? 80 : ProfileIntFromText(QStringView(entry).mid(colon + 1), 0);
    // Never wrapped: a port out of range fails rather than reach another one.
    target.port = port >= 1 && port <= 65535 ? static_cast<quint16>(port) : 0;
    return target;
}

bool BypassesProxy(const QString& host, const QString& proxyOverride)
{
    for (const QString& part : proxyOverride.split(QLatin1Char(';'))) {
        const QString entry = part.trimmed();
        if (entry.isEmpty()) {
            continue;
        }
        if (entry.compare(QLatin1String("<local>"), Qt::CaseInsensitive) == 0) {
            if (!host.isEmpty() && !host.contains(QLatin1Char('.'))) {
                return true;
            }
            continue;
        }
        const QStringList pieces = entry.split(QLatin1Char('*'));
        QStringList escaped;
        for (const QString& piece : pieces) {
            escaped << QRegularExpression::escape(piece);
        }
        // The pattern is anchored only at the start, so an entry matches any host it begins. For
        // example "*.corp" becomes \A.*\.corp, which also matches "a.corp.example".
        const QString pattern = QStringLiteral("\\A") + escaped.join(QStringLiteral(".*"));
        const QRegularExpression prefix(pattern, QRegularExpression::CaseInsensitiveOption);
        if (prefix.match(host).hasMatch()) {
            return true;
        }
    }
    return false;
}

QList<QNetworkProxy> CProxyFactory::queryProxy(const QNetworkProxyQuery& query)
{
    CProcessProxyState state;
    quint64 generation = 0;
    {
        QMutexLocker lock(&m_mutex);
        // Copies the state and its generation together, so the generation this query reports
        // belongs to the state it answers with.
        state = m_state;
        generation = m_generation.load();
    }
    const CProxyTarget target = state.enable ? ProxyTargetFrom(state.server) : CProxyTarget();

    if (query.url().isEmpty() && query.peerHostName().isEmpty() &&
        query.queryType() != QNetworkProxyQuery::TcpServer) {
        // The engine's read of the application proxy (an empty query).
        quint64 seen = m_engineRead.load();
        // Raises m_engineRead to this generation but never lowers it, so a thread holding an older
        // snapshot cannot undo a newer read.
        while (seen < generation && !m_engineRead.compare_exchange_weak(seen, generation)) {
        }
        if (target.host.isEmpty()) {
            return {Direct()};
        }
        return {QNetworkProxy(
            target.allProtocols ? QNetworkProxy::HttpProxy : QNetworkProxy::HttpCachingProxy,
            target.host, target.port)};
    }
    if (query.queryType() != QNetworkProxyQuery::UrlRequest || target.host.isEmpty()) {
        return {Direct()};
    }
    const QString scheme = query.url().scheme().toLower();
    const bool inScope = scheme == QLatin1String("http") ||
                         (target.allProtocols && scheme == QLatin1String("https"));
    if (!inScope || BypassesProxy(query.url().host(), state.override)) {
        return {Direct()};
    }
    return {QNetworkProxy(QNetworkProxy::HttpProxy, target.host, target.port)};
}

void CProxyFactory::SetState(const CProcessProxyState& state)
{
    QMutexLocker lock(&m_mutex);
    m_state = state;
    // Incremented under the mutex, so a snapshot and its generation always match.
    ++m_generation;
}

CProcessProxyState CProxyFactory::State() const
{
    QMutexLocker lock(&m_mutex);
    return m_state;
}

CProxyFactory* CProxyFactory::Process()
{
    return g_process.load();
}

CProxyFactory* CProxyFactory::Install()
{
    auto* factory = new CProxyFactory;
    // Qt takes ownership; g_process keeps the pointer only for lookup.
    QNetworkProxyFactory::setApplicationProxyFactory(factory);
    g_process.store(factory);
    return factory;
}
