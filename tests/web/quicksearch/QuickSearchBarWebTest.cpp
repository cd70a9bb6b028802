// The quick-search bar in the real main frame, on the real engine,
// offscreen, against the local test server, as a user works it: words and
// Return in the box search with the current engine (GET and POST) and go
// into the history while the address box runs nothing; "/word" finds in the
// page as it is typed; Highlight marks the keyword and its check follows;
// the engine menu lists the engines and a sub-folder in menu order, and a
// pick with a keyword in the box searches at once.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "RecordingPrompter.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "address/AddressBar.h"
#include "address/CommandRunner.h"
#include "address/quicksearch/QuickSearch.h"
#include "address/quicksearch/QuickSearchBar.h"
#include "address/quicksearch/SearchHistory.h"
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

// Builds a minimal page whose title is `title` and whose one paragraph is `body`, or the title
// again when `body` is empty. For example, Page("Results") gives a page titled and reading
// "Results", which the return test waits for through View()->Title().
QByteArray Page(const QByteArray& title, const QByteArray& body = {})
{
    return "<html><head><title>" + title + "</title></head><body><p>" +
           (body.isEmpty() ? title : body) + "</p></body></html>";
}

// Flattens a menu into strings so it can be compared in one check. A separator becomes "-", an
// action with a submenu gets a trailing "/" (the folder "More" shows as "More/"), and every other
// action shows its text as is.
QStringList Shown(const QMenu* menu)
{
    QStringList out;
    for (const QAction* action : menu->actions()) {
        out << (action->isSeparator() ? QStringLiteral("-")
                                      : action->text() + (action->menu() ? "/" : ""));
    }
    return out;
}

// Returns the first top-level action whose text equals `text` exactly, or nullptr when none does;
// submenus are not searched.
QAction* Find(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace

// Each test gets a fresh main frame and quick-search handler, built in init() and dropped in
// cleanup(). The temporary profile, program folder, engine files, menu order and server routes are
// set up once in initTestCase() and shared by every test.
class QuickSearchBarWebTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Serves the result page of every engine on its own path. Its recorded requests are cleared in
    // init(), so each test counts only the requests it caused.
    CTestHttpServer m_server;
    std::unique_ptr<CMainFrame> m_frame;
    // Handed to the frame's command runner as a raw pointer in init(). cleanup() destroys the
    // frame before this handler.
    std::unique_ptr<CQuickSearch> m_search;

    CQuickSearchBar* Bar() const { return m_frame->QuickSearchBar(); }
    CCorvaneView* View() const { return m_frame->ActiveView(); }
    // The engine definition folder under the data folder. The subfolder name is appended with no
    // separator, so GetDataFolder() is expected to end in one.
    QString Engines() const { return GetDataFolder() + QStringLiteral("QuickSearch/"); }
    // Creates the file's folders first, e.g. "More/" for "More/Inner.qseg". Returns false if the
    // file cannot be opened or nothing was written, so an empty text also counts as failure.
    bool WriteEngine(const QString& relative, const QString& text)
    {
        QDir().mkpath(QFileInfo(Engines() + relative).path());
        QFile file(Engines() + relative);
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0;
    }
    // Waits up to 15 s until the active view's location equals the server's full URL for `path`,
    // query included, so "/inner?k=kw" must match exactly. View() is checked again on each poll
    // because there may be no active view while pages change.
    bool WaitForPage(const QString& path)
    {
        const QString url = m_server.Url(path);
        return WaitUntil([&] { return View() && View()->LocationURL() == url; }, 15000);
    }
    // Runs script in the active view's page with a 10 s limit, passing "<no answer>" as the value
    // to use when no answer comes.
    QVariant Eval(const QString& code)
    {
        return EvaluateInPage(*View()->Control(), code, 10000, QStringLiteral("<no answer>"));
    }
    // Types into the search box as a user does, after clicking into it.
    void TypeInBox(const QString& text)
    {
        QLineEdit* edit = Bar()->Box()->lineEdit();
        // The window is activated before focusing so the line edit can take keyboard focus
        // offscreen. The wait below makes sure focus has arrived before any key is sent.
        m_frame->activateWindow();
        edit->setFocus(Qt::MouseFocusReason);
        QVERIFY(WaitUntil([&] { return edit->hasFocus(); }));
        // Clearing first keeps the final comparison with `text` exact, whatever a previous search
        // left in the box.
        edit->clear();
        for (const QChar c : text) {
            // ASCII characters go through QTest as real key clicks.
            if (c.unicode() < 0x80) {
                QTest::keyClick(edit, c.toLatin1());
                continue;
            }
            // QTest types ASCII only: a letter beyond it comes as a key with
            // its text, as an input method gives it.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
            QApplication::sendEvent(edit, &release);
        }
        // The box must hold exactly the typed text; in "café au lait" the é arrives through the
        // text-only key events above.
        QCOMPARE(edit->text(), text);
    }
    void OpenTextPage()
    {
        // /text.html reads "alpha beta gamma beta", so "beta" occurs twice and "bet" is a prefix
        // of both occurrences.
        m_frame->OpenUrl(m_server.Url(QStringLiteral("/text.html")));
        QVERIFY(WaitForPage(QStringLiteral("/text.html")));
        // The location alone is not enough: the wait for readyState 'complete' makes find and
        // highlight run against the full text.
        QVERIFY(WaitUntil(
            [&] { return Eval(QStringLiteral("document.readyState==='complete'")).toBool(); }));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Done first, before the profile is set and before any view exists.
        RegisterEngineSchemes();
        // Points the profile at the temporary directory. cleanupTestCase() clears the data folder
        // override afterwards.
        UseTestProfile(m_dir.path());
        // The program folder: the shipped page scripts and the bar's images.
        const QString program = m_dir.filePath(QStringLiteral("program/"));
        QVERIFY(QDir().mkpath(program + QStringLiteral("biscripts")));
        const QDir shipped(QStringLiteral(CORVANE_SOURCE_DIR "/data"));
        // Every copy is verified, so a shipped file that cannot be copied fails setup here rather
        // than inside a test.
        for (const QString& name :
             QDir(shipped.filePath(QStringLiteral("biscripts"))).entryList(QDir::Files)) {
            QVERIFY(QFile::copy(shipped.filePath(QStringLiteral("biscripts/") + name),
                                program + QStringLiteral("biscripts/") + name));
        }
        for (const char* image : {"qstb.bmp", "qstb_h.bmp", "qseg.ico"}) {
            QVERIFY(QFile::copy(shipped.filePath(QLatin1String(image)),
                                program + QLatin1String(image)));
        }
        SetProgramFolderOverride(program);

        QVERIFY(m_server.Start());
        // Each engine points at its own path, so the requests recorded per path show which engine
        // ran.
        m_server.Route(QStringLiteral("/s"), CTestHttpResponse::Ok(Page("Results")));
        m_server.Route(QStringLiteral("/post"), CTestHttpResponse::Ok(Page("Posted")));
        m_server.Route(QStringLiteral("/inner"), CTestHttpResponse::Ok(Page("Inner")));
        m_server.Route(QStringLiteral("/text.html"),
                       CTestHttpResponse::Ok(Page("Text", "alpha beta gamma beta")));
        const QString base = m_server.Url(QString());
        // $key marks where the keyword goes. The return test expects it as UTF-8, percent-encoded,
        // in the query.
        QVERIFY(
            WriteEngine(QStringLiteral("Local.qseg"),
                        "[General]\r\nurl=" + base + "/s?q=$key\r\nmethod=get\r\nencoding=utf-8"));
        // Poster's definition carries its query in the URL. With method=post, the post test
        // expects the target "/post" and that query moved into the form body.
        QVERIFY(WriteEngine(QStringLiteral("Poster.qseg"),
                            "[General]\r\nurl=" + base + "/post?query=$key&x=1\r\nmethod=post"));
        // An engine in a subfolder shows as a submenu named after the folder, "More/".
        QVERIFY(WriteEngine(QStringLiteral("More/Inner.qseg"),
                            "[General]\r\nurl=" + base + "/inner?k=$key\r\nmethod=get"));
        // The order file lists Poster before Local, which is why Poster is current at start and
        // the menu reads Poster, Local, then the unlisted folder.
        QFile order(Engines() + QStringLiteral("MenuOrderW.ini"));
        QVERIFY(order.open(QIODevice::WriteOnly));
        order.write("Poster.qseg\r\nLocal.qseg\r\n");
    }
    void init()
    {
        ResetSettingsStore();
        AppSettings().SetInt(QStringLiteral("AutoNew"), 0);
        // The history is emptied so the return test can expect its keyword as item 0 of the box.
        CSearchHistory::Instance().Clean();
        m_server.ClearRequests();
        m_frame = std::make_unique<CMainFrame>();
        // The handler is built on the frame runner's host and installed as its quick-search
        // handler before the window shows, so the bar's searches go through it.
        m_search = std::make_unique<CQuickSearch>(m_frame->Runner().Host());
        m_frame->Runner().Handlers().quickSearch = m_search.get();
        m_frame->SetQuickSearchCue(QStringLiteral("Search the web"));
        m_frame->resize(1000, 600);
        m_frame->show();
        m_frame->NewSite();
        // View() is non-null only once the new site has loaded about:blank; every test relies on
        // this.
        QVERIFY(WaitUntil(
            [&] { return View() && View()->LocationURL() == QLatin1String("about:blank"); }));
    }
    void cleanup()
    {
        // The frame goes before the handler that its runner points to. FlushDeletedPages() then
        // runs before the next test builds a new frame.
        m_frame.reset();
        m_search.reset();
        FlushDeletedPages();
    }
    void cleanupTestCase()
    {
        SetProgramFolderOverride(QString());
        SetDataFolderOverride(QString());
    }

    void returnInTheBoxSearchesWithTheFirstEngine()
    {
        // The first engine in menu order is current from the start.
        QCOMPARE(Bar()->EngineButton()->text(), QStringLiteral("Poster"));
        // Switches to the GET engine so the search lands on /s.
        QVERIFY(Bar()->SelectEngine(QStringLiteral("Local")));
        QCOMPARE(Bar()->Box()->lineEdit()->placeholderText(), QStringLiteral("Search the web"));
        TypeInBox(QStringLiteral("café au lait"));
        // The search is started by Return in the line edit, not by the search button.
        QTest::keyClick(Bar()->Box()->lineEdit(), Qt::Key_Return);
        QVERIFY(
            WaitUntil([&] { return !m_server.Requests(QStringLiteral("/s")).isEmpty(); }, 15000));
        QVERIFY(WaitUntil([&] { return View()->Title() == QLatin1String("Results"); }));
        const QList<CTestHttpRequest> sent = m_server.Requests(QStringLiteral("/s"));
        QCOMPARE(sent.size(), 1);
        // The é is sent as its UTF-8 bytes %C3%A9 and each space as %20, and there is exactly one
        // request.
        QCOMPARE(sent.at(0).target, QByteArray("/s?q=caf%C3%A9%20au%20lait"));
        // The searched keyword becomes the first entry of the box's drop-down list.
        QCOMPARE(Bar()->Box()->itemText(0), QStringLiteral("café au lait"));
        // The address box ran nothing and kept nothing.
        QVERIFY(m_frame->AddressBar()->Rows().isEmpty());
        // Any request other than /s and the page's favicon would mean something besides the quick
        // search navigated. The failing target is printed.
        for (const CTestHttpRequest& request : m_server.Requests()) {
            QVERIFY2(request.Path() == QLatin1String("/s") ||
                         request.Path() == QLatin1String("/favicon.ico"),
                     request.target.constData());
        }
    }

    void postEngineSendsTheFormBody()
    {
        // No engine is selected here: the frame is new, so Poster, first in menu order, is still
        // current.
        QCOMPARE(Bar()->EngineButton()->text(), QStringLiteral("Poster"));
        TypeInBox(QStringLiteral("a b"));
        // This time the bar's search button starts the search instead of Return.
        Bar()->findChild<QToolButton*>(QStringLiteral("searchButton"))->click();
        QVERIFY(WaitUntil([&] { return !m_server.Requests(QStringLiteral("/post")).isEmpty(); },
                          15000));
        const CTestHttpRequest request = m_server.Requests(QStringLiteral("/post")).at(0);
        QCOMPARE(request.method, QByteArray("POST"));
        // The target loses its query: "query=$key&x=1" is sent as the body, with "a b" as "a%20b",
        // under the form content type.
        QCOMPARE(request.target, QByteArray("/post"));
        QCOMPARE(request.body, QByteArray("query=a%20b&x=1"));
        QCOMPARE(request.Header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    }

    void slashWordFindsInThePageAsItIsTyped()
    {
        OpenTextPage();
        // Each key finds from the top of the page again: no question about
        // the end of the page, however fast the keys come.
        CRecordingPrompter prompter;
        // Every prompt gets its default answer, so a stray question cannot block. The AskedTexts
        // check below then proves that no question was asked.
        prompter.AnswerAllWithDefault();
        TypeInBox(QStringLiteral("/bet"));
        QVERIFY(WaitUntil([&] {
            return Eval(QStringLiteral("getSelection().toString()")).toString() ==
                   QLatin1String("bet");
        }));
        // The extra 300 ms lets any late find from the earlier keys ("/b", "/be") land. The
        // selection must still be "bet" afterwards, with no prompt.
        QTest::qWait(300);
        QCOMPARE(prompter.AskedTexts(), QStringList{});
        QCOMPARE(Eval(QStringLiteral("getSelection().toString()")).toString(),
                 QStringLiteral("bet"));
        // The page's text was never searched for with the slash.
        QCOMPARE(Bar()->GetKeyword(), QStringLiteral("bet"));
        QCOMPARE(m_server.Requests(QStringLiteral("/s")).size(), 0);
    }

    void highlightMarksTheKeywordAndItsCheckFollows()
    {
        OpenTextPage();
        // The command's action; its checked state has to follow the highlighting both ways.
        QAction* highlight = m_frame->Commands().Action(Cmd::ID_HIGHLIGHT_KEYWORDS);
        TypeInBox(QStringLiteral("beta"));
        // Counts marked elements whose text is exactly "beta". The page holds "beta" twice, so the
        // count is 2 while highlighting is on.
        const QString marks = QStringLiteral(
            "Array.from(document.querySelectorAll('[data-cv-highlight]')).filter(function(e){"
            "return e.textContent==='beta';}).length");
        // Typing alone marks nothing; only the command does.
        QCOMPARE(Eval(marks).toInt(), 0);
        QVERIFY(m_frame->Commands().Execute(Cmd::ID_HIGHLIGHT_KEYWORDS));
        QVERIFY(WaitUntil([&] { return Eval(marks).toInt() == 2; }));
        QVERIFY(WaitUntil([&] { return highlight->isChecked(); }));
        QCOMPARE(View()->m_strHighlighted, QStringLiteral("beta"));

        // Running the same command again turns highlighting off: the marks go, the check clears
        // and the view's highlighted record empties.
        QVERIFY(m_frame->Commands().Execute(Cmd::ID_HIGHLIGHT_KEYWORDS));
        QVERIFY(WaitUntil([&] { return Eval(marks).toInt() == 0; }));
        QVERIFY(WaitUntil([&] { return !highlight->isChecked(); }));
        QVERIFY(View()->m_strHighlighted.isEmpty());
    }

    void engineMenuListsInOrderAndAPickSearchesAtOnce()
    {
        // A keyword is typed first so that picking an engine searches at once.
        TypeInBox(QStringLiteral("kw"));
        QVERIFY(m_frame->Commands().Execute(Cmd::ID_ENGINE_LIST));
        CQuickSearchMenu* menu = Bar()->EngineMenu();
        // The menu is waited for because it is not yet visible when the command returns.
        QVERIFY(WaitUntil([&] { return menu->isVisible(); }));
        QCOMPARE(Shown(menu),
                 (QStringList{"Poster", "Local", "More/", "-", "Organize search engines...",
                              "Find more search engines..."}));
        QMenu* more = Find(menu, QStringLiteral("More"))->menu();
        // The folder's entries are expected only after aboutToShow, which is emitted here by hand
        // instead of opening the submenu.
        emit more->aboutToShow();
        QCOMPARE(Shown(more), QStringList{"Inner"});
        // Picking Inner with "kw" in the box both navigates to /inner?k=kw and makes Inner the
        // current engine, identified by its full path under Engines().
        more->actions().at(0)->trigger();
        menu->hide();
        QVERIFY(WaitForPage(QStringLiteral("/inner?k=kw")));
        QCOMPARE(Bar()->EngineButton()->text(), QStringLiteral("Inner"));
        QCOMPARE(Bar()->CurrentEngine(), Engines() + QStringLiteral("More/Inner.qseg"));
    }
};

CORVANE_TEST_CLASS(QuickSearchBarWebTest)
#include "QuickSearchBarWebTest.moc"
