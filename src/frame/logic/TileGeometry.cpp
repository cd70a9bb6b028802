/*
 * Splits an area into count strips along one axis, each of total / count pixels, with the last
 * strip absorbing the remainder.
 */
#include "frame/logic/TileGeometry.h"

QList<QRect> TileRects(const QRect& area, int count, bool horizontal)
{
    QList<QRect> rects;
    if (count < 1 || !area.isValid()) {
        return rects;
    }
    const int total = horizontal ? area.height() : area.width();
    const int step = total / count;
    rects.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int start = i * step;
        // Example: a total of 100 and a count of 3 give a step of 33 and sizes 33, 33 and 34.
        const int size = i == count - 1 ? total - start : step;
        if (horizontal) {
            rects.append(QRect(area.left(), area.top() + start, area.width(), size));
        } else {
            rects.append(QRect(area.left() + start, area.top(), size, area.height()));
        }
    }
    return rects;
}
