#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

#include <unistd.h>

#include <memory>

#include "platform/LocalSocketPeer.h"

namespace {

constexpr qsizetype kHeaderBytes = 8;
// A connection never holds more than one whole frame unread.
constexpr qsizetype kMaxBuffered = kHeaderBytes + kMaxHandOverTextBytes + 8;
constexpr int kConnectTimeoutMs = 1000;
// A start that finds the lock taken waits this long for the other start to
// decide, then goes on without the lock.
constexpr int kLockWaitMs = 10000;
constexpr int kStaleLockMs = 5000;

bool IsKnownIdentifier(quint32 id)
{
    return id == kHandOverCopyData || id == kDefaultBrowserSetCopyData;
}

}  // namespace

QByteArray EncodeHandOverFrame(quint32 id, const QString& text)
{
    const qsizetype textBytes = (text.size() + 1) * 2;
    QByteArray frame(kHeaderBytes + textBytes, '\0');
    uchar* data = reinterpret_cast<uchar*>(frame.data());
    qToLittleEndian<quint32>(id, data);
    qToLittleEndian<quint32>(static_cast<quint32>(textBytes), data + 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        qToLittleEndian<quint16>(text.at(i).unicode(), data + kHeaderBytes + 2 * i);
    }
    // The terminating zero is already there.
    return frame;
}

FrameStatus DecodeHandOverFrame(const QByteArray& buffer, quint32* id, QString* text,
                                qsizetype* consumed)
{
    if (buffer.size() < kHeaderBytes) {
        return FrameStatus::NeedMore;
    }
    const uchar* data = reinterpret_cast<const uchar*>(buffer.constData());
    const quint32 frameId = qFromLittleEndian<quint32>(data);
    const quint32 count = qFromLittleEndian<quint32>(data + 4);
    if (!IsKnownIdentifier(frameId) || count % 2 != 0 || count < 2 ||
        count > static_cast<quint32>(kMaxHandOverTextBytes)) {
        return FrameStatus::Malformed;
    }
    if (buffer.size() - kHeaderBytes < static_cast<qsizetype>(count)) {
        return FrameStatus::NeedMore;
    }
    const uchar* textData = data + kHeaderBytes;
    const qsizetype units = count / 2;
    if (qFromLittleEndian<quint16>(textData + 2 * (units - 1)) != 0) {
        return FrameStatus::Malformed;
    }
    // Read as a zero-terminated string: anything after an embedded zero is not
    // part of it.
    QString result;
    result.reserve(units - 1);
    for (qsizetype i = 0; i < units - 1; ++i) {
        const quint16 unit = qFromLittleEndian<quint16>(textData + 2 * i);
        if (unit == 0) {
            break;
        }
        result.append(QChar(unit));
    }
    if (id) {
        *id = frameId;
    }
    if (text) {
        *text = result;
    }
    if (consumed) {
        *consumed = kHeaderBytes + count;
    }
    return FrameStatus::Complete;
}

QString StripHandOverPrefix(const QString& text)
{
    if (text.startsWith(QLatin1String("%1 "))) {
        return text.mid(3);
    }
    return text;
}

namespace {

int g_holds = 0;

struct CHeldServe
{
    QPointer<QObject> context;
    std::function<void()> serve;
};

QList<CHeldServe>& HeldServes()
{
    static QList<CHeldServe> serves;
    return serves;
}

}  // namespace

CHandOverHold::CHandOverHold()
{
    ++g_holds;
}

CHandOverHold::~CHandOverHold()
{
    if (--g_holds > 0) {
        return;
    }
    for (CHeldServe& held : std::exchange(HeldServes(), {})) {
        if (held.context) {
            QTimer::singleShot(0, held.context.data(), std::move(held.serve));
        }
    }
}

bool CHandOverHold::Active()
{
    return g_holds > 0;
}

void CHandOverHold::AfterHold(QObject* context, std::function<void()> serve)
{
    HeldServes().append({context, std::move(serve)});
}

// What the server keeps for one accepted connection; owned by its socket.
struct CSingleInstance::Connection : public QObject
{
    explicit Connection(QObject* owner) : QObject(owner) {}

    QByteArray buffer;
    // The handler runs (possibly with a nested event loop): frames that arrive
    // meanwhile wait until it returns.
    bool bBusy = false;
    QTimer idle;
};

CSingleInstance::CSingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), m_strFolder(folder)
{
    if (!m_strFolder.endsWith(QLatin1Char('/'))) {
        m_strFolder += QLatin1Char('/');
    }
    const QString path = m_strFolder + QStringLiteral("corvane.sock");
    if (QFile::encodeName(path).size() < kMaxLocalSocketPathBytes) {
        m_strSocketName = path;
    } else {
        // Too long for a socket file: a name in the abstract namespace, unique
        // for the user and the folder. Such a name has no file permissions, so
        // the peer check on both ends is what keeps other users out.
        const QByteArray hash =
            QCryptographicHash::hash(QFile::encodeName(m_strFolder), QCryptographicHash::Sha256)
                .toHex()
                .left(16);
        m_strSocketName = QStringLiteral("corvane-%1-%2")
                              .arg(static_cast<qulonglong>(geteuid()))
                              .arg(QString::fromLatin1(hash));
        m_bAbstract = true;
    }
}

CSingleInstance::~CSingleInstance()
{
    if (m_pServer) {
        // Closing a listening server removes its socket file.
        m_pServer->close();
    }
}

QString CSingleInstance::SocketPath() const
{
    return m_strSocketName;
}

void CSingleInstance::SetHandler(std::function<void(quint32, const QString&)> handler)
{
    m_handler = std::move(handler);
}

bool CSingleInstance::IsListening() const
{
    return m_pServer && m_pServer->isListening();
}

bool CSingleInstance::ConnectTo(QLocalSocket& socket, int timeoutMs) const
{
    if (m_bAbstract) {
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    }
    socket.connectToServer(m_strSocketName);
    if (!socket.waitForConnected(timeoutMs)) {
        socket.abort();
        return false;
    }
    // Never hand a command line to a listener of another user.
    if (!PeerIsSameUser(socket.socketDescriptor())) {
        socket.abort();
        return false;
    }
    return true;
}

bool CSingleInstance::SendAndWait(QLocalSocket& socket, const QByteArray& frame,
                                  int timeoutMs) const
{
    QElapsedTimer elapsed;
    elapsed.start();
    const auto remaining = [&] { return static_cast<int>(timeoutMs - elapsed.elapsed()); };

    if (socket.write(frame) != frame.size()) {
        return false;
    }
    while (socket.bytesToWrite() > 0) {
        if (remaining() <= 0 || !socket.waitForBytesWritten(remaining())) {
            return false;
        }
    }
    QByteArray answer;
    while (answer.size() < 4) {
        if (socket.bytesAvailable() == 0 &&
            (remaining() <= 0 || !socket.waitForReadyRead(remaining()))) {
            return false;
        }
        answer += socket.read(4 - answer.size());
    }
    return qFromLittleEndian<quint32>(answer.constData()) == 1;
}

bool CSingleInstance::HandOver(quint32 id, const QString& text, int timeoutMs)
{
    const QByteArray frame = EncodeHandOverFrame(id, text);
    if (frame.size() > kHeaderBytes + kMaxHandOverTextBytes) {
        return false;
    }
    QLocalSocket socket;
    if (!ConnectTo(socket, qMin(kConnectTimeoutMs, timeoutMs))) {
        return false;
    }
    const bool answered = SendAndWait(socket, frame, timeoutMs);
    socket.abort();
    return answered;
}

bool CSingleInstance::Listen()
{
    if (IsListening()) {
        return true;
    }
    auto server = std::make_unique<QLocalServer>();
    if (m_bAbstract) {
        // The kernel frees an abstract name with its socket: nothing goes stale.
        server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    } else {
        server->setSocketOptions(QLocalServer::UserAccessOption);
        const QFileInfo existing(m_strSocketName);
        if (existing.exists() || existing.isSymLink()) {
            // With UserAccessOption the server moves its socket over an
            // existing file, so without this probe a second listener would take
            // the name from a running browser.
            QLocalSocket probe;
            if (ConnectTo(probe, kConnectTimeoutMs)) {
                // A browser still answers there.
                probe.abort();
                return false;
            }
            // Left behind by a browser that crashed.
            QLocalServer::removeServer(m_strSocketName);
        }
    }
    if (!server->listen(m_strSocketName)) {
        return false;
    }
    server->setParent(this);
    m_pServer = server.release();
    connect(m_pServer, &QLocalServer::newConnection, this, &CSingleInstance::Accept);
    return true;
}

CSingleInstance::StartResult CSingleInstance::ConnectOrListen(quint32 id, const QString& text,
                                                              bool mayHandOver, int timeoutMs)
{
    // Two first starts at the same moment: the lock makes one of them listen
    // before the other looks for a listener. When the lock cannot be had (an
    // unwritable folder, a start that hangs), go on without it.
    QLockFile lock(m_strFolder + QStringLiteral("corvane.lock"));
    lock.setStaleLockTime(kStaleLockMs);
    const bool locked = lock.tryLock(kLockWaitMs);

    QLocalSocket socket;
    if (ConnectTo(socket, kConnectTimeoutMs)) {
        if (!mayHandOver) {
            socket.abort();
            return StartResult::NotListening;
        }
        // A browser answers; waiting for it to run the command need not hold up
        // other starts.
        if (locked) {
            lock.unlock();
        }
        const QByteArray frame = EncodeHandOverFrame(id, text);
        const bool answered = frame.size() <= kHeaderBytes + kMaxHandOverTextBytes &&
                              SendAndWait(socket, frame, timeoutMs);
        socket.abort();
        return answered ? StartResult::HandedOver : StartResult::Failed;
    }
    return Listen() ? StartResult::Listening : StartResult::Failed;
}

void CSingleInstance::Accept()
{
    while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
        if (!PeerIsSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setReadBufferSize(kMaxBuffered);
        auto* connection = new Connection(socket);
        connection->idle.setSingleShot(true);
        connect(&connection->idle, &QTimer::timeout, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, connection,
                [this, socket, connection] { Serve(socket, connection); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connection->idle.start(m_nIdleTimeoutMs);
        if (socket->bytesAvailable() > 0) {
            Serve(socket, connection);
        }
    }
}

void CSingleInstance::Serve(QLocalSocket* socket, Connection* connection)
{
    if (connection->bBusy) {
        return;
    }
    if (CHandOverHold::Active()) {
        // Served after the hold; the frame waits unread meanwhile.
        CHandOverHold::AfterHold(connection,
                                 [this, socket, connection] { Serve(socket, connection); });
        return;
    }
    const QPointer<QLocalSocket> alive(socket);
    for (;;) {
        const qsizetype room = kMaxBuffered - connection->buffer.size();
        if (room > 0 && socket->bytesAvailable() > 0) {
            connection->buffer += socket->read(room);
        }
        quint32 id = 0;
        QString text;
        qsizetype consumed = 0;
        const FrameStatus status = DecodeHandOverFrame(connection->buffer, &id, &text, &consumed);
        if (status == FrameStatus::NeedMore) {
            if (connection->buffer.size() >= kMaxBuffered) {
                socket->abort();
            }
            return;
        }
        if (status == FrameStatus::Malformed) {
            // Nothing of a malformed stream is run.
            socket->abort();
            return;
        }
        connection->buffer.remove(0, consumed);
        connection->idle.stop();
        connection->bBusy = true;
        if (m_handler) {
            m_handler(id, text);
        }
        if (!alive) {
            return;
        }
        connection->bBusy = false;
        uchar answer[4];
        qToLittleEndian<quint32>(1, answer);
        socket->write(reinterpret_cast<const char*>(answer), sizeof answer);
        socket->flush();
        if (!alive || socket->state() != QLocalSocket::ConnectedState) {
            return;
        }
        connection->idle.start(m_nIdleTimeoutMs);
    }
}
