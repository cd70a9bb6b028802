// The engine service without a page: installing an engine file (the file
// dialog it asks, the download, the message, Cancel) and Search In Current
// Site (which pages, the words, Cancel).

#include <QCoreApplication>
#include <QTest>
#include <QUrl>

#include "RecordingPrompter.h"
#include "ScriptedFileDialogs.h"
#include "SearchFixture.h"
#include "address/FileDialogFilter.h"
#include "address/quicksearch/SearchEngineService.h"

using QuickSearchTests::CSearchFixture;

class SearchEngineServiceTest : public QObject
{
    Q_OBJECT
private slots:
    void installEngine_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("answer");  // the file dialog's, in the folder; "" cancels
        QTest::addColumn<bool>("downloads");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("message");
        QTest::newRow("installed")
            << "http://m.example/corvx/engines/My Engine.qseg"
            << "Mine.qseg" << true << "My Engine.qseg"
            << "Search engine [My Engine] has been installed\ninto the dropdown menu on the "
               "quicksearch box.";
        QTest::newRow("failed, shown without the user's password")
            << "http://joe:secret@m.example/corvx/engines/a+b.qseg"
            << "x.qseg" << false << "a b.qseg"
            << "Failed to download file from\nhttp://m.example/corvx/engines/a+b.qseg";
        QTest::newRow("cancelled") << "http://m.example/corvx/engines/E.qseg"
                                   << "" << true << "E.qseg"
                                   << "";
        QTest::newRow("a name that leaves the folder stays in it")
            << "http://m.example/corvx/engines/..%2F..%2Fx.qseg"
            << "" << true << ".. .. x.qseg"
            << "";
    }
    void installEngine()
    {
        QFETCH(QString, url);
        QFETCH(QString, answer);
        QFETCH(bool, downloads);
        QFETCH(QString, proposed);
        QFETCH(QString, message);
        CSearchFixture f;
        const QString folder = f.Path(QStringLiteral("data/QuickSearch/"));
        CScriptedFileDialogs dialogs({answer.isEmpty() ? QString() : folder + answer});
        CRecordingPrompter prompter;
        if (!message.isEmpty()) {
            prompter.Script(PromptResult::Ok);
        }
        CSearchEngineService service(f.host);
        QStringList downloaded;
        service.download = [&](const QString& from, const QString& file) {
            downloaded << from + QStringLiteral(" -> ") + file;
            return downloads;
        };
        QVERIFY(service.InstallEngine(url));
        // Asked once the page view's navigation decision is over.
        QVERIFY(dialogs.requests.isEmpty());
        QTRY_COMPARE(dialogs.requests.size(), 1);
        const CFileDialogRequest& request = dialogs.requests.at(0);
        QVERIFY(request.save);
        QCOMPARE(request.folder, folder);
        QCOMPARE(request.fileName, proposed);
        QCOMPARE(request.defaultSuffix, QStringLiteral("qseg"));
        QCOMPARE(
            request.filter,
            QtFileDialogFilter(QStringLiteral("Search engine definition files(*.qseg)|*.qseg||")));
        // The address goes out encoded, as a request needs it.
        QCOMPARE(downloaded, answer.isEmpty() ? QStringList{}
                                              : QStringList{QUrl(url).toString(QUrl::FullyEncoded) +
                                                            " -> " + folder + answer});
        QCOMPARE(prompter.AskedTexts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QVERIFY(f.host.calls.isEmpty());
    }

    void searchInSite_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("http page")
            << "http://www.ex.com/a/b?c" << true << "tea pot"
            << QStringList{"Ask",
                           "OpenUrl(https://www.google.com/search?q=site:www.ex.com tea pot)"};
        QTest::newRow("https page") << "https://s.ex.com/" << true << "x"
                                    << QStringList{"Ask",
                                                   "OpenUrl(https://www.google.com/search?q=site:"
                                                   "s.ex.com x)"};
        QTest::newRow("cancelled") << "http://www.ex.com/" << false << "x" << QStringList{"Ask"};
        QTest::newRow("empty answer") << "http://www.ex.com/" << true << "" << QStringList{"Ask"};
        QTest::newRow("no web page") << "file:///tmp/a.html" << true << "x" << QStringList{};
        QTest::newRow("no page") << "" << true << "x" << QStringList{};
    }
    void searchInSite()
    {
        QFETCH(QString, page);
        QFETCH(bool, ok);
        QFETCH(QString, answer);
        QFETCH(QStringList, calls);
        CSearchFixture f;
        CSearchEngineService service(f.host);
        service.askLine = [&](const QString& prompt, QString* reply) {
            f.host.calls << QStringLiteral("Ask");
            if (prompt != QLatin1String("Please input the keyword to search for:")) {
                f.host.calls << QStringLiteral("wrong prompt: ") + prompt;
            }
            *reply = answer;
            return ok;
        };
        service.SearchInSite(page);
        QCOMPARE(f.host.calls, calls);
    }
};

CORVANE_TEST_CLASS(SearchEngineServiceTest)
#include "SearchEngineServiceTest.moc"
