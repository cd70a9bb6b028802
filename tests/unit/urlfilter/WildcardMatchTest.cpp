// The wildcard matcher against hand-made cases and against a plain
// dynamic-programming matcher on generated patterns and texts.

#include <QRandomGenerator>
#include <QTest>

#include <vector>

#include "CorvaneTest.h"
#include "filter/urlfilter/WildcardMatch.h"

namespace {

// The textbook matcher: table[i][j] says whether pattern[0..i) matches
// text[0..j), with "*" at both ends for a match anywhere.
bool ReferenceMatches(QStringView pattern, QStringView text, QChar single)
{
    const QString full = QLatin1Char('*') + pattern.toString() + QLatin1Char('*');
    const qsizetype n = text.size();
    // Only one row of the table is kept; row[j] is the entry for the pattern prefix handled so far
    // against text[0..j), and the empty prefix matches only the empty text.
    std::vector<bool> row(size_t(n + 1), false);
    row[0] = true;
    for (const QChar p : full) {
        std::vector<bool> next(size_t(n + 1), false);
        // A star makes next[j] the running OR of row[0..j], because the star may swallow any
        // number of characters before position j.
        if (p == QLatin1Char('*')) {
            bool any = false;
            for (qsizetype j = 0; j <= n; ++j) {
                any = any || row[size_t(j)];
                next[size_t(j)] = any;
            }
        } else {
            // j starts at 1 and next[0] stays false, because any character other than a star needs
            // one text character.
            for (qsizetype j = 1; j <= n; ++j) {
                // The wildcard matches any text character, so with '@' as single the pattern "a@c"
                // also matches the literal text "a@c"; a null single turns the wildcard off.
                next[size_t(j)] =
                    row[size_t(j - 1)] && (p == text[j - 1] || (!single.isNull() && p == single));
            }
        }
        // After the last pattern character, row holds the answers for the whole starred pattern.
        row = std::move(next);
    }
    return row[size_t(n)];
}

QString RandomText(QRandomGenerator& random, const char* alphabet, int maxLength)
{
    const int size = int(qstrlen(alphabet));
    QString text;
    // bounded(maxLength + 1) gives a length from 0 to maxLength inclusive, so empty texts and
    // empty patterns are generated too.
    const int length = random.bounded(maxLength + 1);
    for (int i = 0; i < length; ++i) {
        text += QLatin1Char(alphabet[random.bounded(size)]);
    }
    return text;
}

}  // namespace

class WildcardMatchTest : public QObject
{
    Q_OBJECT
private slots:
    void casesWithAt_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::newRow("piece inside a path") << "ads"
                                             << "http://x.com/ads/y" << true;
        QTest::newRow("piece inside a word") << "ads"
                                             << "http://x.com/loads" << true;
        QTest::newRow("leading star") << "*ads"
                                      << "http://x.com/loads" << true;
        QTest::newRow("leading star, no match") << "*ads"
                                                << "http://x.com/lo" << false;
        QTest::newRow("star between pieces") << "x.com/*/banner"
                                             << "http://x.com/a/b/banner.gif" << true;
        QTest::newRow("pieces out of order") << "banner*x.com"
                                             << "http://x.com/banner" << false;
        // After "aba" takes positions 2 to 4, only "bxx" is left, so "bab" cannot follow without
        // reusing a character.
        QTest::newRow("pieces must not overlap") << "aba*bab"
                                                 << "xxababxx" << false;
        QTest::newRow("question mark is literal") << "a?b"
                                                  << "http://x/a?b" << true;
        QTest::newRow("question mark is no wildcard") << "a?b"
                                                      << "http://x/axb" << false;
        QTest::newRow("dot is literal") << "a.c"
                                        << "http://abc/" << false;
        QTest::newRow("at matches one character") << "a@c"
                                                  << "http://abc/" << true;
        QTest::newRow("at matches itself") << "a@c"
                                           << "mail a@c" << true;
        QTest::newRow("at needs a character") << "a@c"
                                              << "http://ac/" << false;
        // The 'x' is the last character, so nothing is left for '@' to match.
        QTest::newRow("at at the end") << "x@"
                                       << "ax" << false;
        QTest::newRow("lone at, empty text") << "@"
                                             << "" << false;
        QTest::newRow("lone at") << "@"
                                 << "q" << true;
        QTest::newRow("two stars") << "**"
                                   << "" << true;
        QTest::newRow("one star") << "*"
                                  << "http://x/" << true;
        QTest::newRow("empty pattern") << ""
                                       << "http://x/" << true;
        QTest::newRow("empty both") << ""
                                    << "" << true;
        QTest::newRow("bracket literal") << "[ab]"
                                         << "x[ab]y" << true;
        QTest::newRow("bracket no class") << "[ab]"
                                          << "xay" << false;
        // The last 70 of the 80 a's match the piece, '@' takes 'z' and "bbb" follows, so the row
        // matches.
        QTest::newRow("long piece with at")
            << QString(70, QLatin1Char('a')) + "@" + QString(3, QLatin1Char('b'))
            << "x" + QString(80, QLatin1Char('a')) + "zbbb" << true;
        // Only 69 a's come before 'z', one short of the 70 the piece needs.
        QTest::newRow("long piece with at, one short")
            << QString(70, QLatin1Char('a')) + "@" + QString(3, QLatin1Char('b'))
            << QString(69, QLatin1Char('a')) + "zbbb" << false;
        QTest::newRow("repeated prefix (failure links)") << "aab"
                                                         << "aaab" << true;
        QTest::newRow("non-ASCII") << "café"
                                   << "le café noir" << true;
    }
    void casesWithAt()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        // Both matchers must give the expected answer, so these rows also check the reference used
        // by agreesWithReference.
        QCOMPARE(WildcardMatches(pattern, text, QLatin1Char('@')), matches);
        QCOMPARE(ReferenceMatches(pattern, text, QLatin1Char('@')), matches);
    }

    // The history search gives "?" as the wildcard; "@" is then plain.
    void otherWildcard()
    {
        // With '?' as the wildcard, it matches the 'b' in "abc".
        QVERIFY(WildcardMatches(u"a?c", u"xabcx", QLatin1Char('?')));
        QVERIFY(!WildcardMatches(u"a@c", u"xabcx", QLatin1Char('?')));
        // A null QChar means no character is a wildcard, so '@' only matches a literal '@'.
        QVERIFY(!WildcardMatches(u"a@c", u"xabcx", QChar()));
        QVERIFY(WildcardMatches(u"a@c", u"a@c", QChar()));
    }

    void agreesWithReference()
    {
        // A fixed seed makes every run produce the same 20000 pairs, so a failure can be
        // reproduced.
        QRandomGenerator random(20261213);
        int matched = 0;
        for (int round = 0; round < 20000; ++round) {
            // Pattern and text both contain '?' and '@', so each choice of wildcard below finds
            // both wildcard and literal uses of these characters.
            const QString pattern = RandomText(random, "ab*@?", 9);
            const QString text = RandomText(random, "ab?@", 14);
            // Each pair is checked three times: with '@' as the wildcard, with '?' as the
            // wildcard, and with none, which gives 60000 comparisons.
            for (const QChar single : {QChar(u'@'), QChar(u'?'), QChar()}) {
                const bool expected = ReferenceMatches(pattern, text, single);
                matched += expected ? 1 : 0;
                if (WildcardMatches(pattern, text, single) != expected) {
                    QFAIL(qPrintable(QStringLiteral("\"%1\" ~ \"%2\" with '%3': expected %4")
                                         .arg(pattern, text, QString(single))
                                         .arg(expected)));
                }
            }
        }
        // Both outcomes were tried often.
        QVERIFY(matched > 10000);
        // Of the 60000 comparisons, more than 10000 must match and fewer than 50000, so neither
        // outcome is rare.
        QVERIFY(matched < 50000);
    }

    // Patterns that make a backtracking matcher blow up stay fast on long text.
    void adversarialPatternsStayLinear()
    {
        const QString text(65536, QLatin1Char('a'));
        QElapsedTimer timer;
        timer.start();
        // The text has no 'b', so every one of these patterns fails only after trying many ways to
        // place the stars.
        QVERIFY(!WildcardMatches(u"*a*a*a*a*a*a*a*a*b", text, QLatin1Char('@')));
        QVERIFY(!WildcardMatches(u"a@@@@@@@@@@@@@@b", text, QLatin1Char('@')));
        QVERIFY(!WildcardMatches(QString(QString(200, QLatin1Char('a')) + u'b'), text,
                                 QLatin1Char('@')));
        // Each of the 100 '@' characters takes one 'a', and the text is far longer than that.
        QVERIFY(WildcardMatches(QString(100, QLatin1Char('@')), text, QLatin1Char('@')));
        // This bounds the wall time of all four calls together.
        QVERIFY(timer.elapsed() < 500);
    }

    void minimumLength()
    {
        // The expected 4 equals the count of every character other than '*' (a, b, @, c), with '@'
        // counted as one character.
        QCOMPARE(WildcardMinLength(u"a*b@c**"), 4);
        QCOMPARE(WildcardMinLength(u"***"), 0);
    }
};

CORVANE_TEST_CLASS(WildcardMatchTest)
#include "WildcardMatchTest.moc"
