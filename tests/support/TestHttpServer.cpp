/*
 * A small HTTP/1.x server for tests on a thread of its own. Start creates a context object moved
 * to that thread and, blocking until done, makes a listener on a free localhost port, with TLS
 * from the fixture certificate when StartTls was used; each accepted socket gets a
 * CTestHttpConnection that parses requests and asks Answer for a response. Routes, the request log
 * and the proxy name are shared between the test thread and the server thread under one mutex.
 * Responses can be shaped to misbehave: delayed, stalled, trickled, short or unframed.
 */
#include "TestHttpServer.h"

#include "CorvaneTest.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QMutexLocker>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace {

bool HasHeader(const CTestHttpHeaders& headers, const QByteArray& name)
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

QByteArray ReasonPhrase(int status)
{
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 304:
            return "Not Modified";
        case 307:
            return "Temporary Redirect";
        case 308:
            return "Permanent Redirect";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        // Unlisted codes still get a phrase, so the status line stays well-formed.
        default:
            return "Status";
    }
}

QByteArray ContentTypeFor(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) {
        return "text/html; charset=utf-8";
    }
    if (suffix == QLatin1String("js")) {
        return "text/javascript; charset=utf-8";
    }
    if (suffix == QLatin1String("css")) {
        return "text/css; charset=utf-8";
    }
    if (suffix == QLatin1String("json")) {
        return "application/json";
    }
    if (suffix == QLatin1String("png")) {
        return "image/png";
    }
    if (suffix == QLatin1String("ico")) {
        return "image/x-icon";
    }
    if (suffix == QLatin1String("txt")) {
        return "text/plain; charset=utf-8";
    }
    return "application/octet-stream";
}

// One client connection, on the server thread; a child of its socket.
// Requests are answered one at a time, in order.
class CTestHttpConnection : public QObject
{
public:
    // Being a child of its socket, the connection goes away when the socket's deleteLater runs on
    // disconnect.
    CTestHttpConnection(CTestHttpServer* server, QTcpSocket* socket)
        : QObject(socket), m_server(server), m_socket(socket)
    {
        connect(socket, &QTcpSocket::readyRead, this, [this] {
            m_buffer += m_socket->readAll();
            Process();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void Process()
    {
        // Handles as many complete requests as the buffer holds, one at a time: m_busy is set
        // while a response is being sent, and Done clears it and calls Process again for any
        // pipelined request.
        while (!m_busy) {
            // Nothing is parsed until the blank line ending the headers has arrived; partial
            // headers wait for the next readyRead.
            const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
            if (headEnd < 0) {
                return;
            }
            CTestHttpRequest request;
            // Splitting on '\n' leaves a '\r' on each line, which trimmed() removes; a missing
            // part of the request line is left empty.
            const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            request.version = first.value(2);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                // Lines without a colon, or with one at the start, are dropped.
                if (colon > 0) {
                    request.headers.append(
                        {lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
                }
            }
            // Only Content-Length frames a body; a missing, invalid or negative value counts as 0.
            // Example: headers ending at offset 100 with Content-Length 10 need 114 buffered bytes
            // before the request is taken.
            const qint64 length = qMax<qint64>(0, request.Header("Content-Length").toLongLong());
            if (m_buffer.size() < headEnd + 4 + length) {
                return;
            }
            request.body = m_buffer.mid(headEnd + 4, length);
            m_buffer.remove(0, headEnd + 4 + length);

            const QByteArray connection = request.Header("Connection").toLower();
            // HTTP/1.1 keeps the connection unless it says close; older versions keep it only when
            // they ask for keep-alive.
            const bool keepAlive =
                request.version == "HTTP/1.1" ? connection != "close" : connection == "keep-alive";
            const bool head = request.method == "HEAD";
            CTestHttpResponse response = m_server->Answer(request);
            m_busy = true;
            if (response.delayMs > 0) {
                QTimer::singleShot(response.delayMs, this, [this, response, keepAlive, head] {
                    Send(response, keepAlive, head);
                });
            } else {
                Send(response, keepAlive, head);
            }
        }
    }

    void Send(const CTestHttpResponse& response, bool keepAlive, bool head)
    {
        using Framing = CTestHttpResponse::Framing;
        using Stall = CTestHttpResponse::Stall;
        // Any framing other than an exact Content-Length closes the connection afterwards, since
        // without an exact length the client only finds the end of the body when the connection
        // closes.
        const bool close =
            !keepAlive || response.closeConnection || response.framing != Framing::ContentLength;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                         ReasonPhrase(response.status) + "\r\n";
        for (const auto& header : response.headers) {
            out += header.first + ": " + header.second + "\r\n";
        }
        if (response.framing != Framing::NoLength &&
            !HasHeader(response.headers, "Content-Length")) {
            // ShortBody announces at least one byte more than it sends, e.g. a 10-byte body with
            // missingBytes 0 gives Content-Length 11; a Content-Length set by the handler is kept
            // as it is.
            const qint64 missing =
                response.framing == Framing::ShortBody ? qMax<qint64>(1, response.missingBytes) : 0;
            out += "Content-Length: " + QByteArray::number(response.body.size() + missing) + "\r\n";
        }
        if (!HasHeader(response.headers, "Connection")) {
            out += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
        }
        out += "\r\n";

        // A stall sends nothing, or only the headers, then drops the connection after stallMs held
        // to 0..30000; the connection stays busy, so later requests on it get no answer.
        if (response.stall != Stall::None) {
            if (response.stall == Stall::AfterHeaders) {
                m_socket->write(out);
                m_socket->flush();
            }
            // Ends by itself: the connection closes after the stall.
            QTimer::singleShot(qBound(0, response.stallMs, 30000), this,
                               [this] { m_socket->disconnectFromHost(); });
            return;
        }
        // A trickled body goes out in trickleBytes pieces every trickleMs (at least 1); HEAD
        // answers never trickle and never carry a body.
        if (!head && response.trickleBytes > 0) {
            m_socket->write(out);
            Trickle(response.body, qMax(1, response.trickleMs), response.trickleBytes, close);
            return;
        }
        if (!head) {
            out += response.body;
        }
        m_socket->write(out);
        Done(close);
    }

    // Sends the body one piece per interval, then ends the answer.
    void Trickle(const QByteArray& body, int intervalMs, qint64 pieceBytes, bool close)
    {
        auto* timer = new QTimer(this);
        timer->setInterval(intervalMs);
        connect(timer, &QTimer::timeout, this,
                [this, timer, body, pieceBytes, close, sent = qint64(0)]() mutable {
                    // Each tick writes the next piece: a 10-byte body in 4-byte pieces takes three
                    // ticks, the last writing 2 bytes; an empty body still costs one tick before
                    // Done.
                    m_socket->write(body.mid(sent, pieceBytes));
                    sent += pieceBytes;
                    if (sent >= body.size()) {
                        timer->stop();
                        timer->deleteLater();
                        Done(close);
                    }
                });
        timer->start();
    }

    void Done(bool close)
    {
        // Closing leaves m_busy set, so a request already buffered behind this one is never
        // answered.
        if (close) {
            m_socket->disconnectFromHost();  // after the pending bytes are written
            return;
        }
        m_busy = false;
        Process();
    }

    CTestHttpServer* m_server;
    QTcpSocket* m_socket;
    QByteArray m_buffer;
    bool m_busy = false;
};

}  // namespace

// Here rather than in the test main, so that programs with a main of their
// own (the test proxy, the benchmarks) can serve fixtures too.
QString CorvaneTest::FixturePath(const QString& relative)
{
    // Joins the relative path with '/' onto the fixture root fixed at build time; the file need
    // not exist.
    return QStringLiteral(CORVANE_FIXTURES_DIR) + QLatin1Char('/') + relative;
}

QByteArray CTestHttpRequest::Header(const QByteArray& name) const
{
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            return header.second;
        }
    }
    return {};
}

QString CTestHttpRequest::Path() const
{
    QByteArray path = target;
    if (!path.startsWith('/')) {  // absolute form, as sent to a proxy
        path = QUrl::fromEncoded(target).path(QUrl::FullyEncoded).toUtf8();
    }
    // The path ends at the first '?', or failing that at the first '#': "/a/b?x=1#y" gives "/a/b".
    const qsizetype end = path.indexOf('?') >= 0 ? path.indexOf('?') : path.indexOf('#');
    return QString::fromUtf8(end >= 0 ? path.left(end) : path);
}

CTestHttpResponse CTestHttpResponse::Ok(const QByteArray& body, const QByteArray& contentType)
{
    CTestHttpResponse response;
    response.body = body;
    response.headers.append({"Content-Type", contentType});
    return response;
}

CTestHttpResponse CTestHttpResponse::Status(int status, const QByteArray& body)
{
    CTestHttpResponse response;
    response.status = status;
    response.body = body;
    return response;
}

CTestHttpResponse CTestHttpResponse::Redirect(const QByteArray& location, int status)
{
    CTestHttpResponse response;
    response.status = status;
    response.headers.append({"Location", location});
    return response;
}

CTestHttpResponse& CTestHttpResponse::WithHeader(const QByteArray& name, const QByteArray& value)
{
    headers.append({name, value});
    return *this;
}

CTestHttpServer::CTestHttpServer()
{
    m_thread.setObjectName(QStringLiteral("CTestHttpServer"));
}

CTestHttpServer::~CTestHttpServer()
{
    // The context and its children, the listener and its sockets, belong to the server thread, so
    // they are deleted there while this thread waits, before the thread is stopped.
    if (m_context) {
        QMetaObject::invokeMethod(
            m_context, [this] { delete m_context; }, Qt::BlockingQueuedConnection);
    }
    m_thread.quit();
    m_thread.wait();
}

bool CTestHttpServer::StartTls()
{
    m_bTls = true;
    return Start();
}

bool CTestHttpServer::Start()
{
    // A second Start reuses the running server and only reports whether it got a port.
    if (m_context) {
        return m_port != 0;
    }
    QSslConfiguration tls;
    if (m_bTls) {
        QFile certificate(QStringLiteral(CORVANE_FIXTURES_DIR "/tls/self-signed.crt"));
        QFile key(QStringLiteral(CORVANE_FIXTURES_DIR "/tls/self-signed.key"));
        if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) {
            return false;
        }
        tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(certificate.readAll(), QSsl::Pem));
        tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa, QSsl::Pem));
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    }
    m_context = new QObject;
    // Moved before the thread starts, so the listener and every connection made from it live and
    // run on the server thread.
    m_context->moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(
        m_context,
        [this, tls] {
            QTcpServer* listener = nullptr;
            if (m_bTls) {
                auto* secure = new QSslServer(m_context);
                secure->setSslConfiguration(tls);
                listener = secure;
            } else {
                listener = new QTcpServer(m_context);
            }
            QObject::connect(listener, &QTcpServer::newConnection, m_context, [this, listener] {
                while (QTcpSocket* socket = listener->nextPendingConnection()) {
                    new CTestHttpConnection(this, socket);
                }
            });
            // Port 0 lets the system pick a free port; a failed listen leaves m_port at 0, which
            // Start reports as false once the blocking call returns.
            if (listener->listen(QHostAddress::LocalHost, 0)) {
                m_port = listener->serverPort();
            }
        },
        Qt::BlockingQueuedConnection);
    return m_port != 0;
}

QString CTestHttpServer::Url(const QString& path) const
{
    return (m_bTls ? QStringLiteral("https://127.0.0.1:") : QStringLiteral("http://127.0.0.1:")) +
           QString::number(m_port) + path;
}

void CTestHttpServer::Route(const QString& path, Handler handler)
{
    QMutexLocker lock(&m_mutex);
    // A later route for the same path replaces the earlier one; handlers run on the server thread.
    m_routes.insert(path, std::move(handler));
}

void CTestHttpServer::Route(const QString& path, const CTestHttpResponse& response)
{
    Route(path, [response](const CTestHttpRequest&) { return response; });
}

void CTestHttpServer::RouteFile(const QString& path, const QString& fixture,
                                const QByteArray& contentType)
{
    const QString file = CorvaneTest::FixturePath(fixture);
    const QByteArray type = contentType.isEmpty() ? ContentTypeFor(file) : contentType;
    // The fixture is read at each request, so a test may change the file between requests; a
    // missing file answers 404.
    Route(path, [file, type](const CTestHttpRequest&) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) {
            return CTestHttpResponse::Status(404, "Fixture not found");
        }
        return CTestHttpResponse::Ok(in.readAll(), type);
    });
}

QList<CTestHttpRequest> CTestHttpServer::Requests() const
{
    QMutexLocker lock(&m_mutex);
    // A copy, so the test can read it while the server keeps appending.
    return m_requests;
}

QList<CTestHttpRequest> CTestHttpServer::Requests(const QString& path) const
{
    QList<CTestHttpRequest> matching;
    for (const CTestHttpRequest& request : Requests()) {
        if (request.Path() == path) {
            matching.append(request);
        }
    }
    return matching;
}

void CTestHttpServer::ClearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

void CTestHttpServer::SetProxyMode(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    m_strProxyName = name;
}

QString CTestHttpServer::ProxyTitle(const QString& name, const QString& host)
{
    return name + QLatin1Char(' ') + host;
}

CTestHttpResponse CTestHttpServer::Answer(const CTestHttpRequest& request)
{
    Handler handler;
    QString proxyName;
    {
        // Every request is logged before routing, proxied ones and 404s included; the handler is
        // copied out so it runs outside the lock.
        QMutexLocker lock(&m_mutex);
        m_requests.append(request);
        handler = m_routes.value(request.Path());
        proxyName = m_strProxyName;
    }
    if (!proxyName.isEmpty()) {
        // In proxy mode a CONNECT is refused with 502 and the connection closed, so no tunnel is
        // ever made.
        if (request.method == "CONNECT") {
            CTestHttpResponse refused = CTestHttpResponse::Status(502, "No tunnels here");
            refused.closeConnection = true;
            return refused;
        }
        // An absolute-form target gets a page titled by ProxyTitle: name "P" and a target for host
        // "h" give the title "P h"; origin-form requests still go to the routes.
        if (!request.target.startsWith('/')) {
            const QString host = QUrl::fromEncoded(request.target).host();
            return CTestHttpResponse::Ok("<html><head><title>" +
                                         ProxyTitle(proxyName, host).toHtmlEscaped().toUtf8() +
                                         "</title></head><body>proxied</body></html>");
        }
    }
    if (!handler) {
        return CTestHttpResponse::Status(404, "Not found");
    }
    return handler(request);
}
