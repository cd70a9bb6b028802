// The page script toolkit on the real engine, offscreen: a top page with one
// same-origin and one cross-origin frame, served from 127.0.0.1. Frames,
// find, highlighting, link extraction, enciphered scripts, the local-access
// stand-in and the two dialogs.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "RecordingPrompter.h"
#include "TestHttpServer.h"
#include "TestProfile.h"
#include "app/Settings.h"
#include "platform/Folders.h"
#include "view/EngineSchemes.h"
#include "view/WebEngineControl.h"
#include "view/scripts/PageFind.h"
#include "view/scripts/PageScripts.h"
#include "view/scripts/ScriptDialogs.h"
#include "view/scripts/ScriptText.h"

namespace {

// Records the URL of each top-frame document completion and ignores the frames' completions, so
// Load() can wait on the top page alone.
class CCompletions : public IBrowserEvents
{
public:
    QStringList completed;
    void DocumentComplete(const QString& url, bool isTopFrame) override
    {
        if (isTopFrame) {
            completed.append(url);
        }
    }
};

// #t reads "alpha beta Alpha alphabet", giving find offsets 0, 11 and 17, the last inside
// "alphabet". #q decodes to `say "hi" </script> it's`, with "hi" in quotes at offset 4. Three of
// the four links and the area end in .mp3 ignoring case. %1 becomes the other server's root, so
// the second frame has another origin.
const char kTop[] =
    "<!DOCTYPE html><html><head><title>Top</title></head><body>"
    "<p id=\"t\">alpha beta Alpha alphabet</p>"
    "<p id=\"q\">say \"hi\" &lt;/script&gt; it's</p>"
    "<input id=\"topin\">"
    "<a href=\"/x/song.mp3\">one</a> <a href=\"/y/page.html\">two</a> "
    "<a href=\"/z/SONG2.MP3\">three</a> <a href=\"/x/song.mp3.html\">four</a>"
    "<map name=\"m\"><area href=\"/w/area.mp3\" shape=\"rect\" coords=\"0,0,5,5\"></map>"
    "<iframe id=\"same\" src=\"/inner.html\"></iframe>"
    "<iframe id=\"cross\" src=\"%1/cross.html\"></iframe>"
    "</body></html>";

}  // namespace

class ScriptToolkitWebTest : public QObject
{
    Q_OBJECT
    CTestHttpServer m_server;
    // Listens on its own port, which gives its frame another origin than the top page.
    CTestHttpServer m_other;  // another origin
    QTemporaryDir m_dir;
    QString m_program;
    std::unique_ptr<QWidget> m_host;
    CWebEngineControl* m_control = nullptr;
    CCompletions m_events;
    // Recreated in init() so scripted answers and recorded questions never carry over between
    // tests.
    std::unique_ptr<CRecordingPrompter> m_prompter;

    QVariant Eval(const QString& code)
    {
        return EvaluateInPage(*m_control, code, 10000, QStringLiteral("<no answer>"));
    }
    // Starts an asynchronous call, waits up to 10 s for its callback, and returns false on timeout
    // or on a reported failure. The flag lives in a shared_ptr copied into the callback, so a late
    // answer after the timeout still writes to live memory.
    bool Done(const std::function<void(CPageScripts::Done)>& start)
    {
        auto result = std::make_shared<std::optional<bool>>();
        start([result](bool ok) { *result = ok; });
        return WaitUntil([&] { return result->has_value(); }, 10000) && result->value();
    }
    // `caller` is passed through to FindInPage. A keyword with a leading "/" starts over from the
    // top of the page, or from the bottom when searching backward. Without it the search goes on
    // from the current selection.
    void Find(const QString& keyword, const QString& caller = QString())
    {
        bool finished = false;
        FindInPage(m_control, keyword, caller, [&] { finished = true; });
        QVERIFY(WaitUntil([&] { return finished; }, 10000));
    }
    // The selected text and where it starts in its text node, "text@offset",
    // in the top document or (`frame`) the same-origin frame.
    QString Selected(bool frame = false)
    {
        const QString doc = frame
                                ? QStringLiteral("document.getElementById('same').contentDocument")
                                : QStringLiteral("document");
        // Gives '' when there is no range or the selection is collapsed, so "no match" compares as
        // an empty string.
        return Eval(QStringLiteral("(function(){var s=%1.getSelection();"
                                   "if(!s.rangeCount||s.isCollapsed)return '';"
                                   "return s.toString()+'@'+s.getRangeAt(0).startOffset;})()")
                        .arg(doc))
            .toString();
    }
    void Load()
    {
        // Cleared first so that only this load's completion counts.
        m_events.completed.clear();
        QVERIFY(m_control->Navigate2(m_server.Url("/top.html")));
        QVERIFY(WaitUntil([&] { return m_events.completed.contains(m_server.Url("/top.html")); }));
        // The top page can complete before its same-origin frame is usable, so the wait also
        // requires the frame's #inin input.
        QVERIFY(WaitUntil([&] {
            return Eval(
                       "(function(){var d=document.getElementById('same').contentDocument;"
                       "return !!d&&d.readyState==='complete'&&!!d.getElementById('inin');})()")
                .toBool();
        }));
    }

private slots:
    void initTestCase()
    {
        RegisterEngineSchemes();
        QVERIFY(m_dir.isValid());
        UseTestProfile(m_dir.path());
        m_program = m_dir.filePath(QStringLiteral("program/"));
        QVERIFY(QDir().mkpath(m_program + QStringLiteral("biscripts")));
        const QDir shipped(QStringLiteral(CORVANE_SOURCE_DIR "/data/biscripts"));
        // Only the *.js scripts are copied into the program folder the toolkit reads.
        for (const QString& name : shipped.entryList({QStringLiteral("*.js")}, QDir::Files)) {
            QVERIFY(QFile::copy(shipped.filePath(name), m_program + "biscripts/" + name));
        }
        SetProgramFolderOverride(m_program);

        QVERIFY(m_server.Start());
        QVERIFY(m_other.Start());
        m_server.Route(
            "/top.html",
            CTestHttpResponse::Ok(QString::fromLatin1(kTop).arg(m_other.Url(QString())).toUtf8()));
        m_server.Route("/inner.html",
                       CTestHttpResponse::Ok("<html><body><p id=\"i\">inner text needle</p>"
                                             "<input id=\"inin\"></body></html>"));
        m_other.Route("/cross.html",
                      CTestHttpResponse::Ok("<html><body><p>cross needle alpha</p></body></html>"));
        m_host = std::make_unique<QWidget>();
        m_host->resize(800, 600);
        // Parented to m_host, so m_host.reset() in cleanupTestCase() also destroys the control.
        m_control = new CWebEngineControl(m_host.get());
        m_control->Widget()->resize(800, 600);
        m_control->SetEventListener(&m_events);
        m_host->show();
    }
    void init()
    {
        // Find options are reset and the page reloaded for every test, so options, attributes,
        // selections and marks from the previous test are gone.
        FindOptions() = CFindOptions();
        m_prompter = std::make_unique<CRecordingPrompter>();
        Load();
    }
    void cleanup() { m_prompter.reset(); }
    void cleanupTestCase()
    {
        m_host.reset();
        SetProgramFolderOverride(QString());
    }

    void runInAllFramesSkipsWhatItCannotReach()
    {
        const CPageScripts scripts(m_control);
        QVERIFY(Done([&](auto done) {
            // Each reachable frame stamps its own pathname. The top page gets "/top.html" and the
            // same-origin frame "/inner.html"; the cross-origin frame is skipped, and done still
            // reports success.
            scripts.RunInAllFrames("document.body.setAttribute('data-all', location.pathname);",
                                   done);
        }));
        QCOMPARE(Eval("document.body.getAttribute('data-all')").toString(),
                 QStringLiteral("/top.html"));
        QCOMPARE(
            Eval("document.getElementById('same').contentDocument.body.getAttribute('data-all')")
                .toString(),
            QStringLiteral("/inner.html"));
        // A directive on the first line does the same.
        QVERIFY(Done([&](auto done) {
            // The "//AllFrames" first line spreads a single run to every reachable frame, as
            // RunInAllFrames does.
            scripts.RunPageScript("//AllFrames\r\ndocument.body.setAttribute('data-dir','1');",
                                  false, "javascript", {}, done);
        }));
        QCOMPARE(
            Eval("document.getElementById('same').contentDocument.body.getAttribute('data-dir')")
                .toString(),
            QStringLiteral("1"));
    }

    void runsGoToTheActiveFrame()
    {
        const CPageScripts scripts(m_control);
        // Focus inside the same-origin frame makes it the active frame, which is named as the
        // expression "window.frames[0]".
        Eval("document.getElementById('same').contentDocument.getElementById('inin').focus()");
        QString window;
        bool answered = false;
        scripts.GetActiveFrameWindow([&](const QString& w) {
            window = w;
            answered = true;
        });
        QVERIFY(WaitUntil([&] { return answered; }));
        QCOMPARE(window, QStringLiteral("window.frames[0]"));
        QVERIFY(Done([&](auto done) {
            // Without the directive, the script runs only in the active frame, and the top body
            // stays unmarked.
            scripts.RunPageScript("document.body.setAttribute('data-here', '1');", false,
                                  "javascript", {}, done);
        }));
        QCOMPARE(
            Eval("document.getElementById('same').contentDocument.body.getAttribute('data-here')")
                .toString(),
            QStringLiteral("1"));
        QVERIFY(Eval("document.body.getAttribute('data-here')").isNull() ||
                !Eval("document.body.hasAttribute('data-here')").toBool());
        // A failing script reports failure, silently.
        QVERIFY(!Done([&](auto done) {
            scripts.RunPageScript("throw new Error('x');", false, "javascript", {}, done);
        }));
    }

    void findFollowsTheOptions()
    {
        // Focus in the top page's input makes find search the top document.
        Eval("document.getElementById('topin').focus()");
        Find("/alpha");
        QCOMPARE(Selected(), QStringLiteral("alpha@0"));
        // Continuing without the slash: case is ignored, so "Alpha" at 11 comes next, and partial
        // words count, so the match at 17 is inside "alphabet".
        Find("alpha");
        QCOMPARE(Selected(), QStringLiteral("Alpha@11"));
        Find("alpha");
        QCOMPARE(Selected(), QStringLiteral("alpha@17"));
        // The end of the page: OK goes on from the beginning.
        m_prompter->Script(PromptResult::Ok);
        // The fourth find runs past the last match and asks the wrap question. OK restarts from
        // the top at offset 0.
        Find("alpha");
        QCOMPARE(m_prompter->AskedTexts(),
                 QStringList{"End of page reached. Do you wish to search from the beginning?"});
        QCOMPARE(m_prompter->Asked().first().icon, PromptIcon::Question);
        QCOMPARE(Selected(), QStringLiteral("alpha@0"));

        FindOptions().matchCase = true;
        // With match case on, the first "alpha" is skipped and "Alpha"@11 is found. The next find
        // hits the end, and Cancel leaves the selection where it was.
        Find("/Alpha");
        QCOMPARE(Selected(), QStringLiteral("Alpha@11"));
        m_prompter->Script(PromptResult::Cancel);
        Find("Alpha");
        QCOMPARE(Selected(), QStringLiteral("Alpha@11"));

        FindOptions() = CFindOptions();
        FindOptions().wholeWord = true;
        Find("/alpha");
        QCOMPARE(Selected(), QStringLiteral("alpha@0"));
        Find("alpha");
        QCOMPARE(Selected(), QStringLiteral("Alpha@11"));
        m_prompter->Script(PromptResult::Cancel);
        // With whole word on, "alphabet" no longer matches, so the end is reached after Alpha@11.
        Find("alpha");  // "alphabet" is no whole word
        QCOMPARE(Selected(), QStringLiteral("Alpha@11"));

        FindOptions() = CFindOptions();
        FindOptions().backward = true;
        // Backward, a slash keyword starts from the bottom, so the match inside "alphabet"@17
        // comes first, then "Alpha"@11.
        Find("/alpha");
        QCOMPARE(Selected(), QStringLiteral("alpha@17"));
        Find("alpha");
        QCOMPARE(Selected(), QStringLiteral("Alpha@11"));
        // No scripted answer is left over, which proves each Cancel above was used by a wrap
        // question.
        QCOMPARE(m_prompter->PendingAnswers(), 0);
    }

    void findSearchesTheFocusedFrame()
    {
        Eval("document.getElementById('same').contentDocument.getElementById('inin').focus()");
        Find("/needle");
        // "inner text needle" puts needle at offset 11. Only the focused frame's selection is set;
        // the top document's stays empty.
        QCOMPARE(Selected(true), QStringLiteral("needle@11"));
        QCOMPARE(Selected(), QString());
        // "alpha" is only above the frame (and in the other origin's frame).
        m_prompter->Script(PromptResult::Ok);
        // The focused frame alone is searched: "alpha" there gives "Not found!" with the
        // information icon, not the wrap question.
        Find("/alpha");
        QCOMPARE(m_prompter->AskedTexts(), QStringList{"Not found!"});
        QCOMPARE(m_prompter->Asked().first().icon, PromptIcon::Information);
    }

    void findReportsNothingFound()
    {
        Eval("document.getElementById('topin').focus()");
        // A find tagged "AutoSearch" asks nothing on a miss; the same miss tagged "QuickSearch"
        // shows "Not found!".
        Find("/zzz", "AutoSearch");
        QCOMPARE(m_prompter->AskedTexts(), QStringList());
        m_prompter->Script(PromptResult::Ok);
        Find("/zzz", "QuickSearch");
        QCOMPARE(m_prompter->AskedTexts(), QStringList{"Not found!"});
    }

    void findKeywordsStayText()
    {
        Eval("document.getElementById('topin').focus()");
        // Quotes, an apostrophe and "</script>" in the keyword are matched as page text, found at
        // offset 4 of #q.
        Find("/\"hi\" </script> it's");
        QCOMPARE(Selected(), QStringLiteral("\"hi\" </script> it's@4"));
        // Each keyword is shaped to close a quoted string or a script tag. Each must give "Not
        // found!" and leave window.hacked undefined, showing the keyword was treated as text only.
        for (const char* attack : {"');window.hacked=1;//", "\"+(window.hacked=1)+\"",
                                   "</script><script>window.hacked=1</script>"}) {
            m_prompter->Script(PromptResult::Ok);
            Find(QStringLiteral("/") + QLatin1String(attack));
        }
        QCOMPARE(m_prompter->AskedTexts(), QStringList(3, QStringLiteral("Not found!")));
        QCOMPARE(Eval("typeof window.hacked").toString(), QStringLiteral("undefined"));
    }

    void highlightMarksAndRemoves()
    {
        // The text before highlighting, compared after the marks are removed.
        const QString before = Eval("document.body.textContent").toString();
        const QString innerBefore =
            Eval("document.getElementById('same').contentDocument.body.textContent").toString();
        QString record = QStringLiteral("unset");
        const auto highlight = [&](const QString& keywords, const QString& old) {
            record = QStringLiteral("unset");
            // The callback receives the new highlight record; "unset" marks that it has not
            // answered yet.
            HighlightKeywords(m_control, keywords, old, [&](const QString& r) { record = r; });
            QVERIFY(WaitUntil([&] { return record != QLatin1String("unset"); }));
        };
        // A quoted phrase is one keyword. In #t, "alpha" is marked three times, case-insensitively
        // and inside "alphabet". The first keyword is yellow, and "inner text" in the same-origin
        // frame is cyan.
        highlight("alpha \"inner text\"", QString());
        QCOMPARE(record, QStringLiteral("alpha \"inner text\""));
        QCOMPARE(Eval("document.querySelectorAll('#t span[data-cv-highlight]').length").toInt(), 3);
        QCOMPARE(Eval("getComputedStyle(document.querySelector('#t span[data-cv-highlight]'))"
                      ".backgroundColor")
                     .toString(),
                 QStringLiteral("rgb(255, 255, 0)"));
        QCOMPARE(Eval("(function(){var d=document.getElementById('same').contentDocument;"
                      "return getComputedStyle(d.querySelector('span[data-cv-highlight]'))"
                      ".backgroundColor;})()")
                     .toString(),
                 QStringLiteral("rgb(0, 255, 255)"));
        QVERIFY(m_prompter->AskedTexts().isEmpty());

        // Nothing matches: the message, and the record stays.
        m_prompter->Script(PromptResult::Ok);
        // With nothing matching, the message appears and the callback hands back the old record
        // unchanged.
        highlight("qqqq", QStringLiteral("alpha \"inner text\""));
        QCOMPARE(m_prompter->AskedTexts(), QStringList{"Keyword not found in current page!"});
        QCOMPARE(record, QStringLiteral("alpha \"inner text\""));

        // No keywords with a record: every mark goes, the text is as it was.
        highlight(QString(), QStringLiteral("alpha"));
        QCOMPARE(record, QString());
        QCOMPARE(Eval("document.querySelectorAll('span[data-cv-highlight]').length").toInt(), 0);
        QCOMPARE(Eval("document.getElementById('same').contentDocument"
                      ".querySelectorAll('span[data-cv-highlight]').length")
                     .toInt(),
                 0);
        QCOMPARE(Eval("document.body.textContent").toString(), before);
        QCOMPARE(
            Eval("document.getElementById('same').contentDocument.body.textContent").toString(),
            innerBefore);
        // #t must be back to one text node, so the text split around each mark was joined again.
        QCOMPARE(Eval("document.getElementById('t').childNodes.length").toInt(), 1);
    }

    void extractAllLinksMatchesThePattern()
    {
        Eval("document.getElementById('topin').focus()");
        // Links come back absolute, resolved against the top page's origin.
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(m_server.Port());
        // The three .mp3 links in document order: the match ignores case (SONG2.MP3) and includes
        // map areas. "song.mp3.html" is left out because the pattern has to match to the end of
        // the URL. Lines are joined by CRLF with no trailing break.
        const QString expected =
            base + "/x/song.mp3\r\n" + base + "/z/SONG2.MP3\r\n" + base + "/w/area.mp3";
        bool finished = false;
        // With both flags false, the result goes to the clipboard.
        ExtractLinks(m_control, "*.mp3", false, false, [&](bool ok, const QString&) {
            QVERIFY(ok);
            finished = true;
        });
        QVERIFY(WaitUntil([&] { return finished; }));
        QCOMPARE(QApplication::clipboard()->text(), expected);

        // To the file, appended; an empty pattern writes nothing.
        QFile::remove(LinkDumpPath());
        // "?" matches one character, so "?age.html" matches "page.html". The empty pattern adds
        // nothing, and "*song.mp3" matches only /x/song.mp3. The two results are appended in turn.
        for (const QString& pattern :
             {QStringLiteral("*/y/?age.html"), QString(), QStringLiteral("*song.mp3")}) {
            finished = false;
            ExtractLinks(m_control, pattern, true, true, [&](bool ok, const QString&) {
                QVERIFY(ok);
                finished = true;
            });
            QVERIFY(WaitUntil([&] { return finished; }));
        }
        QCOMPARE(CorvaneTest::ReadTestFile(LinkDumpPath()),
                 LinkDumpBytes(base + "/y/page.html" + base + "/x/song.mp3"));
        // The dump file lives in the program folder.
        QCOMPARE(LinkDumpPath(), m_program + QStringLiteral("linkdump.txt"));
    }

    void evaluatesAndReadsPageVariables()
    {
        const CPageScripts scripts(m_control);
        QString text = QStringLiteral("unset");
        // The result comes back as text, so 1+1 gives "2".
        scripts.EvaluateInPage("1+1", [&](const QString& t) { text = t; });
        QVERIFY(WaitUntil([&] { return text != QLatin1String("unset"); }));
        QCOMPARE(text, QStringLiteral("2"));
        QVariant value = QStringLiteral("unset");
        scripts.GetPageVariable("cvArgumentIO", [&](const QVariant& v) { value = v; });
        QVERIFY(WaitUntil([&] { return value != QVariant(QStringLiteral("unset")); }));
        QCOMPARE(value.toInt(), 2);
        value = QStringLiteral("unset");
        // The variable name is matched with its case: the upper-case form gives an invalid
        // QVariant.
        scripts.GetPageVariable("CVARGUMENTIO", [&](const QVariant& v) { value = v; });
        QVERIFY(WaitUntil([&] { return !value.isValid() || value != QVariant("unset"); }));
        QVERIFY(!value.isValid());
    }

    void encipheredScriptRunsInsteadOfPlain()
    {
        const QString plain = m_program + "biscripts/Marker.js";
        QVERIFY(CorvaneTest::WriteTestFile(plain, "document.body.setAttribute('data-m','plain');"));
        const QString source = m_dir.filePath("marker-source.js");
        QVERIFY(CorvaneTest::WriteTestFile(source,
                                           "document.body.setAttribute('data-m','enciphered');"));
        // The cipher tool writes the enciphered copy next to the plain script with a trailing "c",
        // "Marker.jsc"; a non-zero exit fails the test.
        QCOMPARE(QProcess::execute(QStringLiteral(CORVANE_BINARY_DIR "/corvane-scriptcipher"),
                                   {source, plain + "c"}),
                 0);
        const CPageScripts scripts(m_control);
        // While the "c" file exists it runs instead of the plain script. Once it is removed, the
        // plain one runs.
        QVERIFY(Done([&](auto done) { scripts.LoadPageScript("Marker.js", true, {}, done); }));
        QCOMPARE(Eval("document.body.getAttribute('data-m')").toString(),
                 QStringLiteral("enciphered"));
        QFile::remove(plain + "c");
        QVERIFY(Done([&](auto done) { scripts.LoadPageScript("Marker.js", true, {}, done); }));
        QCOMPARE(Eval("document.body.getAttribute('data-m')").toString(), QStringLiteral("plain"));
    }

    void vbscriptChangesNothing()
    {
        const CPageScripts scripts(m_control);
        QVERIFY(!Done([&](auto done) {
            // A vbscript run reports failure and leaves the title untouched.
            scripts.RunPageScript("document.title = \"changed\"", true, "vbscript", {}, done);
        }));
        QCOMPARE(Eval("document.title").toString(), QStringLiteral("Top"));
    }

    void localAccessSeesThePage()
    {
        const CPageScripts scripts(m_control);
        QVERIFY(Done([&](auto done) {
            // Under "//LocalAccess" the script reaches the page both through
            // external.menuArguments and window.dialogArguments.
            scripts.RunPageScript(
                "//LocalAccess\r\nexternal.menuArguments.document.body.setAttribute('data-local',"
                " window.dialogArguments.document.title);",
                false, "javascript", {}, done);
        }));
        QVERIFY(WaitUntil(
            [&] { return Eval("document.body.getAttribute('data-local')").toString() == "Top"; }));
        // The page's own world sees no dialog argument.
        QCOMPARE(Eval("typeof window.dialogArguments").toString(), QStringLiteral("undefined"));
    }

    void customScriptRunsAndStaysOpen()
    {
        Eval("document.getElementById('topin').focus()");
        // The dialog asks for the control through this lambda each time it runs.
        CCustomScriptDlg dialog(nullptr, [this] { return m_control; });
        dialog.show();
        auto* code = dialog.findChild<QPlainTextEdit*>(QStringLiteral("1049"));
        QVERIFY(code);
        QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("1058"))->isChecked());
        QCOMPARE(dialog.focusWidget(), code);
        code->setPlainText("document.body.setAttribute('data-custom', 'ran');");
        // Running keeps the dialog open with focus back in the code editor, so the user can run
        // again.
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
        QVERIFY(WaitUntil(
            [&] { return Eval("document.body.getAttribute('data-custom')").toString() == "ran"; }));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.focusWidget(), code);
        // VBScript runs nothing.
        dialog.findChild<QRadioButton*>(QStringLiteral("1059"))->setChecked(true);
        code->setPlainText("document.body.setAttribute('data-custom', 'vb');");
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
        // Waits a little and then checks that the attribute is still "ran".
        Pump(300);
        QCOMPARE(Eval("document.body.getAttribute('data-custom')").toString(),
                 QStringLiteral("ran"));
    }

    void linkExtractorIsOneDialogWithItsSettings()
    {
        // The settings are stored before the dialog opens, so it starts from them.
        QVERIFY(PutString(QStringLiteral("LinkExtPattern"), QStringLiteral("*.gif")));
        QVERIFY(PutInt(QStringLiteral("LinkExtDump"), 1));
        QVERIFY(PutInt(QStringLiteral("LinkExtDumpAppend"), 1));
        CLinkExtractorDlg* dialog = ShowLinkExtractor(nullptr, [this] { return m_control; });
        QVERIFY(dialog && dialog->isVisible());
        auto* pattern = dialog->findChild<QLineEdit*>(QStringLiteral("1082"));
        auto* append = dialog->findChild<QCheckBox*>(QStringLiteral("1086"));
        QCOMPARE(pattern->text(), QStringLiteral("*.gif"));
        QVERIFY(dialog->findChild<QRadioButton*>(QStringLiteral("1085"))->isChecked());
        QVERIFY(append->isChecked() && append->isEnabled());
        // The append checkbox is enabled only while the radio named 1085 is selected.
        dialog->findChild<QRadioButton*>(QStringLiteral("1084"))->click();
        QVERIFY(!append->isEnabled());
        dialog->findChild<QRadioButton*>(QStringLiteral("1085"))->click();
        QVERIFY(append->isEnabled());
        dialog->findChild<QRadioButton*>(QStringLiteral("1084"))->click();
        append->setChecked(false);
        pattern->setText(QStringLiteral("*.zip"));
        // Closing with the button named "1" saves the pattern and both flags; having chosen 1084
        // and cleared append, both flags read 0.
        dialog->findChild<QPushButton*>(QStringLiteral("1"))->click();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(GetString(QStringLiteral("LinkExtPattern")), QStringLiteral("*.zip"));
        QCOMPARE(GetInt(QStringLiteral("LinkExtDump"), -1), 0);
        QCOMPARE(GetInt(QStringLiteral("LinkExtDumpAppend"), -1), 0);
        // The same dialog comes back as it was left.
        QCOMPARE(ShowLinkExtractor(nullptr, [this] { return m_control; }), dialog);
        QCOMPARE(CLinkExtractorDlg::Instance(), dialog);
        QCOMPARE(pattern->text(), QStringLiteral("*.zip"));
        dialog->close();
    }
};

CORVANE_TEST_CLASS(ScriptToolkitWebTest)

#include "ScriptToolkitWebTest.moc"
