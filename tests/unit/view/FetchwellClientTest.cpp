// CFetchwellClient against a fake download manager listening on a local
// socket: finding it, starting it, handing addresses to it and taking back the
// addresses it returns.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <memory>

#include "CorvaneTest.h"
#include "NullViewHost.h"
#include "RecordingPrompter.h"
#include "app/Settings.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "view/CorvaneView.h"
#include "view/FakeBrowserControl.h"
#include "view/FetchwellClient.h"
#include "view/ViewHost.h"
#include "view/ViewRegistrySeeds.h"

namespace {

// Registry key under which the client looks up ProgLocation, the program it starts.
const char kSettingsKey[] = "Software\\Fetchwell\\Fetchwell\\Settings";

// Writes a 32-bit value as four little-endian bytes, the layout of every frame field here; 1
// becomes 01 00 00 00.
QByteArray UInt32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(value, bytes.data());
    return bytes;
}

// A stand-in for Fetchwell: answers the identification and the hand-off
// frames as its mode says, and records the addresses it was given.
class CFakeFetchwell : public QObject
{
public:
    // Accept answers a hand-off with 1 and Refuse with 0. Silent echoes the identification but
    // never answers a hand-off. WrongEcho replies to the identification with a different frame,
    // and NoEcho does not reply to it at all.
    enum class Mode { Accept, Refuse, Silent, WrongEcho, NoEcho };

    explicit CFakeFetchwell(const QString& path, Mode answers = Mode::Accept)
        : mode(answers), m_strPath(path)
    {}

    // Returns false when the socket path cannot be listened on; the tests check this before
    // relying on the peer.
    bool Listen()
    {
        // Only the current user may connect to the socket.
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        if (!m_server.listen(m_strPath)) {
            return false;
        }
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            // One newConnection signal may stand for several connections, so all of them are
            // drained.
            while (QLocalSocket* socket = m_server.nextPendingConnection()) {
                ++connections;
                // Each connection gets its own buffer, because a frame may arrive over several
                // readyRead signals; the buffer is freed when its socket is destroyed.
                auto* buffer = new QByteArray;
                connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
                connect(socket, &QLocalSocket::readyRead, this,
                        [this, socket, buffer] { Serve(socket, *buffer); });
            }
        });
        return true;
    }

    Mode mode;
    int connections = 0;
    QStringList received;
    // Sent together with the answer to a hand-off it takes.
    QByteArray sendWithAnswer;
    // The connection of the last hand-off it took.
    QPointer<QLocalSocket> taken;

private:
    // Bytes accumulate in the buffer. An identification frame at its start is removed and answered
    // as the mode says; then every complete hand-off frame is read and answered.
    void Serve(QLocalSocket* socket, QByteArray& buffer)
    {
        buffer += socket->readAll();
        // Built by the client's own code, so the fake accepts exactly what the client sends.
        const QByteArray isMe = BuildFetchwellIsMeFrame();
        if (buffer.startsWith(isMe)) {
            buffer.remove(0, isMe.size());
            if (mode == Mode::WrongEcho) {
                // Framed like the real answer, a length of 18 followed by 18 bytes, but with other
                // text, so the client must compare the content and not just the shape.
                socket->write(UInt32(18) + QByteArray("UWM_Somebody_Else!"));
            } else if (mode != Mode::NoEcho) {
                socket->write(isMe);
            }
        }
        while (buffer.size() >= 8) {
            const quint32 id = qFromLittleEndian<quint32>(buffer.constData());
            const quint32 characters = qFromLittleEndian<quint32>(buffer.constData() + 4);
            // An incomplete frame stays in the buffer until more bytes arrive; a frame with
            // another id stops parsing for good on this connection.
            if (id != kFetchwellHandOffId || buffer.size() < 8 + 2 * qsizetype(characters)) {
                return;
            }
            // One unit fewer than the count, so the terminating zero is left out of the recorded
            // address.
            received.append(QString::fromUtf16(
                reinterpret_cast<const char16_t*>(buffer.constData() + 8), characters - 1));
            buffer.remove(0, 8 + 2 * characters);
            if (mode == Mode::Accept) {
                // A QPointer, so it turns null once the socket is deleted; the gone-view test
                // relies on that.
                taken = socket;
                // The answer and any queued hand-back frames go out in one write, so the client
                // may receive them in a single read.
                socket->write(UInt32(1) + sendWithAnswer);
            } else if (mode == Mode::Refuse) {
                socket->write(UInt32(0));
            }
        }
    }

    QString m_strPath;
    QLocalServer m_server;
};

// A view over a fake control that hands its downloads to `client`.
struct CClientView
{
    // The view is given this raw pointer; the struct keeps it so tests can fire events and read
    // the call log.
    CFakeBrowserControl* control = new CFakeBrowserControl;
    std::unique_ptr<CCorvaneView> view;

    CClientView(CViewHost* host, std::shared_ptr<CFetchwellClient> client)
    {
        CViewServices services;
        services.downloads = std::move(client);
        view = std::make_unique<CCorvaneView>(host, services, control);
    }

    bool Navigated(const QString& url) const
    {
        for (const QString& call : control->Calls()) {
            if (call.startsWith("Navigate2 " + url + " ")) {
                return true;
            }
        }
        return false;
    }
};

}  // namespace

// Each test gets a fresh client, socket folder and settings from init, so state left on the socket
// or the client cannot leak into the next test.
class FetchwellClientTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_registry;
    // Recreated in init, so each test listens on its own socket path.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<CFetchwellClient> m_client;
    CNullViewHost m_host;

    // The client is pointed at the same folder in init, so the fake listens where the client
    // looks.
    QString SocketPath() const { return m_dir->path() + QStringLiteral("/Fetchwell"); }
    // The client reads this value when it must start the program itself.
    static void SetProgram(const QString& location)
    {
        CRegistry::Instance().SetString(RegHive::CurrentUser, QLatin1String(kSettingsKey),
                                        QStringLiteral("ProgLocation"), location);
    }

    // Hands off from a view's download; the peer takes it. The connection
    // stays open for hand-backs.
    void HandOffFrom(CClientView& site, CFakeFetchwell& peer, const QString& url)
    {
        // True means the download was cancelled in the control because the peer took it.
        QVERIFY(site.control->FireFileDownload(url));
        QCOMPARE(peer.received.last(), url);
        QVERIFY(peer.taken);
        // The taken connection stays open so the peer can send hand-backs on it.
        QCOMPARE(m_client->OpenConnections(), 1);
    }

private slots:
    void initTestCase()
    {
        // Registry values go to a folder inside this temporary directory for the whole test case.
        QVERIFY(m_registry.isValid());
        AddViewRegistrySeeds();
        CRegistry::SetInstanceFolder(m_registry.path() + QStringLiteral("/registry"));
    }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        SetDataFolderOverride(m_dir->path() + QStringLiteral("/data"));
        AppSettings().Clear();
        // Turns hand-off on; with the program path set next to a path that does not exist,
        // starting the peer fails unless a test sets another one.
        AppSettings().SetInt("UseFetchwell", 1);
        SetProgram(QStringLiteral("/nonexistent/fetchwell"));
        m_client = std::make_shared<CFetchwellClient>();
        m_client->SetFolder(m_dir->path());
        // Bounds each wait for an answer, so a silent peer costs at most this long.
        m_client->SetReplyTimeout(300);
        // Three retries, 50 ms apart, when looking for a started peer.
        m_client->SetRetries(3, 50);
    }
    void cleanup()
    {
        // The client goes first, so its connections close before the folder holding the socket is
        // removed.
        m_client.reset();
        SetDataFolderOverride(QString());
        AppSettings().Clear();
        CRegistry::Instance().DeleteValue(RegHive::CurrentUser, QLatin1String(kSettingsKey),
                                          QStringLiteral("ProgLocation"));
        m_dir.reset();
    }
    void cleanupTestCase()
    {
        CRegistry::SetInstanceFolder(QString());
        CRegistry::ResetSeeds();
    }

    void handOffFrameCountsCharactersWithTheTerminator()
    {
        const QString url = QStringLiteral("http://a/f.zip");
        QCOMPARE(url.size(), 14);
        const QByteArray frame = BuildFetchwellHandOffFrame(url);
        // 14 characters plus the terminating zero make 15 UTF-16 units, 30 bytes, after the 8-byte
        // header.
        QCOMPARE(frame.size(), 8 + 30);
        // The first field is the hand-off id; the count is 15, not 14, because it includes the
        // terminator.
        QCOMPARE(qFromLittleEndian<quint32>(frame.constData()), quint32(0x67));
        QCOMPARE(qFromLittleEndian<quint32>(frame.constData() + 4), quint32(15));
        const QByteArray text = frame.mid(8);
        QCOMPARE(text.size(), 30);
        QVERIFY(text.endsWith(QByteArray(2, '\0')));
        QCOMPARE(text.left(4), QByteArray("h\0t\0", 4));
        QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t*>(text.constData()), 14), url);
        // A character outside Latin-1 takes one UTF-16 unit, little-endian.
        const QByteArray euro = BuildFetchwellHandOffFrame(QStringLiteral("\u20ac"));
        QCOMPARE(qFromLittleEndian<quint32>(euro.constData() + 4), quint32(2));
        QCOMPARE(euro.mid(8), QByteArray("\xac\x20\0\0", 4));
    }

    void handOffToARunningPeer_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("taken");
        // A peer that never answers returns false, just as one that refuses.
        QTest::newRow("takes it") << int(CFakeFetchwell::Mode::Accept) << true;
        QTest::newRow("refuses it") << int(CFakeFetchwell::Mode::Refuse) << false;
        QTest::newRow("never answers") << int(CFakeFetchwell::Mode::Silent) << false;
    }
    void handOffToARunningPeer()
    {
        QFETCH(int, mode);
        QFETCH(bool, taken);
        CFakeFetchwell peer(SocketPath(), CFakeFetchwell::Mode(mode));
        QVERIFY(peer.Listen());
        CRecordingPrompter prompter;
        CClientView site(&m_host, m_client);
        QElapsedTimer elapsed;
        elapsed.start();
        QCOMPARE(m_client->HandOff(*site.view, QStringLiteral("http://a/f.zip")), taken);
        // Only the Silent row waits, and that wait is bounded by the 300 ms reply time-out set in
        // init.
        QVERIFY2(elapsed.elapsed() < 2000, "waited past the reply time-out");
        QCOMPARE(peer.received, QStringList{"http://a/f.zip"});
        // A single connection: when the identification was answered, the client does not open
        // another one.
        QCOMPARE(peer.connections, 1);
        // A running peer never causes a prompt, taken or not.
        QVERIFY(prompter.Asked().isEmpty());
        // Only a connection whose hand-off was taken stays open.
        QCOMPARE(m_client->OpenConnections(), taken ? 1 : 0);
    }

    // Nothing, or something that is not Fetchwell, listens on the socket: the
    // client starts the program at ProgLocation, which fails here.
    void noPeerAndNoProgram_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::addColumn<int>("mode");
        // With nothing listening the connection fails at once; the other two rows need a listener
        // that answers the identification wrongly or not at all.
        QTest::newRow("nothing listens") << false << 0;
        QTest::newRow("wrong echo") << true << int(CFakeFetchwell::Mode::WrongEcho);
        QTest::newRow("no echo") << true << int(CFakeFetchwell::Mode::NoEcho);
    }
    void noPeerAndNoProgram()
    {
        QFETCH(bool, listening);
        QFETCH(int, mode);
        CFakeFetchwell stranger(SocketPath(), CFakeFetchwell::Mode(mode));
        if (listening) {
            QVERIFY(stranger.Listen());
        }
        CRecordingPrompter prompter;
        // Answers the warning the client shows when the program cannot be started.
        prompter.Script(PromptResult::Ok);
        CClientView site(&m_host, m_client);
        QElapsedTimer elapsed;
        elapsed.start();
        // False means the control is not cancelled and downloads the file itself.
        QVERIFY(!site.control->FireFileDownload(QStringLiteral("http://a/f.zip")));
        // A listener that does not answer costs at most the 200 ms it may take.
        QVERIFY2(elapsed.elapsed() < 1500, "a foreign listener held the hand-off up");
        QCOMPARE(prompter.Asked().size(), 1);
        const CPromptRequest& asked = prompter.Asked().first();
        QCOMPARE(asked.text, QStringLiteral("Fetchwell is not installed properly."));
        QCOMPARE(asked.caption, QStringLiteral("Fetchwell"));
        QCOMPARE(asked.icon, PromptIcon::Warning);
        QCOMPARE(asked.buttons, PromptButtons::Ok);
        // The hand-off frame is never sent to a listener that failed identification.
        QVERIFY(stranger.received.isEmpty());
        // One attempt reaches a listening stranger; with nothing listening no connection is
        // counted.
        QCOMPARE(stranger.connections, listening ? 1 : 0);
        QCOMPARE(m_client->OpenConnections(), 0);
    }

    // Fetchwell is started and begins to listen only after a while; the client
    // looks again without freezing the window.
    void startsThePeerAndFindsItOnARetry()
    {
        const QString program = m_dir->path() + QStringLiteral("/fetchwell.sh");
        const QString marker = m_dir->path() + QStringLiteral("/started");
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script records its argument count in the marker file and exits without listening.
        script.write("#!/bin/sh\necho \"$#\" > '" + QFile::encodeName(marker) + "'\n");
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        SetProgram(program);
        // Ten retries 250 ms apart span 2.5 s, which covers the peer starting to listen after 1.5
        // s.
        m_client->SetRetries(10, 250);

        CFakeFetchwell peer(SocketPath());
        // Only the event loop runs this timer, so the hand-off succeeds only if the client keeps
        // that loop going while it waits.
        QTimer::singleShot(1500, &peer, [&peer] { QVERIFY(peer.Listen()); });
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        // At 100 ms over at least 1.4 s about 14 ticks are due; requiring 10 leaves slack for a
        // busy machine.
        ticker.start(100);

        CRecordingPrompter prompter;
        CClientView site(&m_host, m_client);
        QElapsedTimer elapsed;
        elapsed.start();
        QVERIFY(m_client->HandOff(*site.view, QStringLiteral("http://a/f.zip")));
        // The peer did not listen before 1.5 s, so a success this early would mean the fake was
        // bypassed.
        QVERIFY(elapsed.elapsed() >= 1400);
        QVERIFY2(ticks >= 10, "the event loop stopped while the client waited");
        QCOMPARE(peer.received, QStringList{"http://a/f.zip"});
        QVERIFY(prompter.Asked().isEmpty());
        // The program ran, without arguments.
        QTRY_VERIFY(QFile::exists(marker));
        QFile started(marker);
        QVERIFY(started.open(QIODevice::ReadOnly));
        // "0" is the argument count the script wrote.
        QCOMPARE(started.readAll().trimmed(), QByteArray("0"));
    }

    void startedPeerNeverAppears()
    {
        // The program starts and exits at once without listening, so the client finds no peer on
        // any retry.
        SetProgram(QStringLiteral("/bin/true"));
        CRecordingPrompter prompter;
        CClientView site(&m_host, m_client);
        QElapsedTimer elapsed;
        elapsed.start();
        QVERIFY(!m_client->HandOff(*site.view, QStringLiteral("http://a/f.zip")));
        // Three retries 50 ms apart.
        QVERIFY(elapsed.elapsed() >= 150);
        // Unlike a program that cannot be started, this failure shows no prompt.
        QVERIFY(prompter.Asked().isEmpty());
    }

    // The peer hands an address back on the connection of a hand-off: the
    // view that made it navigates there and its control downloads it.
    void handBackGoesToTheViewThatHandedOff()
    {
        SetProgram(QStringLiteral("/usr/bin/fetchwell"));
        CFakeFetchwell peer(SocketPath());
        QVERIFY(peer.Listen());
        // A second view on the same client, which must receive nothing.
        CClientView other(&m_host, m_client);
        CClientView site(&m_host, m_client);
        HandOffFrom(site, peer, QStringLiteral("http://a/f.zip"));

        const QString back = QStringLiteral("http://h/f.zip");
        peer.taken->write(BuildFetchwellFrame(kFetchwellHandBackId, back));
        QTRY_VERIFY(site.Navigated(back));
        // The view that handed off records the hand-back with the value 2; the other view stays at
        // 0.
        QCOMPARE(site.view->m_nDownloadHandOff, 2);
        QVERIFY(!other.Navigated(back));
        QCOMPARE(other.view->m_nDownloadHandOff, 0);

        // The control downloads it now; the next one goes to the peer again.
        QVERIFY(!site.control->FireFileDownload(back));
        QCOMPARE(peer.received, QStringList{"http://a/f.zip"});
        QCOMPARE(site.view->m_nDownloadHandOff, 0);
        // Later downloads are handed off again.
        QVERIFY(site.control->FireFileDownload(QStringLiteral("http://a/g.zip")));
        QCOMPARE(peer.received.size(), 2);
    }

    void handBackCheckedBeforeUse_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("delivered");  // empty: nothing reaches the view
        QTest::addColumn<bool>("dropped");
        // Wraps an address in a well-formed hand-back frame, so each row tests only the address.
        const auto back = [](const char* url) {
            return BuildFetchwellFrame(kFetchwellHandBackId, QString::fromUtf8(url));
        };
        QTest::newRow("https, upper-case scheme")
            << back("HTTPS://h/f.zip") << "HTTPS://h/f.zip" << false;
        QTest::newRow("ftp") << back("ftp://h/f.zip") << "ftp://h/f.zip" << false;
        QTest::newRow("javascript") << back("javascript:alert(1)") << "" << true;
        QTest::newRow("file") << back("file:///etc/passwd") << "" << true;
        QTest::newRow("no host") << back("http:///f.zip") << "" << true;
        QTest::newRow("malformed") << back("http://h h/f.zip") << "" << true;
        // The address ends at the first zero, which leaves "javascript:x" and gets the frame
        // dropped.
        QTest::newRow("text after a zero is not the address")
            << BuildFetchwellFrame(kFetchwellHandBackId,
                                   QStringLiteral("javascript:x") + QChar(0) + "http://h/")
            << "" << true;
        // The hand-off id on a hand-back connection drops the connection.
        QTest::newRow("other identifier")
            << BuildFetchwellFrame(0x67, QStringLiteral("http://h/f.zip")) << "" << true;
        QByteArray unterminated = back("http://h/f.zip");
        // size - 2 is the first byte of the two-byte terminator, so the last unit is no longer
        // zero.
        unterminated[unterminated.size() - 2] = 'x';
        QTest::newRow("no terminating zero") << unterminated << "" << true;
        // Only the header is sent: 32 * 1024 + 1 units are 65538 bytes, past 64 KiB, so the count
        // alone gets the connection dropped.
        QTest::newRow("over 64 KiB")
            << (UInt32(kFetchwellHandBackId) + UInt32(32 * 1024 + 1)) << "" << true;
        QTest::newRow("empty count") << (UInt32(kFetchwellHandBackId) + UInt32(0)) << "" << true;
        // 17 bytes are the 8-byte header and half a unit; the client waits for the rest, so
        // nothing is delivered and the connection stays open.
        QTest::newRow("cut short at an odd byte") << back("http://h/f.zip").left(17) << "" << false;
    }
    void handBackCheckedBeforeUse()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QString, delivered);
        QFETCH(bool, dropped);
        SetProgram(QStringLiteral("/usr/bin/fetchwell"));
        CFakeFetchwell peer(SocketPath());
        QVERIFY(peer.Listen());
        CClientView site(&m_host, m_client);
        HandOffFrom(site, peer, QStringLiteral("http://a/f.zip"));
        // Clears the hand-off's own calls, so any call left afterwards comes from the hand-back.
        site.control->ClearCalls();

        peer.taken->write(frame);
        if (dropped) {
            QTRY_COMPARE(m_client->OpenConnections(), 0);
            // Dropping closes the connection on the peer's side as well.
            QTRY_COMPARE(peer.taken->state(), QLocalSocket::UnconnectedState);
        } else if (!delivered.isEmpty()) {
            QTRY_VERIFY(site.Navigated(delivered));
        }
        // Gives late effects time to show before the checks that expect nothing.
        QTest::qWait(50);
        QCOMPARE(site.view->m_nDownloadHandOff, delivered.isEmpty() ? 0 : 2);
        if (delivered.isEmpty()) {
            QCOMPARE(site.control->Calls(), QStringList{});
        }
        QCOMPARE(m_client->OpenConnections(), dropped ? 0 : 1);
    }

    // The peer's answer and a hand-back may arrive in one piece.
    void handBackSentWithTheAnswer()
    {
        CFakeFetchwell peer(SocketPath());
        peer.sendWithAnswer = BuildFetchwellFrame(kFetchwellHandBackId, "http://h/now.zip") +
                              BuildFetchwellFrame(kFetchwellHandBackId, "http://h/");
        QVERIFY(peer.Listen());
        CClientView site(&m_host, m_client);
        QVERIFY(m_client->HandOff(*site.view, QStringLiteral("http://a/f.zip")));
        QTRY_VERIFY(site.Navigated(QStringLiteral("http://h/")));
        // Both addresses were delivered, not just the last, and the connection stays open
        // afterwards.
        QVERIFY(site.Navigated(QStringLiteral("http://h/now.zip")));
        QCOMPARE(m_client->OpenConnections(), 1);
    }

    void handBackAfterTheViewIsGone()
    {
        CFakeFetchwell peer(SocketPath());
        QVERIFY(peer.Listen());
        auto site = std::make_unique<CClientView>(&m_host, m_client);
        QVERIFY(m_client->HandOff(*site->view, QStringLiteral("http://a/f.zip")));
        QCOMPARE(m_client->OpenConnections(), 1);
        // Destroying the view closes the connection that served only it.
        site.reset();
        // The connection served only that view.
        QTRY_COMPARE(m_client->OpenConnections(), 0);
        // The peer's socket may already be deleted; if it is not, a hand-back written now must
        // reach nothing.
        if (peer.taken) {
            peer.taken->write(BuildFetchwellFrame(kFetchwellHandBackId, "http://h/f.zip"));
            QTest::qWait(50);
        }
        // Either the socket is gone or it ends up disconnected.
        QTRY_VERIFY(!peer.taken || peer.taken->state() == QLocalSocket::UnconnectedState);
    }
};

// Registers the class with the test runner; the moc include supplies the meta-object code for a
// Q_OBJECT class defined in this file.
CORVANE_TEST_CLASS(FetchwellClientTest)
#include "FetchwellClientTest.moc"
