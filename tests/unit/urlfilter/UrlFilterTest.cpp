// The URL filter's lists, files, request decision and command, without the
// engine.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include "CorvaneTest.h"
#include "EngineWait.h"
#include "RecordingPrompter.h"
#include "app/ServiceHosts.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "filter/urlfilter/UrlFilter.h"
#include "filter/urlfilter/UrlFilterCommands.h"
#include "filter/urlfilter/UrlFilterList.h"
#include "platform/Folders.h"

namespace {

// Tests the URL filter's pattern lists and their files apart from any browser engine. The tests
// cover first-match lookups, encoded addresses, loading in several encodings, saving only changed
// lists, the answer for each request, the blocked picture and the on/off command. Two tests build
// thousands of random patterns and addresses from fixed seeds and require the indexed FirstMatch
// to give the same answer as FirstMatchByScan for each address. The helpers build UTF-16LE file
// bytes, patterns in common shapes, and addresses that sometimes hold a pattern. init and cleanup
// reset the filter singleton, and cleanup also clears the program folder override and the
// CORVANE_MAKER_HOME variable that one test sets.
QByteArray Utf16Le(const QString& text)
{
    // The FF FE mark comes first, then each character's low byte before its high byte.
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Patterns in the shapes people write: hosts, host and path, path pieces,
// stars between pieces, a few "@" and a few short ones.
QStringList GeneratedPatterns(QRandomGenerator& random, int count)
{
    // Twelve words, matching the bound of 12 used to pick one.
    static const char* const words[] = {"ads", "banner", "track", "pixel", "count", "promo",
                                        "img", "click",  "stat",  "media", "cdn",   "pop"};
    auto word = [&] { return QString::fromLatin1(words[random.bounded(12)]); };
    QStringList patterns;
    for (int i = 0; i < count; ++i) {
        // Every shape below includes all or part of this number, so every generated pattern holds
        // at least one digit.
        const QString n = QString::number(random.bounded(5000));
        // One in fifty is short: it has no key and is checked directly.
        const int shape = random.bounded(50) == 0 ? 6 : random.bounded(6);
        // Shapes 0..5 are drawn evenly, and shape 6, the short one, only by the one-in-fifty draw
        // above.
        switch (shape) {
            case 0:
                patterns << word() + n + QStringLiteral(".example.com");
                break;
            case 1:
                patterns << QStringLiteral("www.") + word() + n + QStringLiteral(".net/") + word();
                break;
            case 2:
                patterns << QLatin1Char('/') + word() + QLatin1Char('/') + word() + n;
                break;
            case 3:
                patterns << word() + n + QStringLiteral("*/") + word() + QStringLiteral(".gif");
                break;
            case 4:
                patterns << word() + QStringLiteral("@") + n + QStringLiteral("@x");
                break;
            case 5:
                patterns << QStringLiteral("track") + n + QStringLiteral(".example.org/");
                break;
            default:
                // Two or three letters of a word followed by one digit.
                patterns << word().left(2 + random.bounded(2)) + n.left(1);
                break;
        }
    }
    return patterns;
}

QString GeneratedUrl(QRandomGenerator& random, const QStringList& patterns)
{
    QString url = QStringLiteral("http://h%1.org/p/").arg(random.bounded(100000));
    // One address in three carries a whole pattern, with "*" replaced by "zz" and "@" by "q", so
    // the pattern's literal pieces appear in it.
    if (random.bounded(3) == 0) {
        QString piece = patterns[random.bounded(int(patterns.size()))];
        piece.replace(QLatin1Char('*'), QStringLiteral("zz"));
        piece.replace(QLatin1Char('@'), QStringLiteral("q"));
        url += piece;
    }
    url += QStringLiteral("/file%1.html?id=%2").arg(random.bounded(1000)).arg(random.bounded(1000));
    return url;
}

}  // namespace

class UrlFilterTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString Path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

private slots:
    void init() { CUrlFilter::Instance().Reset(); }
    void cleanup()
    {
        CUrlFilter::Instance().Reset();
        SetProgramFolderOverride(QString());
        // The variable set by programDecisionUsesItsState must not reach later tests.
        qunsetenv("CORVANE_MAKER_HOME");
    }

    void firstMatchingPatternCounts()
    {
        const CUrlFilterList list({QStringLiteral("foo"), QStringLiteral("bar")});
        // The answer is the 1-based list position of the first pattern that matches, not the one
        // found earliest in the address: "foo" is pattern 1 though "bar" comes first in the
        // address, and 0 means no match.
        QCOMPARE(MatchesUrlList(list, u"http://bar/foo"), 1);
        QCOMPARE(MatchesUrlList(list, u"http://bar/"), 2);
        QCOMPARE(MatchesUrlList(list, u"http://baz/"), 0);
        QCOMPARE(MatchesUrlList(CUrlFilterList(), u"http://bar/"), 0);
        // Keyed (8 and 4 characters) and direct patterns keep list order too.
        const CUrlFilterList mixed({QStringLiteral("example.com/ads"), QStringLiteral("ex"),
                                    QStringLiteral("e@am"), QStringLiteral("mple")});
        QCOMPARE(MatchesUrlList(mixed, u"http://example.com/ads/1"), 1);
        QCOMPARE(MatchesUrlList(mixed, u"http://example.com/"), 2);
        QCOMPARE(MatchesUrlList(mixed, u"http://sample.org/"), 4);
        QCOMPARE(MatchesUrlList(mixed, u"http://eham.org/"), 3);
        // An empty pattern matches every address.
        QCOMPARE(MatchesUrlList(CUrlFilterList({QStringLiteral("zzz"), QString()}), u"http://a/"),
                 2);
    }

    // Addresses are matched encoded: a character outside ASCII in a pattern
    // finds its UTF-8 percent-encoding.
    void nonAsciiPatternMatchesEncodedAddress()
    {
        const CUrlFilterList list({QStringLiteral("café"), QStringLiteral("straße/x")});
        const QString url =
            QUrl(QStringLiteral("http://x.org/Café")).toString(QUrl::FullyEncoded).toLower();
        QCOMPARE(url, QStringLiteral("http://x.org/caf%c3%a9"));
        QCOMPARE(MatchesUrlList(list, url), 1);
        // "ß" in a pattern that also holds a slash is matched by its encoding too, and a plain "e"
        // does not match "é".
        QCOMPARE(MatchesUrlList(list, u"http://x.org/stra%c3%9fe/x"), 2);
        QCOMPARE(MatchesUrlList(list, u"http://x.org/cafe"), 0);
    }

    void indexAgreesWithScanOnLargeLists()
    {
        // A fixed seed makes the patterns and addresses the same on every run, so a mismatch can
        // be repeated.
        QRandomGenerator random(4711);
        const QStringList patterns = GeneratedPatterns(random, 10000);
        const CUrlFilterList list(patterns);
        int hits = 0;
        for (int i = 0; i < 1000; ++i) {
            const QString url = GeneratedUrl(random, patterns);
            const int expected = list.FirstMatchByScan(url);
            // Counts addresses that some pattern matches by scan; the bounds below require both
            // matches and misses among the 1000.
            hits += expected != 0 ? 1 : 0;
            // The scan over every pattern is the reference, and the indexed lookup must give the
            // same position for each address.
            if (list.FirstMatch(url) != expected) {
                QFAIL(qPrintable(QStringLiteral("%1: index %2, scan %3")
                                     .arg(url)
                                     .arg(list.FirstMatch(url))
                                     .arg(expected)));
            }
        }
        QVERIFY(hits > 150);
        QVERIFY(hits < 1000);
    }

    // Shapes the index treats differently ("@" inside the keyed piece, keys
    // shared by many patterns, pieces that begin or end the address, no run of
    // four or of two) against addresses made from pieces of the patterns,
    // some with one character changed so that the key is there but its piece
    // is not.
    void indexAgreesWithScanOnEveryShape()
    {
        QRandomGenerator random(90210);
        const QString alphabet = QStringLiteral("abcde0123./-");
        auto run = [&](int length) {
            QString text;
            for (int i = 0; i < length; ++i) {
                text += alphabet[random.bounded(int(alphabet.size()))];
            }
            return text;
        };
        QStringList patterns;
        for (int i = 0; i < 4000; ++i) {
            QString pattern;
            const int pieces = 1 + random.bounded(3);
            for (int p = 0; p < pieces; ++p) {
                if (p > 0 || random.bounded(4) == 0) {
                    pattern += QLatin1Char('*');
                }
                // Pieces are 1..3 characters long one time in three, and 1..11 otherwise.
                QString piece = run(1 + random.bounded(random.bounded(3) == 0 ? 3 : 11));
                // Up to two characters of each piece become "@".
                for (int a = random.bounded(3); a > 0; --a) {
                    piece[random.bounded(int(piece.size()))] = QLatin1Char('@');
                }
                pattern += piece;
            }
            if (random.bounded(5) == 0) {
                pattern += QLatin1Char('*');
            }
            patterns << pattern;
        }
        // "@" and "*" become patterns 4001 and 4002.
        patterns << QStringLiteral("@") << QStringLiteral("*");
        const CUrlFilterList list(patterns);
        // Every generated pattern has at least one character to match, and "@" needs one, so on an
        // empty address only "*" (4002) matches.
        QCOMPARE(list.FirstMatch(u""), 4002);
        int hits = 0;
        for (int i = 0; i < 4000; ++i) {
            QString url = random.bounded(2) == 0 ? QStringLiteral("http://") : QString();
            for (int p = random.bounded(4); p > 0; --p) {
                QString piece = patterns[random.bounded(4000)];
                // "*" becomes a run of 0..2 characters and "@" a single one, so the piece still
                // matches its own pattern unless the next step changes a character.
                piece.replace(QLatin1Char('*'), run(random.bounded(3)));
                piece.replace(QLatin1Char('@'), run(1));
                // "z" is not in the alphabet, so the changed character can only be matched by "@"
                // or "*", never by a literal.
                if (!piece.isEmpty() && random.bounded(3) == 0) {
                    piece[random.bounded(int(piece.size()))] = QLatin1Char('z');
                }
                url += piece + run(random.bounded(4));
            }
            const int expected = list.FirstMatchByScan(url);
            // Matches by "@" or "*" alone are left out of the count, since "@" matches every
            // non-empty address.
            hits += expected != 0 && expected <= 4000 ? 1 : 0;
            if (list.FirstMatch(url) != expected) {
                QFAIL(qPrintable(QStringLiteral("%1: index %2, scan %3")
                                     .arg(url)
                                     .arg(list.FirstMatch(url))
                                     .arg(expected)));
            }
        }
        // Both answers happen often, so the comparison means something.
        QVERIFY(hits > 1000);
        QVERIFY(hits < 3800);
    }

    void listFilesLoadTheSameInEveryEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Comment and section lines are dropped, blanks around entries are trimmed, empty lines
        // are skipped and entries are lower-cased, leaving "ads.example" and "banner".
        const QString text = QStringLiteral("# c\r\n[s]\r\n  Ads.Example  \r\n\r\nBANNER\r\n");
        QTest::newRow("UTF-16LE with its mark") << Utf16Le(text);
        QTest::newRow("8-bit") << text.toLatin1();
        // The same text as UTF-8, after its EF BB BF mark.
        QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        QTest::newRow("line feeds only") << QString(text).remove(QLatin1Char('\r')).toLatin1();
        // Tabs count as blanks, and the last line is read even without a line end.
        QTest::newRow("tabs and no last line end")
            << QByteArray("#x\n\t ads.EXAMPLE\t\n[y]\nbanner");
    }
    void listFilesLoadTheSameInEveryEncoding()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(CorvaneTest::WriteTestFile(Path("ufblack.ini"), bytes));
        QCOMPARE(ReadUrlFilterFile(Path("ufblack.ini")),
                 QStringList({QStringLiteral("ads.example"), QStringLiteral("banner")}));
    }

    void listsLoadSaveAndSaveOnlyWhenChanged()
    {
        CUrlFilter& filter = CUrlFilter::Instance();
        // Nothing there: empty lists, and nothing is written at exit.
        filter.Load(m_dir.path() + QStringLiteral("/nothing/"));
        QVERIFY(filter.List(UrlFilterListKind::Black).IsEmpty());
        filter.SaveChanged();
        QVERIFY(!QFile::exists(m_dir.path() + QStringLiteral("/nothing/ufblack.ini")));

        const QByteArray handKept = Utf16Le(QStringLiteral("# mine\r\n[s]\r\nAds.Example\r\n"));
        QVERIFY(CorvaneTest::WriteTestFile(Path("ufblack.ini"), handKept));
        QVERIFY(CorvaneTest::WriteTestFile(Path("ufwhite.ini"), "good\r\n"));
        filter.Load(m_dir.path() + QLatin1Char('/'));
        QCOMPARE(filter.List(UrlFilterListKind::Black).Patterns(),
                 QStringList{QStringLiteral("ads.example")});
        // Path() gives the file the list was loaded from.
        QCOMPARE(filter.List(UrlFilterListKind::Black).Path(), Path("ufblack.ini"));
        QCOMPARE(filter.List(UrlFilterListKind::White).Patterns(),
                 QStringList{QStringLiteral("good")});
        // Unchanged lists keep their files as they are, comments included.
        filter.SaveChanged();
        QCOMPARE(CorvaneTest::ReadTestFile(Path("ufblack.ini")), handKept);

        filter.SetPatterns(UrlFilterListKind::Black,
                           {QStringLiteral("ads.example"), QStringLiteral("banner")});
        QVERIFY(filter.IsChanged(UrlFilterListKind::Black));
        QVERIFY(!filter.IsChanged(UrlFilterListKind::White));
        // The new pattern takes effect at once and is matched without regard to case.
        QVERIFY(IsUrlBlocked(QStringLiteral("HTTP://x/BANNER")));
        filter.SaveChanged();
        // A changed list is rewritten from its patterns, so its comment and section lines are
        // gone, while the white list file stays byte for byte.
        QCOMPARE(CorvaneTest::ReadTestFile(Path("ufblack.ini")),
                 QByteArray("ads.example\r\nbanner\r\n"));
        QCOMPARE(CorvaneTest::ReadTestFile(Path("ufwhite.ini")), QByteArray("good\r\n"));
        QVERIFY(!filter.IsChanged(UrlFilterListKind::Black));
        // What was saved loads back the same.
        filter.Load(m_dir.path() + QLatin1Char('/'));
        QCOMPARE(filter.List(UrlFilterListKind::Black).Patterns(),
                 QStringList({QStringLiteral("ads.example"), QStringLiteral("banner")}));
    }

    void requestDecision_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<int>("answer");
        // The three answers: let the request through, answer it empty, or answer with the blocked
        // picture.
        const int pass = int(UrlFilterAnswer::Pass);
        const int empty = int(UrlFilterAnswer::Empty);
        const int image = int(UrlFilterAnswer::Picture);
        // "jpg" in the query is enough for the picture. Replace off, or no picture available,
        // turns it into an empty answer, and a page address gets an empty one.
        QTest::newRow("jpg in the query") << "http://ads.com/p.php?t=jpg" << true << true << image;
        QTest::newRow("replace off") << "http://ads.com/p.php?t=jpg" << false << true << empty;
        QTest::newRow("no picture") << "http://ads.com/p.php?t=jpg" << true << false << empty;
        QTest::newRow("a page") << "http://ads.com/page.html" << true << true << empty;
        QTest::newRow("https") << "https://ads.com/x.gif" << true << true << image;
        QTest::newRow("bmp, any case") << "HTTP://ADS.COM/X.BMP" << true << true << image;
        // The white list wins: "goodads" contains "ads" but passes.
        QTest::newRow("white-listed") << "http://goodads.com/x.gif" << true << true << pass;
        QTest::newRow("not listed") << "http://example.org/x.gif" << true << true << pass;
        // An ftp address, the filter's own cvblocked answer and a built-in service host each pass,
        // even though each contains "ads".
        QTest::newRow("ftp") << "ftp://ads.com/x.gif" << true << true << pass;
        QTest::newRow("own answer") << "cvblocked:image?ads" << true << true << pass;
        QTest::newRow("own host") << "https://www.halvery.com/ads/x.gif" << true << true << pass;
    }
    void requestDecision()
    {
        QFETCH(QString, url);
        QFETCH(bool, replace);
        QFETCH(bool, picture);
        QFETCH(int, answer);
        const CUrlFilterList black({QStringLiteral("ads")});
        const CUrlFilterList white({QStringLiteral("goodads")});
        const QUrl parsed(url);
        // The decision gets the scheme, the fully encoded address and the host separately, along
        // with both lists, the two flags and the built-in service hosts.
        QCOMPARE(int(DecideUrlRequest(parsed.scheme(), parsed.toString(QUrl::FullyEncoded),
                                      parsed.host(), black, white, replace, picture,
                                      BuiltInServiceHosts())),
                 answer);
    }

    // The program's decision: off passes everything; the test override of the
    // maker's home exempts nothing; the picture must be there.
    void programDecisionUsesItsState()
    {
        CUrlFilter& filter = CUrlFilter::Instance();
        filter.SetPatterns(UrlFilterListKind::Black, {QStringLiteral("/ads/")});
        QVERIFY(!BuiltInServiceHosts().isEmpty());
        QVERIFY(!BuiltInServiceHosts().contains(QStringLiteral("127.0.0.1")));
        qputenv("CORVANE_MAKER_HOME", "http://127.0.0.1:4567");
        const QUrl ad(QStringLiteral("http://127.0.0.1:4567/ads/x.gif"));
        QCOMPARE(filter.Decide(ad), UrlFilterAnswer::Pass);  // off
        SetUrlFilterEnabled(true);
        SetProgramFolderOverride(m_dir.path() + QStringLiteral("/noprogram"));
        // Without the picture in the program folder the answer is empty; with the source tree's
        // data folder as the program folder it is the picture.
        QCOMPARE(filter.Decide(ad), UrlFilterAnswer::Empty);
        SetProgramFolderOverride(QStringLiteral(CORVANE_SOURCE_DIR "/data"));
        QCOMPARE(filter.Decide(ad), UrlFilterAnswer::Picture);
        // While the filter is on, an address without "/ads/" passes.
        QCOMPARE(filter.Decide(QUrl(QStringLiteral("http://127.0.0.1:4567/ok.gif"))),
                 UrlFilterAnswer::Pass);
        // A built-in service host passes even for a blocked path.
        const QString ownHost = QStringLiteral("https://") + BuiltInServiceHosts().first();
        QCOMPARE(filter.Decide(QUrl(ownHost + QStringLiteral("/ads/x.gif"))),
                 UrlFilterAnswer::Pass);
        SetUrlFilterEnabled(false);
        QCOMPARE(filter.Decide(ad), UrlFilterAnswer::Pass);
    }

    // The shipped picture is a GIF the engine can show.
    void blockedPictureIsAGif()
    {
        const QString path = QStringLiteral(CORVANE_SOURCE_DIR "/data/images/blocked.gif");
        // The file must start with the GIF89a signature as well as decode.
        QVERIFY(CorvaneTest::ReadTestFile(path).startsWith("GIF89a"));
        QImage image(path);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(24, 24));
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);               // a transparent corner
        QCOMPARE(image.pixelColor(12, 3).rgb(), qRgb(204, 0, 0));  // the red ring
        QCOMPARE(image.pixelColor(16, 8).rgb(), qRgb(255, 255, 255));
        QCOMPARE(image.pixelColor(12, 12).rgb(), qRgb(204, 0, 0));  // the bar
    }

    void toggleCommandAsksAndRefreshesOnYes()
    {
        QWidget owner;
        CCommandMap commands(&owner);
        int refreshes = 0;
        // Refresh All is registered as a counter so the test can see whether and when it runs.
        commands.Register(Cmd::ID_REFRESH_ALL, QStringLiteral("Refresh All"), [&] { ++refreshes; });
        RegisterUrlFilterCommands(commands);
        // The filter starts off, so the first toggle turns it on.
        AppSettings().SetInt(QStringLiteral("EnableNSHdl"), 0);
        CRecordingPrompter prompter;

        prompter.Script(PromptResult::Yes);
        // The toggle asks one Yes/No question with a question icon and switches the setting and
        // the filter state whichever way it is answered.
        QVERIFY(commands.Execute(Cmd::ID_URL_FILTER_ON_OFF));
        QCOMPARE(AppSettings().Int(QStringLiteral("EnableNSHdl")), 1);
        QVERIFY(CUrlFilter::Instance().IsEnabled());
        QCOMPARE(prompter.Asked().size(), 1);
        QCOMPARE(prompter.Asked().first().text, QString::fromLatin1(kUrlFilterRefreshQuestion));
        QCOMPARE(prompter.Asked().first().buttons, PromptButtons::YesNo);
        QCOMPARE(prompter.Asked().first().icon, PromptIcon::Question);
        QCOMPARE(refreshes, 0);  // posted, not run inside the question
        // Pump lets the event loop run for 50 ms so that the posted refresh happens.
        Pump(50);
        QCOMPARE(refreshes, 1);
        // The menu's check mark follows the filter state after UpdateCommands.
        commands.UpdateCommands();
        QVERIFY(commands.Action(Cmd::ID_URL_FILTER_ON_OFF)->isChecked());

        // Answering No still turns the filter off but posts no refresh, so the count stays at 1.
        prompter.Script(PromptResult::No);
        QVERIFY(commands.Execute(Cmd::ID_URL_FILTER_ON_OFF));
        QCOMPARE(AppSettings().Int(QStringLiteral("EnableNSHdl")), 0);
        QVERIFY(!CUrlFilter::Instance().IsEnabled());
        Pump(50);
        QCOMPARE(refreshes, 1);
        commands.UpdateCommands();
        QVERIFY(!commands.Action(Cmd::ID_URL_FILTER_ON_OFF)->isChecked());
    }

    // Bad files and addresses: no stall, nothing lost.
    void badInput()
    {
        QElapsedTimer timer;
        // All the cases share one timer and together must finish within 20 seconds.
        timer.start();
        // Binary bytes and an odd byte after the UTF-16 mark load without trouble.
        QByteArray binary;
        for (int i = 0; i < 4096; ++i) {
            // 7919 is odd, so keeping the low byte of i * 7919 gives each of the 256 byte values
            // 16 times over the 4096 bytes.
            binary.append(char((i * 7919) & 0xFF));
        }
        QVERIFY(CorvaneTest::WriteTestFile(Path("binary.ini"), binary));
        const CUrlFilterList fromBinary(ReadUrlFilterFile(Path("binary.ini")));
        // The result is ignored; the call only has to return on patterns read from binary bytes.
        fromBinary.FirstMatch(u"http://x/");
        // After the mark come "a", a zero byte and a lone "b": the character "a" survives and the
        // odd last byte is dropped.
        QVERIFY(CorvaneTest::WriteTestFile(Path("odd.ini"), QByteArray("\xFF\xFE"
                                                                       "a\0b",
                                                                       5)));
        QCOMPARE(ReadUrlFilterFile(Path("odd.ini")), QStringList{QStringLiteral("a")});

        // A 1 MB line is one pattern, kept whole and saved back whole.
        const QString longLine(1 << 20, QLatin1Char('x'));
        QVERIFY(CorvaneTest::WriteTestFile(Path("long.ini"), longLine.toLatin1() + "\r\nads\r\n"));
        const CUrlFilterList longList(ReadUrlFilterFile(Path("long.ini")));
        QCOMPARE(longList.Patterns().size(), 2);
        QCOMPARE(longList.Patterns().first().size(), longLine.size());
        // The long pattern does not match, so "ads" answers at position 2.
        QCOMPARE(longList.FirstMatch(u"http://x/ads"), 2);
        QVERIFY(WriteUrlFilterFile(Path("long-out.ini"), longList.Patterns()));
        QCOMPARE(ReadUrlFilterFile(Path("long-out.ini")), longList.Patterns());

        // 200,000 patterns, and patterns of only "*" or "@", against a 64 KB address.
        QRandomGenerator random(99);
        QStringList many = GeneratedPatterns(random, 200000);
        const CUrlFilterList big(many);
        QCOMPARE(big.Patterns().size(), 200000);
        const QString hugeUrl = QStringLiteral("http://x/") + QString(65536, QLatin1Char('q'));
        // Every generated pattern holds a digit and this address has none, so nothing matches,
        // even with "/ads/" added.
        QCOMPARE(big.FirstMatch(hugeUrl), 0);
        QCOMPARE(big.FirstMatch(QString(hugeUrl + QStringLiteral("/ads/"))), 0);
        // A lone "*" matches any address, and a lone "@" any address with at least one character
        // but not the empty one.
        QCOMPARE(CUrlFilterList({QStringLiteral("*")}).FirstMatch(hugeUrl), 1);
        QCOMPARE(CUrlFilterList({QStringLiteral("@")}).FirstMatch(hugeUrl), 1);
        QCOMPARE(CUrlFilterList({QStringLiteral("@")}).FirstMatch(u""), 0);
        QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
    }
};

CORVANE_TEST_CLASS(UrlFilterTest)
#include "UrlFilterTest.moc"
