// The URL filter decides every request of every page on the UI thread: one
// decision must stay far below a microsecond with tens of thousands of
// patterns, grow sub-linearly with the list, and loading a large list must
// not slow the start. The matcher stays linear on patterns that make a
// backtracking matcher explode.

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "Bench.h"
#include "filter/urlfilter/UrlFilter.h"
#include "filter/urlfilter/UrlFilterList.h"
#include "filter/urlfilter/WildcardMatch.h"

namespace {

// Words from which hosts, path pieces and wildcard patterns are built.
const char* const kWords[] = {"ads",     "banner", "track",  "pixel",  "count",  "promo",
                              "img",     "click",  "stat",   "media",  "cdn",    "popup",
                              "sponsor", "affil",  "beacon", "metric", "static", "video"};
const char* const kTlds[] = {".com", ".net", ".org", ".de", ".co.uk", ".io"};

QString Word(QRandomGenerator& random)
{
    // bounded(n) returns 0 to n - 1, so every word can be picked.
    return QString::fromLatin1(kWords[random.bounded(int(std::size(kWords)))]);
}

QString Host(QRandomGenerator& random)
{
    // A word, a number below 100000 and a top-level domain, for example "pixel4711.io".
    return Word(random) + QString::number(random.bounded(100000)) +
           QString::fromLatin1(kTlds[random.bounded(int(std::size(kTlds)))]);
}

// Patterns in realistic shapes: host names, host and path, path pieces, "*"
// between pieces, a few "@", a few short ones.
QStringList Patterns(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    QStringList patterns;
    patterns.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Out of 100: 35 are host names, 25 host and path, 20 path pieces, 14 "*" patterns, 4 "@@"
        // patterns and 2 short ones.
        const int shape = random.bounded(100);
        if (shape < 35) {
            patterns << Host(random);
        } else if (shape < 60) {
            patterns << Host(random) + QLatin1Char('/') + Word(random) + QLatin1Char('/');
        } else if (shape < 80) {
            patterns << QLatin1Char('/') + Word(random) + QString::number(random.bounded(10000)) +
                            QLatin1Char('/');
        } else if (shape < 94) {
            patterns << Word(random) + QString::number(random.bounded(1000)) +
                            QStringLiteral("*/") + Word(random) + QStringLiteral("*.gif");
        } else if (shape < 98) {
            patterns << Word(random) + QStringLiteral("@@") +
                            QString::number(random.bounded(10000)) + QStringLiteral(".js");
        } else {
            // Two letters and one digit, for example "ad7".
            patterns << Word(random).left(2) + QString::number(random.bounded(10));
        }
    }
    return patterns;
}

struct CRequest
{
    QString text;  // encoded form, as the engine gives it
    // The host as QUrl reports it, given beside the encoded text.
    QString host;
};

// Addresses of 40 to 300 characters; about one in five hits the lists.
std::vector<CRequest> Requests(const QStringList& patterns, int count, quint32 seed)
{
    QRandomGenerator random(seed);
    std::vector<CRequest> requests;
    for (int i = 0; i < count; ++i) {
        // One request in three uses the fixed host; the others spread over 1000 hosts.
        const QString host = random.bounded(3) == 0
                                 ? QStringLiteral("www.Example.com")
                                 : QStringLiteral("news%1.site.org").arg(random.bounded(1000));
        QString path = QStringLiteral("/Path/To/Article-%1").arg(random.bounded(100000));
        // One in five appends a pattern taken from the black list, with "*" and "@" replaced by
        // plain text so that only ordinary characters reach the address.
        if (random.bounded(5) == 0) {
            QString piece = patterns[random.bounded(int(patterns.size()))];
            piece.replace(QLatin1Char('*'), QStringLiteral("x/y"));
            piece.replace(QLatin1Char('@'), QLatin1Char('q'));
            path += QLatin1Char('/') + piece;
        }
        // bounded(261) gives 0 to 260, so the target is 40 to 300 characters; longer addresses are
        // not cut, and shorter ones get "?q=" and random letters up to the target.
        const int target = 40 + random.bounded(261);
        QString url = QStringLiteral("https://") + host + path;
        if (url.size() < target) {
            url += QStringLiteral("?q=");
            while (url.size() < target) {
                url += QChar(u'a' + random.bounded(26));
            }
        }
        requests.push_back({QUrl(url).toString(QUrl::FullyEncoded), QUrl(url).host()});
    }
    return requests;
}

struct CSetup
{
    CUrlFilterList black;
    CUrlFilterList white;
    std::vector<CRequest> requests;
    // Index of the next request; it wraps round through the modulo in Decide and in the scan case.
    size_t next = 0;
};

std::unique_ptr<CSetup>& Setup(int blackCount)
{
    static std::unique_ptr<CSetup> setups[4];
    // 1000, 10000 and 50000 take slots 0 to 2; any other count, here 200000, takes slot 3.
    const int slot = blackCount == 1000 ? 0 : blackCount == 10000 ? 1 : blackCount == 50000 ? 2 : 3;
    if (!setups[slot]) {
        auto setup = std::make_unique<CSetup>();
        const QStringList black = Patterns(blackCount, 17);
        setup->black = CUrlFilterList(black);
        // The white list has a tenth as many patterns and a different seed, so it is built apart
        // from the black one.
        setup->white = CUrlFilterList(Patterns(blackCount / 10, 23));
        // Requests are built from the black patterns so that some of them carry text from the
        // list.
        setup->requests = Requests(black, 4096, 31);
        setups[slot] = std::move(setup);
    }
    return setups[slot];
}

// Every write to a volatile has to happen, so the results written to it are not left unused.
volatile int g_sink = 0;

const QStringList& ExemptHosts()
{
    static const QStringList hosts{QStringLiteral("www.halvery.com")};
    return hosts;
}

void Decide(CSetup& setup)
{
    // next runs on without bound; the modulo over 4096 requests picks each one in turn.
    const CRequest& request = setup.requests[setup.next++ % setup.requests.size()];
    g_sink = g_sink + int(DecideUrlRequest(u"https", request.text, request.host, setup.black,
                                           setup.white, true, true, ExemptHosts()));
}

// Times single decisions and prints the median and the 99th percentile.
void ReportPercentiles(int blackCount)
{
    CSetup& setup = *Setup(blackCount);
    std::vector<qint64> times;
    int blocked = 0;
    // 100000 single timings go over the 4096 requests about 24 times.
    for (int i = 0; i < 100000; ++i) {
        QElapsedTimer timer;
        timer.start();
        Decide(setup);
        times.push_back(timer.nsecsElapsed());
    }
    // The blocked count covers each request once, with an empty exempt list; every answer other
    // than Pass counts as blocked.
    for (const CRequest& request : setup.requests) {
        blocked += DecideUrlRequest(u"https", request.text, request.host, setup.black, setup.white,
                                    true, true, {}) != UrlFilterAnswer::Pass;
    }
    // After sorting, index 50000 is the median and index 99000 the 99th percentile; dividing the
    // nanoseconds by 1000 gives microseconds.
    std::sort(times.begin(), times.end());
    std::printf(
        "# decision, %d black + %d white: p50 %.3f us, p99 %.3f us (%d of %zu blocked); "
        "index %.1f MiB\n",
        blackCount, blackCount / 10, times[times.size() / 2] / 1000.0,
        times[times.size() * 99 / 100] / 1000.0, blocked, setup.requests.size(),
        (setup.black.IndexBytes() + setup.white.IndexBytes()) / 1048576.0);
}

CBenchCase DecisionCase(int blackCount)
{
    return {QStringLiteral("URL filter decision, %1 black + %2 white")
                .arg(blackCount)
                .arg(blackCount / 10),
            0.001,
            [blackCount] { ReportPercentiles(blackCount); },
            [blackCount] {
                CSetup& setup = *Setup(blackCount);
                // A single decision is too short to time alone, so each run makes 100.
                for (int i = 0; i < 100; ++i) {
                    Decide(setup);
                }
            },
            2000,
            100};
}

CBenchRegistrar decide1k(DecisionCase(1000));
CBenchRegistrar decide10k(DecisionCase(10000));
CBenchRegistrar decide50k(DecisionCase(50000));
CBenchRegistrar decide200k(DecisionCase(200000));

// The same without the index: every pattern in turn (grows linearly).
CBenchCase ScanCase(int blackCount)
{
    return {QStringLiteral("URL filter scan without index, %1 black").arg(blackCount), 1000,
            [blackCount] { Setup(blackCount); },
            [blackCount] {
                CSetup& setup = *Setup(blackCount);
                const CRequest& request = setup.requests[setup.next++ % setup.requests.size()];
                // Unlike Decide, the scan is given the lowercased text.
                g_sink = g_sink + setup.black.FirstMatchByScan(request.text.toLower());
            },
            20};
}

CBenchRegistrar scan1k(ScanCase(1000));
CBenchRegistrar scan10k(ScanCase(10000));

std::vector<QUrl>& Urls()
{
    // Built once from the requests of the 1000-pattern set, which is made here if no case has made
    // it yet.
    static std::vector<QUrl> urls = [] {
        std::vector<QUrl> made;
        for (const CRequest& request : Setup(1000)->requests) {
            made.emplace_back(request.text);
        }
        return made;
    }();
    return urls;
}

size_t g_nextUrl = 0;

CBenchRegistrar urlText({QStringLiteral("URL filter: QUrl to encoded text and host"), 0.002,
                         [] { Urls(); },
                         [] {
                             for (int i = 0; i < 100; ++i) {
                                 const QUrl& url = Urls()[g_nextUrl++ % Urls().size()];
                                 // Adding the lengths makes use of the text and host conversions.
                                 g_sink = g_sink + int(url.toString(QUrl::FullyEncoded).size() +
                                                       url.host().size());
                             }
                         },
                         2000, 100});

CBenchRegistrar load50k({QStringLiteral("URL filter: load a 50000-pattern list file"), 100,
                         [] {
                             // The list file is written once in setup, so each run only reads it
                             // and builds the list.
                             WriteUrlFilterFile(BenchFolder() + QStringLiteral("ufblack.ini"),
                                                Patterns(50000, 41));
                         },
                         [] {
                             const CUrlFilterList list(
                                 ReadUrlFilterFile(BenchFolder() + QStringLiteral("ufblack.ini")));
                             // A count other than 50000 fails the case.
                             if (list.Patterns().size() != 50000) {
                                 BenchFail(QStringLiteral("the list did not load whole"));
                             }
                         },
                         10});

// Patterns that make a backtracking matcher explode, on long runs of "a".
CBenchCase AdversarialCase(const char* pattern, int length)
{
    // The second value grows with the length: 0.02 per 1000 characters, so 1024 gives 0.02048 and
    // 65536 about 1.31.
    return {QStringLiteral("Matcher \"%1\" on %2 x \"a\"")
                .arg(QString::fromLatin1(pattern))
                .arg(length),
            0.02 * length / 1000.0, nullptr,
            [pattern, text = std::make_shared<QString>(length, QLatin1Char('a'))] {
                // Both patterns end in "b" and the text has none, so a match fails the case.
                if (WildcardMatches(QString::fromLatin1(pattern), *text, QLatin1Char('@'))) {
                    BenchFail(QStringLiteral("matched"));
                }
            },
            30};
}

CBenchRegistrar stars1k(AdversarialCase("*a*a*a*a*a*a*a*a*b", 1024));
CBenchRegistrar stars8k(AdversarialCase("*a*a*a*a*a*a*a*a*b", 8192));
CBenchRegistrar stars64k(AdversarialCase("*a*a*a*a*a*a*a*a*b", 65536));
CBenchRegistrar ats1k(AdversarialCase("a@@@@@@@@@@@@@@b", 1024));
CBenchRegistrar ats8k(AdversarialCase("a@@@@@@@@@@@@@@b", 8192));
CBenchRegistrar ats64k(AdversarialCase("a@@@@@@@@@@@@@@b", 65536));

}  // namespace
