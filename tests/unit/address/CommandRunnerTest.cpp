/*
 * Unit tests for CCommandRunner, driven through a CRecordingHost and CRecordingHandlers that both
 * write each call as a string into one shared list, so each test compares that list with the
 * expected run of navigations, searches and handler calls. Each test first builds a
 * CRunnerFixture, which points the program, data and registry folders at a temporary directory and
 * resets settings; it then sets settings, aliases, registry values or files before calling the
 * runner. A CRecordingPrompter stands in for modal questions and records what was asked, answering
 * with a scripted result. Most slots pair with a _data table listing inputs, expected calls and
 * return values.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

#include "CorvaneTest.h"
#include "RecordingHost.h"
#include "RecordingPrompter.h"
#include "address/CommandRunner.h"
#include "app/ErrorLog.h"
#include "app/Settings.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "platform/SpecialFolder.h"

namespace {

// The exact question the runner must ask after a failed command line when more lines follow;
// runCommandLines compares the recorded prompt text with it, together with the Yes/No buttons and
// question icon.
const char kQuestion[] =
    "The last command has failed.\nDo you want to continue executing the rest commands?";

// A runner with a recording host and recording handlers, over temporary
// program, data and registry folders and default settings.
struct CRunnerFixture
{
    // Members are built in declaration order (root, host, handlers, runner), so host exists before
    // handlers takes host.calls. Handler calls therefore land in the same list as host calls, in
    // the order they happened.
    CRunnerFixture() : handlers(host.calls), runner(host)
    {
        // Both folders must exist before the overrides point at them, so later file reads and
        // writes under program and data have a real place to go.
        QDir().mkpath(root.path() + QStringLiteral("/program"));
        QDir().mkpath(root.path() + QStringLiteral("/data"));
        SetProgramFolderOverride(root.path() + QStringLiteral("/program"));
        SetDataFolderOverride(root.path() + QStringLiteral("/data"));
        CRegistry::SetInstanceFolder(root.path() + QStringLiteral("/registry"));
        // Resetting the store before clearing drops any settings state left from an earlier test,
        // so every test starts from the defaults.
        ResetSettingsStore();
        AppSettings().Clear();
        // Handlers are installed last, after the settings are clean; missingHandlersRefuse
        // replaces them with an empty set to test the refusals.
        runner.SetHandlers(handlers.All());
    }
    // Undoes every override before the members are destroyed, so the temporary directory is
    // removed only after nothing points at it and the next test sees no leftover folders or
    // settings.
    ~CRunnerFixture()
    {
        ResetSettingsStore();
        AppSettings().Clear();
        CRegistry::SetInstanceFolder(QString());
        SetProgramFolderOverride(QString());
        SetDataFolderOverride(QString());
    }
    // Joins with a forward slash, e.g. Path("t/a b.cvcm") gives "<root>/t/a b.cvcm"; the relative
    // part is not normalised.
    QString Path(const QString& relative) const
    {
        return root.path() + QLatin1Char('/') + relative;
    }
    // Returns the helper's success flag, so callers wrap it in QVERIFY to fail early if the file
    // could not be created.
    bool Write(const QString& relative, const QByteArray& bytes) const
    {
        return CorvaneTest::WriteTestFile(Path(relative), bytes);
    }

    QTemporaryDir root;
    CRecordingHost host;
    CRecordingHandlers handlers;
    CCommandRunner runner;
};

// FullyEncoded turns a space into %20, which commandFile checks so that the runner is shown to
// decode the URL before opening the file.
QString FileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

}  // namespace

class CommandRunnerTest : public QObject
{
    Q_OBJECT
private slots:
    void completeAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("sca");
        QTest::addColumn<QString>("enterComplete");  // empty: the default
        QTest::addColumn<QString>("expected");
        const int none = Qt::NoModifier;
        const int shift = Qt::ShiftModifier;
        const int ctrl = Qt::ControlModifier;
        const int both = Qt::ShiftModifier | Qt::ControlModifier;
        QTest::newRow("word") << "news" << none << 0 << QString() << "www.news.com";
        QTest::newRow("case kept") << "NeWs" << none << 0 << QString() << "www.NeWs.com";
        QTest::newRow("hyphen, underscore, digit")
            << "my-site_1" << none << 0 << QString() << "www.my-site_1.com";
        QTest::newRow("localhost any case") << "LocalHost" << none << 0 << QString() << "LocalHost";
        QTest::newRow("folder keyword") << "desktop" << none << 0 << QString() << "desktop";
        QTest::newRow("keyword compared exactly")
            << "Desktop" << none << 0 << QString() << "www.Desktop.com";
        QTest::newRow("non-ASCII letter") << "café" << none << 0 << QString() << "café";
        QTest::newRow("dot") << "a.b" << none << 0 << QString() << "a.b";
        QTest::newRow("two words") << "two words" << none << 0 << QString() << "two words";
        QTest::newRow("empty") << "" << none << 0 << QString() << "";
        QTest::newRow("shift, keys not selecting")
            << "news" << shift << 0 << QString() << "www.news.com";
        QTest::newRow("shift selects") << "news" << shift << 1 << QString() << "www.news.net";
        QTest::newRow("ctrl selects") << "news" << ctrl << 1 << QString() << "www.news.com";
        QTest::newRow("ctrl+shift, empty template") << "news" << both << 1 << QString() << "news";
        // An EnterComplete template replaces every star with the word, so "*.*.org" gives
        // "news.news.org"; a template without a star leaves the word untouched.
        QTest::newRow("every star") << "news" << none << 0 << "*.*.org"
                                    << "news.news.org";
        QTest::newRow("template without star") << "news" << none << 0 << "example.org"
                                               << "news";
        // "gm" matches an alias, so it is not completed even though it is a plain word.
        QTest::newRow("alias, other case") << "gm" << none << 0 << QString() << "gm";
    }
    void completeAddress()
    {
        QFETCH(QString, text);
        QFETCH(int, modifiers);
        QFETCH(int, sca);
        QFETCH(QString, enterComplete);
        QFETCH(QString, expected);
        CRunnerFixture f;
        // The alias "GM": its lookup ignores case.
        f.handlers.aliases.insert(QStringLiteral("gm"), QStringLiteral("https://mail.example/"));
        // The setting is stored per row, including 0, so each row runs with a known autocomplete
        // mode rather than whatever default the settings give.
        AppSettings().SetInt(QStringLiteral("ShiftCtrlAutocomplete"), sca);
        if (!enterComplete.isEmpty()) {
            AppSettings().SetString(QStringLiteral("EnterComplete"), enterComplete);
        }
        QCOMPARE(f.runner.CompleteAddress(text, Qt::KeyboardModifiers(modifiers)), expected);
        // Completion only computes text; no row may navigate, search or call a handler.
        QVERIFY(f.host.calls.isEmpty());
    }

    // Rows show how plain text is routed: text with a space and no dot is searched exactly as
    // received, surrounding spaces and quotes included, while an address is navigated with its
    // quotes removed. "%1" is removed, so text that is only quotes, only "%1" or empty gives 0 and
    // no call. Keywords opengroup, autologin and script match in any case and pass their trimmed
    // argument to the handler.
    void executeCommand_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("autoSearch");
        QTest::addColumn<int>("handlerResult");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("result");
        const QStringList none;
        QTest::newRow("words searched as received")
            << "  foo bar baz  " << 1 << 1 << QStringList{"QuickSearch(百度|  foo bar baz  )"} << 1;
        QTest::newRow("quoted phrase keeps its quotes")
            << "\"big cat\" food" << 1 << 1 << QStringList{"QuickSearch(百度|\"big cat\" food)"}
            << 1;
        QTest::newRow("address loses its quotes")
            << "example.com \"x\"" << 1 << 1 << QStringList{"OpenUrl(example.com x)"} << 1;
        QTest::newRow("localhost navigated")
            << "localhost" << 1 << 1 << QStringList{"OpenUrl(localhost)"} << 1;
        // The Google keyword builds a search URL with the words left unencoded, "two words" rather
        // than "two%20words".
        QTest::newRow("google words unencoded")
            << "Google two words" << 1 << 1
            << QStringList{"OpenUrl(https://www.google.com/search?q=two words)"} << 1;
        // With AutoSearch off, words that would otherwise be searched are navigated as they are.
        QTest::newRow("no auto search")
            << "foo bar" << 0 << 1 << QStringList{"OpenUrl(foo bar)"} << 1;
        QTest::newRow("quoted %1 only") << "  \"%1\" " << 1 << 1 << none << 0;
        QTest::newRow("empty") << "" << 1 << 1 << none << 0;
        QTest::newRow("quotes only") << "\"\"\"" << 1 << 1 << none << 0;
        QTest::newRow("%1 removed inside a word")
            << "a.com/%1F" << 1 << 1 << QStringList{"OpenUrl(a.com/F)"} << 1;
        QTest::newRow("dotted first word navigates the whole text")
            << "a.b c d" << 1 << 1 << QStringList{"OpenUrl(a.b c d)"} << 1;
        QTest::newRow("javascript address")
            << "javascript:alert(1)" << 1 << 1 << QStringList{"OpenUrl(javascript:alert(1))"} << 1;
        QTest::newRow("opengroup")
            << "OpenGroup  work " << 1 << 1 << QStringList{"OpenGroup(work)"} << 1;
        QTest::newRow("autologin")
            << "autologin mail" << 1 << 1 << QStringList{"RunAutoLoginEntry(mail)"} << 1;
        QTest::newRow("script") << "script /s/a.js" << 1 << 1
                                << QStringList{"RunScriptFile(/s/a.js)"} << 1;
        // Negative handler results come back unchanged, e.g. -2 from OpenGroup is returned as -2,
        // so callers can tell failures apart.
        QTest::newRow("failed search is a failure")
            << "foo bar" << 1 << -1 << QStringList{"QuickSearch(百度|foo bar)"} << -1;
        QTest::newRow("failed group is a failure")
            << "opengroup work" << 1 << -2 << QStringList{"OpenGroup(work)"} << -2;
        QTest::newRow("failed autologin is a failure")
            << "autologin x" << 1 << -1 << QStringList{"RunAutoLoginEntry(x)"} << -1;
        QTest::newRow("failed script is a failure")
            << "script x.js" << 1 << -1 << QStringList{"RunScriptFile(x.js)"} << -1;
    }
    void executeCommand()
    {
        QFETCH(QString, text);
        QFETCH(int, autoSearch);
        QFETCH(int, handlerResult);
        QFETCH(QStringList, calls);
        QFETCH(int, result);
        CRunnerFixture f;
        AppSettings().SetInt(QStringLiteral("AutoSearch"), autoSearch);
        // One result is shared by every recording handler, so it decides the outcome of searches,
        // groups, autologin and scripts alike.
        f.handlers.result = handlerResult;
        QCOMPARE(f.runner.ExecuteCommand(text), result);
        QCOMPARE(f.host.calls, calls);
    }

    // An empty engine path turns off searching: "foo bar", searched in the default case, is
    // navigated instead and still counts as a success.
    void emptyEngineNavigates()
    {
        CRunnerFixture f;
        AppSettings().SetString(QStringLiteral("AutoSearchEnginePath"), QString());
        QCOMPARE(f.runner.ExecuteCommand(QStringLiteral("foo bar")), 1);
        QCOMPARE(f.host.calls, QStringList{"OpenUrl(foo bar)"});
    }

    // "last" matches in any case and with spaces around it; it repeats the last command's full
    // text, and when nothing ran before it returns 0 without any call. Repeating "last" after
    // "last" keeps repeating the original command, not the word "last".
    void lastAndAliases_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QList<int>>("results");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("last first") << QStringList{"last"} << QList<int>{0} << QStringList{};
        QTest::newRow("last repeats") << QStringList{"a.com", "LAST"} << QList<int>{1, 1}
                                      << QStringList{"OpenUrl(a.com)", "OpenUrl(a.com)"};
        QTest::newRow("last searches the command, not the word")
            << QStringList{"foo bar", "last"} << QList<int>{1, 1}
            << QStringList{"QuickSearch(百度|foo bar)", "QuickSearch(百度|foo bar)"};
        QTest::newRow("last after last")
            << QStringList{"a.com", "last", " last "} << QList<int>{1, 1, 1}
            << QStringList{"OpenUrl(a.com)", "OpenUrl(a.com)", "OpenUrl(a.com)"};
        // Alias lookup ignores case, so "W" finds the alias stored as "w", and the expansion
        // "weather today" is routed like typed text, here searched because it has a space and no
        // dot.
        QTest::newRow("alias searched as expanded")
            << QStringList{"W"} << QList<int>{1} << QStringList{"QuickSearch(百度|weather today)"};
        QTest::newRow("alias to an address")
            << QStringList{"gm"} << QList<int>{1} << QStringList{"OpenUrl(https://mail.example/)"};
        // An alias expanding to a path ending in ".sgp" is navigated as an address, not opened as
        // a group file as a typed path would be.
        QTest::newRow("alias to a file path is navigated")
            << QStringList{"grp"} << QList<int>{1} << QStringList{"OpenUrl(/g/w.sgp)"};
        QTest::newRow("last keeps the alias word")
            << QStringList{"W", "last"} << QList<int>{1, 1}
            << QStringList{"QuickSearch(百度|weather today)", "QuickSearch(百度|weather today)"};
    }
    void lastAndAliases()
    {
        QFETCH(QStringList, commands);
        QFETCH(QList<int>, results);
        QFETCH(QStringList, calls);
        CRunnerFixture f;
        // Aliases are stored in lower case; the table rows use other cases to show the lookup
        // folds case.
        f.handlers.aliases.insert(QStringLiteral("w"), QStringLiteral("weather today"));
        f.handlers.aliases.insert(QStringLiteral("gm"), QStringLiteral("https://mail.example/"));
        f.handlers.aliases.insert(QStringLiteral("grp"), QStringLiteral("/g/w.sgp"));
        QList<int> got;
        for (const QString& command : commands) {
            got << f.runner.ExecuteCommand(command);
        }
        QCOMPARE(got, results);
        QCOMPARE(f.host.calls, calls);
    }

    // Lines end at LF or CR LF, runs of line ends make no empty commands, and no CR reaches a
    // command. When a line fails and a non-empty line follows, the question is asked: No drops the
    // rest, Yes goes on. A failing last line asks nothing, even with blank lines after it.
    void runCommandLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("searchResult");
        QTest::addColumn<QString>("answer");  // the scripted answer, empty: none
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("questions");
        QTest::newRow("runs of LF and CR LF")
            << "a.com\n\n\nb.com\r\nc.com" << 1 << QString()
            << QStringList{"OpenUrl(a.com)", "OpenUrl(b.com)", "OpenUrl(c.com)"} << 0;
        QTest::newRow("keywords without CR")
            << "foo bar\r\nbaz qux\r\n"
            << 1 << QString()
            << QStringList{"QuickSearch(百度|foo bar)", "QuickSearch(百度|baz qux)"} << 0;
        // "/e/x.qseg" is an engine file, so its line calls the search handler, which fails with -1
        // here, while the other lines are addresses navigated by the host.
        QTest::newRow("failure, No drops the rest")
            << "/e/x.qseg\nb.com\nc.com" << -1 << "No"
            << QStringList{"QuickSearch(/e/x.qseg|PromptForInput)"} << 1;
        QTest::newRow("failure, Yes goes on")
            << "/e/x.qseg\nb.com" << -1 << "Yes"
            << QStringList{"QuickSearch(/e/x.qseg|PromptForInput)", "OpenUrl(b.com)"} << 1;
        QTest::newRow("failing last line asks nothing")
            << "a.com\n/e/x.qseg\n\n"
            << -1 << QString()
            << QStringList{"OpenUrl(a.com)", "QuickSearch(/e/x.qseg|PromptForInput)"} << 0;
        QTest::newRow("nothing but line ends") << "\r\n\n\r\n"
                                               << 1 << QString() << QStringList{} << 0;
    }
    void runCommandLines()
    {
        QFETCH(QString, text);
        QFETCH(int, searchResult);
        QFETCH(QString, answer);
        QFETCH(QStringList, calls);
        QFETCH(int, questions);
        CRunnerFixture f;
        CRecordingPrompter prompter;
        // Rows without an answer expect no question, so nothing is scripted for them.
        if (!answer.isEmpty()) {
            prompter.Script(PromptResultFromName(answer));
        }
        f.handlers.result = searchResult;
        // RunCommandLines returns 1 in every row, even when a line failed or the user chose No, so
        // a line's failure does not become the result of the whole run.
        QCOMPARE(f.runner.RunCommandLines(text), 1);
        QCOMPARE(f.host.calls, calls);
        QCOMPARE(prompter.Asked().size(), questions);
        if (questions > 0) {
            const CPromptRequest& asked = prompter.Asked().first();
            QCOMPARE(asked.text, QString::fromLatin1(kQuestion));
            QCOMPARE(asked.buttons, PromptButtons::YesNo);
            QCOMPARE(asked.icon, PromptIcon::Question);
        }
    }

    void filesByType_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("result");
        QTest::newRow("group, extension in any case")
            << "/g/w.SGP" << QStringList{"OpenGroupFile(/g/w.SGP|1)"} << 1;
        QTest::newRow("group by file URL")
            << "FILE:///g/w.sgp" << QStringList{"OpenGroupFile(/g/w.sgp|1)"} << 1;
        QTest::newRow("engine file")
            << "/e/x.qseg" << QStringList{"QuickSearch(/e/x.qseg|PromptForInput)"} << 1;
        QTest::newRow("autologin file")
            << "/a/x.atlg" << QStringList{"RunAutoLoginEntry(/a/x.atlg)"} << 1;
        QTest::newRow("upload job") << "/u/j.cvjb" << QStringList{"RunUploadJob(/u/j.cvjb)"} << 1;
        QTest::newRow("script file") << "/s/x.JS" << QStringList{"RunScriptFile(/s/x.JS)"} << 1;
        QTest::newRow("VBScript fails silently") << "/s/x.vbs" << QStringList{} << -1;
        QTest::newRow("other type navigated")
            << "/g/w.txt" << QStringList{"OpenUrl(/g/w.txt)"} << 1;
        QTest::newRow("dot in a folder name only")
            << "/a.b/readme" << QStringList{"OpenUrl(/a.b/readme)"} << 1;
        QTest::newRow("drive path is no local path")
            << "C:\\g\\w.sgp" << QStringList{"OpenUrl(C:\\g\\w.sgp)"} << 1;
        // A missing command, shortcut or menu file returns -1 and is not navigated as an address.
        QTest::newRow("missing command file") << "/nowhere/x.cvcm" << QStringList{} << -1;
        QTest::newRow("missing shortcut") << "/nowhere/x.url" << QStringList{} << -1;
        QTest::newRow("missing menu file") << "/nowhere/x.mnit" << QStringList{} << -1;
    }
    void filesByType()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, calls);
        QFETCH(int, result);
        CRunnerFixture f;
        QCOMPARE(f.runner.ExecuteCommand(text), result);
        QCOMPARE(f.host.calls, calls);
    }

    // Until their features exist, the handlers refuse: -1, one log line
    // naming the handler and the path, and nothing navigated instead.
    void missingHandlersRefuse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("group file") << "/g/w.sgp"
                                    << "site group is not available: /g/w.sgp";
        QTest::newRow("engine file") << "/e/x.qseg"
                                     << "Quick search is not available: /e/x.qseg";
        QTest::newRow("autologin file") << "/a/x.atlg"
                                        << "AutoLogin is not available: /a/x.atlg";
        QTest::newRow("upload job") << "/u/j.cvjb"
                                    << "Upload job is not available: /u/j.cvjb";
        QTest::newRow("script file") << "/s/x.js"
                                     << "script file is not available: /s/x.js";
        QTest::newRow("opengroup") << "opengroup work"
                                   << "site group is not available: work";
        QTest::newRow("autologin") << "autologin mail"
                                   << "AutoLogin is not available: mail";
        QTest::newRow("script") << "script a.js"
                                << "script file is not available: a.js";
        QTest::newRow("auto search") << "foo bar"
                                     << "Quick search is not available: 百度";
        QTest::newRow("line break in a handed-over name stays on one line")
            << "opengroup a\r\nfake entry"
            << "site group is not available: a  fake entry";
    }
    void missingHandlersRefuse()
    {
        QFETCH(QString, text);
        QFETCH(QString, logged);
        CRunnerFixture f;
        // An empty CCommandHandlers stands for handlers that do nothing yet; the runner must
        // refuse by itself rather than fall back to navigating.
        f.runner.SetHandlers(CCommandHandlers());
        QCOMPARE(f.runner.ExecuteCommand(text), -1);
        QCOMPARE(f.host.calls, QStringList{});
        // The log is read from the error log path, which lies under the fixture's data folder
        // override, so earlier tests leave nothing in it.
        const QString log = QString::fromUtf8(CorvaneTest::ReadTestFile(ErrorLogPath()));
        QVERIFY2(log.contains(logged), qPrintable(log));
        // Exactly one newline in the whole log proves one refusal line was written and that a line
        // break inside the handed-over name did not split it.
        QCOMPARE(log.count(QLatin1Char('\n')), 1);
    }

    // The file name holds a space, so its URL carries "%20"; the runner must decode the URL, read
    // the file and run each CR LF separated line in order.
    void commandFile()
    {
        CRunnerFixture f;
        QVERIFY(f.Write(QStringLiteral("t/a b.cvcm"), "x.com\r\ny.com"));
        const QString url = FileUrl(f.Path(QStringLiteral("t/a b.cvcm")));
        QVERIFY(url.contains(QLatin1String("a%20b.cvcm")));
        QCOMPARE(f.runner.ExecuteCommand(url), 1);
        QCOMPARE(f.host.calls, (QStringList{"OpenUrl(x.com)", "OpenUrl(y.com)"}));
    }

    // The file's first line names the file itself. Running it again from inside fails, which asks
    // the question once; the scripted Yes lets the run go on to "z.com", which is the only
    // navigation.
    void commandFileRunningItselfStops()
    {
        CRunnerFixture f;
        CRecordingPrompter prompter;
        prompter.Script(PromptResult::Yes);
        const QString path = f.Path(QStringLiteral("loop.cvcm"));
        QVERIFY(f.Write(QStringLiteral("loop.cvcm"), path.toUtf8() + "\nz.com\n"));
        QCOMPARE(f.runner.ExecuteCommand(path), 1);
        QCOMPARE(f.host.calls, QStringList{"OpenUrl(z.com)"});
        QCOMPARE(prompter.Asked().size(), 1);
    }

    // Bytes that are not text must still finish within five seconds, with any failure questions
    // answered by their default so nothing blocks.
    void binaryCommandFile()
    {
        CRunnerFixture f;
        CRecordingPrompter prompter;
        prompter.AnswerAllWithDefault();
        QByteArray bytes;
        // Because 37 is odd, i * 37 mod 256 passes every byte value once per 256 steps, so the
        // 4096 bytes hold each value 16 times, 16 LFs among them, which allows at most 17 lines.
        for (int i = 0; i < 4096; ++i) {
            bytes.append(static_cast<char>((i * 37) % 256));
        }
        QVERIFY(f.Write(QStringLiteral("bin.cvcm"), bytes));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(f.runner.ExecuteCommand(f.Path(QStringLiteral("bin.cvcm"))), 1);
        QVERIFY(timer.elapsed() < 5000);
        // Each line ran once at most: the 4096 bytes hold at most 17 LFs.
        QVERIFY(f.host.calls.size() <= 17);
    }

    void megabyteLine()
    {
        CRunnerFixture f;
        const QString word(1024 * 1024, QLatin1Char('a'));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(f.runner.CompleteAddress(word, Qt::NoModifier),
                 QStringLiteral("www.") + word + QStringLiteral(".com"));
        QCOMPARE(f.runner.RunCommandLines(word + QStringLiteral(" b")), 1);
        QCOMPARE(f.host.calls.size(), 1);
        QVERIFY(f.host.calls.first().endsWith(QLatin1String("a b)")));
        QVERIFY(timer.elapsed() < 5000);
    }

    // The registry value names the Links folder under favorites; ".." would leave that folder, so
    // it is ignored and the default "Links" is used, as with no value.
    void shortcutInLinksFolder_data()
    {
        QTest::addColumn<QString>("linksName");  // the registry value, empty: none
        QTest::addColumn<QString>("folder");     // where the shortcut lies
        QTest::newRow("default name") << QString() << "Links";
        QTest::newRow("named folder") << "Liens"
                                      << "Liens";
        QTest::newRow("name leaving the folder") << ".."
                                                 << "Links";
    }
    void shortcutInLinksFolder()
    {
        QFETCH(QString, linksName);
        QFETCH(QString, folder);
        CRunnerFixture f;
        // With no name in the row, no registry value is written, so the runner must fall back to
        // its default folder name.
        if (!linksName.isEmpty()) {
            QVERIFY(CRegistry::Instance().SetString(
                RegHive::CurrentUser,
                QStringLiteral("Software\\Microsoft\\Internet Explorer\\ToolBar"),
                QStringLiteral("LinksFolderName"), linksName));
        }
        QVERIFY(
            CorvaneTest::WriteTestFile(GetFavoritesFolder() + folder + QStringLiteral("/site.url"),
                                       "[InternetShortcut]\r\nURL=http://e.example/\r\n"));
        // "$Links" is resolved to the Links folder chosen above; the shortcut's URL line is
        // navigated and the call returns 1.
        QCOMPARE(f.runner.OpenFileByType(QStringLiteral("$Links\\site.url")), 1);
        QCOMPARE(f.host.calls, QStringList{"OpenUrl(http://e.example/)"});
    }

    // A shortcut without a URL line fails with -1 and navigates nothing, not even the shortcut
    // path itself.
    void shortcutWithoutAddress()
    {
        CRunnerFixture f;
        QVERIFY(f.Write(QStringLiteral("empty.url"), "[InternetShortcut]\r\nIconIndex=0\r\n"));
        QCOMPARE(f.runner.ExecuteCommand(f.Path(QStringLiteral("empty.url"))), -1);
        QCOMPARE(f.host.calls, QStringList{});
    }

    // The file holds a colon-separated path of menu labels. Labels match after dropping "&"
    // markers, a trailing "..." and the text after a tab, whether a real tab in the menu or a
    // written backslash-t in the file. A doubled ampersand still matches, a submenu path reaches
    // its item, and either label of an item matches. The item's id is returned and posted.
    void menuFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("id");
        QTest::newRow("plain item") << QByteArray("File:Open") << 57601;
        QTest::newRow("markers, dots and keys ignored") << QByteArray("&File:Open...") << 57601;
        QTest::newRow("written tab") << QByteArray("File:Open\\tCtrl+O\r\n") << 57601;
        QTest::newRow("double ampersand") << QByteArray("File:Paste && Go") << 32850;
        QTest::newRow("submenu item") << QByteArray("File:Recent:First") << 40001;
        QTest::newRow("shown text") << QByteArray("Tools:Optionen") << 32839;
        QTest::newRow("untranslated text") << QByteArray("Tools:Options") << 32839;
    }
    void menuFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, id);
        CRunnerFixture f;
        // The model is built over FakeMenu's tree and handed to the runner by pointer, so it must
        // outlive every runner call in this test.
        CFakeMenuModel model(FakeMenu());
        f.runner.SetMenuModel(&model);
        QVERIFY(f.Write(QStringLiteral("m.mnit"), content));
        QCOMPARE(f.runner.ExecuteCommand(f.Path(QStringLiteral("m.mnit"))), id);
        QCOMPARE(f.host.calls, QStringList{QStringLiteral("PostCommand(%1)").arg(id)});
    }

    // Rows that match no item: an unknown label, a path ending on a submenu, more parts after a
    // plain item, a different case and an empty file.
    void unresolvedMenuFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("unknown label") << QByteArray("File:Nothing");
        QTest::newRow("submenu last") << QByteArray("File:Recent");
        QTest::newRow("plain item in the middle") << QByteArray("File:Open:More");
        QTest::newRow("case differs") << QByteArray("file:open");
        QTest::newRow("empty") << QByteArray();
    }
    void unresolvedMenuFile()
    {
        QFETCH(QByteArray, content);
        CRunnerFixture f;
        CFakeMenuModel model(FakeMenu());
        f.runner.SetMenuModel(&model);
        QVERIFY(f.Write(QStringLiteral("m.mnit"), content));
        const QString path = f.Path(QStringLiteral("m.mnit"));
        // OpenFileByType returns 0 for an unresolved menu file, unlike -1 for a missing one, and
        // posts nothing.
        QCOMPARE(f.runner.OpenFileByType(path), 0);
        QCOMPARE(f.host.calls, QStringList{});
        // Unresolved, the path goes on as an address.
        QCOMPARE(f.runner.ExecuteCommand(path), 1);
        QCOMPARE(f.host.calls, QStringList{QStringLiteral("OpenUrl(%1)").arg(path)});
    }

    // Folder keywords match in any case and open the folder as a file URL; the "progam files" row
    // uses that exact spelling. Keywords with no folder here return -1 and show a message naming
    // the keyword in lower case.
    void specialFolders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened");  // the folder opened, empty: the message
        QTest::addColumn<int>("result");
        QTest::newRow("my computer") << "My Computer"
                                     << "/" << 1;
        QTest::newRow("prog") << "PROG"
                              << "/usr/" << 1;
        QTest::newRow("progam files") << "progam files"
                                      << "/usr/" << 1;
        QTest::newRow("system") << "system"
                                << "/usr/lib/" << 1;
        QTest::newRow("cookies: no folder here") << "cookies" << QString() << -1;
        QTest::newRow("printers: no folder here") << "Printers" << QString() << -1;
    }
    void specialFolders()
    {
        QFETCH(QString, text);
        QFETCH(QString, opened);
        QFETCH(int, result);
        CRunnerFixture f;
        CRecordingPrompter prompter;
        // Only rows expecting the message script an answer; rows that open a folder must ask
        // nothing.
        if (opened.isEmpty()) {
            prompter.Script(PromptResult::Ok);
        }
        QCOMPARE(f.runner.ExecuteCommand(text), result);
        if (opened.isEmpty()) {
            QCOMPARE(f.host.calls, QStringList{});
            QCOMPARE(prompter.Asked().size(), 1);
            QVERIFY(prompter.Asked().first().text.contains(text.toLower()));
            QVERIFY(prompter.Asked().first().text.contains(QLatin1String("does not exist")));
        } else {
            QCOMPARE(f.host.calls, QStringList{QStringLiteral("OpenUrl(%1)").arg(FileUrl(opened))});
            QCOMPARE(prompter.Asked().size(), 0);
        }
    }

    // "program files" is not a folder keyword, so as two plain words it is searched.
    void programFilesIsSearched()
    {
        CRunnerFixture f;
        QCOMPARE(f.runner.ExecuteCommand(QStringLiteral("program files")), 1);
        QCOMPARE(f.host.calls, QStringList{"QuickSearch(百度|program files)"});
    }

    void desktopFolder()
    {
        CRunnerFixture f;
        CRecordingPrompter prompter;
        // The path for index 0 is expected under the test home, so removing it below cannot touch
        // a real folder.
        const QString desktop = SpecialFolderPath(0);
        QVERIFY(desktop.startsWith(CorvaneTest::TestHome()));
        QDir(desktop).removeRecursively();
        prompter.Script(PromptResult::Ok);
        // With the folder removed, the keyword fails with -1 and shows one message instead of
        // opening anything.
        QCOMPARE(f.runner.ExecuteCommand(QStringLiteral("desktop")), -1);
        QCOMPARE(prompter.Asked().size(), 1);
        QVERIFY(QDir().mkpath(desktop));
        // Once the folder exists, the command id opens it by the same route as the keyword and
        // reports true.
        QCOMPARE(f.runner.RunSpecialFolderCommand(32918), true);
        QCOMPARE(f.host.calls, QStringList{QStringLiteral("OpenUrl(%1)").arg(FileUrl(desktop))});
        // Removes the folder again so later tests start without it.
        QDir(desktop).removeRecursively();
    }

    // Command ids map to keywords, e.g. 32917 to "my computer" and 32936 to "prog". 32927 and
    // 32939 run nothing and return false.
    void folderCommands()
    {
        CRunnerFixture f;
        QCOMPARE(CCommandRunner::SpecialFolderCommandKeyword(32917), QStringLiteral("my computer"));
        QCOMPARE(CCommandRunner::SpecialFolderCommandKeyword(32936), QStringLiteral("prog"));
        QCOMPARE(CCommandRunner::SpecialFolderCommandKeyword(32938), QStringLiteral("mypic"));
        QVERIFY(!f.runner.RunSpecialFolderCommand(32927));
        QVERIFY(!f.runner.RunSpecialFolderCommand(32939));
        // Every command names a keyword of the table.
        for (int id = 32917; id <= 32938; ++id) {
            if (id != 32927) {
                QVERIFY2(CCommandRunner::SpecialFolderCsidl(
                             CCommandRunner::SpecialFolderCommandKeyword(id)) >= 0,
                         qPrintable(QString::number(id)));
            }
        }
        QVERIFY(f.runner.RunSpecialFolderCommand(32917));
        QCOMPARE(f.host.calls, QStringList{"OpenUrl(file:///)"});
    }

    void stripTrailingSeparator_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("host slash") << "http://a.com/"
                                    << "http://a.com";
        QTest::newRow("folder") << "/home/u/dir/"
                                << "/home/u/dir";
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("scheme") << "http://"
                                << "http://";
        QTest::newRow("file scheme") << "file:///"
                                     << "file:///";
        QTest::newRow("drive root") << "C:\\"
                                    << "C:\\";
        QTest::newRow("drive folder") << "C:\\dir\\"
                                      << "C:\\dir";
        QTest::newRow("backslash decides") << "http://a.com/x\\y/"
                                           << "http://a.com/x\\y/";
        QTest::newRow("one slash dropped") << "a.com//"
                                           << "a.com/";
        QTest::newRow("no separator") << "word"
                                      << "word";
        QTest::newRow("empty") << ""
                               << "";
    }
    void stripTrailingSeparator()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(CCommandRunner::StripTrailingSeparator(text), expected);
    }

    void textRules()
    {
        QVERIFY(CCommandRunner::IsLocalFilePath(QStringLiteral("/x")));
        QVERIFY(CCommandRunner::IsLocalFilePath(QStringLiteral("File:///x")));
        QVERIFY(!CCommandRunner::IsLocalFilePath(QStringLiteral("C:\\x")));
        QVERIFY(!CCommandRunner::IsLocalFilePath(QStringLiteral("file://host/x")));
        QVERIFY(!CCommandRunner::IsLocalFilePath(QStringLiteral("x/y")));
        QVERIFY(CCommandRunner::LooksLikeAddress(QStringLiteral("a.b")));
        QVERIFY(CCommandRunner::LooksLikeAddress(QStringLiteral("a:b")));
        QVERIFY(CCommandRunner::LooksLikeAddress(QStringLiteral("a\\b")));
        QVERIFY(CCommandRunner::LooksLikeAddress(QStringLiteral("a/b")));
        QVERIFY(CCommandRunner::LooksLikeAddress(QStringLiteral("LOCALHOST")));
        QVERIFY(!CCommandRunner::LooksLikeAddress(QStringLiteral("word")));
        QVERIFY(!CCommandRunner::LooksLikeAddress(QString()));
    }

    // A blank start page, in any case, skips GoHome. Every secondary entry gets its own new blank
    // site, numbered in order, and only non-empty entries are navigated. A real start page goes
    // home in the active site first, then opens the secondary pages.
    void home_data()
    {
        QTest::addColumn<QString>("startPage");
        QTest::addColumn<QStringList>("secondary");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("blank start page, secondary pages")
            << "About:Blank" << QStringList{"a.example", "", "b.example"}
            << QStringList{"NewBlankSite() -> site1", "NavigateSite(site1, a.example)",
                           "NewBlankSite() -> site2", "NewBlankSite() -> site3",
                           "NavigateSite(site3, b.example)"};
        QTest::newRow("start page")
            << "http://home.example/" << QStringList{} << QStringList{"GoHome(active)"};
        QTest::newRow("start page and one secondary")
            << "http://home.example/" << QStringList{"c.example"}
            << QStringList{"GoHome(active)", "NewBlankSite() -> site1",
                           "NavigateSite(site1, c.example)"};
    }
    void home()
    {
        QFETCH(QString, startPage);
        QFETCH(QStringList, secondary);
        QFETCH(QStringList, calls);
        CRunnerFixture f;
        // The object's name is what the recording host writes for the active site, giving
        // "GoHome(active)".
        QObject active;
        active.setObjectName(QStringLiteral("active"));
        f.host.activeSite = &active;
        QVERIFY(SetStartPage(startPage));
        if (!secondary.isEmpty()) {
            QVERIFY(CRegistry::Instance().SetMultiString(
                RegHive::CurrentUser, QLatin1String(kInternetExplorerMainKey),
                QStringLiteral("Secondary Start Pages"), secondary));
        }
        f.runner.GoHome();
        QCOMPARE(f.host.calls, calls);
    }

    // Going home in a new site creates that site and goes home there only; the secondary page
    // stored in the registry is not opened.
    void homeInNewSite()
    {
        CRunnerFixture f;
        QVERIFY(CRegistry::Instance().SetMultiString(
            RegHive::CurrentUser, QLatin1String(kInternetExplorerMainKey),
            QStringLiteral("Secondary Start Pages"), {QStringLiteral("a.example")}));
        f.runner.GoHomeInNewSite();
        QCOMPARE(f.host.calls, (QStringList{"CreateNewSite() -> site1", "GoHome(site1)"}));
    }

    // The box text is trimmed and written back, the trimmed word is completed and navigated, and
    // the list entry loses its trailing slash. A box of spaces only writes back empty text and
    // navigates nothing.
    void enter_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("word completed")
            << "  news  " << int(Qt::NoModifier)
            << QStringList{"SetAddressText(news)", "OpenUrl(www.news.com)",
                           "AddToAddressList(www.news.com)"};
        QTest::newRow("slash dropped in the list")
            << "http://a.com/ " << int(Qt::NoModifier)
            << QStringList{"SetAddressText(http://a.com/)", "OpenUrl(http://a.com/)",
                           "AddToAddressList(http://a.com)"};
        QTest::newRow("empty box")
            << "   " << int(Qt::NoModifier) << QStringList{"SetAddressText()"};
    }
    void enter()
    {
        QFETCH(QString, box);
        QFETCH(int, modifiers);
        QFETCH(QStringList, calls);
        CRunnerFixture f;
        f.host.addressText = box;
        f.runner.RunEnter(Qt::KeyboardModifiers(modifiers));
        QCOMPARE(f.host.calls, calls);
    }

    // Quick search hooks run before toolbar hooks. A hook returning false lets the next one run,
    // and one returning true ends Enter, so the second toolbar hook and the navigation never
    // happen.
    void enterHooksComeFirst()
    {
        CRunnerFixture f;
        QStringList order;
        f.runner.Handlers().quickSearchEnterHooks.push_back([&] {
            order << QStringLiteral("quick search");
            return false;
        });
        f.runner.Handlers().toolbarEnterHooks.push_back([&] {
            order << QStringLiteral("toolbar 1");
            return true;
        });
        f.runner.Handlers().toolbarEnterHooks.push_back([&] {
            order << QStringLiteral("toolbar 2");
            return true;
        });
        f.runner.RunEnter(QStringLiteral("news"), Qt::NoModifier);
        QCOMPARE(order, (QStringList{"quick search", "toolbar 1"}));
        QCOMPARE(f.host.calls, QStringList{});
    }

    // The entry is removed from the list exactly as picked, spaces included, then navigated
    // trimmed and not completed, and added back with its trailing slash stripped.
    void pickedEntry()
    {
        CRunnerFixture f;
        f.runner.RunPickedEntry(QStringLiteral(" x.com/ "));
        QCOMPARE(f.host.calls, (QStringList{"RemoveFromAddressList( x.com/ )", "OpenUrl(x.com/)",
                                            "AddToAddressList(x.com)"}));
    }

    void openDialogText()
    {
        CRunnerFixture f;
        // Empty dialog text does nothing; only "news" below is completed and navigated.
        f.runner.RunOpenDialogText(QString(), Qt::NoModifier);
        f.runner.RunOpenDialogText(QStringLiteral("news"), Qt::NoModifier);
        QCOMPARE(f.host.calls, QStringList{"OpenUrl(www.news.com)"});
    }

    void pasteAndGo()
    {
        CRunnerFixture f;
        CRecordingPrompter prompter;
        prompter.Script(PromptResult::Ok);
        // A null clipboard cannot be pasted; PasteAndGo still answers it with one message
        // mentioning the clipboard.
        QVERIFY(!CCommandRunner::CanPasteAndGo(nullptr));
        f.runner.PasteAndGo(nullptr);
        QCOMPARE(prompter.Asked().size(), 1);
        QVERIFY(prompter.Asked().first().text.contains(QLatin1String("clipboard")));

        QMimeData empty;
        QVERIFY(!CCommandRunner::CanPasteAndGo(&empty));
        QMimeData text;
        // Pasted words are not completed.
        text.setText(QStringLiteral("a.com\r\n\r\nnews\nb.com"));
        QVERIFY(CCommandRunner::CanPasteAndGo(&text));
        f.runner.PasteAndGo(&text);
        QCOMPARE(f.host.calls,
                 (QStringList{"OpenUrl(a.com)", "QuickSearch(百度|news)", "OpenUrl(b.com)"}));
    }

    // Search the web opens the Google home page through the host.
    void searchTheWeb()
    {
        CRunnerFixture f;
        f.runner.SearchTheWeb();
        QCOMPARE(f.host.calls, QStringList{"OpenUrl(https://www.google.com/)"});
    }

    // A hand-over runs with "AutoNew" reading as "OpenExtLinksInNewWin"; the
    // stored value never changes, also when another hand-over arrives while
    // the first waits in a modal prompt and the settings are saved meanwhile.
    void externalCommandAutoNew()
    {
        // Settings are loaded and saved first, so the file on disk holds AutoNew=0 before any
        // hand-over runs.
        CRunnerFixture f;
        LoadSettings();
        AppSettings().SetInt(QStringLiteral("AutoNew"), 0);
        AppSettings().SetInt(QStringLiteral("OpenExtLinksInNewWin"), 1);
        QVERIFY(SaveSettings());

        QCOMPARE(f.runner.RunExternalCommand(QStringLiteral("a.com")), 1);
        // The host records AutoNew as it was at navigation time; 1 shows the override held then,
        // and EffectiveAutoNew back at 0 with no overrides left shows it ended.
        QCOMPARE(f.host.autoNewAtOpen, QList<int>{1});
        QCOMPARE(EffectiveAutoNew(), 0);
        QCOMPARE(int(f.host.autoNewOverrides.size()), 0);

        int nested = 0;
        QList<int> storedDuringPrompt;
        // Runs inside the outer hand-over's search. The counter lets only the first call act, so
        // the inner hand-over cannot re-enter this block; it records the stored value, saves, runs
        // a second hand-over, then records the effective value.
        f.handlers.onQuickSearch = [&] {
            if (nested++ > 0) {
                return;
            }
            storedDuringPrompt << AppSettings().Int(QStringLiteral("AutoNew"));
            QVERIFY(SaveSettings());
            f.runner.RunExternalCommand(QStringLiteral("b.com"));
            storedDuringPrompt << EffectiveAutoNew();
        };
        QCOMPARE(f.runner.RunExternalCommand(QStringLiteral("foo bar")), 1);
        QCOMPARE(f.host.calls,
                 (QStringList{"OpenUrl(a.com)", "QuickSearch(百度|foo bar)", "OpenUrl(b.com)"}));
        QCOMPARE(f.host.autoNewAtOpen, (QList<int>{1, 1}));
        // Inside the outer command the override still holds after the inner one.
        QCOMPARE(storedDuringPrompt, (QList<int>{0, 1}));
        QCOMPARE(EffectiveAutoNew(), 0);
        QCOMPARE(int(f.host.autoNewOverrides.size()), 0);
        QCOMPARE(AppSettings().Int(QStringLiteral("AutoNew")), 0);
        QVERIFY(SaveSettings());
        const QByteArray file = CorvaneTest::ReadTestFile(SettingsFilePath());
        // Saving during the override must not write the overridden value, so the file holds only
        // AutoNew=0.
        QVERIFY(file.contains("\nAutoNew=0\r\n"));
        QVERIFY(!file.contains("\nAutoNew=1"));

        // A typed command keeps the stored policy.
        f.runner.ExecuteCommand(QStringLiteral("c.com"));
        QCOMPARE(f.host.autoNewAtOpen.last(), 0);
    }

private:
    // Builds a File menu with Open, Paste && Go and a Recent submenu holding First, and a Tools
    // menu whose one item has two labels, "Optionen" and "Options", either of which menuFile
    // accepts. Submenu entries carry id 0 and point at their child.
    static std::shared_ptr<CFakeMenu> FakeMenu()
    {
        auto recent = std::make_shared<CFakeMenu>();
        recent->items = {{QStringLiteral("&First"), QString(), 40001, nullptr}};
        auto file = std::make_shared<CFakeMenu>();
        file->items = {{QStringLiteral("&Open...\tCtrl+O"), QString(), 57601, nullptr},
                       {QStringLiteral("Paste && &Go\tCtrl+Shift+N"), QString(), 32850, nullptr},
                       {QStringLiteral("Recent"), QString(), 0, recent}};
        auto tools = std::make_shared<CFakeMenu>();
        tools->items = {
            {QStringLiteral("&Optionen..."), QStringLiteral("&Options..."), 32839, nullptr}};
        auto top = std::make_shared<CFakeMenu>();
        top->items = {{QStringLiteral("&File"), QString(), 0, file},
                      {QStringLiteral("&Tools"), QString(), 0, tools}};
        return top;
    }
};

CORVANE_TEST_CLASS(CommandRunnerTest)
#include "CommandRunnerTest.moc"
