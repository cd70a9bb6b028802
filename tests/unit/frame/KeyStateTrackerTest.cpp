/*
 * Tests CKeyStateTracker. Once installed on the application object, it follows key, mouse and
 * activation events and reports through Current() a CKeyState holding Ctrl, Shift and Alt and the
 * N, M and T letters. Each test installs a new tracker and sends events to a plain widget, then
 * compares Current() with an expected CKeyState. Presses set a flag and releases clear it,
 * auto-repeat aside. Losing the application's activation clears everything.
 */
#include <QApplication>
#include <QApplicationStateChangeEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QTest>
#include <QWidget>

#include "CorvaneTest.h"
#include "frame/logic/KeyStateTracker.h"

namespace {

void SendKey(QWidget* widget, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
             bool autoRepeat = false)
{
    // The event has no text and goes out by sendEvent, which delivers it at once, so the next line
    // can already read the tracker.
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

class KeyStateTrackerTest : public QObject
{
    Q_OBJECT
private slots:
    void followsModifiersAndLetters()
    {
        CKeyStateTracker tracker;
        tracker.Install(qApp);
        QWidget widget;

        SendKey(&widget, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        QVERIFY(tracker.Current().ctrl);
        SendKey(&widget, QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
        CKeyState expected;
        expected.ctrl = true;
        expected.n = true;
        QCOMPARE(tracker.Current(), expected);

        // Shift and M add to the state; Ctrl and N stay down.
        SendKey(&widget, QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
        SendKey(&widget, QEvent::KeyPress, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
        expected.shift = true;
        expected.m = true;
        QCOMPARE(tracker.Current(), expected);

        // Releasing N clears only n, so each letter is tracked on its own.
        SendKey(&widget, QEvent::KeyRelease, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        expected.n = false;
        QCOMPARE(tracker.Current(), expected);

        // A modifier's own release counts even when the event still reports it.
        SendKey(&widget, QEvent::KeyRelease, Qt::Key_Shift,
                Qt::ControlModifier | Qt::ShiftModifier);
        expected.shift = false;
        QCOMPARE(tracker.Current(), expected);

        SendKey(&widget, QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
        SendKey(&widget, QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
        expected.alt = true;
        expected.t = true;
        QCOMPARE(tracker.Current(), expected);

        SendKey(&widget, QEvent::KeyRelease, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
        SendKey(&widget, QEvent::KeyRelease, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
        // The last two releases report fewer modifiers each time; by the Ctrl release, with no
        // modifier reported, every flag is clear.
        SendKey(&widget, QEvent::KeyRelease, Qt::Key_Alt, Qt::ControlModifier);
        SendKey(&widget, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QCOMPARE(tracker.Current(), CKeyState());
    }

    void autoRepeatKeepsTheLetterDown()
    {
        CKeyStateTracker tracker;
        tracker.Install(qApp);
        QWidget widget;
        SendKey(&widget, QEvent::KeyPress, Qt::Key_T, Qt::NoModifier);
        // Auto-repeated release and press pairs leave t set; only the final release without
        // auto-repeat clears it.
        SendKey(&widget, QEvent::KeyRelease, Qt::Key_T, Qt::NoModifier, true);
        SendKey(&widget, QEvent::KeyPress, Qt::Key_T, Qt::NoModifier, true);
        SendKey(&widget, QEvent::KeyRelease, Qt::Key_T, Qt::NoModifier, true);
        QVERIFY(tracker.Current().t);
        SendKey(&widget, QEvent::KeyRelease, Qt::Key_T, Qt::NoModifier);
        QVERIFY(!tracker.Current().t);
    }

    // Ctrl+T runs a shortcut: the letter arrives only as a shortcut
    // override, and the command already sees it down.
    void shortcutSeesItsLetterDown()
    {
        CKeyStateTracker tracker;
        tracker.Install(qApp);
        QWidget window;
        CKeyState seen;
        int runs = 0;
        // The shortcut's activated slot reads the tracker while the key is being handled, and runs
        // counts that it fired exactly once.
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), &window);
        connect(shortcut, &QShortcut::activated, &window, [&] {
            seen = tracker.Current();
            ++runs;
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QTest::keyPress(&window, Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(runs, 1);
        QVERIFY(seen.ctrl);
        QVERIFY(seen.t);
        QTest::keyRelease(&window, Qt::Key_T, Qt::ControlModifier);
        QVERIFY(!tracker.Current().t);
    }

    void mouseClicksCarryModifiers()
    {
        CKeyStateTracker tracker;
        tracker.Install(qApp);
        QWidget widget;
        // The modifiers reported with a mouse event set ctrl and shift. The release reports none
        // and clears them, though no key event was sent.
        QTest::mousePress(&widget, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(tracker.Current().ctrl);
        QVERIFY(tracker.Current().shift);
        QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier);
        QVERIFY(!tracker.Current().ctrl);
        QVERIFY(!tracker.Current().shift);
    }

    // Keys released while another program has the keyboard never reach us.
    void losingTheApplicationFocusForgetsTheKeys_data()
    {
        QTest::addColumn<bool>("stateChange");
        QTest::newRow("deactivate") << false;
        QTest::newRow("state change to inactive") << true;
    }

    void losingTheApplicationFocusForgetsTheKeys()
    {
        QFETCH(bool, stateChange);
        CKeyStateTracker tracker;
        tracker.Install(qApp);
        QWidget widget;
        SendKey(&widget, QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(tracker.Current().n);
        // An Active state change keeps n, while an Inactive one clears the state. The other data
        // row sends ApplicationDeactivate, which clears it too.
        if (stateChange) {
            QApplicationStateChangeEvent active(Qt::ApplicationActive);
            QApplication::sendEvent(qApp, &active);
            QVERIFY(tracker.Current().n);
            QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
            QApplication::sendEvent(qApp, &inactive);
        } else {
            QEvent deactivate(QEvent::ApplicationDeactivate);
            QApplication::sendEvent(qApp, &deactivate);
        }
        QCOMPARE(tracker.Current(), CKeyState());
    }
};

CORVANE_TEST_CLASS(KeyStateTrackerTest)
#include "KeyStateTrackerTest.moc"
