/*
 * Places the skinned window's buttons and caption, maps caption alignment flags to Qt, hit-tests
 * the frame for moving and resizing, and decides which system-menu commands apply. None of the
 * functions keep state; each result comes from the skin info and sizes passed in.
 */
#include "skins/SkinGeometry.h"

#include "skins/SkinInfo.h"

namespace {

bool IsDefaultPlace(QPoint point)
{
    // A position of (-1, -1) in the skin info means the default layout.
    return point == QPoint(-1, -1);
}

QPoint FromRight(QPoint given, int width)
{
    // Given x values count from the right edge. Example: width 300 and (-60, 5) give (240, 5).
    return QPoint(width + given.x(), given.y());
}

}  // namespace

CSkinButtonPlaces PlaceSkinButtons(const CSkinInfo& info, int width, int top, QSize minimize,
                                   QSize maximize, QSize close)
{
    CSkinButtonPlaces places;
    // By default minimize, maximize and close sit side by side, with close ending kSkinGrab + 2
    // pixels from the right edge; each is centred vertically in the top border.
    places.minimize =
        IsDefaultPlace(info.minPos)
            ? QPoint(width - kSkinGrab - (close.width() + maximize.width() + minimize.width()) - 2,
                     (top - minimize.height()) / 2)
            : FromRight(info.minPos, width);
    // The default maximize follows minimize's final place, even when minimize's place was given.
    places.maximize = IsDefaultPlace(info.maxPos)
                          ? QPoint(places.minimize.x() + minimize.width(), places.minimize.y())
                          : FromRight(info.maxPos, width);
    places.close = IsDefaultPlace(info.closePos)
                       ? QPoint(places.maximize.x() + maximize.width(), places.maximize.y())
                       : FromRight(info.closePos, width);
    // The system button's given place is absolute, not right-relative; by default a 16 high icon
    // is centred in the top border.
    places.system = IsDefaultPlace(info.sysPos) ? QPoint(2, (top - 16) / 2) : info.sysPos;
    return places;
}

QRect SkinCaptionRect(const CSkinInfo& info, int width)
{
    // Right and bottom are edges, not the last pixel inside.
    return QRect(QPoint(info.capLeft, info.capTop),
                 QPoint(width + info.capRight - 1, info.capBottom - 1));
}

int SkinCaptionQtAlignment(int capAlign)
{
    // Bit 1 beats bit 2 and bit 4 beats bit 8; for example, 6 gives AlignRight with AlignVCenter.
    int alignment = (capAlign & 1)   ? Qt::AlignHCenter
                    : (capAlign & 2) ? Qt::AlignRight
                                     : Qt::AlignLeft;
    alignment |= (capAlign & 4)   ? Qt::AlignVCenter
                 : (capAlign & 8) ? Qt::AlignBottom
                                  : Qt::AlignTop;
    if (capAlign & 0x20) {
        alignment |= Qt::TextSingleLine;
    }
    return alignment;
}

SkinHit SkinHitTest(QPoint point, QSize size, const QMargins& borders)
{
    const int x = point.x();
    const int y = point.y();
    const int w = size.width();
    const int h = size.height();
    const int l = borders.left();
    const int t = borders.top();
    const int r = borders.right();
    const int b = borders.bottom();
    const int g = kSkinGrab;
    // The order of checks decides overlaps. The caption comes first, below the top grab strip. The
    // bottom and side zones precede the top corners. Example: 200 by 100, borders 4, point (198,
    // 98) gives BottomRight.
    if (g < y && y < t && l < x && x < w - r) {
        return SkinHit::Caption;
    }
    if (y > h - b && x > w - r) {
        return SkinHit::BottomRight;
    }
    if (y > h - b && l < x && x < w - r) {
        return SkinHit::Bottom;
    }
    if (y > h - b && x < l) {
        return SkinHit::BottomLeft;
    }
    if (x > w - r && t < y && y < h - b) {
        return SkinHit::Right;
    }
    if (x < l && t < y && y < h - b) {
        return SkinHit::Left;
    }
    // The top-left corner reaches kSkinGrab into the top border and along the left border.
    if ((x < g && y < t) || (y < g && x < l)) {
        return SkinHit::TopLeft;
    }
    if (l < x && x < w - r && y < g) {
        return SkinHit::Top;
    }
    if ((x > w - g && y < t) || (y < g && x > w - r)) {
        return SkinHit::TopRight;
    }
    return SkinHit::None;
}

CSkinSystemMenu SkinSystemMenu(SkinWindowState state)
{
    CSkinSystemMenu menu;
    // A normal window can be moved and sized but not restored; a maximised window cannot be
    // maximised again, and a minimised one cannot be minimised again.
    const bool normal = state == SkinWindowState::Normal;
    menu.restore = !normal;
    menu.move = normal;
    menu.size = normal;
    menu.maximize = state != SkinWindowState::Maximised;
    menu.minimize = state != SkinWindowState::Minimised;
    return menu;
}
