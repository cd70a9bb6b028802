#pragma once

// Bitmaps whose magenta (FF00FF) pixels are transparent, as skins and
// toolbars ship them, and horizontal strips of equal cells cut from them.

#include <QImage>
#include <QList>
#include <QString>

// The image at `path` with every magenta pixel made transparent; a null image
// when the file is missing or unreadable.
QImage LoadMagentaImage(const QString& path);

// `image` with every magenta pixel made transparent.
QImage MagentaToTransparent(const QImage& image);

// `strip` cut into `cells` images of equal width, left to right; empty when
// the strip is null or narrower than `cells` pixels.
QList<QImage> CutStrip(const QImage& strip, int cells);
