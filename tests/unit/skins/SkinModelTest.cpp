// A skin's skin.ini values and the skinned frame's geometry: borders, colours,
// button places, the caption rectangle, what the mouse is over, and the
// system menu's rules.

#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "skins/SkinGeometry.h"
#include "skins/SkinInfo.h"

namespace {

// Writes the text as Skin.INI in a temporary folder and reads it back; a failed write aborts the
// run with qFatal instead of quietly reading defaults.
CSkinInfo FromIni(const QByteArray& ini)
{
    QTemporaryDir folder;
    if (!CorvaneTest::WriteTestFile(folder.path() + QStringLiteral("/Skin.INI"), ini)) {
        qFatal("cannot write skin.ini");
    }
    // The temporary folder is deleted on return, after ReadSkinIni has produced its value.
    return ReadSkinIni(folder.path());
}

}  // namespace

class SkinModelTest : public QObject
{
    Q_OBJECT
private slots:
    void frameKinds_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<QMargins>("borders");
        QTest::addColumn<int>("corner");
        // FrameRect=default, in any case, gives a filled frame with borders 6,29,6,6; given
        // numbers fill left, top, right and bottom in order, with missing ones 0; an empty value
        // or a missing [General] section means no fill. FrameCorner defaults to 20.
        QTest::newRow("default, any case") << QByteArray("[general]\r\nFrameRect=DeFault\r\n")
                                           << true << QMargins(6, 29, 6, 6) << 20;
        QTest::newRow("given borders")
            << QByteArray("[General]\nFrameRect=4,24,4,4\nFrameCorner=9\n") << true
            << QMargins(4, 24, 4, 4) << 9;
        QTest::newRow("missing numbers are 0")
            << QByteArray("[General]\nFrameRect=4,24\n") << true << QMargins(4, 24, 0, 0) << 20;
        QTest::newRow("empty: twelve bitmaps")
            << QByteArray("[General]\nFrameRect=\n") << false << QMargins() << 20;
        QTest::newRow("no skin.ini section")
            << QByteArray("[Other]\nFrameRect=default\n") << false << QMargins() << 20;
    }
    void frameKinds()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, fill);
        QFETCH(QMargins, borders);
        QFETCH(int, corner);
        const CSkinInfo info = FromIni(ini);
        QCOMPARE(info.fillFrame, fill);
        QCOMPARE(info.fillBorders, borders);
        QCOMPARE(info.frameCorner, corner);
    }

    void colours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        const QColor fallback(0, 0, 187);
        // A colour is three numbers from 0 to 255: blanks are trimmed and empty fields between
        // commas skipped, so 255,,0,,,0 is 255,0,0; any other count, a non-number or an
        // out-of-range value gives the fallback.
        QTest::newRow("plain") << "255,0,0" << QColor(255, 0, 0);
        QTest::newRow("runs of commas") << "255,,0,,,0" << QColor(255, 0, 0);
        QTest::newRow("blanks") << " 1, 2 ,3" << QColor(1, 2, 3);
        QTest::newRow("empty") << "" << fallback;
        QTest::newRow("out of range") << "999,-1,0" << fallback;
        QTest::newRow("not a number") << "1,2,x" << fallback;
        QTest::newRow("two numbers") << "1,2" << fallback;
        QTest::newRow("four numbers") << "1,2,3,4" << fallback;
    }
    void colours()
    {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QCOMPARE(ParseSkinColour(text, QColor(0, 0, 187)), colour);
    }

    void valuesAndDefaults()
    {
        // An empty value still counts as given: TabTextColor= falls back to 48,48,48 and MinPos=
        // reads as 0,0, while a key left out, like the close position, stays -1,-1. A point needs
        // both numbers, so SysPos=7 reads as 0,0.
        const CSkinInfo info = FromIni(
            "[General]\nTabSelTextColor=255,,0,,,0\nTabTextColor=\nMinPos=\nMaxPos=-90,5\n"
            "SysPos=7\nCapRect=1,2\nCapAlign=0x25\nMenuBackColor=10,20,30\nauthor=Someone\n"
            "website=http://skins.example/\nSystemIcon=0\n");
        QCOMPARE(info.tabSelText, QColor(255, 0, 0));
        QCOMPARE(info.tabText, QColor(48, 48, 48));
        QCOMPARE(info.minPos, QPoint(0, 0));
        QCOMPARE(info.maxPos, QPoint(-90, 5));
        QCOMPARE(info.sysPos, QPoint(0, 0));
        QCOMPARE(info.closePos, QPoint(-1, -1));
        QCOMPARE((QList<int>{info.capLeft, info.capTop, info.capRight, info.capBottom}),
                 (QList<int>{1, 2, 0, 0}));
        QCOMPARE(info.capAlign, 0);  // atoi-style: "0x25" reads as 0
        QCOMPARE(info.menuBack, QColor(10, 20, 30));
        // No menu text colour is given, and unlike colours with a default it stays invalid.
        QVERIFY(!info.menuText.isValid());
        QCOMPARE(info.author, QStringLiteral("Someone"));
        QCOMPARE(info.website, QStringLiteral("http://skins.example/"));
        QCOMPARE(info.systemIcon, 0);

        // No skin.ini at all: every default.
        QTemporaryDir empty;
        const CSkinInfo none = ReadSkinIni(empty.path());
        QCOMPARE(none.tabSelText, QColor(0, 0, 187));
        QCOMPARE(none.capTextColor, QColor(255, 255, 255));
        QCOMPARE((QList<int>{none.capLeft, none.capTop, none.capRight, none.capBottom}),
                 (QList<int>{20, 2, -56, 20}));
        QCOMPARE(none.minPos, QPoint(-1, -1));
        QCOMPARE(none.frameFill, QStringLiteral("framefill.bmp"));
        QVERIFY(!none.fillFrame);
        QVERIFY(!none.statusBarBack.isValid());

        // A binary file and over-long values give defaults, not a crash.
        const CSkinInfo binary = FromIni(QByteArray("\x00\xFF[General]\x00\nauthor=", 20) +
                                         QByteArray(1000, 'a') + "\nCapTextColor=\x01\x02\n");
        // Values are cut to at most 255 characters, and a colour made of control bytes falls back
        // to white.
        QVERIFY(binary.author.size() <= 255);
        QCOMPARE(binary.capTextColor, QColor(255, 255, 255));
    }

    void buttonPlaces()
    {
        CSkinInfo info;
        const QSize cell(25, 18);
        // Defaults with 25x18 cells in an 800-wide bar: the buttons sit one cell width apart,
        // close at 767, maximize at 742, minimize at 717, all at y 5, with system at 2,6.
        CSkinButtonPlaces places = PlaceSkinButtons(info, 800, 29, cell, cell, cell);
        QCOMPARE(places.minimize, QPoint(717, 5));
        QCOMPARE(places.maximize, QPoint(742, 5));
        QCOMPARE(places.close, QPoint(767, 5));
        QCOMPARE(places.system, QPoint(2, 6));

        // A negative x counts from the right edge: -90 gives 800 - 90 = 710, and maximize follows
        // one cell on, at 735.
        info.minPos = QPoint(-90, 5);
        places = PlaceSkinButtons(info, 800, 29, cell, cell, cell);
        QCOMPARE(places.minimize, QPoint(710, 5));
        QCOMPARE(places.maximize, QPoint(735, 5));

        info.sysPos = QPoint(4, 3);
        // Close at -30 lands at 800 - 30 = 770.
        info.closePos = QPoint(-30, 2);
        places = PlaceSkinButtons(info, 800, 29, cell, cell, cell);
        QCOMPARE(places.system, QPoint(4, 3));
        QCOMPARE(places.close, QPoint(770, 2));

        // A missing close bitmap is a zero-sized button; the others move right.
        places = PlaceSkinButtons(CSkinInfo(), 800, 29, cell, cell, QSize(0, 0));
        // With close 0 wide, minimize lands at 742, where maximize used to be: one cell further
        // right.
        QCOMPARE(places.minimize, QPoint(742, 5));
    }

    void captionRect()
    {
        // The default right edge -56 counts from the window's right: 800 - 56 = 744, minus left 20
        // gives width 724; height is bottom 20 minus top 2 = 18.
        QCOMPARE(SkinCaptionRect(CSkinInfo(), 800), QRect(20, 2, 724, 18));
        QCOMPARE(SkinCaptionQtAlignment(0), int(Qt::AlignLeft | Qt::AlignTop));
        // 1|4|0x20 gives both centres on a single line, and 2|8 gives right and bottom.
        QCOMPARE(SkinCaptionQtAlignment(1 | 4 | 0x20),
                 int(Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine));
        QCOMPARE(SkinCaptionQtAlignment(2 | 8), int(Qt::AlignRight | Qt::AlignBottom));
    }

    void hitTest_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("hit");
        // Margins 6,29,6,6 on 800x600: y 3 is the top border, the line at the border width (y 6,
        // or x 794 = 800 - 6) counts as nothing, y 10 inside the 29-pixel band is caption, and
        // near the left edge y 10 is already top-left, so corners reach into the caption band.
        QTest::newRow("caption") << QPoint(100, 10) << int(SkinHit::Caption);
        QTest::newRow("top") << QPoint(100, 3) << int(SkinHit::Top);
        QTest::newRow("grab line itself") << QPoint(100, 6) << int(SkinHit::None);
        QTest::newRow("top-left") << QPoint(3, 10) << int(SkinHit::TopLeft);
        QTest::newRow("top-right") << QPoint(797, 3) << int(SkinHit::TopRight);
        QTest::newRow("right") << QPoint(797, 300) << int(SkinHit::Right);
        QTest::newRow("right border's inner line") << QPoint(794, 300) << int(SkinHit::None);
        QTest::newRow("left") << QPoint(2, 300) << int(SkinHit::Left);
        QTest::newRow("bottom") << QPoint(400, 597) << int(SkinHit::Bottom);
        QTest::newRow("bottom-left") << QPoint(3, 597) << int(SkinHit::BottomLeft);
        QTest::newRow("bottom-right") << QPoint(797, 597) << int(SkinHit::BottomRight);
        QTest::newRow("inside") << QPoint(400, 300) << int(SkinHit::None);
    }
    void hitTest()
    {
        QFETCH(QPoint, point);
        QFETCH(int, hit);
        QCOMPARE(int(SkinHitTest(point, QSize(800, 600), QMargins(6, 29, 6, 6))), hit);
    }

    void systemMenuRules()
    {
        // Lists the six menu entries in the order of the table below.
        const auto flags = [](SkinWindowState state) {
            const CSkinSystemMenu m = SkinSystemMenu(state);
            return QList<bool>{m.restore, m.move, m.size, m.minimize, m.maximize, m.close};
        };
        //                                          restore move  size   min    max   close
        QCOMPARE(flags(SkinWindowState::Normal),
                 (QList<bool>{false, true, true, true, true, true}));
        // Maximised allows restore and minimize; minimised allows restore and maximize; close is
        // on in all three states.
        QCOMPARE(flags(SkinWindowState::Maximised),
                 (QList<bool>{true, false, false, true, false, true}));
        QCOMPARE(flags(SkinWindowState::Minimised),
                 (QList<bool>{true, false, false, false, true, true}));
    }
};

CORVANE_TEST_CLASS(SkinModelTest)
#include "SkinModelTest.moc"
