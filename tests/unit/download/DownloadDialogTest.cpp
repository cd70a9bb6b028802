// Dialog 301 over the download core, against the local test server: what is
// fetched, what fails and with which message, and that the target is only
// ever replaced whole. And the input box 304, alone and as the frame asks
// for a refresh period.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "CorvaneTest.h"
#include "FakeSites.h"
#include "RecordingPrompter.h"
#include "TestHttpServer.h"
#include "app/DownloadTracker.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "frame/MainFrame.h"
#include "platform/Folders.h"
#include "platform/TempFolder.h"
#include "view/CorvaneView.h"
#include "view/download/DownloadWithProgress.h"
#include "view/download/HttpDownloadDlg.h"
#include "view/download/InputBox.h"

namespace {

// Dialogs are found by object name among visible top-level widgets, so a hidden one of the same
// name is skipped, and nullptr comes back while none is shown.
QWidget* ShownWindow(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

// Watches for a dialog while a modal loop runs: `act` gets it each time the
// watch fires (every 20 ms) until it returns true.
class CDialogWatch : public QObject
{
public:
    // The timer runs on the event loop that a modal dialog's own loop keeps turning, so the watch
    // can act on a dialog while the call that showed it has not yet returned.
    CDialogWatch(const QString& name, std::function<bool(QWidget*)> act)
        : m_name(name), m_act(std::move(act))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            // Once act returns true, m_done keeps it from being called again; the timer itself
            // runs until the watch is destroyed at the end of the test's scope.
            if (QWidget* dialog = ShownWindow(m_name); dialog && !m_done) {
                m_done = m_act(dialog);
            }
        });
        m_timer.start();
    }

private:
    QString m_name;
    std::function<bool(QWidget*)> m_act;
    QTimer m_timer;
    bool m_done = false;
};

// On a missing button QVERIFY records the failure and returns from this helper only, not from the
// calling test.
void Click(QWidget* dialog, const char* id)
{
    auto* button = dialog->findChild<QPushButton*>(QLatin1String(id));
    QVERIFY(button);
    button->click();
}

// A repeating a-to-z pattern, for example Bytes(28) is the alphabet followed by ab, so a body cut
// short or reordered anywhere no longer compares equal.
QByteArray Bytes(int size)
{
    QByteArray body(size, '\0');
    for (int i = 0; i < size; ++i) {
        body[i] = char('a' + i % 26);
    }
    return body;
}

}  // namespace

class DownloadDialogTest : public QObject
{
    Q_OBJECT
    CTestHttpServer m_server;
    CTestHttpServer m_tls;
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        QVERIFY(m_tls.StartTls());
        QVERIFY(m_dir.isValid());
        m_server.Route("/ok.txt", CTestHttpResponse::Ok("hello", "text/plain"));
        // Sent without a length, 1000 bytes every 150 ms, so the total stays unknown while the
        // dialog shows and the bar keeps its default maximum.
        CTestHttpResponse noLength = CTestHttpResponse::Ok(Bytes(3000), "text/plain");
        noLength.framing = CTestHttpResponse::Framing::NoLength;
        noLength.trickleBytes = 1000;
        noLength.trickleMs = 150;
        m_server.Route("/nolength", noLength);
        // 4096 bytes, a multiple of the 2048-byte trickle size, arriving in two pieces 200 ms
        // apart; the known length becomes the bar's maximum.
        CTestHttpResponse blocks = CTestHttpResponse::Ok(Bytes(4096), "text/plain");
        blocks.trickleBytes = 2048;
        blocks.trickleMs = 200;
        m_server.Route("/blocks", blocks);
        // The response promises 3000 bytes but 2000 never arrive, so the download ends short and
        // must fail.
        CTestHttpResponse shortBody = CTestHttpResponse::Ok(Bytes(3000), "text/plain");
        shortBody.framing = CTestHttpResponse::Framing::ShortBody;
        shortBody.missingBytes = 2000;
        m_server.Route("/short", shortBody);
        m_server.Route("/missing", CTestHttpResponse::Status(404, "gone"));
        // A 200 response whose body is an HTML page with a non-ASCII title; its row expects
        // failure with no message.
        m_server.Route(
            "/errorpage",
            CTestHttpResponse::Ok(QString::fromUtf8("<title>页面无法显示</title>").toUtf8()));
        // 100 bytes every 200 ms makes 100000 bytes take about 200 s, so this download only ends
        // when the test cancels it.
        CTestHttpResponse slow = CTestHttpResponse::Ok(Bytes(100000), "text/plain");
        slow.trickleBytes = 100;
        slow.trickleMs = 200;
        m_server.Route("/slow", slow);
        // Headers, then 5000 ms of silence, longer than the 1500 ms stall timeout set below, so
        // the stall check ends the download first.
        CTestHttpResponse stalled = CTestHttpResponse::Ok(Bytes(100), "text/plain");
        stalled.stall = CTestHttpResponse::Stall::AfterHeaders;
        stalled.stallMs = 5000;
        m_server.Route("/stall", stalled);
        // Only the Basic credentials built from user:pass get the page; anything else gets 401
        // with a challenge, which the login row answers from the address's user info.
        m_server.Route("/auth", [](const CTestHttpRequest& request) {
            if (request.Header("Authorization") == "Basic " + QByteArray("user:pass").toBase64()) {
                return CTestHttpResponse::Ok("secret page", "text/plain");
            }
            return CTestHttpResponse::Status(401, "login")
                .WithHeader("WWW-Authenticate", "Basic realm=\"t\"");
        });
        SetProgressDownloadStallTimeout(1500);
    }

    void addressesAreMadeReady()
    {
        QCOMPARE(DownloadAddressWithScheme("a.test/x"), QStringLiteral("http://a.test/x"));
        QCOMPARE(DownloadAddressWithScheme("https://a.test/"), QStringLiteral("https://a.test/"));
        QCOMPARE(DownloadAddressWithScheme("127.0.0.1:80/x"),
                 QStringLiteral("http://127.0.0.1:80/x"));
        // Only the user info before the host is removed; an @ in the path or query is left alone.
        QCOMPARE(AddressWithoutUserInfo("ftp://u:secret@x/a@b"), QStringLiteral("ftp://x/a@b"));
        QCOMPARE(AddressWithoutUserInfo("http://x/?a=u@b"), QStringLiteral("http://x/?a=u@b"));
    }

    // The bar keeps a fixed maximum of 1000000000 when the total is too large for it: with a total
    // of 10000000000 and 5000000000 received the value is half that maximum, and a total of -1
    // restores the default.
    void barScalesBeyondTheIntRange()
    {
        CHttpDownloadDlg dialog;
        auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("1122"));
        QVERIFY(bar);
        QCOMPARE(bar->maximum(), 1000000000);
        dialog.SetTotal(10000000000LL);
        dialog.SetReceived(5000000000LL);
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum() / 2);
        dialog.SetTotal(-1);
        QCOMPARE(bar->maximum(), 1000000000);
    }

    void downloads_data()
    {
        QTest::addColumn<QString>("address");  // %1: the server, %2: the TLS server's port
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("cancelAfterMs");  // -1: never pressed by the test
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("body");  // of a success
        QTest::addColumn<QString>("message");  // the start of the one message; empty: none
        QTest::addColumn<int>("range");        // the bar's maximum seen; -1: not checked

        QTest::newRow("no scheme") << "%1/ok.txt"
                                   << "" << -1 << true << QByteArray("hello") << "" << -1;
        QTest::newRow("no length") << "http://%1/nolength"
                                   << "" << -1 << true << Bytes(3000) << "" << 1000000000;
        QTest::newRow("multiple of 2048") << "http://%1/blocks"
                                          << "Blocks" << -1 << true << Bytes(4096) << "" << 4096;
        QTest::newRow("short body") << "http://%1/short"
                                    << "" << -1 << false << QByteArray() << "" << -1;
        QTest::newRow("404") << "http://%1/missing"
                             << "" << -1 << false << QByteArray() << "Internet Exception:\nHTTP 404"
                             << -1;
        QTest::newRow("error page") << "http://%1/errorpage"
                                    << "" << -1 << false << QByteArray() << "" << -1;
        // Cancelled after 600 ms; range 100000 shows the full length was already known while the
        // dialog was up.
        QTest::newRow("cancelled") << "http://%1/slow"
                                   << "" << 600 << false << QByteArray() << "" << 100000;
        QTest::newRow("stall") << "http://%1/stall"
                               << "" << -1 << false << QByteArray() << "Internet Exception:\n"
                               << -1;
        // The message shows the address without its user info; the dialog stays open after it, so
        // the test presses Cancel at 400 ms.
        QTest::newRow("ftp") << "ftp://u:secret@x/"
                             << "" << 400 << false << QByteArray() << "Invalid URL:ftp://x/" << -1;
        QTest::newRow("bad port") << "http://u:secret@:99999/"
                                  << "" << 400 << false << QByteArray()
                                  << "Invalid URL:http://:99999/" << -1;
        QTest::newRow("https") << "https://127.0.0.1:%2/ok.txt"
                               << "" << -1 << false << QByteArray() << "Internet Exception:\n"
                               << -1;
        QTest::newRow("login") << "http://user:pass@%1/auth"
                               << "" << -1 << true << QByteArray("secret page") << "" << -1;
    }
    void downloads()
    {
        QFETCH(QString, address);
        QFETCH(QString, caption);
        QFETCH(int, cancelAfterMs);
        QFETCH(bool, ok);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(int, range);
        // Addresses use the loopback host with the port each server was given at start.
        const QString host = QStringLiteral("127.0.0.1:%1").arg(m_server.Port());
        address.replace(QLatin1String("%1"), host);
        address.replace(QLatin1String("%2"), QString::number(m_tls.Port()));
        const QString target = m_dir.filePath(QStringLiteral("target.bin"));
        // The target already holds this content, so any failure must leave it unchanged and only a
        // success replaces it.
        const QByteArray old = "the old file";
        QVERIFY(CorvaneTest::WriteTestFile(target, old));

        CRecordingPrompter prompter;
        // Every message box is answered at once with its default, so a failure message never holds
        // up the download call.
        prompter.AnswerAllWithDefault();
        QString title;
        int maximum = -1;
        bool counted = false;
        bool openAfterMessage = false;
        QElapsedTimer shown;
        CDialogWatch watch(QStringLiteral("301"), [&](QWidget* dialog) {
            // The clock starts the first time the dialog is seen, so cancelAfterMs counts from
            // when it showed, not from the call.
            if (!shown.isValid()) {
                shown.start();
            }
            title = dialog->windowTitle();
            maximum = dialog->findChild<QProgressBar*>(QStringLiteral("1122"))->maximum();
            // counted records whether the tracker reported a running download at any sighting of
            // the dialog.
            counted = counted || CDownloadTracker::Instance().AnyRunning();
            // A dialog that should have closed by itself is cancelled late
            // rather than leaving the test waiting.
            if ((cancelAfterMs >= 0 && shown.elapsed() >= cancelAfterMs) ||
                shown.elapsed() > 20000) {
                // Taken at the moment of cancelling: whether a message had already been shown
                // while the dialog stayed up.
                openAfterMessage = !prompter.AskedTexts().isEmpty();
                Click(dialog, "2");
                return true;
            }
            return false;
        });
        // Blocks in the dialog's modal loop while the watch above reads and presses it.
        const bool result = DownloadWithProgress(address, target, caption, 3);

        QCOMPARE(result, ok);
        QCOMPARE(CorvaneTest::ReadTestFile(target), ok ? body : old);
        // Neither the temporary download file nor any other file beside the target may remain,
        // whatever the outcome.
        QVERIFY(!QFile::exists(TempFolder() + QStringLiteral("~httpdl.tmp")));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"target.bin"});
        if (cancelAfterMs >= 0 || range >= 0) {
            QVERIFY(counted);  // seen while the dialog waited
        }
        QVERIFY(!CDownloadTracker::Instance().AnyRunning());
        if (message.isEmpty()) {
            QCOMPARE(prompter.AskedTexts(), QStringList());
        } else {
            QCOMPARE(prompter.AskedTexts().size(), 1);
            QVERIFY2(prompter.AskedTexts().first().startsWith(message),
                     qPrintable(prompter.AskedTexts().first()));
        }
        // The window title and every message must carry neither the password nor the user info,
        // and no scheme may be put in front of one already given.
        for (const QString& text : prompter.AskedTexts() + QStringList{title}) {
            QVERIFY(!text.contains(QLatin1String("secret")));
            QVERIFY(!text.contains(QLatin1String("pass")));
            QVERIFY(!text.contains(QLatin1String("http://https")));
        }
        if (message.startsWith(QLatin1String("Invalid URL:"))) {
            QVERIFY(openAfterMessage);  // the dialog waited for Cancel
        }
        // The title is only known if the dialog was seen; then it shows the caption, or else the
        // address without user info.
        if (!title.isEmpty() || cancelAfterMs >= 0 || range >= 0) {  // seen while it showed
            QCOMPARE(title, caption.isEmpty() ? AddressWithoutUserInfo(address) : caption);
        }
        if (range >= 0) {
            QCOMPARE(maximum, range);
        }
    }

    void unwritableTargetFolderWarns()
    {
        CRecordingPrompter prompter;
        prompter.AnswerAllWithDefault();
        // no is created as a plain file, so the folder path through it cannot be made, and the
        // download must fail with exactly one message.
        const QString target = m_dir.filePath(QStringLiteral("no/such/folder/../../x"));
        QVERIFY(CorvaneTest::WriteTestFile(m_dir.filePath(QStringLiteral("no")), "a file"));
        QVERIFY(!DownloadWithProgress(m_server.Url("/ok.txt"), target, QString(), 3));
        QCOMPARE(prompter.AskedTexts().size(), 1);
        QVERIFY(!prompter.AskedTexts().first().isEmpty());
        QVERIFY(!QFile::exists(TempFolder() + QStringLiteral("~httpdl.tmp")));
    }

    // --- The input box ------------------------------------------------------------------

    void inputBoxAnswers_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("typed");  // replaces the text; "<keep>" leaves it
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expectedCaption");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("answer");
        // With an empty caption the box shows Input Box; Cancel gives false and an empty answer,
        // while OK on an empty box still gives true.
        QTest::newRow("OK") << ""
                            << ""
                            << "abc"
                            << "1"
                            << "Input Box" << true << "abc";
        QTest::newRow("cancel") << ""
                                << ""
                                << "abc"
                                << "2"
                                << "Input Box" << false << "";
        QTest::newRow("OK empty") << ""
                                  << ""
                                  << ""
                                  << "1"
                                  << "Input Box" << true << "";
        QTest::newRow("initial kept") << "Period"
                                      << "120"
                                      << "<keep>"
                                      << "1"
                                      << "Period" << true << "120";
    }
    void inputBoxAnswers()
    {
        QFETCH(QString, caption);
        QFETCH(QString, initial);
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QString, expectedCaption);
        QFETCH(bool, accepted);
        QFETCH(QString, answer);
        QString seenCaption;
        QString seenPrompt;
        QString seenInitial;
        bool editHadFocus = false;
        CDialogWatch watch(QStringLiteral("304"), [&](QWidget* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("1133"));
            seenCaption = dialog->windowTitle();
            seenPrompt = dialog->findChild<QLabel*>(QStringLiteral("1134"))->text();
            seenInitial = edit->text();
            // The edit must hold the focus when the box first shows.
            editHadFocus = dialog->focusWidget() == edit;
            if (typed != QLatin1String("<keep>")) {
                edit->setText(typed);
            }
            Click(dialog, qPrintable(button));
            return true;
        });
        // given starts as unset, so the cancel row proves AskInputBox overwrites it with an empty
        // string instead of leaving it.
        QString given = QStringLiteral("unset");
        const bool ok =
            AskInputBox(nullptr, QStringLiteral("Your word:"), initial, &given, caption);
        QCOMPARE(ok, accepted);
        QCOMPARE(given, answer);
        QCOMPARE(seenCaption, expectedCaption);
        QCOMPARE(seenPrompt, QStringLiteral("Your word:"));
        QCOMPARE(seenInitial, initial);
        QVERIFY(editHadFocus);
    }

    void inputBoxReturnsTheTextOrNothing()
    {
        CDialogWatch watch(QStringLiteral("304"), [&](QWidget* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("1133"))->setText("typed");
            Click(dialog, "2");
            return true;
        });
        // InputBox returns an empty string on Cancel even though text was typed.
        QCOMPARE(InputBox(QStringLiteral("Word:")), QString());
    }

    void refreshPeriodAsksInTheInputBox()
    {
        QTemporaryDir data;
        // Settings go to a temporary data folder; the frame lives in the inner scope so it is
        // destroyed before the override is cleared.
        SetDataFolderOverride(data.path() + QLatin1Char('/'));
        {
            CMainFrame frame;
            UseFakeSites(frame);
            frame.show();
            // The stored period of 45 must appear prefilled in the box; typing 7 and pressing OK
            // must turn auto refresh on with period 7.
            AppSettings().SetInt(QStringLiteral("AutoRefreshPeriod"), 45);
            CCorvaneView* view = frame.CreateNewSite();
            view->NavigateView(QStringLiteral("http://a.test/"));
            QString prefilled;
            CDialogWatch watch(QStringLiteral("304"), [&](QWidget* dialog) {
                auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("1133"));
                prefilled = edit->text();
                edit->setText(QStringLiteral("7"));
                Click(dialog, "1");
                return true;
            });
            // The checks below rely on the command having shown the box and received the answer
            // before it returns.
            frame.Commands().Execute(Cmd::ID_SET_REFRESH_PERIOD);
            QCOMPARE(prefilled, QStringLiteral("45"));
            QVERIFY(view->m_bAutoRefresh);
            QCOMPARE(view->m_nRefreshPeriod, 7);
        }
        SetDataFolderOverride(QString());
    }
};

CORVANE_TEST_CLASS(DownloadDialogTest)

#include "DownloadDialogTest.moc"
