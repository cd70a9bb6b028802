/*
 * Starts one CTestHttpServer for the whole class and registers routes that answer normally or
 * break the usual pattern on purpose: no length, a short body, a stall, a delay, a redirect and a
 * trickled body. The tests then talk to it over raw TCP sockets and check the exact bytes that
 * come back. Exchange blocks until the server closes the connection or a timeout passes. So each
 * exchange ends on Connection: close or on a route whose answer closes the connection. The server
 * records requests, and init clears them before every test and data row.
 */
#include "CorvaneTest.h"
#include "TestHttpServer.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>

namespace {

// Sends raw bytes and reads until the server closes the connection (or the
// timeout), all blocking on this thread: the server answers from its own.
QByteArray Exchange(quint16 port, const QByteArray& request, int timeoutMs = 5000)
{
    // The socket lives on this thread and uses only blocking waits, so no event loop is needed.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(timeoutMs)) {
        // A distinctive text that fails every startsWith check and shows up in the QVERIFY2
        // message, unlike an empty answer would.
        return "no connection";
    }
    socket.write(request);
    QElapsedTimer timer;
    timer.start();
    QByteArray answer;
    // Polls in 50 ms steps until the server disconnects or the deadline passes; a connection the
    // server keeps open therefore costs the full timeout, 5 s by default.
    while (socket.state() == QAbstractSocket::ConnectedState && timer.elapsed() < timeoutMs) {
        socket.waitForReadyRead(50);
        answer += socket.readAll();
    }
    // Bytes that arrive together with the disconnect are collected by this last readAll.
    return answer + socket.readAll();
}

// 1000 bytes that show a piece out of place.
QByteArray TrickledBody()
{
    QByteArray body;
    for (int i = 0; i < 1000; ++i) {
        // Each letter repeats seven times and the alphabet restarts after 26 * 7 = 182 bytes. For
        // example, i = 0..6 give 'a', 7..13 give 'b' and 182 gives 'a' again. These runs never
        // line up with 100-byte pieces, so a swapped or lost piece shows in the content.
        body.append(char('a' + (i / 7) % 26));
    }
    return body;
}

}  // namespace

class TestHttpServerTest : public QObject
{
    Q_OBJECT
    CTestHttpServer m_server;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        // A zero port would mean Start left no listening socket.
        QVERIFY(m_server.Port() != 0);
        m_server.Route("/a", CTestHttpResponse::Ok("hello", "text/plain"));
        // The answer is computed per request: method, a space, then the body, so a POST of "abc"
        // answers "POST abc".
        m_server.Route("/echo", [](const CTestHttpRequest& request) {
            return CTestHttpResponse::Ok(request.method + ' ' + request.body);
        });
        // The "file" row below expects this file's contents to include a title element.
        m_server.RouteFile("/page.html", "web/title.html");
        CTestHttpResponse noLength = CTestHttpResponse::Ok("until close");
        // The "no length" row expects a Connection: close header and a body that ends where the
        // connection closes.
        noLength.framing = CTestHttpResponse::Framing::NoLength;
        m_server.Route("/nolength", noLength);
        CTestHttpResponse shortBody = CTestHttpResponse::Ok("12345");
        // The "short body" row expects the header to announce 105 bytes while only the five body
        // bytes follow.
        shortBody.framing = CTestHttpResponse::Framing::ShortBody;
        m_server.Route("/short", shortBody);
        CTestHttpResponse stall = CTestHttpResponse::Ok("never");
        // Headers are sent, then nothing for 300 ms; stallAndShortBodyEndWithoutTheRest times
        // this.
        stall.stall = CTestHttpResponse::Stall::AfterHeaders;
        stall.stallMs = 300;
        m_server.Route("/stall", stall);
        CTestHttpResponse delayed = CTestHttpResponse::Ok("late");
        // The whole answer is held back 300 ms.
        delayed.delayMs = 300;
        m_server.Route("/delayed", delayed);
        m_server.Route("/moved", CTestHttpResponse::Redirect("/a", 301));
        CTestHttpResponse trickled = CTestHttpResponse::Ok(TrickledBody(), "text/plain");
        // 1000 bytes in 100-byte pieces 40 ms apart: ten pieces with nine gaps, so at least 360
        // ms.
        trickled.trickleBytes = 100;
        trickled.trickleMs = 40;
        m_server.Route("/trickle", trickled);
    }
    // Init also runs before every data row of answers, so Requests() only ever holds the current
    // test's traffic.
    void init() { m_server.ClearRequests(); }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("contains");
        // Completes the request line and asks for close, so Exchange returns when the answer ends
        // instead of running into its timeout.
        const QByteArray close = " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
        // The query "?q=1" still matches the "/a" route.
        QTest::newRow("route") << "GET /a?q=1" + close << QByteArray("HTTP/1.1 200 OK")
                               << QByteArray("Content-Length: 5\r\nConnection: close\r\n\r\nhello");
        QTest::newRow("unknown") << "GET /nowhere" + close << QByteArray("HTTP/1.1 404")
                                 << QByteArray("Not found");
        QTest::newRow("file") << "GET /page.html" + close << QByteArray("HTTP/1.1 200")
                              << QByteArray("<title>Corvane test page</title>");
        QTest::newRow("redirect") << "GET /moved" + close << QByteArray("HTTP/1.1 301")
                                  << QByteArray("Location: /a\r\n");
        QTest::newRow("post body") << QByteArray(
                                          "POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n"
                                          "Connection: close\r\n\r\nabc")
                                   << QByteArray("HTTP/1.1 200") << QByteArray("\r\n\r\nPOST abc");
        // Closed by the server although the client asked for keep-alive.
        QTest::newRow("no length")
            << QByteArray("GET /nolength HTTP/1.1\r\nHost: x\r\n\r\n") << QByteArray("HTTP/1.1 200")
            << QByteArray("Connection: close\r\n\r\nuntil close");
        QTest::newRow("short body")
            << QByteArray("GET /short HTTP/1.1\r\nHost: x\r\n\r\n") << QByteArray("HTTP/1.1 200")
            << QByteArray("Content-Length: 105\r\n");
        // No Connection: close here; the server ends the exchange after its stall.
        QTest::newRow("stall") << QByteArray("GET /stall HTTP/1.1\r\nHost: x\r\n\r\n")
                               << QByteArray("HTTP/1.1 200") << QByteArray("Content-Length: 5\r\n");
        QTest::newRow("delayed") << "GET /delayed" + close << QByteArray("HTTP/1.1 200")
                                 << QByteArray("\r\n\r\nlate");
    }
    void answers()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, contains);
        const QByteArray answer = Exchange(m_server.Port(), request);
        // The answer is the failure message, so a failing row prints what actually came back.
        QVERIFY2(answer.startsWith(start), answer.constData());
        QVERIFY2(answer.contains(contains), answer.constData());
    }

    void stallAndShortBodyEndWithoutTheRest()
    {
        QElapsedTimer timer;
        timer.start();
        const QByteArray stalled = Exchange(m_server.Port(), "GET /stall HTTP/1.1\r\n\r\n");
        // 250 ms leaves timer slack below the 300 ms stall; the upper bound, well under Exchange's
        // 5 s, shows the server closed the connection itself.
        QVERIFY(timer.elapsed() >= 250 && timer.elapsed() < 3000);
        QVERIFY(stalled.endsWith("\r\n\r\n"));
        // The answer ends right after the five bytes even though the header promised more.
        QVERIFY(Exchange(m_server.Port(), "GET /short HTTP/1.1\r\n\r\n").endsWith("\r\n\r\n12345"));
    }

    // Ten pieces, 40 ms apart: the whole body, in order, no sooner than the
    // nine waits between them; the connection then serves the next request.
    void trickledBodyArrivesWholeAndInTime()
    {
        QElapsedTimer timer;
        timer.start();
        const QByteArray answer =
            Exchange(m_server.Port(),
                     "GET /trickle HTTP/1.1\r\nHost: x\r\n\r\n"
                     "GET /a HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        // Nine 40 ms gaps give 360 ms as the earliest possible finish.
        QVERIFY(timer.elapsed() >= 9 * 40);
        QVERIFY2(answer.contains("Content-Length: 1000\r\n"), answer.constData());
        // The body starts four bytes past the first blank line, which ends the trickled response's
        // headers.
        const qsizetype body = answer.indexOf("\r\n\r\n") + 4;
        QCOMPARE(answer.mid(body, 1000), TrickledBody());
        // The second request's answer follows directly on the same connection.
        QVERIFY(answer.mid(body + 1000).startsWith("HTTP/1.1 200 OK"));
        QVERIFY(answer.endsWith("\r\n\r\nhello"));
    }

    void keepsAliveAndRecords()
    {
        const QByteArray answer =
            Exchange(m_server.Port(),
                     "GET /a HTTP/1.1\r\nHost: x\r\nX-Test: One\r\n\r\n"
                     "POST /echo?x HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nhi"
                     "GET /a HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        // Three answers on one connection: the first two requests lack Connection: close, so it
        // stays open.
        QCOMPARE(answer.count("HTTP/1.1 200 OK"), 3);
        const QList<CTestHttpRequest> requests = m_server.Requests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests[0].method, QByteArray("GET"));
        // "X-Test" is found through the lower-case name "x-test".
        QCOMPARE(requests[0].Header("x-test"), QByteArray("One"));
        QCOMPARE(requests[1].target, QByteArray("/echo?x"));
        // target keeps the query string; Path drops it.
        QCOMPARE(requests[1].Path(), QStringLiteral("/echo"));
        QCOMPARE(requests[1].body, QByteArray("hi"));
        // Filtering by path counts only the two GET requests for /a.
        QCOMPARE(m_server.Requests("/a").size(), 2);
    }
};

CORVANE_TEST_CLASS(TestHttpServerTest)
#include "TestHttpServerTest.moc"
