/*
 * Tests the single-instance hand-over and the termination-signal notifier. A start that finds the
 * browser running sends it one frame and waits for a four-byte answer. A frame is an 8-byte
 * little-endian header holding an identifier and a byte count, then UTF-16 text ended by a zero
 * unit. CSingleInstance serves these frames on a local socket: a file in the folder, or an
 * abstract name when that path would not fit. The handler runs in the event loop of the listening
 * thread, so clients run on another thread through RunBeside while this thread keeps processing
 * events; root-only tests fork a child as another user to exercise the peer checks.
 */
#include "CorvaneTest.h"
#include "Unprivileged.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <future>
#include <latch>

using StartResult = CSingleInstance::StartResult;
// Lets FrameStatus serve as a QTest data column.
Q_DECLARE_METATYPE(FrameStatus)

namespace {

// Builds a header by hand so tests can announce counts and identifiers that EncodeHandOverFrame
// would never produce.
QByteArray Header(quint32 id, quint32 count)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian<quint32>(id, bytes.data());
    qToLittleEndian<quint32>(count, bytes.data() + 4);
    return bytes;
}

// Runs `work` on a thread of its own while this thread keeps its event loop
// running, as the browser's user-interface thread does. `busyFirstMs`: this
// thread first stays busy that long, so that what the work sends piles up.
template <typename Work>
auto RunBeside(Work work, int busyFirstMs = 0)
{
    // std::launch::async forces a new thread. A deferred task would run inside get() on this
    // thread with no events turning, and the server here would never answer.
    auto future = std::async(std::launch::async, std::move(work));
    // Blocks the event loop, so the server sees nothing the work sends until the sleep ends.
    QThread::msleep(busyFirstMs);
    // Polling with qWait keeps this thread's events, and with them the server's socket handling,
    // running until the work is done.
    while (future.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        QTest::qWait(5);
    }
    return future.get();
}

bool HandOverBeside(const QString& folder, quint32 id, const QString& text, int timeoutMs = 10000)
{
    // The client is created inside the worker so that it belongs to that thread; the arguments are
    // captured by copy.
    return RunBeside([=] {
        CSingleInstance client(folder);
        return client.HandOver(id, text, timeoutMs);
    });
}

struct RawExchange
{
    // True once the connection was made within two seconds.
    bool connected = false;
    // True when the socket had left the connected state by the end of the exchange.
    bool closedByServer = false;
    // Everything read back from the server.
    QByteArray answer;
};

// Sends `bytes` as a client of the given server (and `later` 100 ms after
// them, while the server is kept busy for 50 ms at first) and reads what comes
// back until the server closes, `answerBytes` arrived or `waitMs` passed.
RawExchange SendRawBeside(const CSingleInstance& server, const QByteArray& bytes,
                          qsizetype answerBytes, int waitMs, const QByteArray& later = {})
{
    // Read here, on the server's thread, and captured by copy, so the worker never touches the
    // server object.
    const QString name = server.SocketPath();
    const bool abstract = server.UsesAbstractNamespace();
    const auto exchange = [=] {
        RawExchange result;
        QLocalSocket socket;
        if (abstract) {
            socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        }
        socket.connectToServer(name);
        if (!socket.waitForConnected(2000)) {
            return result;
        }
        result.connected = true;
        socket.write(bytes);
        if (!later.isEmpty()) {
            // The first bytes must leave before the pause, so the server receives them on their
            // own.
            socket.waitForBytesWritten(2000);
            QThread::msleep(100);
            socket.write(later);
        }
        QElapsedTimer elapsed;
        elapsed.start();
        while (socket.state() == QLocalSocket::ConnectedState && elapsed.elapsed() < waitMs &&
               result.answer.size() < answerBytes) {
            // Pending output is flushed first; otherwise the loop waits up to 100 ms for input.
            if (socket.bytesToWrite() > 0) {
                socket.waitForBytesWritten(100);
            } else {
                socket.waitForReadyRead(100);
            }
            result.answer += socket.readAll();
        }
        // Picks up bytes that arrived just as the loop stopped.
        result.answer += socket.readAll();
        // A socket that is still connected here means the loop ended on time or byte count, not
        // because the server closed it.
        result.closedByServer = socket.state() != QLocalSocket::ConnectedState;
        return result;
    };
    // The 50 ms busy start means the 300 ms handler in oneConnectionCarriesSeveralFrames is still
    // running when the second part arrives.
    return RunBeside(exchange, later.isEmpty() ? 0 : 50);
}

// A folder whose socket path would not fit into a socket address.
QString LongFolder(const QTemporaryDir& dir)
{
    // The two 60-character components alone add more than 120 bytes, more than the path field of a
    // Unix socket address holds, so CSingleInstance must switch to an abstract name.
    const QString folder = dir.path() + QLatin1Char('/') + QString(60, QLatin1Char('x')) +
                           QLatin1Char('/') + QString(60, QLatin1Char('y')) + QLatin1Char('/');
    QDir().mkpath(folder);
    return folder;
}

sockaddr_un AbstractAddress(const QString& name, socklen_t* length)
{
    // Zero-initialisation leaves sun_path[0] at zero, which marks an abstract name; the name
    // follows that byte with no terminating zero.
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = name.toUtf8();
    std::memcpy(address.sun_path + 1, bytes.constData(), bytes.size());
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + bytes.size());
    return address;
}

// Runs `body` in a child process as another user; only system calls may be
// used in it.
template <typename Body>
pid_t ForkAsOtherUser(Body body)
{
    // The parent gets the child's pid, or -1 when fork fails.
    const pid_t pid = fork();
    if (pid == 0) {
        if (!CorvaneTest::DropToUnprivileged()) {
            // Exit code 100 reports that dropping to another user failed, so it can be told apart
            // from the body's own codes.
            _exit(100);
        }
        // _exit skips atexit handlers and static destructors, which would otherwise tear down the
        // parent's copied Qt state inside the child.
        _exit(body());
    }
    return pid;
}

// The child's exit code, -1 when it had to be killed.
int WaitForChild(pid_t pid, int limitMs = 15000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    int status = 0;
    // WNOHANG lets this loop keep the event loop running while the child works.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (elapsed.elapsed() > limitMs) {
            // Past the limit the child is killed and then reaped, so no zombie is left behind.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        QTest::qWait(10);
    }
    // A child that ended by a signal also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct CPipe
{
    // fds[0] is the read end and fds[1] the write end, as pipe() fills them; both stay -1 when
    // pipe() fails.
    int fds[2] = {-1, -1};
    CPipe()
    {
        if (pipe(fds) != 0) {
            fds[0] = fds[1] = -1;
        }
    }
    ~CPipe() { Close(); }
    bool IsOpen() const { return fds[0] >= 0; }
    // Each open end is closed once and marked -1, so a destructor running after an explicit Close
    // does nothing.
    void Close()
    {
        for (int& fd : fds) {
            if (fd >= 0) {
                close(fd);
                fd = -1;
            }
        }
    }
};

// A child process that is ended and reaped on every way out of a test.
struct CChild
{
    pid_t pid = -1;
    // Runs when a failing check returns before Wait, so the child never outlives the test.
    ~CChild()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    int Wait()
    {
        const int code = WaitForChild(pid);
        // Cleared so the destructor does not kill a pid that was already reaped and may have been
        // reused.
        pid = -1;
        return code;
    }
};

// One start of the browser on a thread of its own: it either hands over or
// listens and serves until told to stop.
class CContender : public QThread
{
public:
    CContender(const QString& folder, std::latch* start, std::atomic<int>* handled)
        : m_folder(folder), m_start(start), m_handled(handled)
    {}
    // -1 until ConnectOrListen returns, then its StartResult as an int; atomic because the test
    // thread polls it.
    std::atomic<int> result{-1};

protected:
    void run() override
    {
        // Created inside run so that its socket belongs to this thread and its event loop.
        CSingleInstance instance(m_folder);
        instance.SetHandler([this](quint32, const QString&) { ++*m_handled; });
        // Both contenders wait here, so their ConnectOrListen calls start together and race.
        m_start->arrive_and_wait();
        const StartResult started =
            instance.ConnectOrListen(kHandOverCopyData, QStringLiteral("x"), true, 10000);
        result = static_cast<int>(started);
        if (started == StartResult::Listening) {
            // A listener runs this thread's event loop to serve the other contender until quit();
            // a contender that handed over simply returns.
            exec();
        }
    }

private:
    QString m_folder;
    std::latch* m_start;
    std::atomic<int>* m_handled;
};

}  // namespace

class SingleInstanceTest : public QObject
{
    Q_OBJECT
private slots:
    void frameRoundTrip_data()
    {
        QTest::addColumn<quint32>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("address") << kHandOverCopyData << QStringLiteral("-ni http://x.com/a b");
        QTest::newRow("empty") << kHandOverCopyData << QString();
        // QString counts the emoji as two UTF-16 units, so the size formulas below still hold.
        QTest::newRow("non-ASCII") << kHandOverCopyData << QStringLiteral("点击搜索网页 é 😀");
        QTest::newRow("default browser set") << kDefaultBrowserSetCopyData << QString();
    }
    void frameRoundTrip()
    {
        QFETCH(quint32, id);
        QFETCH(QString, text);
        const QByteArray frame = EncodeHandOverFrame(id, text);
        // The count is the text's UTF-16 bytes plus two for the terminating zero; the empty text
        // gives a frame of 8 + 2 = 10 bytes.
        QCOMPARE(frame.size(), 8 + (text.size() + 1) * 2);
        QCOMPARE(frame.left(8), Header(id, static_cast<quint32>((text.size() + 1) * 2)));
        QCOMPARE(frame.right(2), QByteArray(2, '\0'));

        quint32 decodedId = 0;
        QString decoded = QStringLiteral("unset");
        qsizetype consumed = 0;
        // Decoding a whole frame consumes exactly that frame.
        QCOMPARE(DecodeHandOverFrame(frame, &decodedId, &decoded, &consumed),
                 FrameStatus::Complete);
        QCOMPARE(decodedId, id);
        QCOMPARE(decoded, text);
        QCOMPARE(consumed, frame.size());
    }

    void frameIsLittleEndianUtf16()
    {
        // For "aé" the count is (2 + 1) × 2 = 6. Each character is one UTF-16 unit written low
        // byte first, and a zero unit ends the text.
        QCOMPARE(EncodeHandOverFrame(kHandOverCopyData, QStringLiteral("a\u00e9")),
                 QByteArray::fromHex("01e10000"
                                     "06000000"
                                     "6100"
                                     "e900"
                                     "0000"));
    }

    void stripPrefix_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stripped");
        // Only a leading literal "%1" followed by a blank is removed, and only once.
        QTest::newRow("prefix") << QStringLiteral("%1 www.a.com") << QStringLiteral("www.a.com");
        QTest::newRow("only one") << QStringLiteral("%1 %1 x") << QStringLiteral("%1 x");
        QTest::newRow("prefix alone") << QStringLiteral("%1 ") << QString();
        QTest::newRow("no blank") << QStringLiteral("%1x") << QStringLiteral("%1x");
        QTest::newRow("not at the start") << QStringLiteral("a %1 b") << QStringLiteral("a %1 b");
        QTest::newRow("empty") << QString() << QString();
    }
    void stripPrefix()
    {
        QFETCH(QString, text);
        QFETCH(QString, stripped);
        QCOMPARE(StripHandOverPrefix(text), stripped);
    }

    void decodeRefuses_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<FrameStatus>("status");
        const QByteArray frame = EncodeHandOverFrame(kHandOverCopyData, QStringLiteral("abc"));
        // Input that is incomplete, up to a full header with part of its text, asks for more
        // instead of failing.
        QTest::newRow("nothing") << QByteArray() << FrameStatus::NeedMore;
        QTest::newRow("part of the header") << frame.left(5) << FrameStatus::NeedMore;
        QTest::newRow("header only") << frame.left(8) << FrameStatus::NeedMore;
        QTest::newRow("text cut short") << frame.chopped(1) << FrameStatus::NeedMore;
        // A count that is odd or zero, a text with no final zero unit, or an unknown identifier
        // makes the frame malformed.
        QTest::newRow("odd count")
            << Header(kHandOverCopyData, 7) + QByteArray(7, '\0') << FrameStatus::Malformed;
        QTest::newRow("zero count") << Header(kHandOverCopyData, 0) << FrameStatus::Malformed;
        // Refused from the header alone: nobody waits for 10 MiB.
        QTest::newRow("count over 1 MiB")
            << Header(kHandOverCopyData, 1024 * 1024 + 2) << FrameStatus::Malformed;
        QTest::newRow("count of 10 MiB")
            << Header(kDefaultBrowserSetCopyData, 10 * 1024 * 1024) << FrameStatus::Malformed;
        QTest::newRow("no terminating zero")
            << Header(kHandOverCopyData, 4) + QByteArray("a\0b\0", 4) << FrameStatus::Malformed;
        QTest::newRow("unknown identifier")
            << EncodeHandOverFrame(0xE102, QStringLiteral("abc")) << FrameStatus::Malformed;
        QTest::newRow("identifier zero")
            << EncodeHandOverFrame(0, QStringLiteral("abc")) << FrameStatus::Malformed;
        // An unknown identifier is refused from the header alone, before any text arrives.
        QTest::newRow("unknown identifier, header only") << Header(7, 4) << FrameStatus::Malformed;
        // 512 × 1024 − 1 characters plus the terminator give 512 × 1024 × 2 bytes, exactly 1 MiB,
        // so the limit includes 1 MiB itself.
        QTest::newRow("1 MiB exactly")
            << EncodeHandOverFrame(kHandOverCopyData, QString(512 * 1024 - 1, QLatin1Char('a')))
            << FrameStatus::Complete;
    }
    void decodeRefuses()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(FrameStatus, status);
        quint32 id = 0;
        QString text;
        qsizetype consumed = 0;
        QCOMPARE(DecodeHandOverFrame(bytes, &id, &text, &consumed), status);
    }

    void embeddedZeroEndsTheText()
    {
        const QString withZero = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        const QByteArray frame = EncodeHandOverFrame(kHandOverCopyData, withZero);
        QString text;
        qsizetype consumed = 0;
        // A null pointer for the identifier is accepted.
        QCOMPARE(DecodeHandOverFrame(frame, nullptr, &text, &consumed), FrameStatus::Complete);
        // The text stops at the first zero unit, yet the whole frame is consumed, so the next
        // frame still starts in the right place.
        QCOMPARE(text, QStringLiteral("a"));
        QCOMPARE(consumed, frame.size());
    }

    void framesBackToBack()
    {
        const QByteArray first = EncodeHandOverFrame(kHandOverCopyData, QStringLiteral("one"));
        const QByteArray second = EncodeHandOverFrame(kDefaultBrowserSetCopyData, QString());
        // Two frames and three bytes of a third, as a single read might deliver them.
        QByteArray buffer = first + second + second.left(3);

        quint32 id = 0;
        QString text;
        qsizetype consumed = 0;
        QCOMPARE(DecodeHandOverFrame(buffer, &id, &text, &consumed), FrameStatus::Complete);
        QCOMPARE(id, kHandOverCopyData);
        QCOMPARE(text, QStringLiteral("one"));
        QCOMPARE(consumed, first.size());
        // The caller removes consumed bytes itself before decoding the next frame.
        buffer.remove(0, consumed);
        QCOMPARE(DecodeHandOverFrame(buffer, &id, &text, &consumed), FrameStatus::Complete);
        QCOMPARE(id, kDefaultBrowserSetCopyData);
        QCOMPARE(text, QString());
        QCOMPARE(consumed, second.size());
        buffer.remove(0, consumed);
        // Three bytes are fewer than a header.
        QCOMPARE(DecodeHandOverFrame(buffer, &id, &text, &consumed), FrameStatus::NeedMore);
    }

    void socketPathFitsTheAddress()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const CSingleInstance shortPath(dir.path());
        QVERIFY(!shortPath.UsesAbstractNamespace());
        // A short folder gets a socket file named corvane.sock inside it.
        QCOMPARE(shortPath.SocketPath(), dir.filePath(QStringLiteral("corvane.sock")));

        const QString longFolder = LongFolder(dir);
        const CSingleInstance longPath(longFolder);
        QVERIFY(longPath.UsesAbstractNamespace());
        QVERIFY(longPath.SocketPath().toUtf8().size() < 100);
        // The abstract name begins with the effective user id, so names of different users differ.
        QVERIFY(longPath.SocketPath().startsWith(
            QStringLiteral("corvane-%1-").arg(static_cast<qulonglong>(geteuid()))));
        // Another folder, another name.
        QVERIFY(CSingleInstance(longFolder + QStringLiteral("z/")).SocketPath() !=
                longPath.SocketPath());
    }

    void handOverRunsBeforeTheAnswer_data()
    {
        QTest::addColumn<bool>("longFolder");
        QTest::newRow("socket file") << false;
        QTest::newRow("abstract name") << true;
    }
    void handOverRunsBeforeTheAnswer()
    {
        QFETCH(bool, longFolder);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = longFolder ? LongFolder(dir) : dir.path();
        CSingleInstance server(folder);
        // Atomic because the handler sets it on this thread and the client thread reads it right
        // after its answer.
        std::atomic<bool> handled{false};
        QList<quint32> ids;
        QStringList texts;
        server.SetHandler([&](quint32 id, const QString& text) {
            // The command may take a while and run an event loop of its own,
            // as a question box does.
            QTest::qWait(200);
            ids.append(id);
            texts.append(text);
            handled = true;
        });
        QVERIFY(server.Listen());
        QVERIFY(server.IsListening());
        // Only the socket-file variant leaves a file in the folder; an abstract name leaves none.
        QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("corvane.sock"))), !longFolder);

        const QString text = QStringLiteral("%1 -nosp \"http://x.com/a b\" 点");
        // The client notes whether the handler had already run at the moment HandOver returned.
        const auto [answered, handledWhenAnswered] = RunBeside([&] {
            CSingleInstance client(folder);
            const bool ok = client.HandOver(kHandOverCopyData, text, 10000);
            return std::pair(ok, handled.load());
        });
        QVERIFY(answered);
        // The answer came only after the handler, 200 ms wait included, had finished.
        QVERIFY(handledWhenAnswered);
        QCOMPARE(texts, QStringList{text});

        // A later start hands over through a connection of its own.
        QVERIFY(HandOverBeside(folder, kDefaultBrowserSetCopyData, QString()));
        QCOMPARE(ids, (QList<quint32>{kHandOverCopyData, kDefaultBrowserSetCopyData}));
        QCOMPARE(texts, (QStringList{text, QString()}));
    }

    // A hand-over arriving while a wait holds them (a proxy switch waiting
    // for the engine in an event loop of its own) runs after that wait, and
    // its sender is answered then.
    void handOverWaitsForTheHold()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        CSingleInstance server(dir.path());
        QStringList texts;
        bool holding = false;
        bool ranWhileHeld = false;
        server.SetHandler([&](quint32, const QString& text) {
            texts.append(text);
            ranWhileHeld = ranWhileHeld || holding;
        });
        QVERIFY(server.Listen());
        // Started directly with std::async so the hold can begin while the client connects; this
        // thread's own qWait keeps events turning.
        auto sent = std::async(std::launch::async, [&dir] {
            CSingleInstance client(dir.path());
            return client.HandOver(kHandOverCopyData, QStringLiteral("held"), 10000);
        });
        {
            CHandOverHold hold;
            holding = true;
            // Events are processed during these 400 ms, yet the held hand-over must not run.
            QTest::qWait(400);
            holding = false;
        }
        QVERIFY(texts.isEmpty());
        // Once the hold ends, the queued hand-over runs and its sender gets the answer.
        while (sent.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            QTest::qWait(5);
        }
        QVERIFY(sent.get());
        QCOMPARE(texts, QStringList{QStringLiteral("held")});
        QVERIFY(!ranWhileHeld);
    }

    void handOverWithoutBrowserFails()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        CSingleInstance client(dir.path());
        QElapsedTimer elapsed;
        elapsed.start();
        QVERIFY(!client.HandOver(kHandOverCopyData, QStringLiteral("x"), 5000));
        // With no listener, HandOver gives up well before its 5000 ms limit.
        QVERIFY(elapsed.elapsed() < 3000);
    }

    void handOverOfTooLongTextFails()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        CSingleInstance server(dir.path());
        int calls = 0;
        server.SetHandler([&](quint32, const QString&) { ++calls; });
        QVERIFY(server.Listen());
        QVERIFY(
            !HandOverBeside(dir.path(), kHandOverCopyData, QString(512 * 1024, QLatin1Char('a'))));
        QVERIFY(HandOverBeside(dir.path(), kHandOverCopyData,
                               QString(512 * 1024 - 1, QLatin1Char('a'))));
        // Only the frame that fits reached the handler.
        QCOMPARE(calls, 1);
    }

    void oneConnectionCarriesSeveralFrames_data()
    {
        QTest::addColumn<bool>("whileRunning");
        QTest::newRow("sent together") << false;
        QTest::newRow("second sent while the first runs") << true;
    }
    void oneConnectionCarriesSeveralFrames()
    {
        QFETCH(bool, whileRunning);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        CSingleInstance server(dir.path());
        QStringList texts;
        int running = 0;
        int overlaps = 0;
        server.SetHandler([&](quint32, const QString& text) {
            // Adds the number of commands already running when this one starts, so a nested start
            // through the handler's qWait would show up.
            overlaps += running;
            ++running;
            QTest::qWait(300);
            texts.append(text);
            --running;
        });
        QVERIFY(server.Listen());

        const QByteArray one = EncodeHandOverFrame(kHandOverCopyData, QStringLiteral("one"));
        const QByteArray two = EncodeHandOverFrame(kHandOverCopyData, QStringLiteral("two"));
        // Either both frames go out in one write, or the second is sent while the first command
        // runs.
        const RawExchange exchange = whileRunning ? SendRawBeside(server, one, 8, 5000, two)
                                                  : SendRawBeside(server, one + two, 8, 5000);
        QVERIFY(exchange.connected);
        // One four-byte answer per frame, eight bytes in all.
        QCOMPARE(exchange.answer, QByteArray::fromHex("01000000"
                                                      "01000000"));
        // The connection stays open after answering both frames.
        QVERIFY(!exchange.closedByServer);
        // One command at a time, in the order sent.
        QCOMPARE(overlaps, 0);
        QCOMPARE(texts, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    }

    void badStreamsAreDropped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text") << QByteArray("GET / HTTP/1.0\r\n\r\n");
        QTest::newRow("unknown identifier")
            << EncodeHandOverFrame(7, QStringLiteral("www.example.com"));
        QTest::newRow("odd count") << Header(kHandOverCopyData, 5) + QByteArray(5, 'a');
        QTest::newRow("no terminating zero")
            << Header(kHandOverCopyData, 4) + QByteArray("a\0b\0", 4);
        QTest::newRow("10 MiB announced")
            << Header(kHandOverCopyData, 10 * 1024 * 1024) + QByteArray(10 * 1024 * 1024, '\0');
        QTest::newRow("10 MiB without a terminating zero")
            << Header(kHandOverCopyData, 1024 * 1024) + QByteArray(10 * 1024 * 1024, 'a');
        QTest::newRow("good frame, then garbage")
            << EncodeHandOverFrame(kHandOverCopyData, QStringLiteral("first")) +
                   QByteArray(64, '\xff');
    }
    void badStreamsAreDropped()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        CSingleInstance server(dir.path());
        QStringList texts;
        server.SetHandler([&](quint32, const QString& text) { texts.append(text); });
        QVERIFY(server.Listen());

        // An answerBytes of 100 exceeds any answer here, so reading ends only when the server
        // closes the connection or 10 s pass.
        const RawExchange exchange = SendRawBeside(server, bytes, 100, 10000);
        QVERIFY(exchange.connected);
        QVERIFY(exchange.closedByServer);
        // Only a proper frame before the garbage runs and gets its answer.
        const bool goodFirst = bytes.startsWith(Header(kHandOverCopyData, 12));
        QCOMPARE(texts, goodFirst ? QStringList{QStringLiteral("first")} : QStringList());
        QCOMPARE(exchange.answer, goodFirst ? QByteArray::fromHex("01000000") : QByteArray());

        // A bad client does not stop the server from serving the next one.
        QVERIFY(HandOverBeside(dir.path(), kHandOverCopyData, QStringLiteral("www.example.com")));
        QCOMPARE(texts.last(), QStringLiteral("www.example.com"));
        QVERIFY(server.IsListening());
    }

    void silentConnectionIsClosed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("header only") << Header(kHandOverCopyData, 20);
        QTest::newRow("idle after a frame")
            << EncodeHandOverFrame(kHandOverCopyData, QStringLiteral("x"));
    }
    void silentConnectionIsClosed()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        CSingleInstance server(dir.path());
        // A connection that sends no complete frame or further input for 300 ms is closed.
        server.SetIdleTimeout(300);
        QVERIFY(server.Listen());
        QElapsedTimer elapsed;
        elapsed.start();
        const RawExchange exchange = SendRawBeside(server, bytes, 100, 10000);
        QVERIFY(exchange.connected);
        QVERIFY(exchange.closedByServer);
        // At least 250 ms allows for timer slack below 300 ms; under 8000 ms, well short of the 10
        // s read limit, shows the server did the closing.
        QVERIFY(elapsed.elapsed() >= 250);
        QVERIFY(elapsed.elapsed() < 8000);
    }

    void staleSocketDoesNotStopListen_data()
    {
        QTest::addColumn<bool>("socketFile");
        QTest::newRow("dead socket") << true;
        QTest::newRow("plain file") << false;
    }
    void staleSocketDoesNotStopListen()
    {
        QFETCH(bool, socketFile);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("corvane.sock"));
        if (socketFile) {
            // Bound and closed without removing the file, as after a crash.
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            QVERIFY(fd >= 0);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            const QByteArray native = QFile::encodeName(path);
            std::memcpy(address.sun_path, native.constData(), native.size());
            // The zeroed address keeps a terminating zero after the short path.
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            close(fd);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("left over");
        }
        QVERIFY(QFile::exists(path));

        CSingleInstance server(dir.path());
        int calls = 0;
        server.SetHandler([&](quint32, const QString&) { ++calls; });
        // Listen takes over a leftover file that nobody listens on, whether a dead socket or a
        // plain file.
        QVERIFY(server.Listen());
        QVERIFY(HandOverBeside(dir.path(), kHandOverCopyData, QStringLiteral("x")));
        QCOMPARE(calls, 1);
    }

    void liveSocketIsNotTaken()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        CSingleInstance first(dir.path());
        int calls = 0;
        first.SetHandler([&](quint32, const QString&) { ++calls; });
        QVERIFY(first.Listen());
        {
            CSingleInstance second(dir.path());
            // A second Listen beside a live server fails instead of taking over its socket.
            QVERIFY(!second.Listen());
            QVERIFY(!second.IsListening());
        }
        // Neither the failed attempt nor its end removed the browser's socket.
        QVERIFY(HandOverBeside(dir.path(), kHandOverCopyData, QStringLiteral("x")));
        QCOMPARE(calls, 1);
    }

    void endRemovesTheSocketFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        {
            CSingleInstance server(dir.path());
            QVERIFY(server.Listen());
            QVERIFY(QFile::exists(server.SocketPath()));
        }
        // The server's destructor removed its socket file.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("corvane.sock"))));
        // With no server left, the hand-over fails within its 2000 ms limit.
        QVERIFY(!HandOverBeside(dir.path(), kHandOverCopyData, QStringLiteral("x"), 2000));
    }

    void connectOrListen()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        CSingleInstance first(dir.path());
        QStringList texts;
        first.SetHandler([&](quint32, const QString& text) { texts.append(text); });
        // Alone, the first start listens.
        QCOMPARE(first.ConnectOrListen(kHandOverCopyData, QString(), true, 5000),
                 StartResult::Listening);
        QVERIFY(first.IsListening());

        const StartResult second = RunBeside([&] {
            CSingleInstance instance(dir.path());
            return instance.ConnectOrListen(kHandOverCopyData, QStringLiteral("www.example.com"),
                                            true, 10000);
        });
        // The second start finds the first one listening, hands its text over and gets the answer.
        QCOMPARE(second, StartResult::HandedOver);
        QCOMPARE(texts, QStringList{QStringLiteral("www.example.com")});

        const auto [third, thirdListens] = RunBeside([&] {
            CSingleInstance instance(dir.path());
            const StartResult result =
                instance.ConnectOrListen(kHandOverCopyData, QStringLiteral("-ni"), false, 10000);
            return std::pair(result, instance.IsListening());
        });
        // With the third argument false, a start that finds a server running neither hands over
        // nor listens; the text count stays at one.
        QCOMPARE(third, StartResult::NotListening);
        QVERIFY(!thirdListens);
        QCOMPARE(texts.size(), 1);
        QVERIFY(first.IsListening());
    }

    void newInstanceListensWhenAlone()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        CSingleInstance instance(dir.path());
        // With the third argument false and nobody listening, the start still listens.
        QCOMPARE(instance.ConnectOrListen(kHandOverCopyData, QStringLiteral("-ni"), false, 5000),
                 StartResult::Listening);
        QVERIFY(instance.IsListening());
    }

    // Two first starts at the same moment: one becomes the browser, the other
    // hands over to it; neither fails and neither listens beside the other.
    void simultaneousFirstStarts()
    {
        // Repeated over ten rounds, because a race may show only on some runs.
        for (int round = 0; round < 10; ++round) {
            QTemporaryDir dir;
            QVERIFY(dir.isValid());
            std::latch start(2);
            std::atomic<int> handled{0};
            CContender a(dir.path(), &start, &handled);
            CContender b(dir.path(), &start, &handled);
            a.start();
            b.start();
            // Both results being set means both threads have returned from ConnectOrListen.
            QTRY_VERIFY_WITH_TIMEOUT(a.result >= 0 && b.result >= 0, 15000);
            const QList<int> results{a.result, b.result};
            // Ends the listener's exec(); the thread that handed over has already returned from
            // run.
            a.quit();
            b.quit();
            QVERIFY(a.wait(5000));
            QVERIFY(b.wait(5000));
            QVERIFY2(results.contains(static_cast<int>(StartResult::Listening)) &&
                         results.contains(static_cast<int>(StartResult::HandedOver)),
                     qPrintable(QStringLiteral("round %1: %2 and %3")
                                    .arg(round)
                                    .arg(results[0])
                                    .arg(results[1])));
            // The handed-over text ran exactly once.
            QCOMPARE(handled.load(), 1);
        }
    }

    // An abstract name has no file permissions: a process of another user can
    // connect, and only the peer check keeps its frame from running.
    void otherUsersPeerIsClosedUnread()
    {
        if (geteuid() != 0) {
            QSKIP("Running a peer as another user needs root");
        }
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        CSingleInstance server(LongFolder(dir));
        QVERIFY(server.UsesAbstractNamespace());
        int calls = 0;
        server.SetHandler([&](quint32, const QString&) { ++calls; });
        QVERIFY(server.Listen());

        socklen_t length = 0;
        // The address and frame are built before fork; the child works on its own copies.
        const sockaddr_un address = AbstractAddress(server.SocketPath(), &length);
        const QByteArray frame = EncodeHandOverFrame(kHandOverCopyData, QStringLiteral("x"));
        // 0: closed without an answer, 1: answered, others: could not try.
        CChild child;
        // Runs only in the child: it connects, sends the frame and waits up to five seconds for
        // any reply.
        child.pid = ForkAsOtherUser([&]() -> int {
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
                return 11;
            }
            timeval limit = {5, 0};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            send(fd, frame.constData(), frame.size(), MSG_NOSIGNAL);
            char answer[4];
            const ssize_t count = recv(fd, answer, sizeof answer, 0);
            // A close by the server shows up as end of file or as a reset.
            if (count == 0 || (count < 0 && errno == ECONNRESET)) {
                return 0;
            }
            return count > 0 ? 1 : 12;
        });
        QVERIFY(child.pid > 0);
        QCOMPARE(child.Wait(), 0);
        // The frame never reached the handler.
        QCOMPARE(calls, 0);

        // The check itself works: the same peer as this user is served.
        QVERIFY(HandOverBeside(LongFolder(dir), kHandOverCopyData, QStringLiteral("x")));
        QCOMPARE(calls, 1);
    }

    // Someone else holding the abstract name gets nothing: the hand-over is not
    // sent and the start does not claim success.
    void otherUsersListenerGetsNothing()
    {
        if (geteuid() != 0) {
            QSKIP("Running a listener as another user needs root");
        }
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = LongFolder(dir);
        CSingleInstance client(folder);
        QVERIFY(client.UsesAbstractNamespace());

        // Signals the parent that the child holds the name.
        CPipe ready;
        // The parent closing this pipe tells the child to stop.
        CPipe done;
        // Carries the child's count of received bytes back to the parent.
        CPipe report;
        QVERIFY(ready.IsOpen() && done.IsOpen() && report.IsOpen());
        socklen_t length = 0;
        const sockaddr_un address = AbstractAddress(client.SocketPath(), &length);
        // Holds the name until told to stop, answers every connection at once
        // as a browser would, and reports how many bytes it received.
        CChild child;
        child.pid = ForkAsOtherUser([&]() -> int {
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
                listen(fd, 4) != 0) {
                return 11;
            }
            // The child closes its copy of the write end, so that once the parent closes its own,
            // poll reports a hang-up on the read end.
            close(done.fds[1]);
            (void)!write(ready.fds[1], "r", 1);
            int received = 0;
            for (;;) {
                pollfd waiting[2] = {{fd, POLLIN, 0}, {done.fds[0], POLLIN, 0}};
                // The child exits with 12 if nothing happens for 20 seconds.
                if (poll(waiting, 2, 20000) <= 0) {
                    return 12;
                }
                // Any event on the done pipe, which is the hang-up after the parent's Close, ends
                // the loop.
                if (waiting[1].revents) {
                    break;
                }
                const int peer = accept(fd, nullptr, nullptr);
                // Answers at once, before reading anything, so a client that trusted any answer
                // would count the start as handed over.
                const char one[4] = {1, 0, 0, 0};
                send(peer, one, sizeof one, MSG_NOSIGNAL);
                timeval limit = {2, 0};
                // Reads each connection until two idle seconds pass, counting every byte the
                // client sent.
                setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
                char buffer[256];
                ssize_t count;
                while ((count = recv(peer, buffer, sizeof buffer, 0)) > 0) {
                    received += static_cast<int>(count);
                }
                close(peer);
            }
            (void)!write(report.fds[1], &received, sizeof received);
            return 0;
        });
        QVERIFY(child.pid > 0);
        pollfd waiting = {ready.fds[0], POLLIN, 0};
        // The client is tried only after the child holds the name.
        QCOMPARE(poll(&waiting, 1, 10000), 1);

        // HandOver fails here, and the report below shows it sent no text; the start then reports
        // Failed rather than HandedOver.
        QVERIFY(!client.HandOver(kHandOverCopyData, QStringLiteral("private address"), 3000));
        QCOMPARE(client.ConnectOrListen(kHandOverCopyData, QStringLiteral("private address"), true,
                                        3000),
                 StartResult::Failed);
        QVERIFY(!client.IsListening());
        // Closing both ends in the parent makes the child's poll see a hang-up, after which the
        // child writes its report.
        done.Close();
        QCOMPARE(child.Wait(), 0);
        int received = -1;
        QCOMPARE(read(report.fds[0], &received, sizeof received), ssize_t(sizeof received));
        // Not one byte reached the other user's listener.
        QCOMPARE(received, 0);
    }
};

class TerminationSignalTest : public QObject
{
    Q_OBJECT
private slots:
    void signalBecomesQtSignal_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void signalBecomesQtSignal()
    {
        QFETCH(int, number);
        struct sigaction before = {};
        // Saves the disposition in place before the notifier exists, to compare with the one left
        // after it ends.
        QCOMPARE(sigaction(number, nullptr, &before), 0);
        {
            CTerminationSignal notifier;
            QVERIFY(notifier.IsActive());
            QSignalSpy spy(&notifier, &CTerminationSignal::Terminated);
            QCOMPARE(raise(number), 0);
            // The signal arrives through the event loop, so QTRY waits for it; the signal's
            // argument is the signal number.
            QTRY_COMPARE(spy.count(), 1);
            QCOMPARE(spy.at(0).at(0).toInt(), number);

            // Two at once are both reported.
            QCOMPARE(raise(number), 0);
            QCOMPARE(raise(number), 0);
            // Two signals raised back to back give two more emissions, not one merged emission.
            QTRY_COMPARE(spy.count(), 3);
        }
        struct sigaction after = {};
        QCOMPARE(sigaction(number, nullptr, &after), 0);
        // When the notifier ends, the earlier handler is back in place.
        QVERIFY(after.sa_handler == before.sa_handler);
    }

    void secondInstanceStaysInert()
    {
        CTerminationSignal first;
        QVERIFY(first.IsActive());
        QSignalSpy firstSpy(&first, &CTerminationSignal::Terminated);
        {
            CTerminationSignal second;
            // Only one notifier is active at a time; a second one stays inert.
            QVERIFY(!second.IsActive());
        }
        // The inert one's end left the first one's handlers in place.
        QCOMPARE(raise(SIGTERM), 0);
        QTRY_COMPARE(firstSpy.count(), 1);
        QCOMPARE(firstSpy.at(0).at(0).toInt(), SIGTERM);
    }
};

// Registers both test classes in this file.
CORVANE_TEST_CLASS(SingleInstanceTest)
CORVANE_TEST_CLASS(TerminationSignalTest)
#include "SingleInstanceTest.moc"
