// Questions that carry a page's text: shown as plain text, never translated,
// and recorded as given.

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "CorvaneTest.h"
#include "RecordingPrompter.h"
#include "platform/FilePrompter.h"
#include "platform/Prompter.h"

namespace {

const char kMarkup[] = "<b>Close All</b> & <i>more</i>";

}  // namespace

class PageTextPromptTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { SetPromptTranslator({}); }

    void pageTextIsNotTranslated_data()
    {
        QTest::addColumn<bool>("pageText");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::newRow("program text") << false << "T:Close All"
                                      << "T:Corvane";
        QTest::newRow("page text") << true << "Close All"
                                   << "Corvane";
    }
    void pageTextIsNotTranslated()
    {
        QFETCH(bool, pageText);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        SetPromptTranslator([](const QString& t) { return "T:" + t; });
        CRecordingPrompter prompter;
        prompter.Script(PromptResult::Ok);
        CPromptRequest request;
        request.text = QStringLiteral("Close All");
        request.pageText = pageText;
        prompter.Ask(request);
        QCOMPARE(prompter.Asked().first().text, text);
        QCOMPARE(prompter.Asked().first().caption, caption);
    }

    void messageBoxShowsPageTextPlain_data()
    {
        QTest::addColumn<bool>("pageText");
        QTest::addColumn<int>("format");
        QTest::newRow("program text") << false << int(Qt::AutoText);
        QTest::newRow("page text") << true << int(Qt::PlainText);
    }
    void messageBoxShowsPageTextPlain()
    {
        QFETCH(bool, pageText);
        QFETCH(int, format);
        CMessageBoxPrompter prompter;
        int seenFormat = -1;
        QString seenText;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box) {
                seenFormat = int(box->textFormat());
                seenText = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        CPromptRequest request;
        request.text = QString::fromUtf8(kMarkup);
        request.pageText = pageText;
        QCOMPARE(prompter.Ask(request).button, PromptResult::Ok);
        QCOMPARE(seenFormat, format);
        QCOMPARE(seenText, QString::fromUtf8(kMarkup));
    }

    void filePrompterRecordsPageTextAsGiven()
    {
        QTemporaryDir dir;
        SetPromptTranslator([](const QString& t) { return "T:" + t; });
        CFilePrompter prompter(dir.path() + QStringLiteral("/"));
        CPromptRequest request;
        request.text = QString::fromUtf8(kMarkup);
        request.pageText = true;
        prompter.Ask(request);
        QFile asked(dir.path() + QStringLiteral("/asked.txt"));
        QVERIFY(asked.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(asked.readAll()), QStringLiteral("Corvane | ") +
                                                         QString::fromUtf8(kMarkup) +
                                                         QStringLiteral(" | OK | OK\r\n"));
    }
};

CORVANE_TEST_CLASS(PageTextPromptTest)
#include "PageTextPromptTest.moc"
