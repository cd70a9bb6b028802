/*
 * Tests CCommandMap, which registers a command under a numeric id with its text, a run callback,
 * an optional state callback filling CCommandState and optional shortcuts, and exposes one QAction
 * per id. The state callback's enabled and checked flags reach the action at registration and
 * again on each UpdateCommands call, and a disabled command runs neither through Execute nor
 * through its action. An id already registered is refused and the first registration kept, while
 * an unknown id gives false from Execute and a null action.
 */
#include <QMenu>
#include <QTest>
#include <QWidget>

#include "CorvaneTest.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"

class CommandMapTest : public QObject
{
    Q_OBJECT
private slots:
    void updateHandlersShowOnActions()
    {
        QWidget owner;
        CCommandMap map(&owner);
        bool enabled = false;
        bool checked = true;
        int runs = 0;
        // The state callback is applied during Register, so the action is already disabled and
        // checked before any UpdateCommands call.
        QVERIFY(map.Register(
            Cmd::ID_TIPS, QStringLiteral("Tips"), [&] { ++runs; },
            [&](CCommandState& state) {
                state.enabled = enabled;
                state.checked = checked;
            }));
        QAction* action = map.Action(Cmd::ID_TIPS);
        QVERIFY(action);
        // The action's data holds the command id.
        QCOMPARE(action->data().toInt(), int(Cmd::ID_TIPS));
        QVERIFY(!action->isEnabled());
        QVERIFY(action->isChecked());

        // A disabled command does not run, from the map or from its action.
        QVERIFY(!map.Execute(Cmd::ID_TIPS));
        action->trigger();
        QCOMPARE(runs, 0);

        enabled = true;
        checked = false;
        // The changed flags show on the action only after UpdateCommands asks the state callback
        // again.
        map.UpdateCommands();
        QVERIFY(action->isEnabled());
        QVERIFY(!action->isChecked());
        action->trigger();
        QCOMPARE(runs, 1);
        QVERIFY(map.Execute(Cmd::ID_TIPS));
        QCOMPARE(runs, 2);
    }

    void identifierRegisteredTwiceIsRefused()
    {
        QWidget owner;
        CCommandMap map(&owner);
        int first = 0;
        int second = 0;
        QVERIFY(map.Register(Cmd::ID_FILE_NEW, QStringLiteral("New"), [&] { ++first; }));
        // The second Register fails, and the first callback and its text stay in place.
        QVERIFY(!map.Register(Cmd::ID_FILE_NEW, QStringLiteral("Other"), [&] { ++second; }));
        QVERIFY(map.Execute(Cmd::ID_FILE_NEW));
        QCOMPARE(first, 1);
        QCOMPARE(second, 0);
        QCOMPARE(map.Action(Cmd::ID_FILE_NEW)->text(), QStringLiteral("New"));
        // An id never registered gives false and no action.
        QVERIFY(!map.Execute(12345));
        QCOMPARE(map.Action(12345), nullptr);
    }

    void keysReachTheOwnerWindow()
    {
        QWidget owner;
        CCommandMap map(&owner);
        int runs = 0;
        // An empty state callback is passed; F1 is the command's only shortcut.
        QVERIFY(map.Register(Cmd::ID_HELP_CONTENTS, QStringLiteral("Help"), [&] { ++runs; }, {},
                             {QKeySequence(Qt::Key_F1)}));
        // The action is added to the owner widget, which is what lets its shortcut fire in that
        // window.
        QVERIFY(owner.actions().contains(map.Action(Cmd::ID_HELP_CONTENTS)));
        owner.show();
        // The owner must be shown and active before a key click can reach the shortcut.
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        owner.activateWindow();
        QTest::keyClick(&owner, Qt::Key_F1);
        QCOMPARE(runs, 1);
    }

    void menuShowsTheSameAction()
    {
        QWidget owner;
        CCommandMap map(&owner);
        bool enabled = true;
        QVERIFY(map.Register(
            Cmd::ID_FEEDBACK, QStringLiteral("Feedback"), [] {},
            [&](CCommandState& state) { state.enabled = enabled; }));
        QMenu menu;
        // The menu holds the map's own action, so a state update disables the menu entry too.
        menu.addAction(map.Action(Cmd::ID_FEEDBACK));
        enabled = false;
        map.UpdateCommands();
        QVERIFY(!menu.actions().first()->isEnabled());
    }
};

CORVANE_TEST_CLASS(CommandMapTest)
#include "CommandMapTest.moc"
