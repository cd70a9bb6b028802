// Open Members (333) over a fake frame: the list holds every trimmed line,
// empty ones too; OK runs the selected lines in list order; the messages.

#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "FakeMainFrame.h"
#include "RecordingPrompter.h"
#include "groups/OpenMembersDialog.h"

class OpenMembersTest : public QObject
{
    Q_OBJECT
private slots:
    void runsTheSelectedLinesInListOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("work.sgp"));
        QVERIFY(CorvaneTest::WriteTestFile(path, "  l0 \r\n\r\nl2\nl3\r\n"));
        CFakeMainFrame frame;
        CRecordingPrompter prompter;
        COpenMembersDialog dialog(&frame);
        QVERIFY(dialog.Load(path));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Open Members: work"));
        QListWidget* list = dialog.findChild<QListWidget*>(QStringLiteral("1024"));
        QVERIFY(list);
        QStringList shown;
        for (int i = 0; i < list->count(); ++i) {
            shown << list->item(i)->text();
        }
        QCOMPARE(shown, (QStringList{"l0", "", "l2", "l3"}));

        // Nothing selected: the message, nothing runs, the dialog stays.
        dialog.show();
        prompter.Script(PromptResult::Ok);
        dialog.accept();
        QCOMPARE(prompter.AskedTexts(),
                 QStringList{QStringLiteral("Please select at least one site to open!")});
        QVERIFY(frame.calls.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.isVisible());

        // Picked last line first: still run in list order.
        list->item(2)->setSelected(true);
        list->item(0)->setSelected(true);
        dialog.accept();
        QCOMPARE(frame.calls, (QStringList{"run l0", "blank", "run l2"}));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(prompter.AskedTexts().size(), 1);
    }

    void anUnreadableGroupEndsTheDialog()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("gone.sgp"));
        CFakeMainFrame frame;
        CRecordingPrompter prompter;
        prompter.Script(PromptResult::Ok);
        COpenMembersDialog dialog(&frame);
        QVERIFY(!dialog.Load(path));
        QCOMPARE(prompter.AskedTexts(),
                 QStringList{QStringLiteral("Can't open ") + path + QStringLiteral("!")});
        // Run() shows nothing for it: it returns at once.
        prompter.Script(PromptResult::Ok);
        COpenMembersDialog::Run(&frame, path, nullptr);
        QCOMPARE(prompter.AskedTexts().size(), 2);
        QVERIFY(frame.calls.isEmpty());
    }
};

CORVANE_TEST_CLASS(OpenMembersTest)
#include "OpenMembersTest.moc"
