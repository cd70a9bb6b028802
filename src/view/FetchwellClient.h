#pragma once

// CFetchwellClient hands downloads to the external download manager Fetchwell
// and takes back the addresses it returns to the browser.
//
// Fetchwell listens on a local socket named "Fetchwell" in the user's private
// runtime folder (TempFolder(), mode 0700), so only the same user reaches it;
// the client also checks that the listener runs as this user. The client only
// ever connects: it never listens, and it takes hand-backs only on
// connections it opened itself.
//
// Integers are uint32 little-endian. One connection per hand-off:
//
// 1. Identification. The client sends the length of the text in bytes (18),
//    then the text "UWM_Fetchwell_IsMe" in ASCII without a terminator. The
//    peer echoes exactly these 22 bytes within 200 ms; a listener that answers
//    otherwise, or later, is not Fetchwell and is not used.
// 2. Hand-off. The client sends the identifier 0x67, the number of UTF-16
//    characters of the address including its terminating zero, then the
//    address as UTF-16LE with that zero. The peer answers with one integer:
//    non-zero when it took the address.
// 3. Hand-back. After taking an address, the peer may at any later time send
//    on the same connection the identifier 0xE101, a character count as
//    above, and an address as UTF-16LE with its terminating zero: the browser
//    is to download that address itself. It goes to the view that made the
//    hand-off, and only when it is an http, https or ftp address; any other
//    frame ends the connection.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

#include "platform/SingleInstance.h"
#include "view/ViewServices.h"

class QLocalSocket;

// The text of the identification exchange.
inline constexpr char kFetchwellIsMe[] = "UWM_Fetchwell_IsMe";
// The identifier of an address handed to Fetchwell.
constexpr quint32 kFetchwellHandOffId = 0x67;
// The identifier of an address Fetchwell hands back to the browser.
constexpr quint32 kFetchwellHandBackId = 0xE101;
// The largest text part of a hand-back frame, in bytes.
constexpr qsizetype kMaxFetchwellTextBytes = 64 * 1024;

// The identification message: its byte length, then the text.
QByteArray BuildFetchwellIsMeFrame();
// A frame of `id` carrying `text`: the identifier, the character count with
// the terminating zero, then the UTF-16LE text and its zero.
QByteArray BuildFetchwellFrame(quint32 id, const QString& text);
// The hand-off frame for `url`.
QByteArray BuildFetchwellHandOffFrame(const QString& url);

// Decodes a hand-back frame from the start of `buffer`. Malformed for another
// identifier, a count of zero, text over kMaxFetchwellTextBytes or a missing
// terminating zero. On Complete, `consumed` is the frame's size; the address
// ends at its first zero character.
FrameStatus DecodeFetchwellHandBack(const QByteArray& buffer, QString* url, qsizetype* consumed);

// Whether an address handed back may be downloaded: an http, https or ftp
// address (the scheme in any case) with a host, valid as a URL.
bool IsAcceptableHandBack(const QString& url);

class CFetchwellClient : public QObject,
                         public IDownloadManager,
                         public std::enable_shared_from_this<CFetchwellClient>
{
    Q_OBJECT
public:
    explicit CFetchwellClient(QObject* parent = nullptr);
    ~CFetchwellClient() override;

    // The folder that holds Fetchwell's socket; empty (the default) means the
    // program's private runtime folder, TempFolder().
    void SetFolder(const QString& folder) { m_strFolder = folder; }
    QString SocketPath() const;

    // After starting Fetchwell, how often and how many milliseconds apart the
    // client looks for it again (10 times, 1000 ms).
    void SetRetries(int count, int intervalMs);
    // How long the peer may take to answer a hand-off (2000 ms).
    void SetReplyTimeout(int ms) { m_nReplyTimeoutMs = ms; }
    // How long the peer may take to answer the identification (200 ms).
    void SetIdentifyTimeout(int ms) { m_nIdentifyTimeoutMs = ms; }

    // Hands `url` to Fetchwell for `view`, starting Fetchwell when it does not
    // run. True when Fetchwell took it. While it waits, the event loop runs
    // (the window stays responsive).
    bool HandOff(CCorvaneView& view, const QString& url) override;

    // Connections kept open for hand-backs.
    int OpenConnections() const;

private:
    struct CPeerConnection;

    // A connection to a listener that identified itself as Fetchwell; null
    // when there is none.
    std::unique_ptr<QLocalSocket> FindPeer() const;
    bool StartFetchwell(const QString& program) const;
    void Keep(std::unique_ptr<QLocalSocket> socket, CCorvaneView* view, QByteArray pending);
    void ReadHandBacks(QLocalSocket* socket, CPeerConnection* connection);

    QString m_strFolder;
    int m_nRetries = 10;
    int m_nRetryIntervalMs = 1000;
    int m_nReplyTimeoutMs = 2000;
    int m_nIdentifyTimeoutMs = 200;
};
