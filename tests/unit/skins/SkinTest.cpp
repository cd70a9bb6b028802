// Loaded skins: borders from the bitmaps, button cells and their fallbacks,
// the window's shape, finding a skin in either folder and listing them all.

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "platform/Folders.h"
#include "skins/Skin.h"

namespace {

// Opaque magenta in QRgb's 0xAARRGGBB layout; pixels of this colour are the ones the region checks
// below expect to be cut out of the window shape.
constexpr QRgb kMagenta = 0xFFFF00FF;

// Writes a solid-colour BMP and creates its folder first. With magentaCorner set, the three pixels
// (0,0), (1,0) and (0,1) become magenta, which forms a small L-shaped cut at the top-left. A
// failed save stops the whole run through qFatal, so a later assertion cannot fail for an
// unrelated reason.
void SaveBitmap(const QString& path, QSize size, QRgb colour, bool magentaCorner = false)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    if (magentaCorner) {
        image.setPixel(0, 0, kMagenta);
        image.setPixel(1, 0, kMagenta);
        image.setPixel(0, 1, kMagenta);
    }
    // mkpath creates every missing parent, so callers can name files in skin folders that do not
    // exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "BMP")) {
        qFatal("cannot save %s", qPrintable(path));
    }
}

// A twelve-bitmap skin: left 5x40, top 30x29, right 7x40, bottom 30x8, a
// magenta-cut top-left corner, min and max strips of 25x18 cells, no
// restore.bmp and no close.bmp.
void MakeTwelveBitmapSkin(const QString& folder)
{
    // The expected left border of 5 comes only from this file, so the loader has to find
    // "Left.BMP" and "TopLeft.bmp" despite their upper-case letters.
    SaveBitmap(folder + QStringLiteral("/Left.BMP"), QSize(5, 40), 0xFF203040);
    SaveBitmap(folder + QStringLiteral("/top.bmp"), QSize(30, 29), 0xFF304050);
    SaveBitmap(folder + QStringLiteral("/right.bmp"), QSize(7, 40), 0xFF405060);
    SaveBitmap(folder + QStringLiteral("/bottom.bmp"), QSize(30, 8), 0xFF506070);
    SaveBitmap(folder + QStringLiteral("/TopLeft.bmp"), QSize(12, 29), 0xFF102030, true);
    for (const char* name : {"topright.bmp", "bottomleft.bmp", "bottomright.bmp"}) {
        SaveBitmap(folder + QLatin1Char('/') + QLatin1String(name), QSize(12, 12), 0xFF112233);
    }
    // Each strip is 100 px wide, yet the test expects 25x18 buttons and four cells: the strip
    // splits into four equal cells, 100 / 4 = 25.
    SaveBitmap(folder + QStringLiteral("/min.bmp"), QSize(100, 18), 0xFF00AA00);
    SaveBitmap(folder + QStringLiteral("/max.bmp"), QSize(100, 18), 0xFF0000AA);
}

}  // namespace

class SkinTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    // Both paths end in a slash, so tests append relative paths directly; the program side uses
    // "skins/" and the data side "Skins/", and findingAndListing relies on that.
    QString Program() const { return m_root.path() + QStringLiteral("/program/"); }
    QString Data() const { return m_root.path() + QStringLiteral("/data/"); }

private slots:
    // Runs before every test: it wipes the temporary root, recreates both folders and points the
    // folder lookups at them, so each test sees only the skins it creates itself.
    void init()
    {
        QDir(m_root.path()).removeRecursively();
        QDir().mkpath(Program());
        QDir().mkpath(Data());
        SetProgramFolderOverride(Program());
        SetDataFolderOverride(Data());
    }
    // Pairs with init and clears both overrides after every test.
    void cleanup()
    {
        SetProgramFolderOverride(QString());
        SetDataFolderOverride(QString());
    }

    void twelveBitmapFrame()
    {
        const QString folder = Program() + QStringLiteral("skins/Blocks");
        MakeTwelveBitmapSkin(folder);
        const std::unique_ptr<CSkin> skin = CSkin::Load(QStringLiteral("Blocks"), folder);
        // The margins are the widths of left (5) and right (7) and the heights of top (29) and
        // bottom (8); the 12-px-wide corner pieces play no part.
        QCOMPARE(skin->Borders(), QMargins(5, 29, 7, 8));
        QCOMPARE(skin->ButtonSize(CSkin::Minimize), QSize(25, 18));
        // No restore.bmp: the maximize cells stand in; no close.bmp: no button.
        QCOMPARE(skin->ButtonCells(CSkin::Restore), skin->ButtonCells(CSkin::Maximize));
        // A (0,0) size is how the test recognises a button that has no bitmap at all.
        QCOMPARE(skin->ButtonSize(CSkin::Close), QSize(0, 0));
        QCOMPARE(skin->ButtonCells(CSkin::Minimize).size(), 4);

        const QSize size(800, 600);
        const QRegion region = skin->Region(size);
        // (0,0) is one of the three magenta pixels of TopLeft.bmp, so it lies outside; (2,2) has
        // the ordinary corner colour and stays inside.
        QVERIFY(!region.contains(QPoint(0, 0)));   // the magenta cut
        QVERIFY(region.contains(QPoint(2, 2)));    // the rest of the corner piece
        QVERIFY(region.contains(QPoint(5, 29)));   // the inner area
        QVERIFY(region.contains(QPoint(400, 0)));  // the top edge
        // The last pixel of the 800x600 window stays inside, because the bottom-right corner
        // bitmap has no magenta.
        QVERIFY(region.contains(QPoint(799, 599)));

        // The painted frame: the corner piece's colour at its place, the
        // top edge's colour stretched across.
        QImage canvas(size, QImage::Format_ARGB32);
        // A transparent start means any pixel still 0 afterwards was left unpainted by PaintFrame.
        canvas.fill(Qt::transparent);
        {
            QPainter painter(&canvas);
            skin->PaintFrame(painter, size);
        }
        // The magenta pixel is expected to stay unpainted, not to be drawn magenta.
        QCOMPARE(canvas.pixel(0, 0), QRgb(0));
        QCOMPARE(canvas.pixel(3, 3), QRgb(0xFF102030));
        QCOMPARE(canvas.pixel(400, 10), QRgb(0xFF304050));
        // x = 2 falls inside the 5-px left edge, so it carries the left bitmap's colour; the
        // window centre (400,300) is not painted at all.
        QCOMPARE(canvas.pixel(2, 300), QRgb(0xFF203040));
        QCOMPARE(canvas.pixel(400, 300), QRgb(0));
    }

    // A skin built from skin.ini and a single fill bitmap instead of edge bitmaps. The test
    // expects borders of 6 on three sides and 29 on top, and a region that drops the very corner
    // but keeps the midpoints of the edges. It also expects the frame band to be painted in
    // framefill.bmp's colour.
    void fillFrame()
    {
        const QString folder = Program() + QStringLiteral("skins/Round");
        QVERIFY(CorvaneTest::WriteTestFile(folder + QStringLiteral("/skin.ini"),
                                           "[General]\r\nFrameRect=default\r\nFrameCorner=20\r\n"));
        SaveBitmap(folder + QStringLiteral("/framefill.bmp"), QSize(8, 8), 0xFF336699);
        const std::unique_ptr<CSkin> skin = CSkin::Load(QStringLiteral("Round"), folder);
        QCOMPARE(skin->Borders(), QMargins(6, 29, 6, 6));
        const QRegion region = skin->Region(QSize(800, 600));
        QVERIFY(!region.contains(QPoint(0, 0)));
        QVERIFY(region.contains(QPoint(400, 0)));
        QVERIFY(region.contains(QPoint(0, 300)));

        QImage canvas(QSize(800, 600), QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        {
            QPainter painter(&canvas);
            skin->PaintFrame(painter, QSize(800, 600));
        }
        QCOMPARE(canvas.pixel(400, 10), QRgb(0xFF336699));
        // The fill covers only the frame band; the centre stays transparent.
        QCOMPARE(canvas.pixel(400, 300), QRgb(0));
    }

    // Aqua and Bluefin go in the program folder, aqua and Zed in the data folder, so one skin name
    // exists in both places with a different letter case.
    void findingAndListing()
    {
        for (const char* name : {"Bluefin", "Aqua"}) {
            QDir().mkpath(Program() + QStringLiteral("skins/") + QLatin1String(name));
        }
        for (const char* name : {"aqua", "Zed"}) {
            QDir().mkpath(Data() + QStringLiteral("Skins/") + QLatin1String(name));
        }
        QVERIFY(CorvaneTest::WriteTestFile(Data() + QStringLiteral("Skins/aqua/skin.ini"),
                                           "[General]\nauthor=Data copy\n"));
        // The listing merges both folders in alphabetical order, keeps one entry for Aqua and
        // aqua, and shows the spelling "Aqua".
        QCOMPARE(ListSkins(), (QStringList{"Aqua", "Bluefin", "Zed"}));
        // The data folder wins, in any letter case.
        QCOMPARE(FindSkinFolder(QStringLiteral("Aqua")), Data() + QStringLiteral("Skins/aqua"));
        // The author line exists only in the data copy's skin.ini, so reading it proves which
        // folder was found.
        QCOMPARE(ReadSkinIni(FindSkinFolder(QStringLiteral("Aqua"))).author,
                 QStringLiteral("Data copy"));
        QCOMPARE(FindSkinFolder(QStringLiteral("bluefin")),
                 Program() + QStringLiteral("skins/Bluefin"));
        // An unknown name gives an empty string, not a path.
        QCOMPARE(FindSkinFolder(QStringLiteral("Missing")), QString());
        // Names that are not one plain folder name find nothing.
        QDir().mkpath(Program() + QStringLiteral("evil"));
        for (const QString& name : {QString(), QStringLiteral(".."), QStringLiteral("../evil"),
                                    QStringLiteral("a/b"), QStringLiteral("..\\evil")}) {
            QCOMPARE(FindSkinFolder(name), QString());
        }
    }

    void toolbarImagesFollowTheSkin()
    {
        const QString plain = Program() + QStringLiteral("skins/Plain");
        const QString withBar = Program() + QStringLiteral("skins/Bar");
        QDir().mkpath(plain);
        // Only "Bar" gets a Toolbar.bmp; "Plain" is an empty folder.
        SaveBitmap(withBar + QStringLiteral("/Toolbar.bmp"), QSize(48, 24), 0xFF000000);
        // Without a toolbar bitmap the skin hands back the folder it was given; with one it
        // returns its own folder.
        QCOMPARE(CSkin::Load(QStringLiteral("Plain"), plain)->ToolbarImageFolder(Program()),
                 Program());
        QCOMPARE(CSkin::Load(QStringLiteral("Bar"), withBar)->ToolbarImageFolder(Program()),
                 withBar);
    }

    // Files that begin with the BMP signature but cannot be decoded count as missing: the test
    // expects no borders and no button. PaintFrame only has to return, and the region still covers
    // the middle of the window.
    void damagedBitmapsPaintNothing()
    {
        const QString folder = Program() + QStringLiteral("skins/Broken");
        QVERIFY(CorvaneTest::WriteTestFile(folder + QStringLiteral("/top.bmp"), "BM not a bitmap"));
        // A six-byte file: the two-character signature followed by four zero bytes.
        QVERIFY(CorvaneTest::WriteTestFile(folder + QStringLiteral("/min.bmp"),
                                           QByteArray("BM\x00\x00\x00\x00", 6)));
        const std::unique_ptr<CSkin> skin = CSkin::Load(QStringLiteral("Broken"), folder);
        QCOMPARE(skin->Borders(), QMargins(0, 0, 0, 0));
        QCOMPARE(skin->ButtonSize(CSkin::Minimize), QSize(0, 0));
        QImage canvas(QSize(200, 100), QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        skin->PaintFrame(painter, QSize(200, 100));
        QVERIFY(skin->Region(QSize(200, 100)).contains(QPoint(100, 50)));
    }
};

CORVANE_TEST_CLASS(SkinTest)
#include "SkinTest.moc"
