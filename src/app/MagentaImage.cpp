/*
 * Loads skin and toolbar bitmaps, clears their magenta pixels to full transparency, and cuts
 * strips into cells of equal width.
 */
#include "app/MagentaImage.h"

#include <QImageReader>

namespace {
constexpr QRgb kMagenta = 0xFFFF00FF;
}

QImage MagentaToTransparent(const QImage& image)
{
    if (image.isNull()) {
        return image;
    }
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // Alpha is forced to FF before the comparison, so a magenta pixel matches whatever
            // alpha it has.
            if ((line[x] | 0xFF000000) == kMagenta) {
                line[x] = 0;
            }
        }
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage LoadMagentaImage(const QString& path)
{
    if (path.isEmpty()) {
        return QImage();
    }
    QImageReader reader(path);
    // A damaged header may claim a huge picture; skins and toolbars are small.
    const QSize size = reader.size();
    // Only the header is read here. Widening to 64 bits keeps width times height from overflowing
    // int before it is compared with 16777216 pixels.
    if (size.isValid() && qint64(size.width()) * size.height() > 4096 * 4096) {
        return QImage();
    }
    return MagentaToTransparent(reader.read());
}

QList<QImage> CutStrip(const QImage& strip, int cells)
{
    QList<QImage> out;
    if (strip.isNull() || cells < 1 || strip.width() < cells) {
        return out;
    }
    // Integer division drops leftover columns: a 100-pixel strip cut into 3 cells gives three
    // 33-pixel cells and ignores the last column.
    const int width = strip.width() / cells;
    for (int i = 0; i < cells; ++i) {
        out.append(strip.copy(i * width, 0, width, strip.height()));
    }
    return out;
}
