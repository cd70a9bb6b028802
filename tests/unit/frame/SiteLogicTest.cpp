/*
 * Table-driven checks of the frame's decision functions. They cover which site a navigation
 * targets and whether it comes to the front, which addresses must stay in the current site, and
 * when a new window inherits a maximised state. They also cover how a title becomes a Window menu
 * item, how a refresh-period answer is parsed, when the per-second refresh reloads, which sites a
 * close takes and how an area is tiled. Each _data slot builds named rows that its partner fetches
 * and passes straight to one function, so no frame or view is needed.
 */
#include <QTest>

#include "CorvaneTest.h"
#include "frame/logic/AutoRefresh.h"
#include "frame/logic/CloseAllSites.h"
#include "frame/logic/NewSiteDisplay.h"
#include "frame/logic/TargetSite.h"
#include "frame/logic/TileGeometry.h"
#include "frame/logic/WindowMenuText.h"

// Registered so these enums can serve as QTest column types and be read back with QFETCH.
Q_DECLARE_METATYPE(ETargetSite)
Q_DECLARE_METATYPE(CPeriodAnswer::Kind)

namespace {

// Keys written as in the test tables: "S" Shift, "C" Ctrl, "A" Alt, and the
// letters N, M and T.
CKeyState Keys(const QString& keys)
{
    // Each flag is set when its letter appears anywhere in the string, so order does not matter
    // and "SC" equals "CS". The check is case-sensitive, and any other letter is ignored.
    CKeyState state;
    state.shift = keys.contains(QLatin1Char('S'));
    state.ctrl = keys.contains(QLatin1Char('C'));
    state.alt = keys.contains(QLatin1Char('A'));
    state.n = keys.contains(QLatin1Char('N'));
    state.m = keys.contains(QLatin1Char('M'));
    state.t = keys.contains(QLatin1Char('T'));
    return state;
}

}  // namespace

class SiteLogicTest : public QObject
{
    Q_OBJECT
private slots:
    void targetSite_data()
    {
        QTest::addColumn<bool>("hasView");
        QTest::addColumn<bool>("newAllowed");
        QTest::addColumn<bool>("blank");
        QTest::addColumn<bool>("autoNew");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("sca");
        // ChooseTargetSite answers New, Current, or None when there is no view.
        QTest::addColumn<ETargetSite>("expected");

        const auto N = ETargetSite::New;
        const auto C = ETargetSite::Current;
        // Page shown, AutoNew on.
        QTest::newRow("page, auto") << true << true << false << true << "" << 0 << N;
        QTest::newRow("page, auto, Shift") << true << true << false << true << "S" << 0 << C;
        QTest::newRow("page, auto, Shift+Ctrl") << true << true << false << true << "SC" << 0 << N;
        QTest::newRow("page, auto, Ctrl") << true << true << false << true << "C" << 0 << N;
        // Page shown, AutoNew off.
        QTest::newRow("page, manual") << true << true << false << false << "" << 0 << C;
        QTest::newRow("page, manual, Shift") << true << true << false << false << "S" << 0 << N;
        QTest::newRow("page, manual, Ctrl") << true << true << false << false << "C" << 0 << N;
        QTest::newRow("page, manual, Alt") << true << true << false << false << "A" << 0 << C;
        // Blank site, AutoNew on: reused unless Ctrl.
        QTest::newRow("blank, auto") << true << true << true << true << "" << 0 << C;
        QTest::newRow("blank, auto, Shift") << true << true << true << true << "S" << 0 << C;
        QTest::newRow("blank, auto, Ctrl") << true << true << true << true << "C" << 0 << N;
        // Blank site, AutoNew off.
        QTest::newRow("blank, manual") << true << true << true << false << "" << 0 << C;
        QTest::newRow("blank, manual, Shift") << true << true << true << false << "S" << 0 << N;
        QTest::newRow("blank, manual, Ctrl") << true << true << true << false << "C" << 0 << N;
        // With ShiftCtrlAutocomplete the keys choose a completion, not a site.
        QTest::newRow("SCA, page, auto, Shift") << true << true << false << true << "S" << 1 << N;
        QTest::newRow("SCA, blank, auto, Ctrl") << true << true << true << true << "C" << 1 << C;
        QTest::newRow("SCA, page, manual, Ctrl+Shift")
            << true << true << false << false << "SC" << 1 << C;
        // No new site allowed, or no site at all.
        QTest::newRow("not allowed, page, auto") << true << false << false << true << "" << 0 << C;
        QTest::newRow("not allowed, Ctrl") << true << false << true << false << "C" << 0 << C;
        QTest::newRow("no view") << false << true << false << true << "C" << 0 << ETargetSite::None;
    }

    void targetSite()
    {
        QFETCH(bool, hasView);
        QFETCH(bool, newAllowed);
        QFETCH(bool, blank);
        QFETCH(bool, autoNew);
        QFETCH(QString, keys);
        QFETCH(int, sca);
        QFETCH(ETargetSite, expected);
        QCOMPARE(ChooseTargetSite(hasView, newAllowed, blank, autoNew, Keys(keys), sca), expected);
    }

    void scriptAddressesStayInTheCurrentSite_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        // Any address that starts with "javascript:", in any case, is refused a new site. The word
        // without its colon, or appearing later in the address, does not match.
        QTest::newRow("mixed case") << "JavaScript:void(0)" << false;
        QTest::newRow("lower case, bare") << "javascript:" << false;
        QTest::newRow("upper case") << "JAVASCRIPT:alert(1)" << false;
        QTest::newRow("web address") << "http://a/" << true;
        QTest::newRow("too short") << "javascript" << true;
        QTest::newRow("script word later") << "http://a/?javascript:" << true;
    }

    void scriptAddressesStayInTheCurrentSite()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(NewSiteAllowedFor(url), allowed);
        // Even with every key and option asking for a new site.
        const ETargetSite target =
            ChooseTargetSite(true, NewSiteAllowedFor(url), false, true, Keys("C"), 0);
        QCOMPARE(target, allowed ? ETargetSite::New : ETargetSite::Current);
    }

    void activation_data()
    {
        QTest::addColumn<bool>("backGround");
        QTest::addColumn<bool>("fromPage");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("sca");
        QTest::addColumn<bool>("front");

        // A link opened in the background stays behind unless Ctrl is held. Ctrl with Alt, or Ctrl
        // while ShiftCtrlAutocomplete is on, no longer brings it forward.
        QTest::newRow("background link") << true << true << "" << 0 << false;
        QTest::newRow("background link, Ctrl") << true << true << "C" << 0 << true;
        QTest::newRow("background link, Ctrl+Alt") << true << true << "CA" << 0 << false;
        QTest::newRow("background link, Ctrl, SCA") << true << true << "C" << 1 << false;
        QTest::newRow("foreground link") << false << true << "" << 0 << true;
        // For a typed address the background option has no effect, and Ctrl or Ctrl+Shift sends
        // the new site behind.
        QTest::newRow("typed, background option") << true << false << "" << 0 << true;
        QTest::newRow("typed, Ctrl") << false << false << "C" << 0 << false;
        QTest::newRow("typed, Ctrl+Shift") << false << false << "SC" << 0 << false;
        // In these rows, Ctrl with T, N or M brings the new site forward regardless of the
        // background option, Alt or ShiftCtrlAutocomplete.
        QTest::newRow("Ctrl+T") << false << false << "CT" << 0 << true;
        QTest::newRow("Ctrl+N") << false << false << "CN" << 0 << true;
        QTest::newRow("Ctrl+M, background link") << true << true << "CM" << 0 << true;
        QTest::newRow("Ctrl+Alt+N, background link") << true << true << "CAN" << 0 << true;
        QTest::newRow("Ctrl+T, SCA") << true << true << "CT" << 1 << true;
        // The letter alone is no shortcut.
        QTest::newRow("T without Ctrl, background link") << true << true << "T" << 0 << false;
    }

    void activation()
    {
        QFETCH(bool, backGround);
        QFETCH(bool, fromPage);
        QFETCH(QString, keys);
        QFETCH(int, sca);
        QFETCH(bool, front);
        QCOMPARE(ShouldActivateNewSite(Keys(keys), backGround, fromPage, sca), front);
    }

    void pseudoMaximise_data()
    {
        QTest::addColumn<bool>("frontMaximised");
        QTest::addColumn<bool>("scriptSized");
        QTest::addColumn<bool>("maximizePopup");
        QTest::addColumn<bool>("expected");
        // Only a front site that is maximised passes its state on; a window
        // that a script sized keeps its size unless "MaximizePopup" is set.
        QTest::newRow("front normal, free") << false << false << false << false;
        QTest::newRow("front normal, free, MaximizePopup") << false << false << true << false;
        QTest::newRow("front normal, script-sized") << false << true << false << false;
        QTest::newRow("front normal, script-sized, MaximizePopup")
            << false << true << true << false;
        QTest::newRow("front max, free") << true << false << false << true;
        QTest::newRow("front max, free, MaximizePopup") << true << false << true << true;
        QTest::newRow("front max, script-sized") << true << true << false << false;
        QTest::newRow("front max, script-sized, MaximizePopup") << true << true << true << true;
    }

    void pseudoMaximise()
    {
        QFETCH(bool, frontMaximised);
        QFETCH(bool, scriptSized);
        QFETCH(bool, maximizePopup);
        QFETCH(bool, expected);
        // Taken together, the rows equal frontMaximised && (!scriptSized || maximizePopup).
        QCOMPARE(ShouldPseudoMaximise(frontMaximised, scriptSized, maximizePopup), expected);
    }

    void windowMenuText_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // Sixty characters fit as they are. At 61 the text keeps 57 characters and adds "...", so
        // the result is again 60 long.
        QTest::newRow("60 characters")
            << QString(60, QLatin1Char('x')) << QString(60, QLatin1Char('x'));
        QTest::newRow("61 characters") << QString(61, QLatin1Char('y'))
                                       << QString(57, QLatin1Char('y')) + QStringLiteral("...");
        // Ampersands are doubled so the menu shows them, and a tab becomes a space.
        QTest::newRow("ampersand") << "Tom & Jerry"
                                   << "Tom && Jerry";
        QTest::newRow("tab") << "Name\tCtrl+Q"
                             << "Name Ctrl+Q";
        QTest::newRow("empty") << ""
                               << "";
        // The cut counts the title's own characters, before doubling.
        QTest::newRow("ampersand at the cut")
            << QString(56, QLatin1Char('a')) + QStringLiteral("&") + QString(10, QLatin1Char('b'))
            << QString(56, QLatin1Char('a')) + QStringLiteral("&&...");
        // The 67-character title above is cut to its first 57 characters, 56 letters and the
        // ampersand, and doubling then makes the text 61 long. In the same way, sixty ampersands
        // are not cut and come out as 120.
        QTest::newRow("60 with ampersands")
            << QString(60, QLatin1Char('&')) << QString(120, QLatin1Char('&'));
    }

    void windowMenuText()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QCOMPARE(WindowMenuText(title), text);
    }

    void periodAnswer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<CPeriodAnswer::Kind>("kind");
        QTest::addColumn<int>("seconds");
        const auto V = CPeriodAnswer::Valid;
        const auto I = CPeriodAnswer::Invalid;
        const auto C = CPeriodAnswer::Cancelled;
        // Empty or blank answers count as cancelled. Surrounding blanks, a tab included, are
        // trimmed, and leading zeros are accepted.
        QTest::newRow("empty") << "" << C << 0;
        QTest::newRow("blanks") << "   " << C << 0;
        QTest::newRow("30") << "30" << V << 30;
        QTest::newRow("blanks around") << "  45\t" << V << 45;
        QTest::newRow("leading zeros") << "007" << V << 7;
        QTest::newRow("one") << "1" << V << 1;
        // The largest int is accepted while one more is Invalid. So is zero, any sign, an inner
        // blank, any non-digit, or a digit outside 0 to 9.
        QTest::newRow("largest int") << "2147483647" << V << 2147483647;
        QTest::newRow("zero") << "0" << I << 0;
        QTest::newRow("negative") << "-5" << I << 0;
        QTest::newRow("plus sign") << "+5" << I << 0;
        QTest::newRow("letters") << "abc" << I << 0;
        QTest::newRow("trailing letters") << "12abc" << I << 0;
        QTest::newRow("inner blank") << "1 2" << I << 0;
        QTest::newRow("decimal point") << "1.5" << I << 0;
        QTest::newRow("hexadecimal") << "0x10" << I << 0;
        QTest::newRow("int overflow") << "2147483648" << I << 0;
        QTest::newRow("far too large") << "99999999999" << I << 0;
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0665") << I << 0;
    }

    void periodAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(CPeriodAnswer::Kind, kind);
        QFETCH(int, seconds);
        const CPeriodAnswer parsed = ParsePeriodAnswer(answer);
        QCOMPARE(parsed.kind, kind);
        // Seconds are compared only for Valid answers; for the other kinds the column is not
        // checked.
        if (kind == CPeriodAnswer::Valid) {
            QCOMPARE(parsed.seconds, seconds);
        }
    }

    void refreshPeriods_data()
    {
        QTest::addColumn<int>("sitePeriod");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("storedInForce");
        QTest::addColumn<int>("effective");
        // A site's own positive period wins, and -3 counts as none. Otherwise the stored period
        // applies, where a stored 0 or -1 is replaced by 120 while 1 is kept.
        QTest::newRow("site has its own") << 30 << 60 << 60 << 30;
        QTest::newRow("site has none") << 0 << 60 << 60 << 60;
        QTest::newRow("stored 0") << 0 << 0 << 120 << 120;
        QTest::newRow("stored -1") << 0 << -1 << 120 << 120;
        QTest::newRow("stored 1") << 0 << 1 << 1 << 1;
        QTest::newRow("negative site period") << -3 << 45 << 45 << 45;
        QTest::newRow("own period, stored broken") << 5 << 0 << 120 << 5;
    }

    void refreshPeriods()
    {
        QFETCH(int, sitePeriod);
        QFETCH(int, stored);
        QFETCH(int, storedInForce);
        QFETCH(int, effective);
        QCOMPARE(StoredRefreshPeriod(stored), storedInForce);
        QCOMPARE(EffectiveRefreshPeriod(sitePeriod, stored), effective);
    }

    void autoRefreshSeconds_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("startElapsed");
        QTest::addColumn<QList<int>>("reloads");  // the seconds 1..7 that reload
        QTest::newRow("period 3") << true << 3 << 0 << QList<int>{3, 6};
        QTest::newRow("period 1") << true << 1 << 0 << QList<int>{1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("off") << false << 3 << 0 << QList<int>{};
        QTest::newRow("period 0 counts as 1") << true << 0 << 0 << QList<int>{1, 2, 3, 4, 5, 6, 7};
        // A counter already past the period (the period was lowered) reloads
        // at once instead of never.
        QTest::newRow("counter past the period") << true << 3 << 10 << QList<int>{1, 4, 7};
    }

    void autoRefreshSeconds()
    {
        QFETCH(bool, on);
        QFETCH(int, period);
        QFETCH(int, startElapsed);
        QFETCH(QList<int>, reloads);
        // elapsed is passed by reference: each call moves it on, and a reload resets it to 0. From
        // 0 with period 3, the third and sixth calls reload; started at 10, the first call reloads
        // at once, then every third.
        int elapsed = startElapsed;
        QList<int> seen;
        for (int second = 1; second <= 7; ++second) {
            if (AutoRefreshSecond(on, period, elapsed)) {
                seen.append(second);
                QCOMPARE(elapsed, 0);
            }
        }
        QCOMPARE(seen, reloads);
        // When refresh is off, the counter is left exactly as it was given.
        if (!on) {
            QCOMPARE(elapsed, startElapsed);
        }
    }

    void sitesToClose_data()
    {
        QTest::addColumn<bool>("exiting");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QList<int>>("closed");
        // A(locked), B(locked), C(hidden), D, E.
        QTest::newRow("Close All") << false << false << QList<int>{3, 4};
        // Plain Close All spares locked and hidden sites, Shift adds the hidden one, and exiting
        // closes every site. Results are indices in list order.
        QTest::newRow("Close All with Shift") << false << true << QList<int>{2, 3, 4};
        QTest::newRow("exiting") << true << false << QList<int>{0, 1, 2, 3, 4};
    }

    void sitesToClose()
    {
        QFETCH(bool, exiting);
        QFETCH(bool, shift);
        QFETCH(QList<int>, closed);
        // The first field marks a locked site and the second a shown one, matching A to E in the
        // table comment.
        const QList<CCloseCandidate> sites{
            {true, true}, {true, true}, {false, false}, {false, true}, {false, true}};
        QCOMPARE(SitesToClose(sites, exiting, shift), closed);
    }

    void sitesToCloseSparesLockedHiddenEvenWithShift()
    {
        // A site that is both locked and hidden is spared even with Shift. An empty list gives no
        // indices.
        const QList<CCloseCandidate> sites{{true, false}, {false, true}};
        QCOMPARE(SitesToClose(sites, false, true), QList<int>{1});
        QCOMPARE(SitesToClose({}, false, false), QList<int>{});
    }

    void tileRects_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<QList<QRect>>("expected");
        // Rows split the height and columns split the width into equal integer parts, with the
        // remainder added to the last tile. For example, 101 / 3 gives heights 33, 33 and 35 at y
        // 20, 53 and 86.
        QTest::newRow("rows, even") << QRect(0, 0, 800, 600) << 3 << true
                                    << QList<QRect>{QRect(0, 0, 800, 200), QRect(0, 200, 800, 200),
                                                    QRect(0, 400, 800, 200)};
        QTest::newRow("rows, remainder to the last")
            << QRect(10, 20, 300, 101) << 3 << true
            << QList<QRect>{QRect(10, 20, 300, 33), QRect(10, 53, 300, 33), QRect(10, 86, 300, 35)};
        // 100 / 3 gives widths 33, 33 and 34, starting at x 5, 38 and 71.
        QTest::newRow("columns, remainder to the last")
            << QRect(5, 7, 100, 50) << 3 << false
            << QList<QRect>{QRect(5, 7, 33, 50), QRect(38, 7, 33, 50), QRect(71, 7, 34, 50)};
        QTest::newRow("one") << QRect(0, 0, 640, 480) << 1 << false
                             << QList<QRect>{QRect(0, 0, 640, 480)};
        // A count of zero or below yields no tiles.
        QTest::newRow("none") << QRect(0, 0, 640, 480) << 0 << true << QList<QRect>{};
        QTest::newRow("negative count") << QRect(0, 0, 640, 480) << -2 << true << QList<QRect>{};
    }

    void tileRects()
    {
        QFETCH(QRect, area);
        QFETCH(int, count);
        QFETCH(bool, horizontal);
        QFETCH(QList<QRect>, expected);
        const QList<QRect> rects = TileRects(area, count, horizontal);
        QCOMPARE(rects, expected);
    }

    // Whatever the sizes, the tiles cover the area exactly once.
    void tilesCoverTheAreaExactly_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("horizontal");
        for (int count : {1, 2, 5, 7, 13}) {
            QTest::addRow("%d rows", count) << count << true;
            QTest::addRow("%d columns", count) << count << false;
        }
    }

    void tilesCoverTheAreaExactly()
    {
        QFETCH(int, count);
        QFETCH(bool, horizontal);
        // 97 and 61 are prime, so every count above 1 leaves a remainder that the last tile must
        // absorb.
        const QRect area(3, 4, 97, 61);
        const QList<QRect> rects = TileRects(area, count, horizontal);
        QCOMPARE(rects.size(), count);
        qint64 total = 0;
        QRect united;
        for (int i = 0; i < rects.size(); ++i) {
            // The width is widened to qint64 before multiplying, so the summed area cannot
            // overflow int.
            total += qint64(rects[i].width()) * rects[i].height();
            united = united.united(rects[i]);
            for (int j = i + 1; j < rects.size(); ++j) {
                QVERIFY2(!rects[i].intersects(rects[j]), qPrintable(QString::number(i)));
            }
        }
        // united() returns a bounding rectangle, so on its own it would miss gaps. With no
        // overlaps and a summed area equal to the area's, the tiles cover it exactly once.
        QCOMPARE(united, area);
        QCOMPARE(total, qint64(area.width()) * area.height());
    }
};

CORVANE_TEST_CLASS(SiteLogicTest)
#include "SiteLogicTest.moc"
