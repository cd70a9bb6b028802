#pragma once

// Geometry of Tile Horizontally and Tile Vertically (Qt's MDI area has only
// one tile mode).

#include <QList>
#include <QRect>

// `count` rectangles that cover `area` exactly, without gaps or overlap:
// horizontal gives equal full-width rows stacked from top to bottom, vertical
// equal full-height columns from left to right. The pixels left over by the
// division go to the last one. Empty when count < 1 or the area is empty.
QList<QRect> TileRects(const QRect& area, int count, bool horizontal);
