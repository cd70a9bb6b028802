#pragma once

// Where a skinned frame's parts go, without windows: the caption buttons, the
// caption text, what the mouse is over, and which system-menu items apply.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

struct CSkinInfo;

struct CSkinButtonPlaces
{
    QPoint minimize;
    QPoint maximize;
    QPoint close;
    QPoint system;
};

// The buttons' top-left corners for a frame `width` wide whose top border is
// `top`: a given position counts x from the right edge (from the left for the
// system button); otherwise minimize, maximize and close sit side by side at
// the right, vertically centred in the top border.
CSkinButtonPlaces PlaceSkinButtons(const CSkinInfo& info, int width, int top, QSize minimize,
                                   QSize maximize, QSize close);

// The caption text's rectangle in a frame `width` wide; the right edge counts
// from the frame's right edge.
QRect SkinCaptionRect(const CSkinInfo& info, int width);

// Qt's alignment and text flags for the caption's alignment flags: 1 centre,
// 2 right, 4 vertical centre, 8 bottom, 0x20 single line (else left and top).
int SkinCaptionQtAlignment(int capAlign);

enum class SkinHit {
    None,
    Caption,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// The grab width of the frame's outer edges.
constexpr int kSkinGrab = 6;

// What (x, y) of a frame `size` big with `borders` is over; the areas are
// tested in a fixed order with strict comparisons.
SkinHit SkinHitTest(QPoint point, QSize size, const QMargins& borders);

enum class SkinWindowState {
    Normal,
    Maximised,
    Minimised,
};

struct CSkinSystemMenu
{
    bool restore = false;
    bool move = false;
    bool size = false;
    bool minimize = false;
    bool maximize = false;
    bool close = true;
};

CSkinSystemMenu SkinSystemMenu(SkinWindowState state);
