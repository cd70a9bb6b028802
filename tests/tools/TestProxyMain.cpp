// corvane_test_proxy <name> <log file>: a logging HTTP proxy for end-to-end
// tests. Listens on 127.0.0.1 at a port the system picks and prints it as
// "port <n>"; answers every proxied request itself with a page titled
// "<name> <host>" (CONNECT gets 502) and forwards nothing; appends each
// request to the log as "<method> <target> <Host>". Ends on SIGTERM.

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <csignal>
#include <cstdio>

#include "TestHttpServer.h"

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: corvane_test_proxy <name> <log file>\n", stderr);
        return 2;
    }
    std::signal(SIGTERM, [](int) { std::_Exit(0); });
    CTestHttpServer server;
    if (!server.Start()) {
        return 1;
    }
    server.SetProxyMode(arguments[1]);
    const QString logPath = arguments[2];
    qsizetype logged = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const QList<CTestHttpRequest> requests = server.Requests();
        if (requests.size() == logged) {
            return;
        }
        QFile log(logPath);
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
            return;
        }
        for (; logged < requests.size(); ++logged) {
            const CTestHttpRequest& request = requests[logged];
            log.write(request.method + ' ' + request.target + ' ' + request.Header("Host") + '\n');
        }
    });
    timer.start(10);
    std::printf("port %u\n", static_cast<unsigned>(server.Port()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
