// CFakeBrowserControl, as the view's unit tests use it: what it records,
// what it fires and what it reads back from the listener.

#include "CorvaneTest.h"
#include "view/FakeBrowserControl.h"

#include <QTest>

namespace {

// Answers by rule and remembers what it was told.
class CAnsweringEvents : public IBrowserEvents
{
public:
    // Each handler appends one line of text here, in the order the control fires them, so a test
    // compares the whole sequence at once.
    QStringList seen;
    // Copied into every cancel out-parameter; the control's Fire methods are expected to return it
    // unchanged.
    bool cancel = false;
    // Returned as the new control from NewWindow2; left null, the control would get no new window
    // back.
    CBrowserControl* handBack = nullptr;

    void BeforeNavigate2(const QString& url, int flags, const QString& targetFrame,
                         const QByteArray& postData, const QString& headers, bool isTopFrame,
                         bool& cancelOut) override
    {
        seen.append(QStringLiteral("BN2 %1 %2 %3 %4 %5 %6")
                        .arg(url)
                        .arg(flags)
                        .arg(targetFrame, QString::fromLatin1(postData), headers)
                        .arg(isTopFrame));
        // Written on every call, so a false cancel is also passed back explicitly.
        cancelOut = cancel;
    }
    void NewWindow2(CBrowserControl*& newControl, bool& cancelOut,
                    const CNewWindowRequest& request) override
    {
        seen.append("NewWindow2 " + request.url);
        // Handed out through the reference parameter; FireNewWindow2 returns this pointer.
        newControl = handBack;
        cancelOut = cancel;
    }
    void FileDownload(const QString& url, bool& cancelOut) override
    {
        seen.append("FileDownload " + url);
        cancelOut = cancel;
    }
    void WindowClosing(bool isChild, bool& cancelOut) override
    {
        seen.append(QStringLiteral("WindowClosing %1").arg(isChild));
        cancelOut = cancel;
    }
    void ProgressChange(int progress, int max) override
    {
        seen.append(QStringLiteral("Progress %1 %2").arg(progress).arg(max));
    }
    void WindowSetWidth(int width) override { seen.append(QStringLiteral("Width %1").arg(width)); }
};

}  // namespace

// Checks the fake on its own, before the view tests rely on it.
class FakeBrowserControlTest : public QObject
{
    Q_OBJECT
private slots:
    void recordsOperationsAsText()
    {
        CFakeBrowserControl control;
        // Positional arguments: URL, flags, target frame, post data, headers; all of them appear
        // in the recorded text.
        control.Navigate2(QStringLiteral("http://x/form"), 2, QStringLiteral("_top"), "a=1",
                          QStringLiteral("X-A: b"));
        control.GoBack(2);
        control.GoForward(3);
        // The recorded text shows the numeric value of the constant, here 3, not its name.
        control.Refresh2(kRefreshCompletely);
        // Command and option are recorded as numbers, followed by the argument: "ExecWB 63 2 150".
        control.ExecWB(WebCmd::OpticalZoom, WebCmd::OptionDoNotPrompt, 150);
        control.Exec(BrowserCmd::ViewSource);
        // A null callback is accepted; the record lists language, then world, then script text.
        control.RunScript(QStringLiteral("1+1"), QStringLiteral("javascript"),
                          EScriptWorld::Application, nullptr);
        QCOMPARE(control.Calls(),
                 (QStringList{"Navigate2 http://x/form flags=2 target=_top post=a=1 headers=X-A: b",
                              "GoBack 2", "GoForward 3", "Refresh2 3", "ExecWB 63 2 150", "Exec 2",
                              "RunScript javascript application 1+1"}));
        // The location follows the last Navigate2 target, without SetLocation.
        QCOMPARE(control.LocationURL(), QStringLiteral("http://x/form"));
        // Only the call log is emptied; the test does not check the location after this.
        control.ClearCalls();
        QVERIFY(control.Calls().isEmpty());
    }

    // Fired events carry their arguments; what the listener set comes back.
    void firesEventsAndReadsBackTheAnswers_data()
    {
        QTest::addColumn<bool>("cancel");
        // Both rows run the same calls, so each Fire method must return exactly what the listener
        // set.
        QTest::newRow("let through") << false;
        QTest::newRow("cancelled") << true;
    }
    void firesEventsAndReadsBackTheAnswers()
    {
        QFETCH(bool, cancel);
        CFakeBrowserControl control;
        CFakeBrowserControl handedBack;
        CAnsweringEvents events;
        events.cancel = cancel;
        events.handBack = &handedBack;
        control.SetEventListener(&events);

        // The fire call takes its arguments in a different order from the listener: the second
        // argument is the top-frame flag, which is why the recorded line ends in 0.
        QCOMPARE(control.FireBeforeNavigate2(QStringLiteral("http://x/"), false, 4,
                                             QStringLiteral("f"), "p", QStringLiteral("h")),
                 cancel);
        QCOMPARE(control.FireFileDownload(QStringLiteral("http://x/a.zip")), cancel);
        QCOMPARE(control.FireWindowClosing(true), cancel);
        // Starts as the opposite of the expected answer, so the check below proves the listener
        // overwrote it through the pointer.
        bool newCancel = !cancel;
        CNewWindowRequest request;
        request.url = QStringLiteral("http://x/pop");
        // The returned control must be the very object the listener handed back, compared by
        // address.
        QCOMPARE(control.FireNewWindow2(request, &newCancel), &handedBack);
        QCOMPARE(newCancel, cancel);
        control.FireProgressChange(50, 200);
        control.FireWindowSetWidth(300);
        // ProgressChange and WindowSetWidth return nothing and only show up here.
        QCOMPARE(events.seen, (QStringList{"BN2 http://x/ 4 f p h 0", "FileDownload http://x/a.zip",
                                           "WindowClosing 1", "NewWindow2 http://x/pop",
                                           "Progress 50 200", "Width 300"}));
    }

    // With no listener set, every cancel result reads false and no new window comes back.
    void withoutListenerNothingIsCancelled()
    {
        CFakeBrowserControl control;
        QVERIFY(!control.FireBeforeNavigate2(QStringLiteral("http://x/")));
        QVERIFY(!control.FireFileDownload(QStringLiteral("http://x/")));
        // A default-constructed request and no cancel pointer are accepted.
        QCOMPARE(control.FireNewWindow2({}), nullptr);
    }

    void answersFromTheStateTheTestSets()
    {
        CFakeBrowserControl control;
        control.SetLocation(QStringLiteral("http://x/"), QStringLiteral("X"));
        control.SetBusy(true);
        // Two entries with the current index 1, the second one.
        control.SetHistory({{"http://a/", "A"}, {"http://b/", "B"}}, 1);
        control.SetVersion(QStringLiteral("5.0"));
        control.SetExecResult(WebCmd::SaveAs, EExecStatus::NotSupported);
        control.SetQueryStatus(WebCmd::Copy, kCmdSupported);
        QCOMPARE(control.LocationName(), QStringLiteral("X"));
        QVERIFY(control.Busy());
        QCOMPARE(control.HistoryIndex(), 1);
        // value() yields a default entry for a missing index, so a short history fails the
        // comparison instead of crashing.
        QCOMPARE(control.HistoryEntries().value(0).title, QStringLiteral("A"));
        QCOMPARE(control.Version(), QStringLiteral("5.0"));
        QCOMPARE(control.ExecWB(WebCmd::SaveAs), EExecStatus::NotSupported);
        // A command with no result set answers Done.
        QCOMPARE(control.ExecWB(WebCmd::Cut), EExecStatus::Done);
        QCOMPARE(control.QueryStatusWB(WebCmd::Copy), kCmdSupported);
        // The three checks hold with the index at 1: one step back reaches 0, two steps back would
        // reach -1, and one step forward would reach 2, past the two entries.
        QVERIFY(control.GoBack(1));
        QVERIFY(!control.GoBack(2));
        QVERIFY(!control.GoForward(1));
    }

    // Script answers come later, as from the engine.
    void scriptAnswersArriveLater()
    {
        CFakeBrowserControl control;
        control.SetScriptAnswer(QStringLiteral("document.title"), QStringLiteral("T"));
        QVariantList results;
        // Collects each result in the order the callbacks run.
        const auto keep = [&](const QVariant& v) { results.append(v); };
        control.RunScript(QStringLiteral("document.title"), QString(), EScriptWorld::Main, keep);
        control.RunScript(QStringLiteral("other"), QString(), EScriptWorld::Main, keep);
        // RunScript never answers from inside the call.
        QVERIFY(results.isEmpty());
        QCOMPARE(control.PendingScriptCount(), 2);
        // Returns how many callbacks it ran, one per pending script.
        QCOMPARE(control.DeliverScriptResults(), 2);
        QCOMPARE(results.value(0).toString(), QStringLiteral("T"));
        // A script with no answer set delivers an invalid QVariant.
        QVERIFY(!results.value(1).isValid());

        control.RunScript(QStringLiteral("document.title"), QString(), EScriptWorld::Main, keep);
        // Without DeliverScriptResults the answer still arrives, and QTRY_COMPARE keeps the event
        // loop running until it does or the wait runs out.
        QTRY_COMPARE(results.size(), 3);
    }

    // The ambient value is read when the control is told it changed, and at
    // each navigation.
    void downloadControlIsReadOnChange()
    {
        CFakeBrowserControl control;
        // Stores the value the control will read; DownloadControl keeps its old value until the
        // control is told.
        control.SetDownloadControl(0x70);
        QCOMPARE(control.DownloadControl(), 0);
        // A change to any other property id leaves the value unread.
        control.OnAmbientPropertyChange(-1);
        QCOMPARE(control.DownloadControl(), 0);
        control.OnAmbientPropertyChange(kDispidAmbientDlControl);
        QCOMPARE(control.DownloadControl(), 0x70);
        control.SetDownloadControl(0x80);
        // A navigation rereads the stored value, so 0x80 is picked up with no change notice.
        control.Navigate2(QStringLiteral("http://x/"));
        QCOMPARE(control.DownloadControl(), 0x80);
    }
};

// Registers the class with the test runner; the moc include supplies the meta-object code for a
// Q_OBJECT class defined in a .cpp file.
CORVANE_TEST_CLASS(FakeBrowserControlTest)
#include "FakeBrowserControlTest.moc"
