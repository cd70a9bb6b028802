// Engines made from pages, in the real main frame on the real engine against
// the local test server: extraction from a GET and a POST search form (the
// test submission never reaches the server, dialog 280 shows the engine), a
// form that never submits ends extraction after the bound; installation from
// the catalogue (the proposed name, the file, the message, the menu), a
// failed download, and an installed engine whose address is a script.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "RecordingPrompter.h"
#include "ScriptedFileDialogs.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "address/CommandRunner.h"
#include "address/quicksearch/EngineDialog.h"
#include "address/quicksearch/QuickSearch.h"
#include "address/quicksearch/QuickSearchBar.h"
#include "address/quicksearch/SearchEngineService.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "favorites/QuickSearchMenu.h"
#include "frame/MainFrame.h"
#include "platform/Folders.h"
#include "view/BrowserControl.h"
#include "view/CorvaneView.h"
#include "view/EngineSchemes.h"

namespace {

// Form builds a search page whose form posts to /find with the given method, a field q holding
// "typed" and a hidden x=1; extra is spliced into the form tag as attributes, such as onsubmit for
// the stuck page.
QByteArray Form(const QByteArray& method, const QByteArray& extra = {})
{
    return "<html><head><title>Form</title></head><body>"
           "<form action=\"/find\" method=\"" +
           method + "\"" + extra +
           "><input name=\"q\" id=\"q\" value=\"typed\"><input type=\"hidden\" name=\"x\" "
           "value=\"1\"><input type=\"submit\" value=\"Go\"></form></body></html>";
}

// Returns the first visible engine definition dialog among the top-level widgets, or null when
// none is showing.
CEngineDefinitionDialog* OpenDefinitionDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<CEngineDefinitionDialog*>(widget);
            dialog && dialog->isVisible()) {
            return dialog;
        }
    }
    return nullptr;
}

}  // namespace

class EngineMakingWebTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Serves the form pages, the /find target and the catalogue routes set in initTestCase.
    CTestHttpServer m_server;
    // Frame, quick search and engine service are made in init and torn down in cleanup, one set
    // per test.
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CQuickSearch> m_search;
    // Shared so that the frame's view services can hold it too, through services.engines.
    std::shared_ptr<CSearchEngineService> m_engines;

    // The active site; it can be null before init's blank site exists.
    CCorvaneView* View() const { return m_frame->ActiveView(); }
    // The folder that installed engine files go into, under the data folder.
    QString Engines() const { return GetDataFolder() + QStringLiteral("QuickSearch/"); }
    // Eval runs code in the active site's page and returns its result; it is used both for the
    // readiness checks and to read or act on page elements.
    QVariant Eval(const QString& code)
    {
        return EvaluateInPage(*View()->Control(), code, 10000, QStringLiteral("<no answer>"));
    }
    // Open waits first for the address (up to 15000 ms) and then for readyState complete, so the
    // form's elements exist before anything focuses or clicks them.
    void Open(const QString& path)
    {
        m_frame->OpenUrl(m_server.Url(path));
        QVERIFY(WaitUntil([&] { return View() && View()->LocationURL() == m_server.Url(path); },
                          15000));
        QVERIFY(WaitUntil(
            [&] { return Eval(QStringLiteral("document.readyState==='complete'")).toBool(); }));
    }
    // The caret in the search field, then 33016 with OK to the hint.
    void Extract(CRecordingPrompter& prompter)
    {
        // Extraction works on the focused field, so focus is moved to q and checked before the
        // command runs.
        QVERIFY(Eval(QStringLiteral("document.getElementById('q').focus();"
                                    "document.activeElement.id"))
                    .toString() == QLatin1String("q"));
        // Ok answers the hint, which must be the first text asked.
        prompter.Script(PromptResult::Ok);
        QVERIFY(m_frame->Commands().Execute(Cmd::ID_EXTRACT_SEARCH_ENGINE));
        QCOMPARE(prompter.AskedTexts().value(0), CSearchEngineService::ExtractHint());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        RegisterEngineSchemes();
        UseTestProfile(m_dir.path());
        const QString program = m_dir.filePath(QStringLiteral("program/"));
        QVERIFY(QDir().mkpath(program + QStringLiteral("biscripts")));
        const QDir shipped(QStringLiteral(CORVANE_SOURCE_DIR "/data/biscripts"));
        for (const QString& name : shipped.entryList(QDir::Files)) {
            QVERIFY(QFile::copy(shipped.filePath(name), program + "biscripts/" + name));
        }
        SetProgramFolderOverride(program);
        QVERIFY(m_server.Start());
        qputenv("CORVANE_MAKER_HOME", m_server.Url(QString()).toUtf8());
        m_server.Route(QStringLiteral("/get.html"), CTestHttpResponse::Ok(Form("get")));
        m_server.Route(QStringLiteral("/post.html"), CTestHttpResponse::Ok(Form("post")));
        // This form's onsubmit returns false, so the test submission never happens and only the
        // capture bound can end extraction.
        m_server.Route(QStringLiteral("/stuck.html"),
                       CTestHttpResponse::Ok(Form("get", " onsubmit=\"return false\"")));
        // Answers /find, though the extraction tests expect no request to reach it.
        m_server.Route(QStringLiteral("/find"), CTestHttpResponse::Ok("<title>Found</title>"));
        const QByteArray links =
            "<html><head><title>Catalogue</title></head><body>"
            "<a id=\"good\" href=\"/corvx/engines/My%20Engine.qseg\">good</a>"
            "<a id=\"gone\" href=\"/corvx/engines/Gone.qseg\">gone</a>"
            "<a id=\"bad\" href=\"/corvx/engines/Bad.qseg\">bad</a></body></html>";
        m_server.Route(QStringLiteral("/corvx/engines/search-engines.htm"),
                       CTestHttpResponse::Ok(links));
        // An engine file: an INI with a url holding $key and method get, served under both the
        // spaced and the %20 form of the path so that either request target matches.
        const QByteArray engine =
            "[General]\r\nurl=" + m_server.Url("/find?q=$key").toUtf8() + "\r\nmethod=get";
        m_server.Route(QStringLiteral("/corvx/engines/My Engine.qseg"),
                       CTestHttpResponse::Ok(engine, "application/octet-stream"));
        m_server.Route(QStringLiteral("/corvx/engines/My%20Engine.qseg"),
                       CTestHttpResponse::Ok(engine, "application/octet-stream"));
        // Bad's url is a javascript: address, the case anInstalledScriptEngineRunsNothing checks.
        m_server.Route(QStringLiteral("/corvx/engines/Bad.qseg"),
                       CTestHttpResponse::Ok("[General]\r\nurl=javascript:document.title='x'//$key",
                                             "application/octet-stream"));
        // Gone answers 404, the failed download in installsFromTheCatalogue.
        m_server.Route(QStringLiteral("/corvx/engines/Gone.qseg"),
                       CTestHttpResponse::Status(404, "no such engine"));
    }
    // AutoNew off makes every OpenUrl reuse the active site; the quick search is put in the
    // runner's handlers, the engine service's commands are registered on the frame's command map,
    // and the views are given this same service, before a blank site is opened.
    void init()
    {
        ResetSettingsStore();
        AppSettings().SetInt(QStringLiteral("AutoNew"), 0);
        m_server.ClearRequests();
        QDir().mkpath(Engines());
        m_frame = std::make_unique<CMainFrame>();
        m_search = std::make_unique<CQuickSearch>(m_frame->Runner().Host());
        m_frame->Runner().Handlers().quickSearch = m_search.get();
        m_engines = std::make_shared<CSearchEngineService>(m_frame->Runner().Host());
        CSearchEngineService::RegisterCommands(m_frame->Commands(), m_frame->Runner(), *m_engines);
        CViewServices services = CViewServices::Defaults();
        services.engines = m_engines;
        m_frame->SetViewServices(services);
        m_frame->resize(900, 600);
        m_frame->show();
        m_frame->NewSite();
        QVERIFY(WaitUntil(
            [&] { return View() && View()->LocationURL() == QLatin1String("about:blank"); }));
    }
    // Each dialog is closed and events are processed, so it is no longer visible before the next
    // lookup; the loop ends when none is showing.
    void cleanup()
    {
        while (CEngineDefinitionDialog* dialog = OpenDefinitionDialog()) {
            dialog->close();
            QApplication::processEvents();
        }
        // The frame goes before m_search, since its runner holds a plain pointer to it.
        m_frame.reset();
        m_search.reset();
        m_engines.reset();
        FlushDeletedPages();
    }
    // Undoes the environment variable and both folder overrides.
    void cleanupTestCase()
    {
        qunsetenv("CORVANE_MAKER_HOME");
        SetProgramFolderOverride(QString());
        SetDataFolderOverride(QString());
    }

    // Two rows, GET and POST forms, that share one test body.
    void extractsTheFocusedForm_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("post");
        QTest::newRow("get") << "/get.html" << false;
        QTest::newRow("post") << "/post.html" << true;
    }
    void extractsTheFocusedForm()
    {
        QFETCH(QString, page);
        QFETCH(bool, post);
        Open(page);
        CRecordingPrompter prompter;
        Extract(prompter);
        CEngineDefinitionDialog* dialog = nullptr;
        QVERIFY(WaitUntil([&] { return (dialog = OpenDefinitionDialog()) != nullptr; }, 15000));
        // The address is the form's action with q turned into $key and the hidden x kept, for
        // example /find?q=$key&x=1; radio 1097 is checked exactly when the method is GET.
        QCOMPARE(dialog->Address(), m_server.Url(QStringLiteral("/find?q=$key&x=1")));
        QCOMPARE(dialog->IsPost(), post);
        QCOMPARE(dialog->findChild<QRadioButton*>(QStringLiteral("1097"))->isChecked(), !post);
        // The page's field has its own text back, the site left extraction
        // mode, and the test submission never left the browser.
        QVERIFY(WaitUntil([&] {
            // The field gets its own "typed" text back after extraction.
            return Eval(QStringLiteral("document.getElementById('q').value")).toString() ==
                   QLatin1String("typed");
        }));
        QVERIFY(!View()->m_bCaptureSearchForm);
        QCOMPARE(View()->LocationURL(), m_server.Url(page));
        // Zero /find requests shows the test submission was stopped inside the browser.
        QCOMPARE(m_server.Requests(QStringLiteral("/find")).size(), 0);
        // Only the hint was asked: no error followed.
        QCOMPARE(prompter.AskedTexts().size(), 1);
    }

    // The bound is cut to 1500 ms; the hint is answered Ok with its not-again box ticked, which is
    // why AddSEConfirm reads 0 afterwards.
    void aFormThatNeverSubmitsEndsExtraction()
    {
        m_engines->SetCaptureBound(1500);
        Open(QStringLiteral("/stuck.html"));
        CRecordingPrompter prompter;
        prompter.Script(PromptResult::Ok, true);  // the hint, not again
        Eval(QStringLiteral("document.getElementById('q').focus()"));
        QVERIFY(m_frame->Commands().Execute(Cmd::ID_EXTRACT_SEARCH_ENGINE));
        QCOMPARE(AppSettings().Int(QStringLiteral("AddSEConfirm")), 0);
        // Capture mode is on right after the command and stays on until the bound runs out.
        QVERIFY(View()->m_bCaptureSearchForm);
        prompter.Script(PromptResult::Ok);
        // Once the bound passes, the second text asked is the failure message, and capture mode is
        // off.
        QVERIFY(WaitUntil([&] { return prompter.AskedTexts().size() == 2; }, 10000));
        QCOMPARE(prompter.AskedTexts().at(1),
                 QStringLiteral("Failed to extract search engine data!"));
        QVERIFY(!View()->m_bCaptureSearchForm);
        // A later navigation is a navigation, not an engine.
        Open(QStringLiteral("/get.html"));
        // No dialog appears: with capture mode off, the load is an ordinary navigation.
        QVERIFY(!OpenDefinitionDialog());
    }

    void installsFromTheCatalogue()
    {
        // The command opens the catalogue page served under the maker home.
        QVERIFY(m_frame->Commands().Execute(Cmd::ID_FIND_MORE_ENGINES));
        QVERIFY(WaitUntil([&] {
            return View() &&
                   View()->LocationURL() == m_server.Url("/corvx/engines/search-engines.htm");
        }));
        QVERIFY(WaitUntil(
            [&] { return Eval(QStringLiteral("document.readyState==='complete'")).toBool(); }));
        const QString target = Engines() + QStringLiteral("My Engine.qseg");
        // The scripted dialog answers with target and records each request; the proposed name
        // comes from the link with %20 decoded, so "My%20Engine.qseg" becomes "My Engine.qseg" in
        // the engines folder.
        CScriptedFileDialogs dialogs({target});
        CRecordingPrompter prompter;
        prompter.Script(PromptResult::Ok);
        Eval(QStringLiteral("document.getElementById('good').click()"));
        QVERIFY(WaitUntil([&] { return prompter.AskedTexts().size() == 1; }, 15000));
        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(dialogs.requests.at(0).fileName, QStringLiteral("My Engine.qseg"));
        QCOMPARE(dialogs.requests.at(0).folder, Engines());
        // The message names the engine without its extension: "My Engine".
        QCOMPARE(prompter.AskedTexts().at(0),
                 QStringLiteral("Search engine [My Engine] has been installed\ninto the dropdown "
                                "menu on the quicksearch box."));
        QVERIFY(QFile::exists(target));
        // The engine menu lists it; the current engine stays as it was.
        CQuickSearchBar* bar = m_frame->QuickSearchBar();
        // Installing does not change the current engine.
        QVERIFY(bar->CurrentEngine().isEmpty());
        // PrepareToShow and then aboutToShow fill the menu, so the first action can be read
        // without showing it.
        QVERIFY(bar->EngineMenu()->PrepareToShow());
        emit bar->EngineMenu()->aboutToShow();
        QCOMPARE(bar->EngineMenu()->actions().value(0)->text(), QStringLiteral("My Engine"));

        // A download that fails leaves no file.
        CScriptedFileDialogs again({Engines() + QStringLiteral("Gone.qseg")});
        // The download's own report of the status may come first.
        prompter.AnswerAllWithDefault();
        Eval(QStringLiteral("document.getElementById('gone').click()"));
        QVERIFY(WaitUntil(
            [&] {
                return prompter.AskedTexts().constLast().startsWith(
                    QLatin1String("Failed to download"));
            },
            20000));
        QCOMPARE(prompter.AskedTexts().constLast(),
                 QStringLiteral("Failed to download file from\n") +
                     m_server.Url(QStringLiteral("/corvx/engines/Gone.qseg")));
        // The failed download writes no file and leaves the site on the catalogue.
        QVERIFY(!QFile::exists(Engines() + QStringLiteral("Gone.qseg")));
        QCOMPARE(View()->LocationURL(), m_server.Url("/corvx/engines/search-engines.htm"));
    }

    void anInstalledScriptEngineRunsNothing()
    {
        m_frame->OpenUrl(m_server.Url("/corvx/engines/search-engines.htm"));
        QVERIFY(WaitUntil([&] {
            return View() &&
                   View()->LocationURL() == m_server.Url("/corvx/engines/search-engines.htm");
        }));
        QVERIFY(WaitUntil(
            [&] { return Eval(QStringLiteral("document.readyState==='complete'")).toBool(); }));
        const QString target = Engines() + QStringLiteral("Bad.qseg");
        CScriptedFileDialogs dialogs({target});
        CRecordingPrompter prompter;
        prompter.Script(PromptResult::Ok);
        Eval(QStringLiteral("document.getElementById('bad').click()"));
        QVERIFY(WaitUntil(
            [&] { return QFile::exists(target) && prompter.AskedTexts().size() == 1; }, 15000));
        CQuickSearchBar* bar = m_frame->QuickSearchBar();
        // The installed Bad engine is selected and searched with "kw", so $key gives
        // "javascript:document.title='x'//kw", which is refused with the message below.
        QVERIFY(bar->SelectEngine(target));
        bar->Box()->setEditText(QStringLiteral("kw"));
        prompter.Script(PromptResult::Ok);
        QVERIFY(m_frame->Commands().Execute(Cmd::ID_QUICK_SEARCH));
        QCOMPARE(prompter.AskedTexts().constLast(),
                 QStringLiteral("The search engine's address is not a web address:\n"
                                "javascript:document.title='x'//kw"));
        // The short wait gives any script that did run time to change the title, which must still
        // read "Catalogue".
        QTest::qWait(300);
        QCOMPARE(Eval(QStringLiteral("document.title")).toString(), QStringLiteral("Catalogue"));
    }
};

CORVANE_TEST_CLASS(EngineMakingWebTest)
#include "EngineMakingWebTest.moc"
