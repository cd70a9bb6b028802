// A proxy switch from the click to the engine using it: the menu command of
// one of two local logging proxies (test servers in proxy mode), alternating,
// with the real engine. Run inside a loopback-only network namespace
// (scripts/bench.sh does). Reports the worst switch as well.

#include <QElapsedTimer>
#include <QWidget>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Bench.h"
#include "TestHttpServer.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "platform/InternetSettings.h"
#include "platform/ProxyFactory.h"
#include "platform/Registry.h"
#include "proxy/ProxyList.h"
#include "proxy/ProxyMenu.h"
#include "view/ProxySettle.h"

namespace {

struct CSwitchBench
{
    CTestHttpServer a;
    CTestHttpServer b;
    std::unique_ptr<QWidget> owner;
    CCommandMap* commands = nullptr;
    int next = 0;
    qint64 worstNs = 0;
};

CSwitchBench* g_bench = nullptr;

CProxy LocalProxy(const QString& name, quint16 port)
{
    CProxy proxy;
    proxy.name = name;
    proxy.address = QStringLiteral("127.0.0.1");
    proxy.port = QString::number(port);
    proxy.applyToAll = true;
    return proxy;
}

void SetUp()
{
    if (geteuid() == 0) {
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    }
    setenv("QTWEBENGINE_CHROMIUM_FLAGS",
           "--disable-background-networking --disable-component-update --disable-gpu", 0);
    CRegistry::SetInstanceFolder(BenchFolder() + QStringLiteral("registry"));
    g_bench = new CSwitchBench;
    if (!g_bench->a.Start() || !g_bench->b.Start()) {
        BenchFail(QStringLiteral("the local proxies did not start"));
        return;
    }
    g_bench->a.SetProxyMode(QStringLiteral("A"));
    g_bench->b.SetProxyMode(QStringLiteral("B"));
    CProxyFactory::Install();
    CInternetSettings::SetEngineSettler([] { return SettleEngineProxy(); });
    TheProxyList() = {LocalProxy(QStringLiteral("A"), g_bench->a.Port()),
                      LocalProxy(QStringLiteral("B"), g_bench->b.Port())};
    g_bench->owner = std::make_unique<QWidget>();
    g_bench->commands = new CCommandMap(g_bench->owner.get());
    InstallProxySwitcher(*g_bench->commands, nullptr, g_bench->owner.get());
    // The engine starts with the first switch; that one is not timed.
    if (!SettleEngineProxy(30000)) {
        BenchFail(QStringLiteral("the engine did not start"));
    }
}

void Switch()
{
    QElapsedTimer timer;
    timer.start();
    const bool ran = g_bench->commands->Execute(Cmd::ID_FIRST_PROXY + g_bench->next);
    const qint64 ns = timer.nsecsElapsed();
    g_bench->next ^= 1;
    if (!ran || CProxyFactory::Process()->EngineReadGeneration() !=
                    CProxyFactory::Process()->Generation()) {
        BenchFail(QStringLiteral("a switch did not settle"));
        return;
    }
    if (ns > g_bench->worstNs) {
        g_bench->worstNs = ns;
        std::fprintf(stderr, "proxy switch, worst so far: %.2f ms\n", ns / 1e6);
    }
}

CBenchRegistrar proxySwitch({QStringLiteral("proxy switch, click to settled (engine)"), 200, SetUp,
                             Switch, 40});

}  // namespace
