/*
 * Data-driven Qt tests for the command-line helpers. Each check pairs a `_data` slot that fills a
 * table with a slot that runs once per row through QFETCH, so a new case is one more newRow. The
 * rows pin down how a raw line splits into a trimmed whole, an address and lower-cased switches,
 * how arguments are rebuilt into one line and read back, which first switches are acted on early,
 * and what information requests print. The copy-switch tests work on real files in a QTemporaryDir
 * and then check the disk, both after a success and to confirm that a failure left everything as
 * it was.
 */
#include "CorvaneTest.h"
#include "app/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns true only when the file opened and every byte was written. An existing file is truncated
// first, so none of its old content can remain past the new bytes.
bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// A file that cannot be opened yields a marker instead of an empty array, so a missing file never
// compares equal to expected content.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}  // namespace

class CommandLineTest : public QObject
{
    Q_OBJECT
private slots:
    // The rows expect `whole` to be the raw line with outer white space removed but with its case
    // and quotes kept. `url` is whatever follows the leading switches, with one pair of quotes
    // removed. `options` holds the leading switches lower-cased and joined by one blank. A hyphen
    // starts a switch only at the beginning of a word that comes before the address.
    void parse_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("whole");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("options");
        QTest::newRow("quoted file path") << QStringLiteral("\"/home/u/My Docs/a.sgp\"")
                                          << QStringLiteral("\"/home/u/My Docs/a.sgp\"")
                                          << QStringLiteral("/home/u/My Docs/a.sgp") << QString();
        // The leading blank is trimmed from whole, and the quoted address keeps its inner blank
        // once the quotes are removed.
        QTest::newRow("switches then quoted address")
            << QStringLiteral(" -nosp -ni \"http://x.com/a b\"")
            << QStringLiteral("-nosp -ni \"http://x.com/a b\"")
            << QStringLiteral("http://x.com/a b") << QStringLiteral("-nosp -ni");
        QTest::newRow("switches only, lower-cased")
            << QStringLiteral("-NoSP -NI") << QStringLiteral("-NoSP -NI") << QString()
            << QStringLiteral("-nosp -ni");
        QTest::newRow("switch then address")
            << QStringLiteral("-ni www.example.com") << QStringLiteral("-ni www.example.com")
            << QStringLiteral("www.example.com") << QStringLiteral("-ni");
        QTest::newRow("hyphen inside an address")
            << QStringLiteral("www.my-site.com") << QStringLiteral("www.my-site.com")
            << QStringLiteral("www.my-site.com") << QString();
        QTest::newRow("switch then hyphenated address")
            << QStringLiteral("-ni www.my-site.com") << QStringLiteral("-ni www.my-site.com")
            << QStringLiteral("www.my-site.com") << QStringLiteral("-ni");
        // The address contains -ni, but not at the start of a word, so no switch is found.
        QTest::newRow("hyphen that looks like a switch inside a word")
            << QStringLiteral("www.x-nice.com") << QStringLiteral("www.x-nice.com")
            << QStringLiteral("www.x-nice.com") << QString();
        // A lone quote is kept in whole but yields neither an address nor switches.
        QTest::newRow("lone quote")
            << QStringLiteral("\"") << QStringLiteral("\"") << QString() << QString();
        QTest::newRow("empty") << QString() << QString() << QString() << QString();
        // White space alone trims to an empty whole, the same as empty input.
        QTest::newRow("blanks only")
            << QStringLiteral(" \t ") << QString() << QString() << QString();
        // A tab separates words like a blank does, and trailing blanks are trimmed from whole.
        QTest::newRow("address, tab-separated switch")
            << QStringLiteral("-ni\twww.a-b.com  ") << QStringLiteral("-ni\twww.a-b.com")
            << QStringLiteral("www.a-b.com") << QStringLiteral("-ni");
        // Without quotes, everything after the last switch, blanks included, is the address.
        QTest::newRow("address with an unquoted blank")
            << QStringLiteral("-nosp a file name.txt") << QStringLiteral("-nosp a file name.txt")
            << QStringLiteral("a file name.txt") << QStringLiteral("-nosp");
        QTest::newRow("unquoted address with a query hyphen")
            << QStringLiteral("http://x.com/?q=a-b") << QStringLiteral("http://x.com/?q=a-b")
            << QStringLiteral("http://x.com/?q=a-b") << QString();
    }
    void parse()
    {
        QFETCH(QString, raw);
        QFETCH(QString, whole);
        QFETCH(QString, url);
        QFETCH(QString, options);
        const ParsedCommandLine parsed = ParsedCommandLine::Parse(raw);
        QCOMPARE(parsed.whole, whole);
        QCOMPARE(parsed.url, url);
        QCOMPARE(parsed.options, options);
    }

    // HasOption is expected to ignore case and to match the start of a switch, so -ni is found in
    // -nix. It looks only at the switches and never at the address, even when a quoted address
    // contains the same text.
    void hasOption_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("present");
        QTest::newRow("exact") << QStringLiteral("-ni") << QStringLiteral("-ni") << true;
        QTest::newRow("asked in upper case")
            << QStringLiteral("-nosp -ni") << QStringLiteral("-NoSp") << true;
        QTest::newRow("given in upper case")
            << QStringLiteral("-NI www.a.com") << QStringLiteral("-ni") << true;
        QTest::newRow("start of a longer switch")
            << QStringLiteral("-nix") << QStringLiteral("-ni") << true;
        QTest::newRow("absent") << QStringLiteral("-nosp") << QStringLiteral("-ni") << false;
        QTest::newRow("only in the address")
            << QStringLiteral("www.x-nice.com") << QStringLiteral("-ni") << false;
        QTest::newRow("only in a quoted address")
            << QStringLiteral("-nosp \"/tmp/a -ni b\"") << QStringLiteral("-ni") << false;
    }
    void hasOption()
    {
        QFETCH(QString, raw);
        QFETCH(QString, option);
        QFETCH(bool, present);
        QCOMPARE(ParsedCommandLine::Parse(raw).HasOption(option), present);
    }

    // Arguments are joined by single blanks. Only an argument that holds white space, including a
    // tab, is wrapped in quotes.
    void rawFromArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("raw");
        QTest::newRow("quotes only the argument with a blank")
            << QStringList{QStringLiteral("-nosp"), QStringLiteral("-ni"),
                           QStringLiteral("http://x.com/a b")}
            << QStringLiteral("-nosp -ni \"http://x.com/a b\"");
        QTest::newRow("none") << QStringList() << QString();
        QTest::newRow("one") << QStringList{QStringLiteral("-ni")} << QStringLiteral("-ni");
        QTest::newRow("tab counts as white space")
            << QStringList{QStringLiteral("a\tb"), QStringLiteral("c")}
            << QStringLiteral("\"a\tb\" c");
    }
    void rawFromArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, raw);
        QCOMPARE(RawCommandLineFromArguments(arguments), raw);
    }

    // Switch-only argument lists must not come out ending with a quote, which
    // would turn them into an address.
    void handedOverCommand_data()
    {
        // The rows expect one pair of enclosing quotes and the outer blanks to be removed only
        // when the whole text is a single quoted part. Text with a switch, with two quoted parts
        // or with a lone quote comes back unchanged, and an empty pair of quotes gives empty text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("command");
        QTest::newRow("quoted words") << "\"two words\""
                                      << "two words";
        QTest::newRow("blanks around") << " \"a b\" "
                                       << "a b";
        QTest::newRow("plain") << "http://x/"
                               << "http://x/";
        QTest::newRow("switch and quoted path") << "-nosp \"/a b/c.htm\""
                                                << "-nosp \"/a b/c.htm\"";
        QTest::newRow("two quoted") << "\"a b\" \"c d\""
                                    << "\"a b\" \"c d\"";
        QTest::newRow("one quote") << "\""
                                   << "\"";
        QTest::newRow("empty quotes") << "\"\""
                                      << "";
    }
    void handedOverCommand()
    {
        QFETCH(QString, text);
        QFETCH(QString, command);
        QCOMPARE(HandedOverCommand(text), command);
        // What a start hands over for one argument with blanks comes back whole.
        QCOMPARE(HandedOverCommand(RawCommandLineFromArguments({QStringLiteral("two words")})),
                 QStringLiteral("two words"));
    }

    // A round trip from separate arguments to one line and back to a parsed result: -nosp and -ni
    // return as options in their order, and the address is empty.
    void rebuiltSwitchesStaySwitches()
    {
        const ParsedCommandLine parsed = ParsedCommandLine::Parse(
            RawCommandLineFromArguments({QStringLiteral("-nosp"), QStringLiteral("-ni")}));
        QCOMPARE(parsed.url, QString());
        QCOMPARE(parsed.options, QStringLiteral("-nosp -ni"));
    }

    // True only when the trimmed line, ignoring case, is exactly -ni. An address, another switch,
    // a longer word or an empty line each give false.
    void plainNewInstance_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("plain");
        QTest::newRow("-ni") << QStringLiteral("-ni") << true;
        QTest::newRow("blanks and upper case") << QStringLiteral(" -NI ") << true;
        QTest::newRow("with an address") << QStringLiteral("-ni x") << false;
        QTest::newRow("with another switch") << QStringLiteral("-nosp -ni") << false;
        QTest::newRow("longer switch") << QStringLiteral("-nix") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void plainNewInstance()
    {
        QFETCH(QString, raw);
        QFETCH(bool, plain);
        QCOMPARE(IsPlainNewInstance(raw), plain);
    }

    // The rows expect -sd and -cp to count only as the first word. Regserver, unregserver and
    // embedding count anywhere as a whole word marked by a hyphen or slash, in any case, and
    // automation maps to Embedding too. A bare word, a word inside an address or a longer word
    // gives None.
    void earlySwitch_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<EarlySwitch>("expected");
        QTest::newRow("-sd") << QStringLiteral("-sd") << EarlySwitch::SetDefaultBrowser;
        QTest::newRow("-SD x") << QStringLiteral("-SD x") << EarlySwitch::SetDefaultBrowser;
        QTest::newRow("-cp a,b") << QStringLiteral("-cp a,b") << EarlySwitch::Copy;
        QTest::newRow("-CP") << QStringLiteral("-CP /a,/b") << EarlySwitch::Copy;
        QTest::newRow("/RegServer") << QStringLiteral("/RegServer") << EarlySwitch::RegServer;
        QTest::newRow("-regserver after another word")
            << QStringLiteral("x -regserver") << EarlySwitch::RegServer;
        QTest::newRow("-unregserver") << QStringLiteral("-unregserver") << EarlySwitch::UnregServer;
        QTest::newRow("/UNREGSERVER") << QStringLiteral("/UNREGSERVER") << EarlySwitch::UnregServer;
        QTest::newRow("-Embedding") << QStringLiteral("-Embedding") << EarlySwitch::Embedding;
        QTest::newRow("/automation") << QStringLiteral("/automation") << EarlySwitch::Embedding;
        QTest::newRow("hyphen inside an address")
            << QStringLiteral("www.x-sd.com") << EarlySwitch::None;
        QTest::newRow("-sd later in the line") << QStringLiteral("-ni -sd") << EarlySwitch::None;
        QTest::newRow("-cp later in the line")
            << QStringLiteral("-ni -cp a,b") << EarlySwitch::None;
        QTest::newRow("regserver without a switch mark")
            << QStringLiteral("regserver") << EarlySwitch::None;
        QTest::newRow("regserver inside an address")
            << QStringLiteral("http://x.com/regserver") << EarlySwitch::None;
        QTest::newRow("longer word") << QStringLiteral("-RegServers") << EarlySwitch::None;
        QTest::newRow("plain address") << QStringLiteral("www.example.com") << EarlySwitch::None;
        QTest::newRow("empty") << QString() << EarlySwitch::None;
    }
    void earlySwitch()
    {
        QFETCH(QString, raw);
        QFETCH(EarlySwitch, expected);
        QCOMPARE(DetectEarlySwitch(raw), expected);
    }

    // Success returns 1. Both missing folders under prog are created, the bytes arrive unchanged
    // including their CRLF line ends, the permission bits match the source, no helper file is left
    // beside the target, and the source is untouched.
    void copyIntoNewNestedFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString source = dir.filePath(QStringLiteral("source.ini"));
        const QByteArray content("[General]\r\nedition=1\r\n");
        QVERIFY(WriteBytes(source, content));
        // The mask is set explicitly so that the comparison below checks copied bits.
        QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        const QString target = dir.filePath(QStringLiteral("prog/a/b/custom.ini"));

        // A bare comma separates source and target here, while the other tests add a blank or
        // quotes.
        QCOMPARE(RunCopySwitch(QStringLiteral("-cp ") + source + QLatin1Char(',') + target), 1);
        QCOMPARE(ReadBytes(target), content);
        QCOMPARE(QFile::permissions(target), QFile::permissions(source));
        // Nothing but the target is left in its folder.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("prog/a/b")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("custom.ini")});
        QCOMPARE(ReadBytes(source), content);
    }

    void copyOverwritesTarget()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString source = dir.filePath(QStringLiteral("new.txt"));
        const QString target = dir.filePath(QStringLiteral("old.txt"));
        QVERIFY(WriteBytes(source, QByteArray("new")));
        QVERIFY(WriteBytes(target, QByteArray("the old, longer content")));
        // An upper-case switch and a blank after the comma are both accepted. The shorter new
        // content must replace the longer old content entirely, leaving none of the old tail.
        QCOMPARE(RunCopySwitch(QStringLiteral("-CP ") + source + QStringLiteral(", ") + target), 1);
        QCOMPARE(ReadBytes(target), QByteArray("new"));
    }

    // The line as the program rebuilds it from its arguments: paths with blanks
    // arrive quoted.
    void copyQuotedPathsWithBlanks()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString source = dir.filePath(QStringLiteral("my files/a b.txt"));
        const QString target = dir.filePath(QStringLiteral("the target/c d.txt"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("my files"))));
        QVERIFY(WriteBytes(source, QByteArray("x")));
        // Both paths travel in one argument that contains blanks, so it is quoted whole, and the
        // copy must strip those quotes before it splits at the comma.
        const QString raw = RawCommandLineFromArguments(
            {QStringLiteral("-cp"), source + QLatin1Char(',') + target});
        QCOMPARE(RunCopySwitch(raw), 1);
        QCOMPARE(ReadBytes(target), QByteArray("x"));
    }

    void copyFails_data()
    {
        // %S: an existing source file, %M: a missing one, %T: an existing
        // target, %D: a folder.
        QTest::addColumn<QString>("line");
        // Every row must fail: RunCopySwitch returns 0 and the disk is left as it was.
        QTest::newRow("missing source") << QStringLiteral("-cp %M,%T");
        QTest::newRow("no comma") << QStringLiteral("-cp %S %T");
        QTest::newRow("empty destination") << QStringLiteral("-cp %S,");
        QTest::newRow("empty source") << QStringLiteral("-cp ,%T");
        QTest::newRow("source is a folder") << QStringLiteral("-cp %D,%T");
        QTest::newRow("destination is a folder") << QStringLiteral("-cp %S,%D");
        // The switch counts only when white space follows it.
        QTest::newRow("no blank after the switch") << QStringLiteral("-cp%S,%T");
        // Another early switch does not copy, even with valid paths.
        QTest::newRow("not the copy switch") << QStringLiteral("-sd %S,%T");
    }
    void copyFails()
    {
        QFETCH(QString, line);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString source = dir.filePath(QStringLiteral("source.txt"));
        const QString target = dir.filePath(QStringLiteral("target.txt"));
        const QString folder = dir.filePath(QStringLiteral("folder"));
        QVERIFY(WriteBytes(source, QByteArray("source")));
        QVERIFY(WriteBytes(target, QByteArray("target")));
        QVERIFY(QDir().mkpath(folder));
        // The placeholders are filled only now because the real paths depend on the temporary
        // folder. replace edits line in place and returns it, which lets the calls chain.
        line.replace(QLatin1String("%S"), source)
            .replace(QLatin1String("%M"), dir.filePath(QStringLiteral("missing.txt")))
            .replace(QLatin1String("%T"), target)
            .replace(QLatin1String("%D"), folder);

        // After a failure the target keeps its bytes, the folder stays empty, and the top folder
        // holds only the two original files, so no missing.txt, partial copy or helper file was
        // created.
        QCOMPARE(RunCopySwitch(line), 0);
        QCOMPARE(ReadBytes(target), QByteArray("target"));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("source.txt"), QStringLiteral("target.txt")}));
    }
    // Only the exact words "--help" and "--version", anywhere, answer; an
    // address that merely contains them is opened as usual.
    void informationRequests_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("starts");
        // The version text begins with a line that carries the version passed in.
        QTest::newRow("version") << QStringList{"--version"} << "Corvane 9.9\n";
        QTest::newRow("help") << QStringList{"--help"} << "Usage: corvane";
        QTest::newRow("help after an address")
            << QStringList{"www.a.com", "--help"} << "Usage: corvane";
        // When both are given, whichever comes first decides the text.
        QTest::newRow("first of both wins") << QStringList{"--version", "--help"} << "Corvane 9.9";
        QTest::newRow("nothing") << QStringList{} << "";
        QTest::newRow("address") << QStringList{"www.a.com/--help"} << "";
        QTest::newRow("other case") << QStringList{"--HELP"} << "";
        QTest::newRow("switch") << QStringList{"-ni"} << "";
    }
    void informationRequests()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, starts);
        // The version is passed in so that the expected text does not depend on the built program.
        const QString text = InformationRequestText(arguments, QStringLiteral("9.9"));
        // An empty expectation means no request was found, so the text must be exactly empty.
        // Otherwise only its start and its final line end are checked.
        if (starts.isEmpty()) {
            QCOMPARE(text, QString());
        } else {
            QVERIFY2(text.startsWith(starts), qPrintable(text));
            QVERIFY(text.endsWith(QLatin1Char('\n')));
        }
    }
};

CORVANE_TEST_CLASS(CommandLineTest)
#include "CommandLineTest.moc"
