// The window-free decisions of the site tab bar: label shortening, tab text
// width, the loading gauge, hit areas, drag targets and band height.

#include <QTest>

#include "CorvaneTest.h"
#include "app/Settings.h"
#include "app/TitleText.h"
#include "frame/tabbar/TabLabel.h"

// Checks the tab bar's pure helper functions with fixed inputs, most of them through QTest data
// tables whose rows are fetched by a matching slot. The label rows call ShortenTabLabel with a
// word limit of 3. The clamping rows go through TabLabelFromTitle and the settings store, so init
// resets that store before every function and row. Tab text width is measured with an injected
// function instead of real fonts, and the drag test applies ReorderTarget's answer to a
// five-letter string standing for the tabs. The layout, hit area and band height checks compare
// exact rectangles and pixel counts.
class TabLabelTest : public QObject
{
    Q_OBJECT
private slots:
    // Without this reset, a value written by one test, such as MaxTabLabelWords or MaxTabLen,
    // would carry into the next.
    void init() { ResetSettingsStore(); }

    void shortening_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("brief");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const QString& title, bool brief,
                            const QString& expected) {
            QTest::newRow(name) << title << brief << expected;
        };
        // A " - " separator cuts the title down to what comes before it.
        row("name - site", QStringLiteral("Alice - Example Site"), true, QStringLiteral("Alice"));
        // The colon here sits at index 7 and cuts; the next row's colon at index 4 does not, so a
        // colon only cuts when it comes late enough.
        row("colon after 5", QStringLiteral("Weather: sunny and warm"), true,
            QStringLiteral("Weather"));
        row("colon at 4 kept", QStringLiteral("News: Today"), true, QStringLiteral("News: Today"));
        // Only the first colon, at index 2, is looked at; the later one at index 10 cuts nothing.
        row("first colon decides", QStringLiteral("Re: Meeting: Notes"), true,
            QStringLiteral("Re: Meeting: Notes"));
        row("www and com", QStringLiteral("www.site.com - Welcome to the Site"), true,
            QStringLiteral("site"));
        row("bar then dash", QStringLiteral("Foo | Bar - Baz"), true, QStringLiteral("Foo"));
        row("case ignored", QStringLiteral("WWW.Example.COM"), true, QStringLiteral("Example"));
        // With a limit of 3 the fourth word is dropped and ".." marks the cut; exactly three words
        // stay as they are.
        row("four words", QStringLiteral("one two three four"), true,
            QStringLiteral("one two three.."));
        row("three words", QStringLiteral("one two three"), true, QStringLiteral("one two three"));
        // Trailing blanks after the third word do not count as a fourth word, so no ".." is added
        // and the blanks stay.
        row("trailing blanks add nothing", QStringLiteral("one two three  "), true,
            QStringLiteral("one two three  "));
        row("ampersand kept single", QStringLiteral("Tom & Jerry"), true,
            QStringLiteral("Tom & Jerry"));
        // With brief off nothing is cut at the dash, so "-" counts as the second word: "Alice",
        // "-" and "Example" fill the limit and "Site" becomes "..".
        row("brief off", QStringLiteral("Alice - Example Site"), false,
            QStringLiteral("Alice - Example.."));
        // A dash at index 0 would leave nothing before it, so the title is kept whole.
        row("dash at 0 kept", QStringLiteral(" - x"), true, QStringLiteral(" - x"));
        row("blanks before the dash trimmed", QStringLiteral("Bob   - Site"), true,
            QStringLiteral("Bob"));
        // Leading blanks stay in the label and do not count as a word.
        row("leading blanks before words", QStringLiteral("   a b c d"), true,
            QStringLiteral("   a b c.."));
        row("empty", QString(), true, QString());
    }
    void shortening()
    {
        QFETCH(QString, title);
        QFETCH(bool, brief);
        QFETCH(QString, expected);
        QCOMPARE(ShortenTabLabel(title, brief, 3), expected);
    }

    void briefTitleIsOnlyTheCuts()
    {
        // The address bar uses the cuts without the word limit.
        QCOMPARE(BriefTitle(QStringLiteral("one two three four - Site")),
                 QStringLiteral("one two three four"));
        // Only one ".com" is stripped here, so the cuts remove a single suffix rather than every
        // repeat of it.
        QCOMPARE(BriefTitle(QStringLiteral("www.a.com.com")), QStringLiteral("a.com"));
    }

    void handEditedSettingsAreClamped_data()
    {
        QTest::addColumn<int>("maxWords");
        QTest::addColumn<QString>("expected");
        // Word limits written straight into the store are pulled into 1..10: with 0 only "a" is
        // kept before "..", and with 99 ten letters are kept.
        QTest::newRow("zero counts as one") << 0 << QStringLiteral("a..");
        QTest::newRow("negative counts as one") << -5 << QStringLiteral("a..");
        QTest::newRow("above ten counts as ten") << 99 << QStringLiteral("a b c d e f g h i j..");
    }
    void handEditedSettingsAreClamped()
    {
        QFETCH(int, maxWords);
        QFETCH(QString, expected);
        AppSettings().SetInt(QStringLiteral("MaxTabLabelWords"), maxWords);
        // Brief labels are switched on so that the word limit is the only cut that applies to this
        // title, which has no separators.
        AppSettings().SetInt(QStringLiteral("m_bBriefTabLabel"), 1);
        QCOMPARE(TabLabelFromTitle(QStringLiteral("a b c d e f g h i j k l"), true), expected);
        // Unshortened labels (site names) go in as they are.
        QCOMPARE(TabLabelFromTitle(QStringLiteral("a b c d e f g h i j k l"), false),
                 QStringLiteral("a b c d e f g h i j k l"));
    }
    void maxTabLenIsClamped()
    {
        // The length is kept in 10..500: 0 reads back as 10 and 100000 as 500, while 200, inside
        // the range, is unchanged.
        AppSettings().SetInt(QStringLiteral("MaxTabLen"), 0);
        QCOMPARE(TabMaxLen(), 10);
        AppSettings().SetInt(QStringLiteral("MaxTabLen"), 100000);
        QCOMPARE(TabMaxLen(), 500);
        AppSettings().SetInt(QStringLiteral("MaxTabLen"), 200);
        QCOMPARE(TabMaxLen(), 200);
    }

    void gauge_data()
    {
        QTest::addColumn<int>("progress");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("fill");
        // In every row the fill equals the level divided by 10 and truncated: 25 gives 2, 74 gives
        // 7, 89 gives 8, and negative progress gives 0 for both.
        QTest::newRow("0") << 0 << 0 << 0;
        QTest::newRow("10") << 10 << 25 << 2;
        QTest::newRow("25") << 25 << 50 << 5;
        // A quotient in double (or everything in float) gives 75 here.
        QTest::newRow("50") << 50 << 74 << 7;
        QTest::newRow("75") << 75 << 89 << 8;
        QTest::newRow("100") << 100 << 100 << 10;
        QTest::newRow("below 0") << -1 << 0 << 0;
    }
    void gauge()
    {
        QFETCH(int, progress);
        QFETCH(int, level);
        QFETCH(int, fill);
        QCOMPARE(GaugeLevel(progress), level);
        QCOMPARE(GaugeFill(progress), fill);
    }

    void tabText_data()
    {
        QTest::addColumn<int>("labelWidth");
        QTest::addColumn<bool>("closeButtons");
        QTest::addColumn<int>("maxLen");
        QTest::addColumn<int>("blanks");
        // The expected counts fit this rule: the label width, plus 9 with close buttons, capped at
        // maxLen, divided by the blank width of 3, plus one. That gives 120/3+1 = 41, 129/3+1 =
        // 44, 200/3+1 = 67 and 0/3+1 = 1.
        QTest::newRow("close buttons add 9") << 120 << true << 200 << 44;
        QTest::newRow("without close buttons") << 120 << false << 200 << 41;
        QTest::newRow("capped by MaxTabLen") << 500 << false << 200 << 67;
        QTest::newRow("empty label is minimal") << 0 << false << 200 << 1;
    }
    void tabText()
    {
        QFETCH(int, labelWidth);
        QFETCH(bool, closeButtons);
        QFETCH(int, maxLen);
        QFETCH(int, blanks);
        // Blank width 3; the label's width comes from the injected function.
        const auto width = [labelWidth](const QString& text) {
            return text == QLatin1String(" ") ? 3 : (text.isEmpty() ? 0 : labelWidth);
        };
        // A zero label width stands for an empty label, so an empty string is passed and only the
        // minimal single blank is expected.
        QCOMPARE(TabTextBlanksFor(labelWidth ? QStringLiteral("label") : QString(), width,
                                  closeButtons, maxLen),
                 blanks);
    }
    void longTitleIsMeasuredAt255Characters()
    {
        // One 10000-character word has no separator and no fourth word to cut, so the whole title
        // reaches the width function unless the text is limited before it is measured.
        const QString title(10000, QLatin1Char('x'));
        qsizetype measured = -1;
        const auto width = [&measured](const QString& text) {
            if (text != QLatin1String(" ")) {
                // Records the length of the last non-blank text measured, which must equal
                // kMaxTabTextChars.
                measured = text.size();
            }
            return int(text.size()) * 3;
        };
        // The measured width, over 700 pixels at 3 per character, exceeds maxLen, so the count is
        // 200/3+1 = 67.
        QCOMPARE(TabTextBlanksFor(ShortenTabLabel(title, true, 3), width, false, 200), 200 / 3 + 1);
        QCOMPARE(measured, qsizetype(kMaxTabTextChars));
        // With a blank width of 0 the divisor becomes 1, so the 500-pixel label is capped to 200
        // and gives 200/1+1 = 201.
        QCOMPARE(TabTextBlanks(500, 0, false, 200), 201);  // a zero blank width counts as 1
    }

    void reorder_data()
    {
        QTest::addColumn<int>("dragged");
        QTest::addColumn<int>("marker");
        QTest::addColumn<QString>("expected");
        // The tabs are A to E at indexes 0..4; dragging B right of D removes B (leaving ACDE) and
        // reinserts it at target 3, giving ACDBE.
        QTest::newRow("B onto D right") << 1 << DropMarker(3, false) << QStringLiteral("ACDBE");
        QTest::newRow("D onto A left") << 3 << DropMarker(0, true) << QStringLiteral("DABCE");
        QTest::newRow("A right of E") << 0 << DropMarker(4, false) << QStringLiteral("BCDEA");
        // Dropping B just left of C, just right of A, or on either side of itself leaves the order
        // unchanged, whether the target comes back as -1 or as B's own index.
        QTest::newRow("B onto C left") << 1 << DropMarker(2, true) << QStringLiteral("ABCDE");
        QTest::newRow("B onto A right") << 1 << DropMarker(0, false) << QStringLiteral("ABCDE");
        QTest::newRow("B onto own left") << 1 << DropMarker(1, true) << QStringLiteral("ABCDE");
        QTest::newRow("B onto own right") << 1 << DropMarker(1, false) << QStringLiteral("ABCDE");
        // A marker of -1 means there is no drop place.
        QTest::newRow("no marker") << 1 << -1 << QStringLiteral("ABCDE");
        QTest::newRow("E onto A left") << 4 << DropMarker(0, true) << QStringLiteral("EABCD");
    }
    void reorder()
    {
        QFETCH(int, dragged);
        QFETCH(int, marker);
        QFETCH(QString, expected);
        QString tabs = QStringLiteral("ABCDE");
        const int target = ReorderTarget(dragged, marker);
        // A negative target means no move; otherwise the dragged letter is taken out first and
        // inserted at the target in the shortened string.
        if (target >= 0) {
            const QChar moved = tabs.at(dragged);
            tabs.remove(dragged, 1);
            tabs.insert(target, moved);
        }
        QCOMPARE(tabs, expected);
    }

    void thresholds()
    {
        // A middle click closes the tab when the release moved 2 pixels each way, but not when it
        // moved 3 across.
        QVERIFY(MiddleClickCloses(QPoint(10, 10), QPoint(12, 12)));
        QVERIFY(!MiddleClickCloses(QPoint(10, 10), QPoint(13, 10)));
        // A move of 4 across and 1 down does not start a drag, while 4 across and 2 down does, and
        // so does the same distance up and to the left.
        QVERIFY(!DragStarts(QPoint(10, 10), QPoint(14, 11)));
        QVERIFY(DragStarts(QPoint(10, 10), QPoint(14, 12)));
        QVERIFY(DragStarts(QPoint(10, 10), QPoint(6, 8)));
    }

    void closeArea_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("buttonStyle");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("inside");
        // Tab (100, 0) 80 x 22: right edge R = 180, middle m = 11.
        // Selected or button style: c = 14, area x 165..177, y 5..17.
        QTest::newRow("top left corner") << true << true << QPoint(165, 5) << true;
        QTest::newRow("bottom right corner") << true << true << QPoint(177, 17) << true;
        QTest::newRow("left of it") << true << true << QPoint(164, 10) << false;
        QTest::newRow("right of it") << true << true << QPoint(178, 10) << false;
        QTest::newRow("above it") << true << true << QPoint(170, 4) << false;
        QTest::newRow("below it") << true << true << QPoint(170, 18) << false;
        // With button style an unselected tab uses the same area as a selected one, so y 17 is
        // still inside.
        QTest::newRow("unselected button") << false << true << QPoint(170, 17) << true;
        // Unselected tab-page tab: c = 16, area y 7..19.
        QTest::newRow("page tab lower top") << false << false << QPoint(170, 6) << false;
        QTest::newRow("page tab lower bottom") << false << false << QPoint(170, 19) << true;
        // A selected page tab uses the upper area, 5..17, so y 18 falls outside.
        QTest::newRow("selected page tab") << true << false << QPoint(170, 18) << false;
    }
    void closeArea()
    {
        QFETCH(bool, selected);
        QFETCH(bool, buttonStyle);
        QFETCH(QPoint, point);
        QFETCH(bool, inside);
        QCOMPARE(InCloseButtonArea(QRect(100, 0, 80, 22), selected, buttonStyle, point), inside);
    }

    void bandHeight()
    {
        // Two rows give 47 pixels with the flag set and 42 without; one row, and zero rows, give
        // 22 either way.
        QCOMPARE(TabBandHeight(2, true), 47);
        QCOMPARE(TabBandHeight(2, false), 42);
        QCOMPARE(TabBandHeight(1, true), 22);
        QCOMPARE(TabBandHeight(1, false), 22);
        QCOMPARE(TabBandHeight(0, true), 22);
    }

    void rows()
    {
        const QList<int> widths{50, 60, 40, 70};
        // Multiline wraps when the next tab does not fit.
        STabLayout wrapped = LayoutTabs(widths, 120, true, 25);
        // 50 + 60 = 110 fits the width of 120, but adding 40 would make 150, so the third tab
        // starts the second row at y 25 and the fourth follows it at x 40.
        QCOMPARE(wrapped.rows, 2);
        QCOMPARE(wrapped.rects[1], QRect(50, 0, 60, 25));
        QCOMPARE(wrapped.rects[2], QRect(0, 25, 40, 25));
        QCOMPARE(wrapped.rects[3], QRect(40, 25, 70, 25));
        // A tab wider than the bar still gets a row of its own.
        STabLayout wide = LayoutTabs({300, 10}, 120, true, 20);
        QCOMPARE(wide.rows, 2);
        // The 300-wide tab keeps its full width on the first row, and the 10-wide one goes to a
        // second row.
        QCOMPARE(wide.rects[0], QRect(0, 0, 300, 20));
        // One row scrolls instead.
        STabLayout single = LayoutTabs(widths, 120, false, 25, 50);
        QCOMPARE(single.rows, 1);
        // The total is the sum 50+60+40+70 = 220, and the scroll offset of 50 shifts every tab
        // left, so the last one starts at 50+60+40-50 = 100.
        QCOMPARE(single.totalWidth, 220);
        QCOMPARE(single.rects[0].left(), -50);
        QCOMPARE(single.rects[3], QRect(100, 0, 70, 25));
    }

    void periodText_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("Every %d seconds")
                               << QStringLiteral("Every 120 seconds");
        // Language files are outside input: only %d is filled in.
        QTest::newRow("other tokens literal") << QStringLiteral("Every %s %n %d seconds")
                                              << QStringLiteral("Every %s %n 120 seconds");
        QTest::newRow("no token") << QStringLiteral("Auto") << QStringLiteral("Auto");
    }
    void periodText()
    {
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(FillPeriodText(format, 120), expected);
    }
};

CORVANE_TEST_CLASS(TabLabelTest)
#include "TabLabelTest.moc"
