#pragma once

// CTestHttpServer: a small HTTP/1.1 server on 127.0.0.1 for tests, on its own
// thread (a test that blocks its main thread still gets answers), built on
// QTcpServer because tests need answers that a correct server never sends:
// bodies cut short, no Content-Length, stalls, redirects anywhere.
//
//     CTestHttpServer server;
//     QVERIFY(server.Start());
//     server.Route("/a", CTestHttpResponse::Ok("hello", "text/plain"));
//     server.RouteFile("/page.html", "web/title.html");   // tests/fixtures/web/title.html
//     server.Route("/echo", [](const CTestHttpRequest& r) { return CTestHttpResponse::Ok(r.body);
//     });
//     ... DownloadUrlToFile(path, server.Url("/a")) ...
//     QCOMPARE(server.Requests("/a").size(), 1);
//
// Connections are kept alive (HTTP/1.1 default) unless the request or the answer
// says otherwise. Unknown paths get 404. Handlers run on the server thread.
// Every request passes through one dispatch point (Answer), where a later
// proxy mode can take absolute-form targets and CONNECT.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QThread>

#include <functional>

using CTestHttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// A request as it arrived.
struct CTestHttpRequest
{
    QByteArray method;
    QByteArray target;  // as sent: "/path?query", or an absolute URL
    QByteArray version;
    CTestHttpHeaders headers;  // in order, names as sent
    QByteArray body;

    // The first header of that name (any case), or an empty array.
    QByteArray Header(const QByteArray& name) const;
    // The target's path without query or fragment ("/a" for "/a?b" and "http://h/a").
    QString Path() const;
};

// What to answer; the factories below make the usual ones.
struct CTestHttpResponse
{
    enum class Framing {
        ContentLength,  // a correct Content-Length
        NoLength,       // no Content-Length: the body ends when the connection closes
        ShortBody,      // Content-Length is missingBytes more than the body, then close
    };
    enum class Stall {
        None,
        BeforeHeaders,  // sends nothing
        AfterHeaders,   // sends the status line and headers only
    };

    int status = 200;
    CTestHttpHeaders headers;  // a Content-Length or Connection given here replaces ours
    QByteArray body;
    Framing framing = Framing::ContentLength;
    qint64 missingBytes = 100;
    int delayMs = 0;            // wait this long before answering
    Stall stall = Stall::None;  // a stalled answer ...
    int stallMs = 3000;         // ... closes the connection after this long (30 s at most)
    bool closeConnection = false;
    // A body trickled: pieces of this many bytes, one every trickleMs (0: the
    // body goes at once). A slow download, for a test to act while it runs.
    qint64 trickleBytes = 0;
    int trickleMs = 100;

    static CTestHttpResponse Ok(const QByteArray& body,
                                const QByteArray& contentType = "text/html; charset=utf-8");
    static CTestHttpResponse Status(int status, const QByteArray& body = {});
    static CTestHttpResponse Redirect(const QByteArray& location, int status = 302);
    CTestHttpResponse& WithHeader(const QByteArray& name, const QByteArray& value);
};

class CTestHttpServer
{
public:
    using Handler = std::function<CTestHttpResponse(const CTestHttpRequest&)>;

    CTestHttpServer();
    ~CTestHttpServer();
    CTestHttpServer(const CTestHttpServer&) = delete;
    CTestHttpServer& operator=(const CTestHttpServer&) = delete;

    // Starts the thread and listens on 127.0.0.1 at a port the system picks.
    bool Start();
    // The same over TLS, with the self-signed certificate for 127.0.0.1 of
    // tests/fixtures/tls/ (trusted by nobody: clients must refuse it).
    bool StartTls();
    quint16 Port() const { return m_port; }
    // "http://127.0.0.1:<port>" + path ("https://" in TLS mode).
    QString Url(const QString& path = QStringLiteral("/")) const;

    // A path (without query) answered by a handler, a fixed answer or a file
    // under tests/fixtures/ (read at each request; Content-Type from the
    // suffix unless given). A later route for the same path replaces the first.
    void Route(const QString& path, Handler handler);
    void Route(const QString& path, const CTestHttpResponse& response);
    void RouteFile(const QString& path, const QString& fixture, const QByteArray& contentType = {});

    // The requests recorded so far (all, or those for one path), in order.
    QList<CTestHttpRequest> Requests() const;
    QList<CTestHttpRequest> Requests(const QString& path) const;
    void ClearRequests();

    // Proxy mode: every absolute-form request ("GET http://host/path") is
    // answered here with 200 and a page titled "<name> <host>", and
    // "CONNECT host:port" with 502; both are recorded (method, target, Host)
    // and nothing is ever forwarded. Origin-form requests keep their routes.
    void SetProxyMode(const QString& name);
    // A proxy's page title for `host`.
    static QString ProxyTitle(const QString& name, const QString& host);

    // Records the request and chooses the answer. Called on the server thread.
    CTestHttpResponse Answer(const CTestHttpRequest& request);

private:
    mutable QMutex m_mutex;
    QMap<QString, Handler> m_routes;
    QList<CTestHttpRequest> m_requests;
    QThread m_thread;
    QObject* m_context = nullptr;  // lives on m_thread; owns the listener and connections
    quint16 m_port = 0;
    bool m_bTls = false;
    QString m_strProxyName;  // set: proxy mode
};
