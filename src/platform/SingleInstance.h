#pragma once

// One browser per user: a second start hands its command line to the browser
// that already runs, over a local socket that only the same user can reach.
//
// Frame: uint32 identifier, uint32 byte count, then the text as UTF-16LE with
// its terminating zero ((characters + 1) * 2 bytes), at most 1 MiB of text
// bytes. Integers are little-endian. The receiver answers each frame with the
// 4-byte little-endian value 1 once the command has run.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

// Identifiers a browser accepts.
constexpr quint32 kHandOverCopyData = 0xE101;
constexpr quint32 kDefaultBrowserSetCopyData = 32869;

// Largest text part of a frame, in bytes.
constexpr qsizetype kMaxHandOverTextBytes = 1024 * 1024;

QByteArray EncodeHandOverFrame(quint32 id, const QString& text);

enum class FrameStatus { Complete, NeedMore, Malformed };

// Decodes one frame from the start of `buffer`. Malformed for an odd byte
// count, a count over 1 MiB, a missing terminating zero, or an unknown
// identifier. On Complete, `consumed` is the frame's size in bytes; text after
// an embedded zero is not part of the string.
FrameStatus DecodeHandOverFrame(const QByteArray& buffer, quint32* id, QString* text,
                                qsizetype* consumed);

// Removes one leading "%1 " (left by a desktop entry whose placeholder was not
// filled in).
QString StripHandOverPrefix(const QString& text);

// While a hold lives (a wait that must not run commands inside its event
// loop), frames from other starts stay unread; they are served and answered
// from the event loop once the last hold has ended.
class CHandOverHold
{
public:
    CHandOverHold();
    ~CHandOverHold();
    CHandOverHold(const CHandOverHold&) = delete;
    CHandOverHold& operator=(const CHandOverHold&) = delete;
    static bool Active();
    // Runs `serve` from the event loop after the last hold has ended.
    static void AfterHold(QObject* context, std::function<void()> serve);
};

class CSingleInstance : public QObject
{
    Q_OBJECT
public:
    // `folder`: the private runtime folder (the program passes TempFolder());
    // the socket and the lock file live there.
    explicit CSingleInstance(const QString& folder, QObject* parent = nullptr);
    // Stops listening and removes the socket file.
    ~CSingleInstance() override;

    // Tries to hand `text` over to a running browser and waits (at most
    // timeoutMs) for its answer, which comes after the command has run. True
    // when a browser answered.
    bool HandOver(quint32 id, const QString& text, int timeoutMs = 60000);

    // Becomes the browser: listens on the socket. A stale socket file left by a
    // crash is removed; a socket some browser still answers on is left alone and
    // Listen fails.
    bool Listen();
    bool IsListening() const;

    // "Connect or listen" without a race between two simultaneous first starts:
    // holds a lock file in the folder while it runs. HandedOver when a running
    // browser took `text` (not tried when `mayHandOver` is false, as for "-ni"),
    // Listening when this process became the browser, NotListening for a
    // process that may not hand over while another browser listens (it runs
    // unreachable), Failed otherwise (among others: a browser runs but did not
    // answer in time).
    enum class StartResult { HandedOver, Listening, NotListening, Failed };
    StartResult ConnectOrListen(quint32 id, const QString& text, bool mayHandOver,
                                int timeoutMs = 60000);

    // Called on the thread of this object for each valid frame; the answer goes
    // back to the sender after the handler returns.
    void SetHandler(std::function<void(quint32 id, const QString& text)> handler);

    // The socket file, or for a folder too long for a socket path the name in
    // the abstract namespace.
    QString SocketPath() const;
    bool UsesAbstractNamespace() const { return m_bAbstract; }

    // How long a connection may stay without sending a complete frame.
    void SetIdleTimeout(int ms) { m_nIdleTimeoutMs = ms; }

private:
    struct Connection;

    bool ConnectTo(QLocalSocket& socket, int timeoutMs) const;
    bool SendAndWait(QLocalSocket& socket, const QByteArray& frame, int timeoutMs) const;
    void Accept();
    void Serve(QLocalSocket* socket, Connection* connection);

    QString m_strFolder;
    QString m_strSocketName;
    bool m_bAbstract = false;
    QLocalServer* m_pServer = nullptr;
    int m_nIdleTimeoutMs = 10000;
    std::function<void(quint32, const QString&)> m_handler;
};
