// The engine definition dialog's Save As: the blank-address message, the
// file dialog it asks (folder, filter, suffix) and the file it writes.

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "RecordingPrompter.h"
#include "ScriptedFileDialogs.h"
#include "SearchFixture.h"
#include "address/FileDialogFilter.h"
#include "address/quicksearch/EngineDialog.h"

using QuickSearchTests::CSearchFixture;

class EngineDialogTest : public QObject
{
    Q_OBJECT
private slots:
    // Cases for Save As. CR and LF are removed from the address before saving. An address with
    // nothing left counts as blank: it shows a message and no file dialog opens. An empty dialog
    // answer cancels and writes nothing. utf8Line adds an encoding=utf-8 line.
    void saveAs_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("post");
        QTest::addColumn<bool>("utf8Line");
        QTest::addColumn<QString>("answer");  // the file dialog's; "" cancels
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("post") << "http://e.example/?q=$key" << true << false << "E.qseg"
                              << ""
                              << QByteArray(
                                     "[General]\r\nurl=http://e.example/?q=$key\r\nmethod=post");
        QTest::newRow("line breaks dropped")
            << "http://e.example/?q=\r\n$key\n"
            << false << false << "E.qseg"
            << "" << QByteArray("[General]\r\nurl=http://e.example/?q=$key\r\nmethod=get");
        QTest::newRow("from a UTF-8 page")
            << "http://e.example/?q=$key" << false << true << "E.qseg"
            << ""
            << QByteArray(
                   "[General]\r\nurl=http://e.example/?q=$key\r\nmethod=get\r\n"
                   "encoding=utf-8");
        QTest::newRow("blank") << "" << false << false << "E.qseg"
                               << "Url can't be blank!" << QByteArray();
        // Nothing is left once the breaks are removed, so this counts as blank even with post set.
        QTest::newRow("only line breaks") << "\r\n\r\n"
                                          << true << false << "E.qseg"
                                          << "Url can't be blank!" << QByteArray();
        QTest::newRow("cancelled") << "http://e.example/?q=$key" << false << false << ""
                                   << "" << QByteArray();
    }
    void saveAs()
    {
        QFETCH(QString, address);
        QFETCH(bool, post);
        QFETCH(bool, utf8Line);
        QFETCH(QString, answer);
        QFETCH(QString, message);
        QFETCH(QByteArray, written);
        CSearchFixture f;
        const QString folder = f.Path(QStringLiteral("data/QuickSearch/"));
        // The scripted dialog answers with a full path inside the QuickSearch folder, or with an
        // empty path, which cancels.
        CScriptedFileDialogs dialogs({answer.isEmpty() ? QString() : folder + answer});
        CRecordingPrompter prompter;
        // Only the blank-address rows expect a prompt, so only they script an Ok answer.
        if (!message.isEmpty()) {
            prompter.Script(PromptResult::Ok);
        }
        CEngineDefinitionDialog dialog(address, post, utf8Line);
        // The post flag picks which of the two method radio buttons, found by object name, starts
        // checked.
        QCOMPARE(dialog.findChild<QRadioButton*>(QStringLiteral("1096"))->isChecked(), post);
        QCOMPARE(dialog.findChild<QRadioButton*>(QStringLiteral("1097"))->isChecked(), !post);
        // Clicking the button named "1" runs Save As.
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();

        QCOMPARE(prompter.AskedTexts(), message.isEmpty() ? QStringList{} : QStringList{message});
        // The file dialog is requested only when the address is not blank, and then exactly once.
        QCOMPARE(dialogs.requests.size(), message.isEmpty() ? 1 : 0);
        if (!dialogs.requests.isEmpty()) {
            const CFileDialogRequest& request = dialogs.requests.at(0);
            QVERIFY(request.save);
            QCOMPARE(request.folder, folder);
            QCOMPARE(request.defaultSuffix, QStringLiteral("qseg"));
            // The filter is given in the pipe-separated form and converted with QtFileDialogFilter
            // before the comparison.
            QCOMPARE(request.filter, QtFileDialogFilter(QStringLiteral(
                                         "Quick Search Engine Definitions(*.qseg)|*.qseg||")));
        }
        // The same target name is used for every row; the file exists only in rows that expect
        // written bytes.
        const QString file = folder + QStringLiteral("E.qseg");
        QCOMPARE(QFile::exists(file), !written.isEmpty());
        if (!written.isEmpty()) {
            QCOMPARE(CorvaneTest::ReadTestFile(file), written);
        }
    }

    // The address box and the post radio are changed after construction. SaveAs writes their
    // current values, not the constructor arguments.
    void methodComesFromTheButtonsAtSaveTime()
    {
        CSearchFixture f;
        const QString file = f.Path(QStringLiteral("data/QuickSearch/M.qseg"));
        CScriptedFileDialogs dialogs({file});
        CEngineDefinitionDialog dialog(QStringLiteral("http://old.example/?q=$key"), false);
        dialog.findChild<QPlainTextEdit*>(QStringLiteral("1026"))
            ->setPlainText(QStringLiteral("http://m.example/s?q=$key"));
        dialog.findChild<QRadioButton*>(QStringLiteral("1096"))->click();
        // SaveAs returns the path the dialog chose.
        QCOMPARE(dialog.SaveAs(), file);
        QCOMPARE(CorvaneTest::ReadTestFile(file),
                 QByteArray("[General]\r\nurl=http://m.example/s?q=$key\r\nmethod=post"));
    }
};

CORVANE_TEST_CLASS(EngineDialogTest)
#include "EngineDialogTest.moc"
