/*
 * Implements the client side of the local-socket exchange with the download manager. The frame
 * builders and the hand-back decoder are free functions, and CFetchwellClient drives them. HandOff
 * gets a peer from FindPeer, which connects, checks the listener's user and needs the
 * identification echoed back. When no peer answers, HandOff starts the program named in the
 * registry and looks again. It then sends the hand-off frame and waits for a 4-byte answer. An
 * accepted connection goes to Keep, which parents it to the client and sends later frames through
 * ReadHandBacks to the view that asked. Every wait runs a nested event loop, so the view can be
 * destroyed during a call, and QPointer checks run each time control comes back.
 */
#include "view/FetchwellClient.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

#include <functional>

#include "platform/LocalSocketPeer.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/TempFolder.h"
#include "view/CorvaneView.h"

namespace {

// Size of the fixed header that comes before the text: a 4-byte identifier and a 4-byte character
// count.
constexpr qsizetype kHeaderBytes = 8;
// A connection kept for hand-backs never buffers more than one whole frame.
constexpr qsizetype kMaxBuffered = kHeaderBytes + kMaxFetchwellTextBytes;
// Connections kept open at once; the oldest goes first.
constexpr int kMaxKeptConnections = 16;

const char kFetchwellSettingsKey[] = "Software\\Fetchwell\\Fetchwell\\Settings";

// Runs the event loop until `done` holds, the socket is lost or `ms` have
// passed; returns `done`. The window stays responsive meanwhile.
bool WaitFor(QLocalSocket& socket, int ms, const std::function<bool()>& done)
{
    // Checked before the loop starts, because data that is already buffered raises no further
    // readyRead.
    if (done()) {
        return true;
    }
    // With no time left, or a socket that is not connected, nothing could arrive, so this gives
    // the current result without looping.
    if (ms <= 0 || socket.state() != QLocalSocket::ConnectedState) {
        return false;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The predicate runs on each arrival, so the loop ends as soon as enough bytes have come in,
    // not when the timer runs out.
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, &QEventLoop::quit);
    timer.start(ms);
    // Loss of the socket, an error or the timer also end the loop; the caller tells these cases
    // apart by the returned `done()`.
    loop.exec();
    return done();
}

// Lets the event loop run for `ms` milliseconds.
void Pause(int ms)
{
    // Unlike a sleep, this keeps handling events, so the window repaints and QPointer targets can
    // be cleared during the pause.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

QByteArray BuildFetchwellIsMeFrame()
{
    const QByteArray text(kFetchwellIsMe);
    QByteArray frame(4, '\0');
    // The length prefix is 4 bytes only; unlike the other frames, there is no identifier before
    // it.
    qToLittleEndian<quint32>(static_cast<quint32>(text.size()), frame.data());
    return frame + text;
}

QByteArray BuildFetchwellFrame(quint32 id, const QString& text)
{
    // For "ab" the count is 3, so the frame is 8 + 3 * 2 = 14 bytes, and the last two bytes stay
    // zero.
    const qsizetype characters = text.size() + 1;
    QByteArray frame(kHeaderBytes + characters * 2, '\0');
    uchar* data = reinterpret_cast<uchar*>(frame.data());
    qToLittleEndian<quint32>(id, data);
    // The peer counts characters with the terminator, not bytes.
    qToLittleEndian<quint32>(static_cast<quint32>(characters), data + 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        qToLittleEndian<quint16>(text.at(i).unicode(), data + kHeaderBytes + 2 * i);
    }
    // The terminating zero is already in place.
    return frame;
}

QByteArray BuildFetchwellHandOffFrame(const QString& url)
{
    return BuildFetchwellFrame(kFetchwellHandOffId, url);
}

FrameStatus DecodeFetchwellHandBack(const QByteArray& buffer, QString* url, qsizetype* consumed)
{
    // A header that is too short may be the start of a frame that is still arriving, so this is
    // not an error.
    if (buffer.size() < kHeaderBytes) {
        return FrameStatus::NeedMore;
    }
    const uchar* data = reinterpret_cast<const uchar*>(buffer.constData());
    const quint32 id = qFromLittleEndian<quint32>(data);
    const quint32 characters = qFromLittleEndian<quint32>(data + 4);
    // The character limit is 64 * 1024 / 2 = 32768, including the terminator. A larger count is
    // refused right away rather than waited for, so the buffer never has to grow past one frame.
    if (id != kFetchwellHandBackId || characters == 0 ||
        characters > static_cast<quint32>(kMaxFetchwellTextBytes / 2)) {
        return FrameStatus::Malformed;
    }
    const qsizetype textBytes = static_cast<qsizetype>(characters) * 2;
    if (buffer.size() - kHeaderBytes < textBytes) {
        return FrameStatus::NeedMore;
    }
    const uchar* text = data + kHeaderBytes;
    // The last character, the terminator, must be zero. An earlier zero is allowed and cuts the
    // address short.
    if (qFromLittleEndian<quint16>(text + textBytes - 2) != 0) {
        return FrameStatus::Malformed;
    }
    QString result;
    // For a count of 4 holding "a", zero, "b", zero, the result is "a", but `consumed` is 8 + 8 =
    // 16, so the whole frame is dropped.
    for (quint32 i = 0; i + 1 < characters; ++i) {
        const quint16 unit = qFromLittleEndian<quint16>(text + 2 * i);
        if (unit == 0) {
            break;
        }
        result.append(QChar(unit));
    }
    if (url) {
        *url = result;
    }
    if (consumed) {
        *consumed = kHeaderBytes + textBytes;
    }
    return FrameStatus::Complete;
}

bool IsAcceptableHandBack(const QString& url)
{
    static const char* const kSchemes[] = {"http", "https", "ftp"};
    // StrictMode rejects addresses that tolerant parsing would repair, and a missing host rejects
    // forms such as "http:foo".
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty()) {
        return false;
    }
    for (const char* scheme : kSchemes) {
        const QString prefix = QLatin1String(scheme) + QLatin1String("://");
        if (url.startsWith(prefix, Qt::CaseInsensitive) &&
            parsed.scheme().compare(QLatin1String(scheme), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// A connection kept open after a hand-off, owned by its socket.
struct CFetchwellClient::CPeerConnection : public QObject
{
    // Parented to the socket, so it is deleted with the socket and its lambdas disconnect at the
    // same time.
    CPeerConnection(QObject* owner, CCorvaneView* target) : QObject(owner), view(target) {}

    // The view that made the hand-off; gone when it was destroyed.
    QPointer<CCorvaneView> view;
    // Bytes that are received but not yet decoded. ReadHandBacks keeps it at or below one whole
    // frame.
    QByteArray buffer;
};

CFetchwellClient::CFetchwellClient(QObject* parent) : QObject(parent) {}

CFetchwellClient::~CFetchwellClient() = default;

void CFetchwellClient::SetRetries(int count, int intervalMs)
{
    // Negative input is clamped to zero. A count of 0 means no retries after starting the program.
    m_nRetries = qMax(0, count);
    m_nRetryIntervalMs = qMax(0, intervalMs);
}

QString CFetchwellClient::SocketPath() const
{
    // For a folder "/tmp/x", the path is "/tmp/x/Fetchwell"; the separator is added only when it
    // is missing.
    QString folder = m_strFolder.isEmpty() ? TempFolder() : m_strFolder;
    if (folder.isEmpty()) {
        return QString();
    }
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder + QStringLiteral("Fetchwell");
}

int CFetchwellClient::OpenConnections() const
{
    int count = 0;
    // Sockets that FindPeer creates have no parent until Keep adopts them, so only kept
    // connections are counted.
    for (const QLocalSocket* socket : findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly)) {
        if (socket->state() == QLocalSocket::ConnectedState) {
            ++count;
        }
    }
    return count;
}

std::unique_ptr<QLocalSocket> CFetchwellClient::FindPeer() const
{
    const QString path = SocketPath();
    // A full path only: a bare name would be looked up elsewhere, where other
    // users may have put it.
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/')) ||
        QFile::encodeName(path).size() > kMaxLocalSocketPathBytes) {
        return nullptr;
    }
    // A missing path gives up without connecting. A symlink is refused so that the connection
    // cannot be redirected to another listener.
    const QFileInfo info(path);
    if (!info.exists() || info.isSymLink()) {
        return nullptr;
    }
    // The connection and the echo share one identification budget. If connecting takes 50 ms of
    // 200, the echo gets the remaining 150 ms.
    QElapsedTimer elapsed;
    elapsed.start();
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(path);
    if (!socket->waitForConnected(m_nIdentifyTimeoutMs) ||
        !PeerIsSameUser(socket->socketDescriptor())) {
        socket->abort();
        return nullptr;
    }
    const QByteArray isMe = BuildFetchwellIsMeFrame();
    socket->write(isMe);
    QByteArray answer;
    const auto answered = [&] {
        answer += socket->read(isMe.size() - answer.size());
        return answer.size() >= isMe.size();
    };
    // This can be zero or negative; WaitFor then takes only what has already arrived.
    const int remaining = m_nIdentifyTimeoutMs - static_cast<int>(elapsed.elapsed());
    if (!WaitFor(*socket, remaining, answered) || answer != isMe) {
        socket->abort();
        return nullptr;
    }
    return socket;
}

bool CFetchwellClient::StartFetchwell(const QString& program) const
{
    if (program.isEmpty()) {
        return false;
    }
    // An argument list, never a shell command line.
    return QProcess::startDetached(program, QStringList(), QFileInfo(program).absolutePath());
}

bool CFetchwellClient::HandOff(CCorvaneView& view, const QString& url)
{
    // The event loop runs while this waits: whoever owns the client may let go
    // of it meanwhile.
    const std::shared_ptr<CFetchwellClient> keepAlive = weak_from_this().lock();
    // Cleared if the view is destroyed during any nested wait below; each check of `target`
    // depends on this.
    const QPointer<CCorvaneView> target(&view);

    std::unique_ptr<QLocalSocket> socket = FindPeer();
    if (!socket) {
        // The registry value is used as the program path. StartFetchwell fails on an empty value,
        // which leads to the warning message.
        const QString program = CRegistry::Instance().GetString(
            RegHive::CurrentUser, QLatin1String(kFetchwellSettingsKey),
            QStringLiteral("ProgLocation"));
        if (!StartFetchwell(program)) {
            CPrompter::Current().Message(QStringLiteral("Fetchwell is not installed properly."),
                                         PromptButtons::Ok, PromptIcon::Warning,
                                         QStringLiteral("Fetchwell"));
            return false;
        }
        // With the defaults this is 10 pauses of 1000 ms, about 10 s plus each FindPeer attempt,
        // ending early once a peer answers or the view goes away.
        for (int attempt = 0; attempt < m_nRetries && !socket; ++attempt) {
            Pause(m_nRetryIntervalMs);
            if (!target) {
                return false;
            }
            socket = FindPeer();
        }
        if (!socket) {
            return false;
        }
    }
    // Also covers a view destroyed during the wait inside the first FindPeer.
    if (!target) {
        socket->abort();
        return false;
    }

    socket->write(BuildFetchwellHandOffFrame(url));
    QByteArray reply;
    // The answer is one little-endian uint32. Only its four bytes are read, so any bytes after it
    // stay in the socket.
    const auto replied = [&] {
        reply += socket->read(4 - reply.size());
        return reply.size() >= 4;
    };
    // Zero means the peer declined. A timeout or lost socket also counts as not taken.
    if (!WaitFor(*socket, m_nReplyTimeoutMs, replied) ||
        qFromLittleEndian<quint32>(reply.constData()) == 0) {
        socket->abort();
        return false;
    }
    if (!target) {
        // Taken, but nobody is left to hand anything back to.
        socket->abort();
        return true;
    }
    // Whatever the peer sent after its answer belongs to a hand-back.
    QByteArray pending = socket->readAll();
    // Ownership of the socket moves to Keep; the local unique_ptr is empty after this line.
    Keep(std::move(socket), target.data(), std::move(pending));
    return true;
}

void CFetchwellClient::Keep(std::unique_ptr<QLocalSocket> owned, CCorvaneView* view,
                            QByteArray pending)
{
    // Children are listed in the order they were added: the oldest go first.
    QList<QLocalSocket*> kept;
    for (QLocalSocket* socket : findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly)) {
        if (socket->state() == QLocalSocket::ConnectedState) {
            kept.append(socket);
        }
    }
    // Makes room before adding, so at most kMaxKeptConnections stay connected. Disconnected
    // children are skipped, since they already delete themselves.
    while (kept.size() >= kMaxKeptConnections) {
        QLocalSocket* oldest = kept.takeFirst();
        oldest->abort();
        oldest->deleteLater();
    }
    QLocalSocket* socket = owned.release();
    socket->setParent(this);
    // Limits the socket's own buffer as well, so an idle or flooding peer cannot make it grow
    // beyond one frame.
    socket->setReadBufferSize(kMaxBuffered);
    auto* connection = new CPeerConnection(socket, view);
    connection->buffer = std::move(pending);
    connect(socket, &QLocalSocket::readyRead, connection,
            [this, socket, connection] { ReadHandBacks(socket, connection); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // The connection serves only its view.
    connect(view, &QObject::destroyed, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    // Data read before this point raises no new readyRead, so a zero-delay timer makes sure it is
    // decoded.
    if (!connection->buffer.isEmpty() || socket->bytesAvailable() > 0) {
        QTimer::singleShot(0, connection,
                           [this, socket, connection] { ReadHandBacks(socket, connection); });
    }
}

void CFetchwellClient::ReadHandBacks(QLocalSocket* socket, CPeerConnection* connection)
{
    const QPointer<QLocalSocket> alive(socket);
    for (;;) {
        // At most enough bytes are read to fill the buffer to one frame. The rest stays in the
        // socket until a frame is removed.
        const qsizetype room = kMaxBuffered - connection->buffer.size();
        if (room > 0 && socket->bytesAvailable() > 0) {
            connection->buffer += socket->read(room);
        }
        QString url;
        qsizetype consumed = 0;
        const FrameStatus status = DecodeFetchwellHandBack(connection->buffer, &url, &consumed);
        if (status == FrameStatus::NeedMore) {
            return;
        }
        // A frame that is not a well-formed hand-back of a web address ends
        // the connection: nothing else from it is trusted.
        if (status == FrameStatus::Malformed || !IsAcceptableHandBack(url) || !connection->view) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        // The frame is removed before the view is called, so a re-entrant call cannot decode the
        // same frame twice.
        connection->buffer.remove(0, consumed);
        const QPointer<CCorvaneView> view = connection->view;
        view->DownloadHandedBack(url);
        // The view may have destroyed or aborted the socket during the call; then neither `socket`
        // nor `connection` may be touched again.
        if (!alive || socket->state() != QLocalSocket::ConnectedState) {
            return;
        }
    }
}
