/*
 * Tests the quick search below the bar. BuildSearchRequest turns an engine template and a keyword
 * into a GET address, or into a POST address and body. SubmitSearch and QuickSearch send the
 * result to the fixture's recording host, whose calls are compared as text. Other tests cover
 * reading and writing engine files, the search history, converting the old engine list, naming
 * engine files from a download address, and choosing the first engine from the menu order.
 * Expected prompts are scripted or answered by default through a CRecordingPrompter, which also
 * records their texts.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "../address/RecordingHost.h"
#include "CorvaneTest.h"
#include "RecordingPrompter.h"
#include "SearchFixture.h"
#include "address/CommandRunner.h"
#include "address/quicksearch/QuickSearch.h"
#include "address/quicksearch/SearchEngine.h"
#include "address/quicksearch/SearchHistory.h"
#include "app/ErrorLog.h"
#include "app/Settings.h"
#include "favorites/MenuOrder.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "platform/TextCodec.h"

using QuickSearchTests::CSearchFixture;

namespace {

// The start of the message for a built address that is not a web address. The address itself
// follows, as throughRunner shows with "opengroup grp".
const char kRefused[] = "The search engine's address is not a web address:\n";

// Joins count copies of unit; a count of 0 or less gives an empty string.
QString Repeat(const QString& unit, int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        text += unit;
    }
    return text;
}

}  // namespace

class QuickSearchTest : public QObject
{
    Q_OBJECT
private slots:
    // GET cases. The keyword is encoded in the engine's code page, or in UTF-8 when codePage is
    // empty, and every byte except letters, digits and underscore is escaped. A key with no ?
    // before it, or with a later ? after it, goes in raw. The keyword is cut to 1023 bytes.
    void buildGet_data()
    {
        QTest::addColumn<QString>("urlTemplate");
        QTest::addColumn<QString>("codePage");  // "" means a UTF-8 engine
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("expected");
        const QString find = QStringLiteral("http://s.example/find?q=$key");
        const QString cafe = QStringLiteral("café au lait");
        QTest::newRow("utf-8") << find << "" << cafe
                               << "http://s.example/find?q=caf%C3%A9%20au%20lait";
        QTest::newRow("windows-1252")
            << find << "windows-1252" << cafe << "http://s.example/find?q=caf%E9%20au%20lait";
        QTest::newRow("gbk") << find << "GBK" << QStringLiteral("你好")
                             << "http://s.example/find?q=%C4%E3%BA%C3";
        QTest::newRow("only letters, digits, underscore stay")
            << "http://s.example/?q=$key"
            << ""
            << "a-b.c_d~"
            << "http://s.example/?q=a%2Db%2Ec_d%7E";
        QTest::newRow("path part unencoded") << "http://s.example/$key/x"
                                             << ""
                                             << "a b"
                                             << "http://s.example/a b/x";
        QTest::newRow("key before the query unencoded") << "http://s.example/$key?x=1"
                                                        << ""
                                                        << "a b"
                                                        << "http://s.example/a b?x=1";
        QTest::newRow("last ? after the key unencoded") << "http://s.example/?q=$key&n=?"
                                                        << ""
                                                        << "a b"
                                                        << "http://s.example/?q=a b&n=?";
        QTest::newRow("every key replaced") << "http://s.example/?q=$key&r=$key"
                                            << ""
                                            << "a b"
                                            << "http://s.example/?q=a%20b&r=a%20b";
        // The 1100 ASCII letters are cut to the first 1023 bytes before escaping.
        QTest::newRow("cut to 1023 bytes")
            << "http://s.example/?q=$key"
            << "" << Repeat(QStringLiteral("a"), 1100)
            << QString("http://s.example/?q=" + Repeat(QStringLiteral("a"), 1023));
        // Each é is two UTF-8 bytes, so a 1023-byte cut would end mid-character. It stops at 1022
        // bytes, which is 511 characters, each escaped as %C3%A9.
        QTest::newRow("cut never splits a character")
            << "http://s.example/?q=$key"
            << "" << Repeat(QStringLiteral("é"), 600)
            << QString("http://s.example/?q=" + Repeat(QStringLiteral("%C3%A9"), 511));
        QTest::newRow("empty keyword searches") << "http://s.example/?q=$key"
                                                << ""
                                                << ""
                                                << "http://s.example/?q=";
    }
    void buildGet()
    {
        QFETCH(QString, urlTemplate);
        QFETCH(QString, codePage);
        QFETCH(QString, keyword);
        QFETCH(QString, expected);
        // The legacy code page is set for each row and reset to windows-1252 afterwards. UTF-8
        // rows run with windows-1252 set, which shows that the UTF-8 flag overrides the page.
        SetLegacyCodePage(codePage.isEmpty() ? QStringLiteral("windows-1252") : codePage);
        // After the keyword come the post flag (false), the UTF-8 flag, then empty site and
        // location.
        const CSearchRequest request =
            BuildSearchRequest(urlTemplate, keyword, false, codePage.isEmpty(), {}, {});
        SetLegacyCodePage(QStringLiteral("windows-1252"));
        QCOMPARE(request.url, expected);
        QVERIFY(request.body.isEmpty());
    }

    // $site and $location are escaped like the keyword: dots, dashes, commas and spaces become
    // %2E, %2D, %2C and %20.
    void buildSiteAndLocation()
    {
        const CSearchRequest site = BuildSearchRequest(
            QStringLiteral("http://g.example/?q=site:$site+$key"), QStringLiteral("x"), false, true,
            QStringLiteral("www.ex-ample.com"), {});
        QCOMPARE(site.url, QStringLiteral("http://g.example/?q=site:www%2Eex%2Dample%2Ecom+x"));
        const CSearchRequest location = BuildSearchRequest(
            QStringLiteral("http://w.example/?l=$location&q=$key"), QStringLiteral("x"), false,
            true, {}, QStringLiteral("1 Main St,Springfield,IL 62701"));
        QCOMPARE(
            location.url,
            QStringLiteral("http://w.example/?l=1%20Main%20St%2CSpringfield%2CIL%2062701&q=x"));
    }

    // A $site inside a raw path keyword is still replaced, and that site is escaped even though
    // the keyword around it is not.
    void siteInsideUnencodedKeyword()
    {
        const CSearchRequest request =
            BuildSearchRequest(QStringLiteral("http://s.example/$key"), QStringLiteral("in $site"),
                               false, true, QStringLiteral("h.example"), {});
        QCOMPARE(request.url, QStringLiteral("http://s.example/in h%2Eexample"));
    }

    // Cases for EngineFromSubmission. The captured test keyword, matched in any case, becomes
    // $key. Post data is joined to the URL after a ?. The method is compared without regard to
    // case, and an empty method counts as POST.
    void engineFromSubmission_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("postData");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("post");
        QTest::newRow("post data") << "http://s.example/find"
                                   << "q=cvTestKeyword&x=1"
                                   << "POST"
                                   << "http://s.example/find?q=$key&x=1" << true;
        QTest::newRow("lower-cased get") << "http://s.example/find?q=cvtestkeyword"
                                         << ""
                                         << "Get"
                                         << "http://s.example/find?q=$key" << false;
        QTest::newRow("no method posts") << "http://s.example/f"
                                         << "a=cvTestKeyword"
                                         << ""
                                         << "http://s.example/f?a=$key" << true;
    }
    void engineFromSubmission()
    {
        QFETCH(QString, url);
        QFETCH(QString, postData);
        QFETCH(QString, method);
        QFETCH(QString, expected);
        QFETCH(bool, post);
        const CCapturedEngine engine = EngineFromSubmission(url, postData, method);
        QCOMPARE(engine.url, expected);
        QCOMPARE(engine.post, post);
    }

    // POST cases. The template is split at its ? into URL and body before $key is replaced, so ?
    // or & in the keyword lands escaped in the body and never moves the split.
    void buildPost_data()
    {
        QTest::addColumn<QString>("urlTemplate");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("split before replacing")
            << "http://s.example/search?query=$key&x=1"
            << "a b&c?d"
            << "http://s.example/search" << QByteArray("query=a%20b%26c%3Fd&x=1");
        // Without a ? the whole template is the URL and the body stays empty.
        QTest::newRow("no ? posts nothing to the whole template")
            << "http://s.example/search"
            << "a"
            << "http://s.example/search" << QByteArray();
        // +, = and % in the keyword are escaped as %2B, %3D and %25.
        QTest::newRow("plus and percent survive")
            << "http://s.example/s?q=$key"
            << "1+1=2%"
            << "http://s.example/s" << QByteArray("q=1%2B1%3D2%25");
    }
    void buildPost()
    {
        QFETCH(QString, urlTemplate);
        QFETCH(QString, keyword);
        QFETCH(QString, url);
        QFETCH(QByteArray, body);
        const CSearchRequest request = BuildSearchRequest(urlTemplate, keyword, true, true, {}, {});
        QCOMPARE(request.url, url);
        QCOMPARE(request.body, body);
    }

    // Results that are no web address are refused with a message, for GET
    // and POST alike; nothing opens and no command runs.
    void submitRefusesNonWebAddresses_data()
    {
        QTest::addColumn<QString>("urlTemplate");
        QTest::addColumn<bool>("post");
        // Each template builds to an address without a web scheme: a script scheme, a file
        // address, a bare command word and a local path. The last row shows POST is checked too.
        QTest::newRow("javascript") << "javascript:alert(1)//$key" << false;
        QTest::newRow("file") << "file:///etc/$key" << false;
        QTest::newRow("command word") << "opengroup $key" << false;
        QTest::newRow("path") << "/usr/bin/$key" << false;
        QTest::newRow("javascript post") << "javascript:alert(1)?q=$key" << true;
    }
    void submitRefusesNonWebAddresses()
    {
        QFETCH(QString, urlTemplate);
        QFETCH(bool, post);
        CSearchFixture fixture;
        CRecordingPrompter prompter;
        prompter.Script(PromptResult::Ok);
        // SubmitSearch returns false, the host records no call, and exactly one prompt starting
        // with kRefused is shown.
        QVERIFY(!fixture.quickSearch.SubmitSearch(urlTemplate, QStringLiteral("x"), post, true));
        QCOMPARE(fixture.host.calls, QStringList());
        QCOMPARE(prompter.AskedTexts().size(), 1);
        QVERIFY(prompter.AskedTexts().first().startsWith(QLatin1String(kRefused)));
    }

    void submitOpensWebAddresses()
    {
        CSearchFixture fixture;
        QVERIFY(fixture.quickSearch.SubmitSearch(QStringLiteral("HTTPS://x/?q=$key"),
                                                 QStringLiteral("k"), false, true));
        // A line feed in a path keyword stays part of one address.
        QVERIFY(fixture.quickSearch.SubmitSearch(QStringLiteral("http://x/$key"),
                                                 QStringLiteral("a\nscript x"), false, true));
        // A POST opens a new blank site and navigates it with a form content type and the body
        // query=a%20b&x=1.
        QVERIFY(fixture.quickSearch.SubmitSearch(
            QStringLiteral("http://s.example/search?query=$key&x=1"), QStringLiteral("a b"), true,
            true));
        QCOMPARE(fixture.host.calls,
                 (QStringList{"OpenUrl(HTTPS://x/?q=k)", "OpenUrl(http://x/a\nscript x)",
                              "NewBlankSite() -> site1",
                              "NavigateSite(site1, http://s.example/search, Content-Type: "
                              "application/x-www-form-urlencoded\r\n, query=a%20b&x=1)"}));
    }

    // Cases for $location, built from AddrStreet, AddrCity and AddrState joined by commas. An
    // empty city asks once, and whatever the answer the search runs with the city part left empty.
    void submitLocation_data()
    {
        QTest::addColumn<QString>("city");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("url");
        QTest::newRow("known city") << "Springfield" << 0 << false
                                    << "http://w.example/?l=1%20Main%20St%2CSpringfield%2CIL%20";
        QTest::newRow("cancel still searches") << "" << int(PromptResult::Cancel) << true
                                               << "http://w.example/?l=1%20Main%20St%2C%2CIL%20";
        QTest::newRow("ok without the dialog searches")
            << "" << int(PromptResult::Ok) << true
            << "http://w.example/?l=1%20Main%20St%2C%2CIL%20";
    }
    void submitLocation()
    {
        QFETCH(QString, city);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(QString, url);
        CSearchFixture fixture;
        PutString(QStringLiteral("AddrStreet"), QStringLiteral("1 Main St"));
        PutString(QStringLiteral("AddrCity"), city);
        PutString(QStringLiteral("AddrState"), QStringLiteral("IL"));
        CRecordingPrompter prompter;
        if (asked) {
            prompter.Script(static_cast<PromptResult>(answer));
        }
        QVERIFY(fixture.quickSearch.SubmitSearch(QStringLiteral("http://w.example/?l=$location"),
                                                 QStringLiteral("x"), false, true));
        QCOMPARE(prompter.Asked().size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(prompter.AskedTexts().first(),
                     QStringLiteral("You need input your location information to use this "
                                    "feature.\nDo you wish to input it now?"));
        }
        // Exactly one OpenUrl each time, even after a cancelled prompt.
        QCOMPARE(fixture.host.calls, QStringList{QString("OpenUrl(" + url + ")")});
    }

    // Cases for QuickSearch's engine path. A bare name gets .qseg in the QuickSearch folder and
    // stored backslashes act as folder separators. A name that already has an extension is used as
    // it is and never gets .qseg added. An absolute path is used as given. A missing file returns
    // -1 without a prompt.
    void quickSearchPaths_data()
    {
        QTest::addColumn<QString>("file");    // engine written, relative to root
        QTest::addColumn<QString>("engine");  // path given to QuickSearch
        QTest::addColumn<int>("result");
        QTest::newRow("name") << "data/QuickSearch/Bing.qseg"
                              << "Bing" << 1;
        QTest::newRow("stored separators") << "data/QuickSearch/sub/Bing.qseg"
                                           << "sub\\Bing" << 1;
        QTest::newRow("extension kept") << "data/QuickSearch/my.engine"
                                        << "my.engine" << 1;
        QTest::newRow("my.engine gets no .qseg") << "data/QuickSearch/my.engine.qseg"
                                                 << "my.engine" << -1;
        QTest::newRow("absolute") << "abs/e.qseg"
                                  << "<root>/abs/e" << 1;
        QTest::newRow("missing") << "data/QuickSearch/Other.qseg"
                                 << "Bing" << -1;
    }
    void quickSearchPaths()
    {
        QFETCH(QString, file);
        QFETCH(QString, engine);
        QFETCH(int, result);
        CSearchFixture fixture;
        CorvaneTest::WriteTestFile(fixture.Path(file),
                                   "[General]\r\nurl=http://b.example/?q=$key\r\nmethod=get");
        // Turns the <root> marker into the fixture root, making the absolute row's path.
        engine.replace(QStringLiteral("<root>"), fixture.root.path());
        CRecordingPrompter prompter;
        // 1 means a search was opened and -1 that the engine file was not found.
        QCOMPARE(fixture.quickSearch.QuickSearch(engine, QStringLiteral("a b")), result);
        QCOMPARE(fixture.host.calls,
                 result == 1 ? QStringList{"OpenUrl(http://b.example/?q=a%20b)"} : QStringList());
        QCOMPARE(prompter.Asked().size(), 0);
    }

    void quickSearchEmptyPathAndPrompt()
    {
        CSearchFixture fixture;
        fixture.Engine(QStringLiteral("Bing.qseg"),
                       "[General]\r\nurl=http://b.example/?q=$key\r\nmethod=get");
        {
            CRecordingPrompter prompter;
            prompter.Script(PromptResult::Ok);
            // An empty engine path returns 0, shows a message and also appends it to the error
            // log.
            QCOMPARE(fixture.quickSearch.QuickSearch(QString(), QStringLiteral("x")), 0);
            QCOMPARE(prompter.AskedTexts(), QStringList{"Empty quicksearch engine file path!"});
            QVERIFY(CorvaneTest::ReadTestFile(ErrorLogPath())
                        .contains("Empty quicksearch engine file path!"));
        }
        // inputAnswer and inputOk script the host's reply when the keyword PromptForInput makes
        // QuickSearch ask for the real keyword.
        fixture.inputAnswer = QStringLiteral("kw");
        QCOMPARE(fixture.quickSearch.QuickSearch(QStringLiteral("Bing"),
                                                 QStringLiteral("PromptForInput")),
                 1);
        // A cancelled ask returns -1 and opens nothing; the empty answer that follows does the
        // same.
        fixture.inputOk = false;
        QCOMPARE(fixture.quickSearch.QuickSearch(QStringLiteral("Bing"),
                                                 QStringLiteral("PromptForInput")),
                 -1);
        fixture.inputOk = true;
        fixture.inputAnswer.clear();
        QCOMPARE(fixture.quickSearch.QuickSearch(QStringLiteral("Bing"),
                                                 QStringLiteral("PromptForInput")),
                 -1);
        // Each of the three asks is titled with the engine name, and only the first, answered kw,
        // opened an address.
        QCOMPARE(fixture.host.calls, (QStringList{"Ask(Quick Search: Bing|Type Keyword Below:)",
                                                  "OpenUrl(http://b.example/?q=kw)",
                                                  "Ask(Quick Search: Bing|Type Keyword Below:)",
                                                  "Ask(Quick Search: Bing|Type Keyword Below:)"}));
    }

    // Bad input: damaged engine files open nothing and say why; a huge or
    // binary history, template and keyword stay harmless and bounded; a
    // folder of 5,000 engines still gives its first one.
    void badInputIsHarmless()
    {
        CSearchFixture fixture;
        {
            CRecordingPrompter prompter;
            prompter.AnswerAllWithDefault();
            // Three damaged engine files: raw binary bytes, an empty file and a file with no url
            // line. Each gives -1 and a kRefused message.
            const QList<QByteArray> damaged = {
                QByteArray("\x00\xFF\xFE[General]\x00url=\x01\x02", 17), QByteArray(),
                QByteArray("[General]\r\nmethod=post\r\n")};
            for (const QByteArray& bytes : damaged) {
                // The same file name is overwritten for each case.
                fixture.Engine(QStringLiteral("Bad.qseg"), bytes);
                QCOMPARE(
                    fixture.quickSearch.QuickSearch(QStringLiteral("Bad"), QStringLiteral("x")),
                    -1);
            }
            QCOMPARE(prompter.AskedTexts().size(), 3);
            for (const QString& text : prompter.AskedTexts()) {
                QVERIFY2(text.startsWith(QLatin1String(kRefused)), qPrintable(text));
            }
            QVERIFY(fixture.host.calls.filter(QStringLiteral("OpenUrl")).isEmpty());
            QVERIFY(fixture.host.calls.filter(QStringLiteral("NavigateSite")).isEmpty());
        }

        // A 1 MiB line, a line of control bytes and a plain line. Load keeps all three, the long
        // one at full length, and Save still succeeds.
        const QByteArray longLine(1024 * 1024, 'a');
        QVERIFY(CorvaneTest::WriteTestFile(
            CSearchHistory::FilePath(), longLine + QByteArray("\r\n\x00\xFF\x01\r\nok\r\n", 11)));
        CSearchHistory history;
        history.Load();
        QCOMPARE(history.Entries().size(), 3);
        QCOMPARE(history.Entries().constFirst().size(), longLine.size());
        QCOMPARE(history.Entries().constLast(), QStringLiteral("ok"));
        QVERIFY(history.Save());

        const CSearchRequest request =
            BuildSearchRequest(QStringLiteral("http://t.example/") +
                                   QString(10000, QLatin1Char('t')) + QStringLiteral("?q=$key"),
                               QString(1024 * 1024, QLatin1Char('k')), false, true, {}, {});
        QVERIFY(request.url.startsWith(QLatin1String("http://t.example/tttt")));
        // The template part without $key is 10020 characters. The bound allows on top of that at
        // most 1023 escaped bytes of three characters each, plus a small margin.
        QVERIFY(request.url.size() <= 10030 + 1023 * 3);

        // Bad.qseg is removed before the folder is filled; the last check expects E0000.qseg as
        // the first engine.
        QVERIFY(QFile::remove(fixture.Path(QStringLiteral("data/QuickSearch/Bad.qseg"))));
        // An old engine list with short, empty and over-long lines converts
        // what it can, into names a file system takes.
        QVERIFY(CorvaneTest::WriteTestFile(
            fixture.Path(QStringLiteral("program/englist.ini")),
            "hdr\r\n\r\n;\r\nx\r\n;;\r\n" + QByteArray(10000, 'n') +
                ";http://l.example/?q=$key;get\r\nOk;http://o.example/?q=$key;get\r\n"));
        ConvertEngineList();
        QVERIFY(QFile::exists(fixture.Path(QStringLiteral("data/QuickSearch/Ok.qseg"))));
        for (const QString& name :
             QDir(fixture.Path(QStringLiteral("data/QuickSearch"))).entryList(QDir::Files)) {
            // Every name left in the folder, including whatever the over-long line produced, must
            // fit in 255 UTF-8 bytes.
            QVERIFY2(name.toUtf8().size() <= 255, qPrintable(name.left(40)));
        }
        // The numbers are padded to four digits, E0000 to E4999, so text order matches number
        // order.
        for (int i = 0; i < 5000; ++i) {
            fixture.Engine(QStringLiteral("E%1.qseg").arg(i, 4, 10, QLatin1Char('0')),
                           "[General]\r\nurl=https://e/?q=$key");
        }
        QCOMPARE(InitialEnginePath(), fixture.Path(QStringLiteral("data/QuickSearch/E0000.qseg")));
    }

    // Plain words in the address bar and opened engine files reach the
    // quick search through the runner; a refused engine stops there.
    void throughRunner()
    {
        CSearchFixture fixture;
        CCommandRunner runner(fixture.host);
        CCommandHandlers handlers;
        handlers.quickSearch = &fixture.quickSearch;
        runner.SetHandlers(handlers);
        // The engine file's path is kept so that it can later be run as a command line.
        const QString bing = fixture.Engine(
            QStringLiteral("Bing.qseg"),
            "[General]\r\nurl=https://www.bing.com/search?q=$key\r\nmethod=get\r\nencoding=utf-8");
        fixture.Engine(QStringLiteral("Bad.qseg"), "[General]\r\nurl=opengroup $key");
        // With AutoSearch 1, plain words run as commands search with the engine named by
        // AutoSearchEnginePath. café au lait opens as UTF-8 escapes because the engine file says
        // encoding=utf-8.
        AppSettings().SetInt(QStringLiteral("AutoSearch"), 1);
        AppSettings().SetString(QStringLiteral("AutoSearchEnginePath"), QStringLiteral("Bing"));
        QCOMPARE(runner.RunCommandLines(QStringLiteral("café au lait")), 1);
        fixture.inputAnswer = QStringLiteral("x y");
        // Running an engine file's path asks the host for a keyword and searches with the answer,
        // x y.
        QCOMPARE(runner.RunCommandLines(bing), 1);
        AppSettings().SetString(QStringLiteral("AutoSearchEnginePath"), QStringLiteral("Bad"));
        CRecordingPrompter prompter;
        prompter.Script(PromptResult::Ok);
        // The refused engine builds "opengroup grp". The command returns a negative value, shows
        // one message and makes no further host call.
        QVERIFY(runner.ExecuteCommand(QStringLiteral("grp")) < 0);
        QCOMPARE(fixture.host.calls,
                 (QStringList{"OpenUrl(https://www.bing.com/search?q=caf%C3%A9%20au%20lait)",
                              "Ask(Quick Search: Bing|Type Keyword Below:)",
                              "OpenUrl(https://www.bing.com/search?q=x%20y)"}));
        QCOMPARE(prompter.AskedTexts(),
                 QStringList{QString(QString::fromLatin1(kRefused) + "opengroup grp")});
    }

    void engineFiles()
    {
        CSearchFixture fixture;
        const QString written = fixture.Path(QStringLiteral("data/QuickSearch/E.qseg"));
        // WriteEngineFile writes CRLF-separated lines with no trailing break. The method is post
        // or get, and encoding=utf-8 is written only when the fourth argument is true.
        QVERIFY(WriteEngineFile(written, QStringLiteral("http://e.example/?q=$key"), true));
        QCOMPARE(CorvaneTest::ReadTestFile(written),
                 QByteArray("[General]\r\nurl=http://e.example/?q=$key\r\nmethod=post"));
        // CR and LF are removed from the address, so a\r\nb is saved as ab.
        QVERIFY(WriteEngineFile(written, QStringLiteral("a\r\nb"), false, true));
        QCOMPARE(CorvaneTest::ReadTestFile(written),
                 QByteArray("[General]\r\nurl=ab\r\nmethod=get\r\nencoding=utf-8"));

        CSearchEngine engine;
        const QString read =
            fixture.Engine(QStringLiteral("Read Me.v2.qseg"),
                           "[general]\r\nURL = http://x/?q=$key \r\nMethod=POST\r\nEncoding=UTF-8");
        QVERIFY(CSearchEngine::Read(read, &engine));
        QCOMPARE(engine.url, QStringLiteral("http://x/?q=$key"));
        QVERIFY(engine.post);
        QVERIFY(engine.utf8);
        QCOMPARE(engine.name, QStringLiteral("Read Me.v2"));
        const QString plain = fixture.Engine(QStringLiteral("P.qseg"),
                                             "[General]\r\nurl=http://x/\r\nmethod=got\r\n"
                                             "encoding=gbk\r\nsuggestion_url=http://s/{keyword}");
        QVERIFY(CSearchEngine::Read(plain, &engine));
        QVERIFY(!engine.post);
        QVERIFY(!engine.utf8);
        QCOMPARE(engine.suggestionUrl, QStringLiteral("http://s/{keyword}"));
        // Read returns false for a file that does not exist.
        QVERIFY(!CSearchEngine::Read(fixture.Path(QStringLiteral("none.qseg")), &engine));
    }

    void history()
    {
        CSearchFixture fixture;
        CSearchHistory history;
        // Add trims the text, ignores blank text, and treats entries that differ only in case as
        // one, keeping the latest form at the top.
        history.Add(QStringLiteral(" Foo "));
        history.Add(QStringLiteral("foo"));
        history.Add(QStringLiteral("FOO"));
        history.Add(QStringLiteral("  "));
        QCOMPARE(history.Entries(), QStringList{"FOO"});
        for (int i = 0; i < 300; ++i) {
            history.Add(QString::number(i));
        }
        QVERIFY(history.Save());
        const QByteArray saved = CorvaneTest::ReadTestFile(CSearchHistory::FilePath());
        // After 301 distinct additions the saved file holds 256 lines, newest first.
        QCOMPARE(saved.count("\r\n"), 256);
        QVERIFY(saved.startsWith("299\r\n298\r\n"));

        // Load is looser than Add: it keeps the empty line and only trims the spaces around b.
        CorvaneTest::WriteTestFile(CSearchHistory::FilePath(), "a\r\n\r\n b \r\n");
        history.Load();
        QCOMPARE(history.Entries(), (QStringList{"a", "", "b"}));

        int cleared = 0;
        // Clean empties the entries, deletes the file and calls clearToolbarHistories once.
        history.clearToolbarHistories = [&cleared] { ++cleared; };
        history.Clean();
        QVERIFY(history.Entries().isEmpty());
        QVERIFY(!QFile::exists(CSearchHistory::FilePath()));
        QCOMPARE(cleared, 1);
    }

    // When the data location has no history file, the old one from the program folder is loaded
    // from there. When both exist, the data file wins. Either way the old file is removed.
    void historyLegacyFile_data()
    {
        QTest::addColumn<bool>("dataHasOne");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("moved") << false << QStringList{"old"};
        QTest::newRow("data folder wins") << true << QStringList{"new"};
    }
    void historyLegacyFile()
    {
        QFETCH(bool, dataHasOne);
        QFETCH(QStringList, expected);
        CSearchFixture fixture;
        const QString legacy = fixture.Path(QStringLiteral("program/searchhis.ini"));
        CorvaneTest::WriteTestFile(legacy, "old\r\n");
        if (dataHasOne) {
            CorvaneTest::WriteTestFile(CSearchHistory::FilePath(), "new\r\n");
        }
        CSearchHistory history;
        history.Load();
        QCOMPARE(history.Entries(), expected);
        QVERIFY(!QFile::exists(legacy));
    }

    void convertEngineList()
    {
        CSearchFixture fixture;
        // The first line is skipped, and each other line gives name;url;method. The a/b line has
        // an empty field after the name.
        CorvaneTest::WriteTestFile(fixture.Path(QStringLiteral("program/englist.ini")),
                                   "hdr\r\nFoo;http://f.example/?q=$key;post\r\n"
                                   "Bar;http://b.example/?q=$key;get\r\n"
                                   "a/b;;http://a.example/?q=$key;get\r\n");
        const QByteArray bar = "[General]\r\nurl=http://mine/?q=$key\r\nmethod=get";
        const QString barPath = fixture.Engine(QStringLiteral("Bar.qseg"), bar);
        // Two files are written, Foo and "a b", with the / in the name turned into a space. The
        // existing Bar.qseg is left untouched and not counted.
        QCOMPARE(ConvertEngineList(), 2);
        QCOMPARE(
            CorvaneTest::ReadTestFile(fixture.Path(QStringLiteral("data/QuickSearch/Foo.qseg"))),
            QByteArray("[General]\r\nurl=http://f.example/?q=$key\r\nmethod=post"));
        QCOMPARE(CorvaneTest::ReadTestFile(barPath), bar);
        QVERIFY(QFile::exists(fixture.Path(QStringLiteral("data/QuickSearch/a b.qseg"))));
        // The conversion sets ConvertEngList to 0, so the second call returns 0 and does not
        // recreate the deleted Foo.qseg.
        QCOMPARE(GetInt(QStringLiteral("ConvertEngList"), 1), 0);
        QFile::remove(fixture.Path(QStringLiteral("data/QuickSearch/Foo.qseg")));
        QCOMPARE(ConvertEngineList(), 0);
        QVERIFY(!QFile::exists(fixture.Path(QStringLiteral("data/QuickSearch/Foo.qseg"))));
    }

    // Cases for EngineFileNameFromUrl. The last path part, after / or \, is percent-decoded byte
    // by byte as Latin-1, with + as a space. A decoded / becomes a space and control characters
    // are dropped. A name with nothing usable before .qseg becomes engine.qseg. A name without
    // .qseg gets it.
    void engineFileNameFromUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("escape") << "http://m.example/corvx/engines/My%20Engine.qseg"
                                << "My Engine.qseg";
        QTest::newRow("plus") << "http://m.example/a+b%2Bc.qseg"
                              << "a b+c.qseg";
        QTest::newRow("last extension only") << "http://m.example/x.y.qseg"
                                             << "x.y.qseg";
        QTest::newRow("no utf-8 decoding")
            << "http://m.example/%C3%A9.qseg" << QStringLiteral("Ã©.qseg");
        QTest::newRow("trailing separator") << "http://m.example/e/Dir/"
                                            << "Dir.qseg";
        QTest::newRow("backslash") << "http://m.example/a/b\\c.qseg"
                                   << "c.qseg";
        QTest::newRow("traversal") << "http://m.example/..%2F..%2Fx.qseg"
                                   << ".. .. x.qseg";
        QTest::newRow("dot dot") << "http://m.example/...qseg"
                                 << "engine.qseg";
        QTest::newRow("nul") << "http://m.example/%00.qseg"
                             << "engine.qseg";
        QTest::newRow("control chars dropped") << "http://m.example/a%0Ab.qseg"
                                               << "ab.qseg";
    }
    void engineFileNameFromUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(EngineFileNameFromUrl(url), expected);
    }

    void initialEngine()
    {
        CSearchFixture fixture;
        const QString folder = fixture.Path(QStringLiteral("data/QuickSearch/"));
        // The folder has no engines yet, so the result is empty.
        QCOMPARE(InitialEnginePath(), QString());
        QDir().mkpath(folder + QStringLiteral("Aaa folder"));
        fixture.Engine(QStringLiteral("Google.qseg"), "[General]\r\nurl=https://g/?q=$key");
        fixture.Engine(QStringLiteral("Bing.qseg"), "[General]\r\nurl=https://b/?q=$key");
        fixture.Engine(QStringLiteral("Google (HV).qseg"), "[General]\r\nurl=https://h/?q=$key");
        CorvaneTest::WriteTestFile(folder + QStringLiteral("MenuOrderW.ini"),
                                   EncodeTextWide(QStringLiteral("Google.qseg\nBing.qseg\n")));
        // The first time, an order file that starts with Google.qseg gets the (HV) file in its
        // place, and that file becomes the first engine. The order file is written back with CRLF
        // line ends, and Google2HV is set to 0.
        QCOMPARE(InitialEnginePath(), folder + QStringLiteral("Google (HV).qseg"));
        QCOMPARE(CorvaneTest::ReadTestFile(folder + QStringLiteral("MenuOrderW.ini")),
                 EncodeTextWide(QStringLiteral("Google (HV).qseg\r\nBing.qseg\r\n")));
        QCOMPARE(GetInt(QStringLiteral("Google2HV"), 1), 0);
        // Only once: a later Google first stays; a folder listed first is
        // no engine.
        CorvaneTest::WriteTestFile(folder + QStringLiteral("MenuOrderW.ini"),
                                   EncodeTextWide(QStringLiteral("Aaa folder\r\nGoogle.qseg\r\n")));
        // With Google2HV now 0 the swap does not happen again. The listed folder is skipped and
        // Google.qseg is taken.
        QCOMPARE(InitialEnginePath(), folder + QStringLiteral("Google.qseg"));
    }

    void initialEngineOldOrderFile()
    {
        CSearchFixture fixture;
        // The swap is turned off, so only the order read from the old file decides.
        PutInt(QStringLiteral("Google2HV"), 0);
        const QString folder = fixture.Path(QStringLiteral("data/QuickSearch/"));
        fixture.Engine(QStringLiteral("A.qseg"), "[General]\r\nurl=https://a/?q=$key");
        fixture.Engine(QStringLiteral("B.qseg"), "[General]\r\nurl=https://b/?q=$key");
        // An old menuorder.ini written as plain bytes, not EncodeTextWide, still sets the order B
        // before A, and a MenuOrderW.ini is created from it.
        CorvaneTest::WriteTestFile(folder + QStringLiteral("menuorder.ini"),
                                   "B.qseg\r\nA.qseg\r\n");
        QCOMPARE(InitialEnginePath(), folder + QStringLiteral("B.qseg"));
        QVERIFY(QFile::exists(folder + QStringLiteral("MenuOrderW.ini")));
    }

    // The shipped engines are web searches in UTF-8, and the shipped order
    // file is what the order writer makes of them, Baidu first.
    void shippedData()
    {
        // Reads the shipped data under CORVANE_SOURCE_DIR, not a fixture copy.
        const QString shipped = QStringLiteral(CORVANE_SOURCE_DIR "/data/default/");
        const QString folder = shipped + QStringLiteral("appdata/QuickSearch/");
        const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
        QVERIFY(files.contains(QStringLiteral("百度.qseg")));
        // Exactly six engine files are shipped.
        QCOMPARE(files.size(), 6);
        CSearchEngine engine;
        for (const QString& file : files) {
            QVERIFY2(CSearchEngine::Read(folder + file, &engine), qPrintable(file));
            QVERIFY2(engine.url.startsWith(QLatin1String("https://")), qPrintable(file));
            QVERIFY2(engine.url.contains(QLatin1String("$key")), qPrintable(file));
            QVERIFY2(engine.utf8 && !engine.post, qPrintable(file));
        }
        const QByteArray order = CorvaneTest::ReadTestFile(shipped + "menuorder_quicksearch.ini");
        QTemporaryDir written;
        // The shipped order is decoded into names. Its first name must be 百度.qseg, and the names
        // written back through WriteMenuOrder must match the shipped bytes exactly.
        const QStringList names = MenuOrderLines(DecodeText(order));
        QCOMPARE(names.first(), QStringLiteral("百度.qseg"));
        QStringList sortedNames = names;
        sortedNames.sort();
        QStringList sortedFiles = files;
        sortedFiles.sort();
        // Comparing both lists after sorting checks that the order file names each engine file and
        // nothing else.
        QCOMPARE(sortedNames, sortedFiles);
        QVERIFY(WriteMenuOrder(written.path(), names));
        QCOMPARE(CorvaneTest::ReadTestFile(written.path() + "/MenuOrderW.ini"), order);
    }
};

CORVANE_TEST_CLASS(QuickSearchTest)
#include "QuickSearchTest.moc"
