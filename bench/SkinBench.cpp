// Skins: loading the shipped skin, painting its frame at full-HD size, the
// shape and button places after a resize, and unpacking a skin archive.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <memory>

#include "Bench.h"
#include "ZipWriter.h"
#include "app/Unzip.h"
#include "skins/Skin.h"
#include "skins/SkinGeometry.h"

namespace {

// Folder of the shipped skin inside the source tree; each run of the load case reads it again
// through CSkin::Load.
const QString kDefskin = QStringLiteral(CORVANE_SOURCE_DIR "/data/skins/defskin");
// Shared by every skin case; LoadDefskin replaces it, so each case's setup starts from a freshly
// loaded skin.
std::unique_ptr<CSkin> g_skin;
QImage g_canvas;
int g_width = 1600;

void LoadDefskin()
{
    g_skin = CSkin::Load(QStringLiteral("defskin"), kDefskin);
    // A zero top border or an empty Close button size counts as a failed load, since Arrange
    // relies on both.
    if (g_skin->Borders().top() == 0 || g_skin->ButtonSize(CSkin::Close).isEmpty()) {
        BenchFail(QStringLiteral("defskin did not load"));
    }
}

void Ready()
{
    LoadDefskin();
    // Made once in setup, so each Paint run draws over the previous frame instead of onto a new
    // image.
    g_canvas = QImage(1920, 1080, QImage::Format_ARGB32_Premultiplied);
}

void Paint()
{
    QPainter painter(&g_canvas);
    g_skin->PaintFrame(painter, g_canvas.size());
}

void Arrange()
{
    // Alternate widths, as a resize drag does.
    g_width = g_width == 1600 ? 1601 : 1600;
    // The first run gives 1601, the next 1600, and so on, so no two runs in a row see the same
    // size.
    const QSize size(g_width, 900);
    const QRegion region = g_skin->Region(size);
    const CSkinButtonPlaces places = PlaceSkinButtons(
        g_skin->Info(), size.width(), g_skin->Borders().top(), g_skin->ButtonSize(CSkin::Minimize),
        g_skin->ButtonSize(CSkin::Maximize), g_skin->ButtonSize(CSkin::Close));
    // A close button at x 0 or less counts as not placed, like an empty window shape.
    if (region.isEmpty() || places.close.x() <= 0) {
        BenchFail(QStringLiteral("no shape or no places"));
    }
}

QString ArchivePath()
{
    // The name is appended to BenchFolder() with no separator added.
    return BenchFolder() + QStringLiteral("skin.zip");
}

QString UnpackFolder()
{
    return BenchFolder() + QStringLiteral("unpacked");
}

// 200 entries, 5 MiB in all: bitmaps that compress as real ones do (runs of
// colour with noise) in a few folders.
void MakeArchive()
{
    // The fixed seed gives the same archive bytes on every run of the bench.
    QRandomGenerator random(7);
    QList<CZipEntry> entries;
    for (int i = 0; i < 200; ++i) {
        CZipEntry entry;
        entry.name = QStringLiteral("part%1/piece%2.bmp").arg(i % 5).arg(i).toUtf8();
        // 5 * 1024 * 1024 / 200 is 26214 bytes after integer division, so the 200 entries hold
        // 5242800 bytes, a little under 5 MiB.
        QByteArray data(5 * 1024 * 1024 / 200, '\0');
        for (qsizetype b = 0; b < data.size(); ++b) {
            // Every seventh block of 64 bytes (b / 64 = 0, 7, 14, ...) is random; the rest repeat
            // one byte per entry, (i * 13) & 0xFF, for example 13 for entry 1 and 4 for entry 20.
            data[b] = char((b / 64) % 7 == 0 ? random.bounded(256) : (i * 13) & 0xFF);
        }
        entry.data = data;
        entries << entry;
    }
    if (!WriteTestZip(ArchivePath(), entries)) {
        BenchFail(QStringLiteral("cannot write the archive"));
    }
}

void Unpack()
{
    // Emptied and made again before each run, so every run writes all 200 files anew and meets
    // nothing left by the run before.
    QDir(UnpackFolder()).removeRecursively();
    QDir().mkpath(UnpackFolder());
    QString why;
    if (!UnzipToFolder(ArchivePath(), UnpackFolder(), CUnzipLimits(), &why)) {
        BenchFail(QStringLiteral("unpacking failed: ") + why);
    }
}

// No setup: every run loads the skin and replaces g_skin.
CBenchRegistrar load({QStringLiteral("Skin load, defskin"), 30, {}, LoadDefskin, 30});
CBenchRegistrar paint({QStringLiteral("Skin frame paint, 1920 x 1080"), 2, Ready, Paint, 100});
CBenchRegistrar arrange({QStringLiteral("Skin shape and buttons after a resize"), 1, Ready, Arrange,
                         200});
// MakeArchive runs as setup, so the archive is written once and only the unpacking is timed.
CBenchRegistrar unzip({QStringLiteral("Skin archive unpack, 5 MiB in 200 entries"), 300,
                       MakeArchive, Unpack, 10});

}  // namespace
