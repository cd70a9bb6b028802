// The page script toolkit without an engine: which file a script name means,
// the cipher of enciphered scripts and its tool, the directives, the texts
// of the generated calls, the link dump and the autoscript list, driven over
// the fake browser control.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include "CorvaneTest.h"
#include "NullViewHost.h"
#include "address/CommandRunner.h"
#include "app/Settings.h"
#include "frame/SiteScriptFiles.h"
#include "platform/Folders.h"
#include "platform/JsString.h"
#include "platform/Prompter.h"
#include "platform/Rc4Cipher.h"
#include "view/CorvaneView.h"
#include "view/FakeBrowserControl.h"
#include "view/scripts/PageFind.h"
#include "view/scripts/PageScriptService.h"
#include "view/scripts/PageScripts.h"
#include "view/scripts/ScriptText.h"

namespace {

// Path of the separately built cipher tool; the tool test runs it as its own process and checks
// the files it writes and its exit codes.
const QString kTool = QStringLiteral(CORVANE_BINARY_DIR "/corvane-scriptcipher");

// A false result means the fixture file was not made, so every caller wraps this in QVERIFY.
bool Write(const QString& path, const QByteArray& bytes)
{
    return CorvaneTest::WriteTestFile(path, bytes);
}

// The code of every script run recorded by the fake, in order.
QStringList RunCodes(const CFakeBrowserControl& control)
{
    QStringList codes;
    for (const QString& call : control.Calls()) {
        // The fake records each call as a text whose first word names the call; only entries
        // starting with "RunScript " are kept, whole, so callers can check the language and world
        // words as well as the code.
        if (call.startsWith(QLatin1String("RunScript "))) {
            codes.append(call);
        }
    }
    return codes;
}

// A command host that runs nothing itself: the runner must hand "script"
// to its script-file handler.
class CQuietHost : public ICommandHost
{
public:
    // Every URL given to OpenUrl or NavigateSite; the runner test checks it stays empty, showing
    // the script command was not taken as an address to open.
    QStringList opened;
    void OpenUrl(const QString& url) override { opened.append(url); }
    // All site lookups answer null and the other hooks do nothing, so any effect the runner has
    // must come through its script handler.
    QObject* ActiveSite() override { return nullptr; }
    QObject* NewBlankSite() override { return nullptr; }
    QObject* CreateNewSite() override { return nullptr; }
    void NavigateSite(QObject*, const QString& url, const QString& = {},
                      const QByteArray& = {}) override
    {
        opened.append(url);
    }
    void GoHome(QObject*) override {}
    void PostCommand(int) override {}
    void PushAutoNewOverride(int) override {}
    void PopAutoNewOverride() override {}
};

}  // namespace

// Shared fixture: m_root holds a program folder and a data folder, and the folder overrides point
// at them for the whole run, so script lookups and autoscript.ini reads land in this temporary
// tree.
class ScriptToolkitTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    // Both end in a slash, so the cases build file paths by plain concatenation, such as m_program
    // + "biscripts/...".
    QString m_program;
    QString m_data;

    // Runs `start` and waits for its answer.
    static bool Finish(const std::function<void(CPageScripts::Done)>& start)
    {
        // The answer lives in a shared pointer copied into the callback, so a late call still has
        // somewhere to write; an empty optional means no answer yet, which keeps a false answer
        // apart from none.
        auto result = std::make_shared<std::optional<bool>>();
        start([result](bool ok) { *result = ok; });
        // Waits up to 5000 ms while processing events, so answers the fake delivers later still
        // arrive; a timeout counts as false.
        if (!QTest::qWaitFor([&] { return result->has_value(); }, 5000)) {
            return false;
        }
        return result->value();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_program = m_root.filePath(QStringLiteral("program/"));
        m_data = m_root.filePath(QStringLiteral("data/"));
        // mkpath on the biscripts subfolder also creates the program folder itself.
        QVERIFY(QDir().mkpath(m_program + QStringLiteral("biscripts")));
        QVERIFY(QDir().mkpath(m_data));
        // From here on the code under test resolves the program and data folders to these paths,
        // until cleanupTestCase clears the overrides with empty strings.
        SetProgramFolderOverride(m_program);
        SetDataFolderOverride(m_data);
    }
    void cleanupTestCase()
    {
        SetProgramFolderOverride(QString());
        SetDataFolderOverride(QString());
    }

    // --- The cipher ------------------------------------------------------------

    void cipherMatchesTheBaseProvider()
    {
        // The expected password and key are fixed values, so any change to the derivation shows up
        // here; ScriptCipherKey(1) must give the same key as deriving it from the password.
        QCOMPARE(BuildCipherPassword(1), QStringLiteral("aoeuoliwusevrmha"));
        const QByteArray key = DeriveRc4Key("aoeuoliwusevrmha");
        QCOMPARE(key, QByteArray::fromHex("79cb094c43") + QByteArray(11, '\0'));
        QCOMPARE(ScriptCipherKey(1), key);
        QCOMPARE(Rc4Transform(key, "alert(1);").toHex().toUpper(),
                 QByteArray("A013C33D1294B76746"));
        // Applying the transform twice with one key gives the input back, which is why the tool
        // below needs no direction argument: the same call enciphers and deciphers.
        QCOMPARE(Rc4Transform(key, Rc4Transform(key, "round trip")), QByteArray("round trip"));
        // Another seed, another password and key.
        QVERIFY(BuildCipherPassword(2) != BuildCipherPassword(1));
        QVERIFY(ScriptCipherKey(2) != key);
        // The setting's default is the seed the shipped tool uses.
        QCOMPARE(ScriptCipherKey(), key);
    }

    void toolEnciphersWhatTheProgramDeciphers()
    {
        const QString plain = m_root.filePath(QStringLiteral("tool/plain.js"));
        const QString enciphered = m_root.filePath(QStringLiteral("tool/plain.jsc"));
        const QString back = m_root.filePath(QStringLiteral("tool/back.js"));
        // The text holds a two-byte UTF-8 character and a CRLF, so the round trip shows the bytes
        // pass through unchanged, with no newline or encoding conversion.
        const QByteArray text = "var caf\xc3\xa9 = 'x';\r\nalert(1);";
        QVERIFY(Write(plain, text));
        QCOMPARE(QProcess::execute(kTool, {plain, enciphered}), 0);
        QCOMPARE(CorvaneTest::ReadTestFile(enciphered), Rc4Transform(ScriptCipherKey(1), text));
        QString read;
        // The .jsc ending marks the file enciphered, so ReadScriptText deciphers it with the
        // seed-1 key and decodes the result as UTF-8.
        QVERIFY(ReadScriptText(ResolveScriptFile(enciphered), &read));
        QCOMPARE(read, QString::fromUtf8(text));
        QCOMPARE(QProcess::execute(kTool, {enciphered, back}), 0);
        QCOMPARE(CorvaneTest::ReadTestFile(back), text);
        // Another seed gives other bytes; bad arguments are refused.
        QCOMPARE(
            QProcess::execute(kTool, {QStringLiteral("--seed"), QStringLiteral("7"), plain, back}),
            0);
        QCOMPARE(CorvaneTest::ReadTestFile(back), Rc4Transform(ScriptCipherKey(7), text));
        // Exit code 2 means the arguments were refused: here only one file is given, and in the
        // next call the seed is not a number.
        QCOMPARE(QProcess::execute(kTool, {plain}), 2);
        QCOMPARE(
            QProcess::execute(kTool, {QStringLiteral("--seed"), QStringLiteral("x"), plain, back}),
            2);
    }

    // --- Paths and languages ----------------------------------------------------------

    void scriptFilesResolve_data()
    {
        QTest::addColumn<QStringList>("files");  // made under a fresh folder
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");  // file name taken
        QTest::addColumn<QString>("language");

        // When the name has no extension, .jsc is taken over .js and .vbsc over .js, and the
        // language follows the extension that was taken.
        QTest::newRow("js and jsc: the jsc") << QStringList{"x/foo.js", "x/foo.jsc"} << "x/foo"
                                             << "foo.jsc"
                                             << "javascript";
        QTest::newRow("only vbs") << QStringList{"x/foo.vbs"} << "x/foo"
                                  << "foo.vbs"
                                  << "vbscript";
        QTest::newRow("vbsc before js") << QStringList{"x/foo.js", "x/foo.vbsc"} << "x/foo"
                                        << "foo.vbsc"
                                        << "vbscript";
        // Only the last path part is searched for an extension, so the dot in my.dir does not
        // count as one.
        QTest::newRow("dot in a folder name") << QStringList{"my.dir/foo.js"} << "my.dir/foo"
                                              << "foo.js"
                                              << "javascript";
        QTest::newRow("upper-case VBSC") << QStringList{"A.VBSC"} << "A.VBSC"
                                         << "A.VBSC"
                                         << "vbscript";
        // With no file present the name is kept as given, and the language falls back to
        // javascript.
        QTest::newRow("none exists") << QStringList{} << "x/none"
                                     << "none"
                                     << "javascript";
        // A given extension is used as it stands, even when a .jsc of the same name exists.
        QTest::newRow("extension given") << QStringList{"x/foo.js", "x/foo.jsc"} << "x/foo.js"
                                         << "foo.js"
                                         << "javascript";
    }
    void scriptFilesResolve()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QFETCH(QString, language);
        // A fresh folder for each row, so files made for one row cannot change another row's
        // lookup.
        QTemporaryDir folder;
        for (const QString& file : files) {
            QVERIFY(Write(folder.filePath(file), "x"));
        }
        const CScriptFile resolved = ResolveScriptFile(folder.filePath(given));
        QCOMPARE(QFileInfo(resolved.path).fileName(), expected);
        QCOMPARE(resolved.language, language);
        // enciphered is expected exactly when the taken name ends in c, in any case: foo.jsc and
        // A.VBSC are enciphered, foo.js and none are not.
        QCOMPARE(resolved.enciphered, expected.endsWith(QLatin1Char('c'), Qt::CaseInsensitive));
    }

    void pageScriptPrefersTheEncipheredFile()
    {
        const QString folder = m_program + QStringLiteral("biscripts/");
        QVERIFY(Write(folder + "Highlight.js", "plain"));
        // PageScriptPath looks in the program folder's biscripts folder; it returns the .js while
        // that is alone, but once a .jsc of the same base name exists the .jsc wins even though
        // .js was asked for.
        QCOMPARE(PageScriptPath("Highlight.js"), folder + "Highlight.js");
        QVERIFY(Write(folder + "Highlight.jsc", "enciphered"));
        QCOMPARE(PageScriptPath("Highlight.js"), folder + "Highlight.jsc");
        // Both files are removed so later cases that use biscripts start without them.
        QFile::remove(folder + "Highlight.jsc");
        QFile::remove(folder + "Highlight.js");
    }

    // --- Directives and runs ----------------------------------------------------------------

    void directivesAreReadFromTheFirstLine_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("directive");
        // Only the first line is read, and it ends at CRLF: a directive after code on that line
        // still counts, one on a second CRLF line does not, and a bare LF does not end the line,
        // so "x=1;\n//AllFrames" is still a single line.
        QTest::newRow("all frames")
            << "x=1; //AllFrames\r\ny=2;" << int(EScriptDirective::AllFrames);
        QTest::newRow("local access") << "//LocalAccess\r\nx" << int(EScriptDirective::LocalAccess);
        QTest::newRow("second line") << "x=1;\r\n//AllFrames" << int(EScriptDirective::None);
        QTest::newRow("LF is no line end")
            << "x=1;\n//AllFrames" << int(EScriptDirective::AllFrames);
        QTest::newRow("one line") << "//AllFrames" << int(EScriptDirective::AllFrames);
        QTest::newRow("none") << "alert(1)" << int(EScriptDirective::None);
    }
    void directivesAreReadFromTheFirstLine()
    {
        QFETCH(QString, code);
        QFETCH(int, directive);
        QCOMPARE(int(FirstLineDirective(code)), directive);
    }

    void localAccessTextReachesTheDialogArgument()
    {
        // Every external.menuArguments becomes window.dialogArguments; other external members are
        // left alone.
        QCOMPARE(LocalAccessText("external.menuArguments.document; x=external.menuArguments;"),
                 QStringLiteral("window.dialogArguments.document; x=window.dialogArguments;"));
        QCOMPARE(LocalAccessText("external.other"), QStringLiteral("external.other"));
    }

    void directivesCountOnlyWithoutAWindow()
    {
        CFakeBrowserControl control;
        control.SetLocation("http://a.test/");
        const CPageScripts scripts(&control);
        const QString code = QStringLiteral("//AllFrames\r\nmark();");

        // With a window the code runs there, directive or not.
        control.SetScriptAnswer(
            QStringLiteral("(function(w,c){try{w.eval(c);return true;}catch(e){return false;}})"
                           "(window.frames[0],%1)")
                .arg(JsStringLiteral(code)),
            true);
        // The fake answers true only for this exact wrapper text, where the code travels as a JS
        // string literal and is evaluated in the named window, so a true result proves that form
        // was generated.
        QVERIFY(Finish([&](auto done) {
            scripts.RunPageScript(code, false, "javascript", "window.frames[0]", done);
        }));
        QCOMPARE(RunCodes(control).size(), 1);
        QVERIFY(RunCodes(control).first().contains("(window.frames[0],"));

        // Without one, every frame: success whatever the frames answered.
        control.ClearCalls();
        // The AllFrames directive is honoured here: a single run text covers the frames,
        // recognised by its run(window) call.
        QVERIFY(
            Finish([&](auto done) { scripts.RunPageScript(code, false, "javascript", {}, done); }));
        QCOMPARE(RunCodes(control).size(), 1);
        QVERIFY(RunCodes(control).first().contains("run(window)"));

        // LocalAccess runs in the program's world, with the text change.
        control.ClearCalls();
        const QString local = QStringLiteral("//LocalAccess\r\nexternal.menuArguments.x=1;");
        QVERIFY(
            Finish([&](auto done) { scripts.RunPageScript(local, true, "javascript", {}, done); }));
        QCOMPARE(RunCodes(control).size(), 1);
        // The word after the language names the world: application here, main for the autoscripts
        // further down.
        QVERIFY(RunCodes(control).first().startsWith("RunScript javascript application "));
        QVERIFY(RunCodes(control).first().contains("window.dialogArguments.x=1;"));
        QVERIFY(!RunCodes(control).first().contains("external.menuArguments"));

        // A window that is not a frame path is refused without a run.
        control.ClearCalls();
        // A window text that is a call rather than a frame path fails before anything is sent to
        // the page.
        QVERIFY(!Finish(
            [&](auto done) { scripts.RunPageScript("x", false, "javascript", "alert(1)", done); }));
        QVERIFY(RunCodes(control).isEmpty());
    }

    void silentFailures()
    {
        CFakeBrowserControl control;
        control.SetLocation("http://a.test/");
        const CPageScripts scripts(&control);
        // VBScript: false, nothing run (also with its directive).
        QVERIFY(
            !Finish([&](auto done) { scripts.RunPageScript("x", true, "vbscript", {}, done); }));
        // Spelled VBScript and carrying LocalAccess, it fails just the same.
        QVERIFY(!Finish([&](auto done) {
            scripts.RunPageScript("//LocalAccess\r\nx", true, "VBScript", {}, done);
        }));
        // The run's answer is not true (the engine gave nothing).
        QVERIFY(
            !Finish([&](auto done) { scripts.RunPageScript("x", true, "javascript", {}, done); }));
        // An unreadable file runs nothing.
        QVERIFY(!Finish([&](auto done) {
            scripts.RunScriptFile(m_root.filePath("missing.js"), true, {}, done);
        }));
        // Of the four attempts only the javascript one reached the page; the two VBScript runs and
        // the missing file added no run.
        QCOMPARE(RunCodes(control).size(), 1);

        // A site with nothing loaded does nothing at all.
        CFakeBrowserControl empty;
        // A control whose location was never set stands for a site with nothing loaded.
        const CPageScripts none(&empty);
        QVERIFY(!none.HasPage());
        QVERIFY(!Finish([&](auto done) { none.RunPageScript("x", true, "javascript", {}, done); }));
        QVERIFY(!Finish([&](auto done) { none.RunInAllFrames("x", done); }));
        QString text = "unset";
        // EvaluateInPage still answers, with empty text; the wait below proves the callback fires.
        none.EvaluateInPage("1+1", [&](const QString& t) { text = t; });
        QVERIFY(QTest::qWaitFor([&] { return text != "unset"; }, 2000));
        QVERIFY(text.isEmpty());
        // Clears any prompter left by another case before FindInPage runs on the empty site, which
        // must send no script.
        CPrompter::SetCurrent(nullptr);
        FindInPage(&empty, "abc", QString());
        QVERIFY(RunCodes(empty).isEmpty());
    }

    void pageVariablesTellMissingFromEmpty()
    {
        CFakeBrowserControl control;
        control.SetLocation("http://a.test/");
        const CPageScripts scripts(&control);
        // readValue reads twice: the first read only records the generated code, taken by dropping
        // the first three words (RunScript, language, world); the fake is then told to answer that
        // exact code, and the second read gets the answer once DeliverScriptResults is called.
        const auto readValue = [&](const QString& name, const QVariant& answer) {
            control.ClearCalls();
            QVariant value = QStringLiteral("unset");
            scripts.GetPageVariable(name, [&](const QVariant& v) { value = v; });
            const QString code = RunCodes(control).value(0).section(' ', 3);
            control.SetScriptAnswer(code, answer);
            control.ClearCalls();
            scripts.GetPageVariable(name, [&](const QVariant& v) { value = v; });
            control.DeliverScriptResults();
            return value;
        };
        // The answer comes wrapped in a list: an empty list means the variable does not exist and
        // gives an invalid QVariant, while a one-item list gives its value, even when that is
        // false or an empty string.
        QVERIFY(!readValue("missing", QVariantList{}).isValid());
        QCOMPARE(readValue("flag", QVariantList{false}), QVariant(false));
        QCOMPARE(readValue("text", QVariantList{QString()}), QVariant(QString()));
        // The name travels as a literal, case kept.
        control.ClearCalls();
        // A name holding a quote appears as the JsStringLiteral of the whole name, so the quote
        // cannot end the string early, and the case is unchanged.
        scripts.GetPageVariableText("cvArgumentIO\"", {});
        QVERIFY(RunCodes(control).first().contains(JsStringLiteral("cvArgumentIO\"")));
    }

    // --- Generated texts --------------------------------------------------------------------

    void findCallsCarryTheOptions_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QString>("expected");
        // The last two arguments are direction and flags: backward gives -1, forward 1; whole word
        // adds 2 and match case adds 4, so all options give 6 and match case alone gives 4.
        QTest::newRow("all") << "abc" << true << true << true
                             << "top.document.body.cvArgumentIO=FindNextKeyword(\"abc\",-1,6);";
        QTest::newRow("none") << "abc" << false << false << false
                              << "top.document.body.cvArgumentIO=FindNextKeyword(\"abc\",1,0);";
        QTest::newRow("whole word") << "a" << false << true << false
                                    << "top.document.body.cvArgumentIO=FindNextKeyword(\"a\",1,2);";
        QTest::newRow("quotes stay in the literal")
            << "');alert(1);//" << false << false << true
            << "top.document.body.cvArgumentIO=FindNextKeyword(\"\\');alert(1);//\",1,4);";
        QTest::newRow("script end escaped")
            << "\"</script>" << false << false << false
            << "top.document.body.cvArgumentIO=FindNextKeyword(\"\\\"\\u003c/script\\u003e\",1,0);";
    }
    void findCallsCarryTheOptions()
    {
        QFETCH(QString, keyword);
        QFETCH(bool, backward);
        QFETCH(bool, whole);
        QFETCH(bool, matchCase);
        QFETCH(QString, expected);
        QCOMPARE(FindNextKeywordCall(keyword, backward, whole, matchCase), expected);
    }

    void highlightScriptSplitsAndColours()
    {
        // Words split on blanks and tabs, with runs counting as one, and double quotes hold a
        // phrase together: the input gives six words, "b c" being one of them.
        const QStringList words = SplitKeywords(QStringLiteral("a \"b c\" d  e\tf g"));
        QCOMPARE(words, (QStringList{"a", "b c", "d", "e", "f", "g"}));
        const QString script = HighlightScript(words);
        const QStringList lines = script.split(QStringLiteral("\r\n"));
        // Lines are CRLF-joined: one reset line, then one Highlight call per word, 1 + 6 = 7
        // lines.
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines.first(), QStringLiteral("document.body.cvArgumentIO=false;"));
        QCOMPARE(lines.at(1), QStringLiteral("Highlight(\"a\",'#FFFF00');"));
        QCOMPARE(lines.at(2), QStringLiteral("Highlight(\"b c\",'#00FFFF');"));
        // Colours cycle over five entries: f, the fifth word, gets the fifth colour, and g, the
        // sixth, wraps back to the first word's colour.
        QCOMPARE(lines.at(5), QStringLiteral("Highlight(\"f\",'#0080FF');"));
        QCOMPARE(lines.at(6), QStringLiteral("Highlight(\"g\",'#FFFF00');"));
        // An attack on the generated text stays one literal.
        QCOMPARE(
            HighlightScript({QStringLiteral("');alert(1);//")}),
            QStringLiteral("document.body.cvArgumentIO=false;\r\nHighlight(\"\\');alert(1);//\","
                           "'#FFFF00');"));
        // Blank input gives no words, and an unclosed quote ends its phrase at the end of the
        // text.
        QCOMPARE(SplitKeywords(QStringLiteral("  ")), QStringList());
        QCOMPARE(SplitKeywords(QStringLiteral("\"open phrase")), QStringList{"open phrase"});
        // ExtractAllLinksCall escapes its pattern the same way as the keyword calls.
        QCOMPARE(ExtractAllLinksCall(QStringLiteral("*.mp3')")),
                 QStringLiteral("ExtractAllLinks(\"*.mp3\\')\");"));
    }

    void emptyHighlightAsksForAKeyword()
    {
        // A prompter that records each request's text and answers Ok at once, so the case needs no
        // dialog.
        struct CRecorder : CPrompter
        {
            QStringList texts;
            CPromptAnswer Present(const CPromptRequest& request) override
            {
                texts.append(request.text);
                return {PromptResult::Ok, false};
            }
        } recorder;
        CPrompter::SetCurrent(&recorder);
        CFakeBrowserControl control;
        control.SetLocation("http://a.test/");
        QString record = "unset";
        HighlightKeywords(&control, "  ", QString(), [&](const QString& r) { record = r; });
        // Blanks alone give no keyword: the prompt is shown, the callback gets an empty string,
        // and no script runs.
        QCOMPARE(recorder.texts, QStringList{"Please specify keyword to highlight!"});
        QCOMPARE(record, QString());
        QVERIFY(RunCodes(control).isEmpty());
        // Reset because the recorder goes out of scope at the end of this case.
        CPrompter::SetCurrent(nullptr);
    }

    // --- The link dump ------------------------------------------------------------------------

    void linkTextIsDecoded()
    {
        // Decoding goes one level deep: %3A becomes a colon and %25 a percent sign, but the
        // percent it produces is not decoded again, so %253A ends as %3A.
        QCOMPARE(DecodeExtractedLinks("http%3A//a/x%253A//y%25z"),
                 QStringLiteral("http://a/x%3A//y%z"));
        QCOMPARE(DecodeExtractedLinks("mailto%3Ax"), QStringLiteral("mailto:x"));
        QCOMPARE(DecodeExtractedLinks("http%3A//h%3A8080/a%253Ab"),
                 QStringLiteral("http://h:8080/a%3Ab"));
    }

    void linkDumpIsRawUtf16()
    {
        const QString path = m_root.filePath(QStringLiteral("dump/linkdump.txt"));
        QString error;
        // The second write has true as its third argument and appends; together the two writes
        // equal a single write of the joined text.
        QVERIFY(WriteLinkDump(path, QStringLiteral("http://a/\u00e9"), false, &error));
        QVERIFY(WriteLinkDump(path, QStringLiteral("\r\nb"), true, &error));
        const QByteArray bytes = CorvaneTest::ReadTestFile(path);
        QCOMPARE(bytes, LinkDumpBytes(QStringLiteral("http://a/\u00e9\r\nb")));
        // The file has no byte-order mark; each character is two little-endian bytes, so "h" is
        // the letter followed by a zero byte.
        QVERIFY(!bytes.startsWith("\xff\xfe"));
        QCOMPARE(bytes.left(4), QByteArray("h\0t\0", 4));
        QCOMPARE(bytes.mid(18, 2), QByteArray("\xe9\0", 2));
        // Replacing drops the old text.
        QVERIFY(WriteLinkDump(path, QStringLiteral("c"), false, &error));
        // false replaces the file: only c and its zero byte remain.
        QCOMPARE(CorvaneTest::ReadTestFile(path), QByteArray("c\0", 2));
        // A folder in the way: the reason comes back.
        QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("dump/blocked"))));
        QVERIFY(
            !WriteLinkDump(m_root.filePath(QStringLiteral("dump/blocked")), "x", false, &error));
        QVERIFY(!error.isEmpty());
    }

    // --- Autoscripts and the runner's script files --------------------------------------------

    void autoscriptListNamesFiles_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>(
            "expected");  // relative to the program folder unless absolute
        // Each line names one file; CRLF or LF ends a line, the last line needs no end, blank or
        // whitespace-only lines are skipped, backslashes become slashes, and relative names are
        // joined to the program folder.
        QTest::newRow("last line without end")
            << QByteArray("a.js\r\nsub/b.js") << QStringList{"a.js", "sub/b.js"};
        QTest::newRow("backslash") << QByteArray("sub\\b.js\r\n") << QStringList{"sub/b.js"};
        QTest::newRow("blank lines") << QByteArray("\r\n  \r\na.js\n\n") << QStringList{"a.js"};
        QTest::newRow("absolute") << QByteArray("/opt/x.js") << QStringList{"/opt/x.js"};
    }
    void autoscriptListNamesFiles()
    {
        QFETCH(QByteArray, list);
        QFETCH(QStringList, expected);
        // autoscript.ini is read from the data folder, while the names listed in it resolve
        // against the program folder.
        QVERIFY(Write(m_data + "autoscript.ini", list));
        QStringList full;
        for (const QString& path : expected) {
            // Absolute names are expected back unchanged.
            full.append(path.startsWith('/') ? path : m_program + path);
        }
        QCOMPARE(AutoScriptPaths(), full);
        QFile::remove(m_data + "autoscript.ini");
        // With no file the list is empty, and nothing is reported as an error.
        QCOMPARE(AutoScriptPaths(), QStringList());
    }

    void autoscriptsRunInTheActiveFrame()
    {
        // GetActiveDoc.js must exist in biscripts, since the first autoscript's run text is
        // expected to carry its code.
        QVERIFY(Write(m_program + "biscripts/GetActiveDoc.js", "function GetActiveDoc(){}"));
        QVERIFY(Write(m_program + "auto1.js", "firstAuto();"));
        QVERIFY(Write(m_program + "sub/auto2.js", "secondAuto();"));
        // The second entry has a backslash and no extension, yet it still finds sub/auto2.js.
        QVERIFY(Write(m_data + "autoscript.ini", "auto1.js\r\nsub\\auto2"));
        CNullViewHost host;
        auto* control = new CFakeBrowserControl;
        CCorvaneView view(&host, CViewServices(), control);
        // The location is set after the view is built but before any run, so the site counts as
        // loaded.
        control->SetLocation("http://a.test/");
        CPageScriptService service;
        service.RunAutoScripts(view);
        const QStringList runs = RunCodes(*control);
        // One run per list entry, both in the main world and in list order.
        QCOMPARE(runs.size(), 2);
        QVERIFY(runs.at(0).startsWith("RunScript javascript main "));
        QVERIFY(runs.at(0).contains(JsStringLiteral("firstAuto();")));
        QVERIFY(runs.at(0).contains(JsStringLiteral("function GetActiveDoc(){}")));
        QVERIFY(runs.at(1).contains(JsStringLiteral("secondAuto();")));

        // A program script loaded for the view is in place before the view's
        // next run calls it: both are single requests, in order.
        QVERIFY(Write(m_program + "biscripts/AutoClickLink.js", "function AutoClickLink(t){}"));
        control->ClearCalls();
        service.RunScriptFile(view, QStringLiteral("AutoClickLink.js"));
        // A direct run on the control stands for the view's next call; in the recorded order it
        // must come after the file's run.
        control->RunScript(QStringLiteral("AutoClickLink('x')"), QStringLiteral("javascript"),
                           EScriptWorld::Main, nullptr);
        // Exactly two runs: the file load is a single request holding the function's code, and the
        // direct call text ends the second.
        QCOMPARE(RunCodes(*control).size(), 2);
        QVERIFY(RunCodes(*control).at(0).contains(JsStringLiteral("function AutoClickLink(t){}")));
        QVERIFY(RunCodes(*control).at(1).endsWith(QLatin1String("AutoClickLink('x')")));

        // No list: nothing.
        QFile::remove(m_data + "autoscript.ini");
        control->ClearCalls();
        // Without autoscript.ini, RunAutoScripts sends nothing.
        service.RunAutoScripts(view);
        QVERIFY(RunCodes(*control).isEmpty());
    }

    void runnerScriptCommandRunsTheFile()
    {
        QVERIFY(Write(m_program + "biscripts/GetActiveDoc.js", "function GetActiveDoc(){}"));
        const QString file = m_root.filePath(QStringLiteral("typed/run me.js"));
        QVERIFY(Write(file, "typedScript();"));
        CFakeBrowserControl control;
        CQuietHost host;
        CCommandRunner runner(host);
        // The handler is given a getter rather than the control, and the location set later is
        // seen by its run.
        CSiteScriptFiles scripts([&] { return static_cast<CBrowserControl*>(&control); });
        // Installing the handler lets the runner pass the script command on to it.
        runner.Handlers().scripts = &scripts;

        // Nothing loaded: refused.
        QCOMPARE(scripts.RunScriptFile(file), -1);
        control.SetLocation("http://a.test/");
        // "script " followed by a path that contains a space runs that file exactly once, and
        // opens no URL.
        runner.RunEnter(QStringLiteral("script ") + file, Qt::NoModifier);
        QCOMPARE(RunCodes(control).size(), 1);
        QVERIFY(RunCodes(control).first().contains(JsStringLiteral("typedScript();")));
        QVERIFY(host.opened.isEmpty());
    }
};

CORVANE_TEST_CLASS(ScriptToolkitTest)

#include "ScriptToolkitTest.moc"
