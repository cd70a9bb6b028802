/*
 * Waits until the web engine has picked up the latest proxy configuration. It loads a fresh URL
 * from a local listener that answers 204. A nested event loop runs until that load ends and the
 * proxy factory reports that the engine read at least the current generation, or until the
 * timeout. The listener and page are created once and reused by later calls.
 */
#include "view/ProxySettle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include "platform/ProxyFactory.h"
#include "platform/SingleInstance.h"
#include "view/WebEngineControl.h"

namespace {

// Answers every request with 204 and closes.
QTcpServer* SettleListener()
{
    static QPointer<QTcpServer> listener;
    if (!listener) {
        auto* server = new QTcpServer(QCoreApplication::instance());
        // Port 0 lets the system choose a free port. On failure no listener is kept, so the next
        // call tries again.
        if (!server->listen(QHostAddress::LocalHost, 0)) {
            delete server;
            return nullptr;
        }
        QObject::connect(server, &QTcpServer::newConnection, server, [server] {
            while (QTcpSocket* socket = server->nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    // The reply goes out once a chunk that contains the blank line ending the
                    // request headers arrives. Closing the connection after it stops keep-alive
                    // reuse.
                    if (socket->readAll().contains("\r\n\r\n")) {
                        socket->write(
                            "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n"
                            "Cache-Control: no-store\r\nConnection: close\r\n\r\n");
                        socket->disconnectFromHost();
                    }
                });
            }
        });
        listener = server;
    }
    return listener;
}

QWebEnginePage* SettlePage()
{
    static QPointer<QWebEnginePage> page;
    if (!page) {
        QWebEngineProfile* profile = CWebEngineControl::SharedProfile();
        // The profile is its parent, but deletion on quit comes first so that the page ends before
        // the profile.
        page = new QWebEnginePage(profile, profile);
        // A page must go before its profile does.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         QCoreApplication::instance(), [] { delete page.data(); });
    }
    return page;
}

}  // namespace

bool SettleEngineProxy(int timeoutMs)
{
    CProxyFactory* factory = CProxyFactory::Process();
    if (!factory) {
        // With no factory, there is nothing to wait for, so this counts as settled.
        return true;
    }
    QTcpServer* listener = SettleListener();
    if (!listener) {
        return false;
    }
    QWebEnginePage* page = SettlePage();
    CHandOverHold hold;
    const quint64 target = factory->Generation();
    static quint64 s_request = 0;
    // The counter gives each call its own URL, so the end of an earlier timed-out load does not
    // finish this wait.
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/settle?%2")
                       .arg(listener->serverPort())
                       .arg(++s_request));

    QEventLoop loop;
    bool ended = false;
    // Both conditions are needed: the load must have ended, and the engine must have read the
    // target generation. Either one can happen first.
    const auto done = [&] { return ended && factory->EngineReadGeneration() >= target; };
    // Only this load counts: one left over from a wait that timed out may end now.
    const QMetaObject::Connection finished = QObject::connect(
        page, &QWebEnginePage::loadingChanged, &loop, [&](const QWebEngineLoadingInfo& info) {
            if (info.url() != url || info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
                return;
            }
            ended = true;
            if (done()) {
                loop.quit();
            }
        });
    // The read is seen on the engine's own thread; look for it now and then.
    QTimer poll;
    // Covers the case where the load ended before the engine's read became visible; no signal
    // would report that change.
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    page->load(url);
    poll.start();
    deadline.start(timeoutMs);
    // User input is held back so that the user cannot act during the wait; the timers and page
    // signals still run.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    QObject::disconnect(finished);
    return done();
}
