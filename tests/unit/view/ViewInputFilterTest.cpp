#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include "CorvaneTest.h"
#include "view/ViewInputFilter.h"

namespace {

// Records what the filter asked of the view, as short words.
class CRecordingActions : public IViewInputActions
{
public:
    // Each callback appends a short word here, so a test can compare the whole sequence of
    // requests as one list.
    QStringList log;
    int level = 0;
    QString link;

    void GoBackSteps(int steps) override { log << QStringLiteral("back%1").arg(steps); }
    void GoForwardSteps(int steps) override { log << QStringLiteral("fwd%1").arg(steps); }
    // ZoomLevel returns level and ApplyZoom stores the new level, so each zoom step builds on the
    // previous one as it would on a real view.
    int ZoomLevel() const override { return level; }
    void ApplyZoom(int newLevel) override
    {
        level = newLevel;
        log << QStringLiteral("zoom:%1").arg(newLevel);
    }
    // Returns link, which the button rows set; an empty string stands for no link under the
    // pointer.
    QString HoveredLink() const override { return link; }
    void OpenLinkInNewSite(const QString& url) override { log << QStringLiteral("open:") + url; }
    void ShowElementMenu(const QPoint& globalPos) override
    {
        log << QStringLiteral("elem:%1,%2").arg(globalPos.x()).arg(globalPos.y());
    }
    void NoteEnterPressed() override { log << QStringLiteral("enter"); }
};

// Stands in for the engine's widget: records the events that reach it.
class CRecordingWidget : public QWidget
{
public:
    QStringList log;
    QPoint lastMenuPos;

protected:
    // Logs press and release as a button letter plus + or -, context menus as "menu" or "kmenu" by
    // reason, and wheel events and key presses as words; double clicks and other events are not
    // logged. Every event is then handed to QWidget::event as usual.
    bool event(QEvent* event) override
    {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                log << ButtonName(mouse->button()) + (event->type() == QEvent::MouseButtonPress
                                                          ? QLatin1Char('+')
                                                          : QLatin1Char('-'));
                break;
            }
            case QEvent::ContextMenu: {
                auto* menu = static_cast<QContextMenuEvent*>(event);
                // Kept so that a test can see at which position a held menu finally arrived.
                lastMenuPos = menu->pos();
                log << (menu->reason() == QContextMenuEvent::Mouse ? QStringLiteral("menu")
                                                                   : QStringLiteral("kmenu"));
                break;
            }
            case QEvent::Wheel:
                log << QStringLiteral("wheel");
                break;
            case QEvent::KeyPress:
                log << QStringLiteral("key");
                break;
            default:
                break;
        }
        return QWidget::event(event);
    }

private:
    // The letters match the ones Run parses, so a step string and the widget log read alike.
    static QString ButtonName(Qt::MouseButton button)
    {
        switch (button) {
            case Qt::LeftButton:
                return QStringLiteral("L");
            case Qt::RightButton:
                return QStringLiteral("R");
            case Qt::MiddleButton:
                return QStringLiteral("M");
            case Qt::BackButton:
                return QStringLiteral("B");
            case Qt::ForwardButton:
                return QStringLiteral("F");
            default:
                return QStringLiteral("?");
        }
    }
};

// Every synthetic event uses these points; the element menu row expects kGlobal, 107,208, in its
// action.
const QPoint kLocal(7, 8);
const QPoint kGlobal(107, 208);

// Settings from words: "-wheel", "-rocker", "-side", "-middle", "+elem".
CViewInputSettings SettingsFrom(const QString& words)
{
    // Every feature is on unless its word switches it off, except the element menu, which stays
    // off unless "+elem" is given.
    CViewInputSettings settings;
    const QStringList list = words.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    settings.wheelZoom = !list.contains(QStringLiteral("-wheel"));
    settings.mouseBackForward = !list.contains(QStringLiteral("-rocker"));
    settings.sideButtons = !list.contains(QStringLiteral("-side"));
    settings.middleClickNewSite = !list.contains(QStringLiteral("-middle"));
    settings.elementMenu = list.contains(QStringLiteral("+elem"));
    return settings;
}

// A filter on a recording widget, with the mouse state a real pointer has.
struct CFixture
{
    CRecordingActions actions;
    CRecordingWidget widget;
    // Declared after actions and widget, so it is constructed after them and destroyed before
    // them; it is given the actions object in its initializer.
    CViewInputFilter filter{&actions};
    // Default-constructed, so no buttons are held at the start.
    Qt::MouseButtons held;

    explicit CFixture(const QString& settings = QString())
    {
        filter.SetSettings(SettingsFrom(settings));
        filter.Attach(&widget);
    }

    void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
    {
        // As with a real pointer, a press or double click reports its own button among the held
        // ones and a release no longer does; for example, R+ then L+ sends the left press with
        // Left and Right held.
        if (type == QEvent::MouseButtonRelease)
            held &= ~Qt::MouseButtons(button);
        else
            held |= button;
        QMouseEvent event(type, QPointF(kLocal), QPointF(kLocal), QPointF(kGlobal), button, held,
                          modifiers);
        QCoreApplication::sendEvent(&widget, &event);
    }

    // Runs steps such as "R+ menu L+ L- R-": a button letter (L, R, M, B for
    // back, F for forward) with + for press, - for release, * for a double
    // click and ~ for a release the widget never saw; "^" before it adds Ctrl
    // and Shift, "%" Ctrl alone. "menu" and "kmenu" request a context menu by
    // mouse or keyboard; "|" marks a point in both logs.
    void Run(const QString& steps)
    {
        // step is a copy because a modifier prefix is removed from it before the letter is read.
        for (QString step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (step == QLatin1String("|")) {
                actions.log << step;
                widget.log << step;
                continue;
            }
            if (step == QLatin1String("menu") || step == QLatin1String("kmenu")) {
                // Menu requests carry kLocal and kGlobal and go straight to the widget without
                // changing held.
                QContextMenuEvent event(step == QLatin1String("menu") ? QContextMenuEvent::Mouse
                                                                      : QContextMenuEvent::Keyboard,
                                        kLocal, kGlobal);
                QCoreApplication::sendEvent(&widget, &event);
                continue;
            }
            Qt::KeyboardModifiers modifiers;
            if (step.startsWith(QLatin1Char('^'))) {
                modifiers = Qt::ControlModifier | Qt::ShiftModifier;
                step.remove(0, 1);
            } else if (step.startsWith(QLatin1Char('%'))) {
                modifiers = Qt::ControlModifier;
                step.remove(0, 1);
            }
            // After any prefix a step must be exactly a letter and a sign; QVERIFY2 and QFAIL here
            // only return from Run, leaving the failure recorded for the calling test.
            QVERIFY2(step.size() == 2, qPrintable(step));
            // Any letter other than L, R, M or B is taken as the forward button.
            const Qt::MouseButton button = step[0] == QLatin1Char('L')   ? Qt::LeftButton
                                           : step[0] == QLatin1Char('R') ? Qt::RightButton
                                           : step[0] == QLatin1Char('M') ? Qt::MiddleButton
                                           : step[0] == QLatin1Char('B') ? Qt::BackButton
                                                                         : Qt::ForwardButton;
            switch (step[1].toLatin1()) {
                case '+':
                    Mouse(QEvent::MouseButtonPress, button, modifiers);
                    break;
                case '-':
                    Mouse(QEvent::MouseButtonRelease, button, modifiers);
                    break;
                case '*':
                    Mouse(QEvent::MouseButtonDblClick, button, modifiers);
                    break;
                // Clears the button from held without sending anything, imitating a release the
                // widget never saw.
                case '~':
                    held &= ~Qt::MouseButtons(button);
                    break;
                default:
                    QFAIL(qPrintable(step));
            }
        }
    }

    // Returns whether the widget saw the wheel event, by comparing its log length before and
    // after; false means the filter consumed it.
    bool Wheel(int deltaY, Qt::KeyboardModifiers modifiers)
    {
        QWheelEvent event(QPointF(kLocal), QPointF(kGlobal), QPoint(), QPoint(0, deltaY),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        const int before = widget.log.size();
        QCoreApplication::sendEvent(&widget, &event);
        return widget.log.size() > before;
    }
};

}  // namespace

class ViewInputFilterTest : public QObject
{
    Q_OBJECT
private slots:
    void wheelZoom_data()
    {
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QStringList>("applied");
        QTest::addColumn<int>("passed");
        const QStringList none;
        // The view starts at level 2 and one notch is a delta of 120. 60+60 gives one step; six
        // 40s give a step after the third and another after the sixth; -240 applies two steps at
        // once as level 0.
        QTest::newRow("one notch up")
            << QList<int>{120} << true << QString() << QStringList{"zoom:3"} << 0;
        QTest::newRow("two half notches make one")
            << QList<int>{60, 60} << true << QString() << QStringList{"zoom:3"} << 0;
        QTest::newRow("fine steps keep the rest")
            << QList<int>{40, 40, 40, 40, 40, 40} << true << QString()
            << QStringList{"zoom:3", "zoom:4"} << 0;
        QTest::newRow("two notches down in one event")
            << QList<int>{-240} << true << QString() << QStringList{"zoom:0"} << 0;
        // Levels go on below zero, with no floor at 0.
        QTest::newRow("below zero") << QList<int>{-120, -120, -120} << true << QString()
                                    << QStringList{"zoom:1", "zoom:0", "zoom:-1"} << 0;
        // 60 then -60 reverses direction, so the rest of 60 is dropped instead of cancelling; the
        // next -60 then completes -120 and gives level 1.
        QTest::newRow("reversal drops the rest")
            << QList<int>{60, -60, -60} << true << QString() << QStringList{"zoom:1"} << 0;
        // A zero vertical delta is still consumed under Ctrl, though it applies nothing; without
        // Ctrl, or with the setting off, each event reaches the widget.
        QTest::newRow("horizontal wheel swallowed, no zoom")
            << QList<int>{0} << true << QString() << none << 0;
        QTest::newRow("without ctrl passes")
            << QList<int>{120, 120} << false << QString() << none << 2;
        QTest::newRow("setting off passes")
            << QList<int>{120} << true << QStringLiteral("-wheel") << none << 1;
    }
    void wheelZoom()
    {
        QFETCH(QList<int>, deltas);
        QFETCH(bool, ctrl);
        QFETCH(QString, settings);
        QFETCH(QStringList, applied);
        QFETCH(int, passed);
        CFixture f(settings);
        f.actions.level = 2;
        int reached = 0;
        for (int delta : deltas) {
            // reached counts the events the widget saw and is compared with the passed column.
            if (f.Wheel(delta, ctrl ? Qt::ControlModifier : Qt::NoModifier))
                ++reached;
        }
        QCOMPARE(f.actions.log, applied);
        QCOMPARE(reached, passed);
    }

    void wheelRestAfterSettingOff()
    {
        // Turning the setting off forgets a half step, so it cannot add to a
        // later one once zoom is back on.
        CFixture f;
        // This 60 would make a whole notch with the second 60 if the rest survived the settings
        // round trip; the empty log shows that it did not.
        f.Wheel(60, Qt::ControlModifier);
        f.filter.SetSettings(SettingsFrom(QStringLiteral("-wheel")));
        f.filter.SetSettings(SettingsFrom(QString()));
        f.Wheel(60, Qt::ControlModifier);
        QVERIFY(f.actions.log.isEmpty());
    }

    void buttons_data()
    {
        // Each row gives settings, hovered link, steps for Run, then the expected action and
        // widget logs joined by spaces; "|" lines the two logs up in time.
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("actions");
        QTest::addColumn<QString>("passed");

        // Right button and its held context menu.
        QTest::newRow("right click: menu shown at release")
            << QString() << QString() << "R+ menu | R-"
            << "|"
            << "R+ | menu R-";
        // A keyboard menu request is delivered at once even while the right button is down;
        // outside a right press, a mouse request also passes at once.
        QTest::newRow("keyboard menu passes at once") << QString() << QString() << "R+ kmenu | R-"
                                                      << "|"
                                                      << "R+ kmenu | R-";
        QTest::newRow("menu outside a right press passes") << QString() << QString() << "menu"
                                                           << ""
                                                           << "menu";
        QTest::newRow("rocker off: menu not held") << "-rocker" << QString() << "R+ menu | R-"
                                                   << "|"
                                                   << "R+ menu | R-";

        // Rocker gestures.
        QTest::newRow("back: left click while right held")
            << QString() << QString() << "R+ menu L+ L- R-"
            << "back1"
            << "R+";
        // A menu requested after the gesture is also dropped. In the next row L* is a double
        // click, counted as a second back step.
        QTest::newRow("back: menu asked after the gesture dropped")
            << QString() << QString() << "R+ L+ L- menu R-"
            << "back1"
            << "R+";
        QTest::newRow("back twice") << QString() << QString() << "R+ L+ L- L* L- R-"
                                    << "back1 back1"
                                    << "R+";
        // Pressing right while left is held goes forward; only the first L+ passes.
        QTest::newRow("forward: right click while left held")
            << QString() << QString() << "L+ R+ menu R- L-"
            << "fwd1"
            << "L+";
        // Releasing right before left makes no gesture: the left press and release are swallowed,
        // the held menu is dropped, and only R+ and R- reach the widget.
        QTest::newRow("right released first: no gesture, no menu")
            << QString() << QString() << "R+ menu L+ R- L-"
            << ""
            << "R+ R-";
        QTest::newRow("rocker off: clicks pass") << "-rocker" << QString() << "R+ L+ L- R-"
                                                 << ""
                                                 << "R+ L+ L- R-";
        // After R~ the widget never saw the right release; the next L+ reports only Left held and
        // passes as a plain click, and the later right click gets its held menu as usual.
        QTest::newRow("missed release does not swallow the next click")
            << QString() << QString() << "R+ L+ L- R~ L+ L- R+ menu | R-"
            << "back1 |"
            << "R+ L+ L- R+ | menu R-";
        QTest::newRow("plain left click passes") << QString() << QString() << "L+ L-"
                                                 << ""
                                                 << "L+ L-";

        // Side buttons.
        QTest::newRow("back button") << QString() << QString() << "B+ | B-"
                                     << "back1 |"
                                     << "|";
        QTest::newRow("forward button") << QString() << QString() << "F+ F-"
                                        << "fwd1"
                                        << "";
        QTest::newRow("back button double click: two steps")
            << QString() << QString() << "B+ B- B* B-"
            << "back1 back1"
            << "";
        QTest::newRow("side buttons off") << "-side" << QString() << "B+ B- F+ F-"
                                          << ""
                                          << "B+ B- F+ F-";

        // Middle click.
        QTest::newRow("middle on a link: opens at release") << QString() << "http://a.test/x"
                                                            << "M+ | M-"
                                                            << "| open:http://a.test/x"
                                                            << "|";
        QTest::newRow("middle double click opens once") << QString() << "http://a.test/x"
                                                        << "M+ M- M* M-"
                                                        << "open:http://a.test/x"
                                                        << "";
        QTest::newRow("middle without a link passes") << QString() << QString() << "M+ M-"
                                                      << ""
                                                      << "M+ M-";
        QTest::newRow("middle setting off passes") << "-middle"
                                                   << "http://a.test/x"
                                                   << "M+ M-"
                                                   << ""
                                                   << "M+ M-";

        // Element menu.
        QTest::newRow("element menu") << "+elem" << QString() << "^R+ menu ^R-"
                                      << "elem:107,208"
                                      << "";
        QTest::newRow("element menu off: click reaches the page")
            << QString() << QString() << "^R+ menu | ^R-"
            << "|"
            << "R+ | menu R-";
        QTest::newRow("ctrl alone is a plain right click")
            << "+elem" << QString() << "%R+ menu | %R-"
            << "|"
            << "R+ | menu R-";
    }
    void buttons()
    {
        QFETCH(QString, settings);
        QFETCH(QString, link);
        QFETCH(QString, steps);
        QFETCH(QString, actions);
        QFETCH(QString, passed);
        CFixture f(settings);
        f.actions.link = link;
        f.Run(steps);
        QCOMPARE(f.actions.log.join(QLatin1Char(' ')), actions);
        QCOMPARE(f.widget.log.join(QLatin1Char(' ')), passed);
    }

    void heldMenuKeepsItsPlace()
    {
        CFixture f;
        f.Run(QStringLiteral("R+"));
        // The menu delivered at release must keep the position of its own request, 31,41, rather
        // than the fixture's kLocal.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(31, 41), QPoint(131, 141));
        QCoreApplication::sendEvent(&f.widget, &event);
        QVERIFY(f.widget.log.endsWith(QStringLiteral("R+")));
        f.Run(QStringLiteral("R-"));
        QCOMPARE(f.widget.log.join(QLatin1Char(' ')), QStringLiteral("R+ menu R-"));
        QCOMPARE(f.widget.lastMenuPos, QPoint(31, 41));
    }

    void deferredMenuRequest_data()
    {
        // DeferContextMenu returns whether the callback is held; shownBeforeRelease and shown
        // count its runs before and after the "after" steps.
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("deferred");
        QTest::addColumn<int>("shownBeforeRelease");
        QTest::addColumn<int>("shown");
        // With no right press, or with rockers off, it returns false and does not run the callback
        // itself. A plain right click runs it once at release, while a gesture or the element menu
        // drops it.
        QTest::newRow("no right press: show at once") << ""
                                                      << ""
                                                      << "" << false << 0 << 0;
        QTest::newRow("right click: shown at release") << ""
                                                       << "R+"
                                                       << "R-" << true << 0 << 1;
        QTest::newRow("gesture: dropped") << ""
                                          << "R+ L+ L-"
                                          << "R-" << true << 0 << 0;
        QTest::newRow("forward gesture: dropped") << ""
                                                  << "L+ R+"
                                                  << "R- L-" << true << 0 << 0;
        QTest::newRow("element menu: dropped") << "+elem"
                                               << "^R+"
                                               << "^R-" << true << 0 << 0;
        QTest::newRow("rocker off: show at once") << "-rocker"
                                                  << "R+"
                                                  << "R-" << false << 0 << 0;
    }
    void deferredMenuRequest()
    {
        QFETCH(QString, settings);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, deferred);
        QFETCH(int, shownBeforeRelease);
        QFETCH(int, shown);
        CFixture f(settings);
        f.Run(before);
        int count = 0;
        QCOMPARE(f.filter.DeferContextMenu([&count] { ++count; }), deferred);
        QCOMPARE(count, shownBeforeRelease);
        f.Run(after);
        QCOMPARE(count, shown);
        // Nothing stays held for a later right click.
        f.Run(QStringLiteral("R+ R-"));
        QCOMPARE(count, shown);
    }

    void reattachMovesTheFilter()
    {
        CFixture f;
        CRecordingWidget second;
        // After Attach to a second widget the first no longer has the filter: its Ctrl+wheel
        // passes untouched, while the same event on the second zooms from level 0 to 1 and is
        // consumed.
        f.filter.Attach(&second);
        QCOMPARE(f.filter.AttachedWidget(), &second);
        f.Wheel(120, Qt::ControlModifier);  // the old widget: untouched
        QVERIFY(f.actions.log.isEmpty());
        QCOMPARE(f.widget.log, QStringList{QStringLiteral("wheel")});
        QWheelEvent event(QPointF(kLocal), QPointF(kGlobal), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&second, &event);
        QCOMPARE(f.actions.log, QStringList{QStringLiteral("zoom:1")});
        QVERIFY(second.log.isEmpty());
    }

    void enterKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("noted");
        // Return and keypad Enter are noted with no modifier or with Shift, but not with Ctrl; in
        // every case the key press also reaches the widget.
        QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("shift+return") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << true;
        QTest::newRow("ctrl+return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
        QTest::newRow("ctrl+enter")
            << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier) << false;
        QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier) << false;
    }
    void enterKey()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, noted);
        CFixture f;
        QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        QCoreApplication::sendEvent(&f.widget, &event);
        QCOMPARE(f.actions.log, noted ? QStringList{QStringLiteral("enter")} : QStringList());
        QCOMPARE(f.widget.log, QStringList{QStringLiteral("key")});  // the page still gets it
    }

    void shortcutOverride_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("accepted");
        // Tab, Backtab, Return, Enter, Escape and the arrows, alone or with Shift, are accepted,
        // which in Qt makes the key go to the widget as a key press instead of triggering a
        // shortcut. With Ctrl or Alt, and for function keys and letters, the event stays ignored.
        QTest::newRow("tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << true;
        QTest::newRow("shift+tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << true;
        QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << true;
        QTest::newRow("left") << int(Qt::Key_Left) << int(Qt::NoModifier) << true;
        QTest::newRow("right") << int(Qt::Key_Right) << int(Qt::NoModifier) << true;
        QTest::newRow("up") << int(Qt::Key_Up) << int(Qt::NoModifier) << true;
        QTest::newRow("down") << int(Qt::Key_Down) << int(Qt::NoModifier) << true;
        QTest::newRow("shift+down") << int(Qt::Key_Down) << int(Qt::ShiftModifier) << true;
        QTest::newRow("ctrl+tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << false;
        QTest::newRow("ctrl+shift+tab")
            << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
        QTest::newRow("alt+left") << int(Qt::Key_Left) << int(Qt::AltModifier) << false;
        QTest::newRow("f5") << int(Qt::Key_F5) << int(Qt::NoModifier) << false;
        QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::NoModifier) << false;
    }
    void shortcutOverride()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, accepted);
        CFixture f;
        QKeyEvent event(QEvent::ShortcutOverride, key, Qt::KeyboardModifiers(modifiers));
        event.ignore();  // as the shortcut map sends it
        QCoreApplication::sendEvent(&f.widget, &event);
        QCOMPARE(event.isAccepted(), accepted);
        // Accepting the override asks nothing of the view, so the action log stays empty.
        QVERIFY(f.actions.log.isEmpty());
    }
};

CORVANE_TEST_CLASS(ViewInputFilterTest)
#include "ViewInputFilterTest.moc"
