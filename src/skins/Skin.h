#pragma once

// A loaded skin: its skin.ini and bitmaps, the frame's borders and shape, and
// the frame painted around a main window. Finding skins by name and listing
// them also live here.

#include <QImage>
#include <QList>
#include <QMargins>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

#include "skins/SkinInfo.h"

class QPainter;

// The skin folder of `name`: in skins/ of the data folder, else of the
// program folder, found in any letter case; "" when there is none or the name
// is not one plain folder name.
QString FindSkinFolder(const QString& name);

// The names of the skins in both skins/ folders, each once (the first
// spelling found, the program folder's first), sorted as a list box sorts.
QStringList ListSkins();

class CSkin
{
public:
    enum Piece {
        TopLeft,
        TopRight,
        BottomLeft,
        BottomRight,
        Top,
        Bottom,
        Left,
        Right,
        LeftTop,
        LeftBottom,
        RightTop,
        RightBottom,
        PieceCount
    };
    enum Button { Minimize, Maximize, Restore, Close, System, ButtonCount };

    // Reads the skin in `folder` (skin.ini and bitmaps, any letter case).
    static std::unique_ptr<CSkin> Load(const QString& name, const QString& folder);

    const QString& Name() const { return m_name; }
    const QString& Folder() const { return m_folder; }
    const CSkinInfo& Info() const { return m_info; }
    // Left, top, right and bottom border widths.
    QMargins Borders() const { return m_borders; }
    const QImage& PieceImage(Piece piece) const { return m_pieces[size_t(piece)]; }
    // The button's four cells (normal, hover, pressed, disabled), or none
    // when its bitmap is missing. Restore falls back to Maximize.
    const QList<QImage>& ButtonCells(Button button) const { return m_buttons[size_t(button)]; }
    QSize ButtonSize(Button button) const;
    const QImage& BarBack() const { return m_barBack; }
    const QImage& ExplorerBack() const { return m_explorerBack; }
    // The folder the standard toolbar's six images come from: this skin's
    // when it holds toolbar.bmp, else `programFolder`.
    QString ToolbarImageFolder(const QString& programFolder) const;

    // The window's shape at `size`: a rounded rectangle for the fill frame;
    // else the inner area, the edges and the non-magenta pixels of the corner
    // and end pieces.
    QRegion Region(QSize size) const;
    // Paints the frame of a window `size` big (not the caption text).
    void PaintFrame(QPainter& painter, QSize size) const;
    // Where each corner and end piece is painted in a window `size` big.
    QPoint PiecePosition(Piece piece, QSize size) const;

private:
    CSkin() = default;

    QString m_name;
    QString m_folder;
    CSkinInfo m_info;
    QMargins m_borders;
    std::array<QImage, PieceCount> m_pieces;
    std::array<QRegion, PieceCount> m_pieceShapes;
    QImage m_fill;
    std::array<QList<QImage>, ButtonCount> m_buttons;
    QImage m_barBack;
    QImage m_explorerBack;
    bool m_bToolbarImages = false;
};
