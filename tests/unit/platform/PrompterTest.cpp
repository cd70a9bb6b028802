/*
 * Tests the prompting layer: how a question's text and caption are translated, what the
 * message-box prompter returns, which default button is chosen, and how the file prompter reads
 * scripted answers and records each question. Questions are asked through CPrompter::Current().
 * Each test that installs a prompter with SetCurrent therefore resets it to null before the
 * prompter on its stack goes away. Ask blocks in the box's own event loop until a button is
 * pressed, so the message-box tests answer their boxes from a zero-delay timer.
 */
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "CorvaneTest.h"
#include "RecordingPrompter.h"
#include "language/Translate.h"
#include "platform/FilePrompter.h"
#include "platform/Prompter.h"

namespace {

// Answers the next message box that opens: ticks its check box when asked,
// then presses the button of that role.
void AnswerNextBox(QMessageBox::StandardButton button, bool tick, QString* seenText)
{
    // The timer runs once control returns to an event loop, which is the modal box's loop when Ask
    // is already waiting. The pointer is captured by value, so the string it points to must
    // outlive the answer.
    QTimer::singleShot(0, [=] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            // Only a box that is already shown counts; hidden leftovers from earlier questions are
            // passed over.
            if (!box || !box->isVisible()) {
                continue;
            }
            *seenText = box->text() + QLatin1Char('|') + box->windowTitle();
            if (tick && box->checkBox()) {
                box->checkBox()->setChecked(true);
            }
            box->button(button)->click();
            return;
        }
        AnswerNextBox(button, tick, seenText);  // not shown yet
    });
}

}  // namespace

class PrompterTest : public QObject
{
    Q_OBJECT
private slots:
    // The text and caption pass the translation the program hands in; with
    // none they are shown as they stand.
    void textsPassTheHandedInTranslation()
    {
        // The recording prompter is the one CPrompter::Current() reaches here, as the count of two
        // questions below shows; Script queues one answer for each of the two Message calls.
        CRecordingPrompter prompter;
        prompter.Script(PromptResult::Ok);
        prompter.Script(PromptResult::Ok);
        SetPromptTranslator([](const QString& text) { return QStringLiteral("<%1>").arg(text); });
        CPrompter::Current().Message(QStringLiteral("Close?"), PromptButtons::Ok, PromptIcon::None,
                                     QStringLiteral("Title"));
        // With no translator the default caption is shown as it stands, "Corvane".
        SetPromptTranslator(nullptr);
        CPrompter::Current().Message(QStringLiteral("Plain"));
        // Puts back the program's own translator so later tests see the usual translation.
        SetPromptTranslator(Translate);
        QCOMPARE(prompter.Asked().size(), 2);
        QCOMPARE(prompter.Asked().at(0).text, QStringLiteral("<Close?>"));
        QCOMPARE(prompter.Asked().at(0).caption, QStringLiteral("<Title>"));
        QCOMPARE(prompter.Asked().at(1).text, QStringLiteral("Plain"));
        QCOMPARE(prompter.Asked().at(1).caption, QStringLiteral("Corvane"));
    }

    void messageBoxReturnsButtonAndTick()
    {
        CMessageBoxPrompter prompter;
        CPrompter::SetCurrent(&prompter);
        QString seen;
        // Answers No and ticks the check box; the box only has a check box because offerDoNotAsk
        // asks for one.
        AnswerNextBox(QMessageBox::No, true, &seen);
        CPromptRequest request;
        request.text = QStringLiteral("Close?");
        request.buttons = PromptButtons::YesNoCancel;
        request.offerDoNotAsk = true;
        const CPromptAnswer answer = CPrompter::Current().Ask(request);
        QCOMPARE(answer.button, PromptResult::No);
        QVERIFY(answer.doNotAskAgain);
        // No caption was given, so the title is the default caption.
        QCOMPARE(seen, QStringLiteral("Close?|Corvane"));

        AnswerNextBox(QMessageBox::Ok, false, &seen);
        QCOMPARE(CPrompter::Current().Message(QStringLiteral("Done"), PromptButtons::OkCancel,
                                              PromptIcon::Information, QStringLiteral("Title")),
                 PromptResult::Ok);
        QCOMPARE(seen, QStringLiteral("Done|Title"));
        // Cleared before the prompter on the stack is destroyed, so no later call reaches a dead
        // object.
        CPrompter::SetCurrent(nullptr);
    }

    void defaultButtons_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("resolved");
        // A requested default of None resolves to the first button of the set, Yes for Yes/No.
        QTest::newRow("first when none")
            << int(PromptButtons::YesNo) << int(PromptResult::None) << int(PromptResult::Yes);
        QTest::newRow("offered default")
            << int(PromptButtons::YesNo) << int(PromptResult::No) << int(PromptResult::No);
        // Yes is not among OK/Cancel, so it falls back to the first button, OK.
        QTest::newRow("default not offered")
            << int(PromptButtons::OkCancel) << int(PromptResult::Yes) << int(PromptResult::Ok);
    }
    void defaultButtons()
    {
        QFETCH(int, buttons);
        QFETCH(int, requested);
        QFETCH(int, resolved);
        CPromptRequest request;
        request.buttons = static_cast<PromptButtons>(buttons);
        request.defaultButton = static_cast<PromptResult>(requested);
        QCOMPARE(int(DefaultButtonOf(request)), resolved);
    }

    void filePrompterAnswersInOrderAndRecords()
    {
        QTemporaryDir dir;
        QFile answers(dir.path() + QStringLiteral("/answers.txt"));
        QVERIFY(answers.open(QIODevice::WriteOnly));
        // One answer per question, in order: "+ticked" adds the do-not-ask tick, and "Maybe" names
        // no button.
        answers.write("No\nOK+ticked\nMaybe\n");
        answers.close();
        // This folder has no trailing slash; the file prompter reads answers.txt from it and
        // writes asked.txt into it.
        CFilePrompter prompter(dir.path());
        CPrompter::SetCurrent(&prompter);
        QCOMPARE(
            CPrompter::Current().Message(QStringLiteral("Restore?\nReally?"), PromptButtons::YesNo),
            PromptResult::No);
        CPromptRequest request;
        request.text = QStringLiteral("Quit?");
        request.buttons = PromptButtons::OkCancel;
        request.offerDoNotAsk = true;
        const CPromptAnswer ticked = CPrompter::Current().Ask(request);
        QCOMPARE(ticked.button, PromptResult::Ok);
        QVERIFY(ticked.doNotAskAgain);
        // An answer that is not one of the buttons, then none left: the default.
        QCOMPARE(CPrompter::Current().Message(QStringLiteral("Third"), PromptButtons::YesNo),
                 PromptResult::Yes);
        QCOMPARE(CPrompter::Current().Message(QStringLiteral("Fourth"), PromptButtons::OkCancel),
                 PromptResult::Ok);
        CPrompter::SetCurrent(nullptr);
        QFile asked(dir.path() + QStringLiteral("/asked.txt"));
        QVERIFY(asked.open(QIODevice::ReadOnly));
        // Each question is one line of caption, text, buttons and answer, separated by " | " and
        // ended by CR LF. The newline inside the text is written as a backslash and "n", so each
        // question stays on one line.
        QCOMPARE(QString::fromUtf8(asked.readAll()),
                 QStringLiteral("Corvane | Restore?\\nReally? | Yes/No | No\r\n"
                                "Corvane | Quit? | OK/Cancel | OK+ticked\r\n"
                                "Corvane | Third | Yes/No | Yes\r\n"
                                "Corvane | Fourth | OK/Cancel | OK\r\n"));
    }
};

CORVANE_TEST_CLASS(PrompterTest)
#include "PrompterTest.moc"
