/*
 * Loads a named skin from its folder and turns it into window geometry and painting.
 * FindSkinFolder and ListSkins locate skins under the skins folders of the data and program
 * folders. Load reads skin.ini and then takes one of two paths. A fill frame uses borders from the
 * ini and one fill image. Otherwise twelve frame pieces are loaded, and the borders come from the
 * edge pieces' sizes. Region and PaintFrame both build on PiecePosition and EdgeRects, so the
 * window's shape and its painted frame line up at any window size.
 */
#include "skins/Skin.h"

#include <QBitmap>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "app/MagentaImage.h"
#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/SafeFileName.h"

namespace {

// Indexed by CSkin::Piece, so this order must match the enum's order.
const char* const kPieceFiles[CSkin::PieceCount] = {
    "topleft.bmp", "topright.bmp",   "bottomleft.bmp", "bottomright.bmp",
    "top.bmp",     "bottom.bmp",     "left.bmp",       "right.bmp",
    "lefttop.bmp", "leftbottom.bmp", "righttop.bmp",   "rightbottom.bmp"};

// Indexed by CSkin::Button, in the same order as that enum.
const char* const kButtonFiles[CSkin::ButtonCount] = {"min.bmp", "max.bmp", "restore.bmp",
                                                      "close.bmp", "sys.bmp"};

QString SkinsFolderOf(const QString& root)
{
    return FindFileNoCase(root, QStringLiteral("skins"));
}

QImage LoadIn(const QString& folder, const QString& file)
{
    return LoadMagentaImage(FindFileNoCase(folder, file));
}

QStringList SkinNamesIn(const QString& root)
{
    const QString skins = SkinsFolderOf(root);
    // With no skins folder under this root, the root adds no names.
    if (skins.isEmpty()) {
        return {};
    }
    QStringList names;
    for (const QString& name : QDir(skins).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Folder names that IsSinglePathComponent rejects are left out, so every listed name can
        // later pass FindSkinFolder's check.
        if (IsSinglePathComponent(name)) {
            names << name;
        }
    }
    return names;
}

}  // namespace

QString FindSkinFolder(const QString& name)
{
    // A name that is not one path component gets no folder, so it cannot reach outside the skins
    // folders.
    if (!IsSinglePathComponent(name)) {
        return QString();
    }
    // The data folder is searched before the program folder, so a skin there wins over one of the
    // same name in the program folder.
    for (const QString& root : {GetDataFolder(), GetProgramFolder()}) {
        const QString skins = SkinsFolderOf(root);
        const QString folder = skins.isEmpty() ? QString() : FindFileNoCase(skins, name);
        // A plain file that happens to carry the skin's name is skipped.
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
            return folder;
        }
    }
    return QString();
}

QStringList ListSkins()
{
    QStringList names = SkinNamesIn(GetProgramFolder());
    for (const QString& name : SkinNamesIn(GetDataFolder())) {
        // Names are compared case-insensitively, so "Blue" and "blue" appear once; the program
        // folder's spelling is kept.
        if (!names.contains(name, Qt::CaseInsensitive)) {
            names << name;
        }
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        // Names are ordered case-insensitively first, and an exact comparison breaks ties so the
        // order is stable, e.g. "Blue" before "blue", both before "green".
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

std::unique_ptr<CSkin> CSkin::Load(const QString& name, const QString& folder)
{
    std::unique_ptr<CSkin> skin(new CSkin);
    skin->m_name = name;
    skin->m_folder = folder;
    skin->m_info = ReadSkinIni(folder);
    // A fill-frame skin takes its borders from the ini and ignores the twelve piece bitmaps.
    if (skin->m_info.fillFrame) {
        skin->m_borders = skin->m_info.fillBorders;
        skin->m_fill = LoadIn(folder, skin->m_info.frameFill);
    } else {
        for (int piece = 0; piece < PieceCount; ++piece) {
            QImage& image = skin->m_pieces[size_t(piece)];
            image = LoadIn(folder, QString::fromLatin1(kPieceFiles[piece]));
            // Only the corner and end pieces get a shape mask; the four edges are stretched, so
            // Region adds their whole rectangles instead.
            if (!image.isNull() && piece != Top && piece != Bottom && piece != Left &&
                piece != Right) {
                skin->m_pieceShapes[size_t(piece)] =
                    QRegion(QBitmap::fromImage(image.createAlphaMask()));
            }
        }
        // Each border is the thickness of its edge piece; a missing edge image has size zero,
        // giving a zero border.
        skin->m_borders =
            QMargins(skin->PieceImage(Left).width(), skin->PieceImage(Top).height(),
                     skin->PieceImage(Right).width(), skin->PieceImage(Bottom).height());
    }
    for (int button = 0; button < ButtonCount; ++button) {
        skin->m_buttons[size_t(button)] =
            CutStrip(LoadIn(folder, QString::fromLatin1(kButtonFiles[button])), 4);
    }
    // A skin without restore.bmp reuses the maximize cells.
    if (skin->m_buttons[Restore].isEmpty()) {
        skin->m_buttons[Restore] = skin->m_buttons[Maximize];
    }
    skin->m_barBack = LoadIn(folder, QStringLiteral("barback.bmp"));
    skin->m_explorerBack = LoadIn(folder, QStringLiteral("expbarback.bmp"));
    // Only the presence of toolbar.bmp is recorded; ToolbarImageFolder uses this flag to choose
    // the folder.
    skin->m_bToolbarImages = !FindFileNoCase(folder, QStringLiteral("toolbar.bmp")).isEmpty();
    return skin;
}

QSize CSkin::ButtonSize(Button button) const
{
    const QList<QImage>& cells = m_buttons[size_t(button)];
    // Every cell is assumed to share the first cell's size; a button with no cells measures 0 by
    // 0.
    return cells.isEmpty() ? QSize(0, 0) : cells.first().size();
}

QString CSkin::ToolbarImageFolder(const QString& programFolder) const
{
    return m_bToolbarImages ? m_folder : programFolder;
}

QPoint CSkin::PiecePosition(Piece piece, QSize size) const
{
    const int w = size.width();
    const int h = size.height();
    const QSize own = PieceImage(piece).size();
    switch (piece) {
        case TopLeft:
            return QPoint(0, 0);
        case TopRight:
            return QPoint(w - own.width(), 0);
        case BottomLeft:
            return QPoint(0, h - own.height());
        case BottomRight:
            return QPoint(w - own.width(), h - own.height());
        // End pieces sit just inside the top or bottom border. Example: in a 300 by 200 window
        // with a bottom border of 4, a 10 high LeftBottom piece goes to (0, 186).
        case LeftTop:
            return QPoint(0, m_borders.top());
        case LeftBottom:
            return QPoint(0, h - m_borders.bottom() - own.height());
        case RightTop:
            return QPoint(w - own.width(), m_borders.top());
        case RightBottom:
            return QPoint(w - own.width(), h - m_borders.bottom() - own.height());
        // The four stretched edges have no fixed position here; their rectangles come from
        // EdgeRects.
        default:
            return QPoint();
    }
}

namespace {

// The four stretched edges' rectangles in a window `size` big.
std::array<QRect, 4> EdgeRects(const CSkin& skin, QSize size)
{
    const int w = size.width();
    const int h = size.height();
    const QMargins b = skin.Borders();
    const auto width = [&](CSkin::Piece p) { return skin.PieceImage(p).width(); };
    const auto height = [&](CSkin::Piece p) { return skin.PieceImage(p).height(); };
    const int topHeight = height(CSkin::Top);
    const int leftWidth = width(CSkin::Left);
    // Returned in kEdges order: top, left, bottom, right. Each edge fills the gap between its two
    // neighbouring pieces and lies against the inner border. The rectangles use inclusive corner
    // points, hence the -1s. Example: w 300, TopLeft 20 wide, TopRight 30 wide, top border 24 and
    // Top 24 high give (20,0) to (269,23).
    return {
        QRect(QPoint(width(CSkin::TopLeft), b.top() - topHeight),
              QPoint(w - width(CSkin::TopRight) - 1, b.top() - 1)),
        QRect(QPoint(b.left() - leftWidth, b.top() + height(CSkin::LeftTop)),
              QPoint(b.left() - 1, h - b.bottom() - height(CSkin::LeftBottom) - 1)),
        QRect(
            QPoint(width(CSkin::BottomLeft), h - b.bottom()),
            QPoint(w - width(CSkin::BottomRight) - 1, h - b.bottom() + height(CSkin::Bottom) - 1)),
        QRect(QPoint(w - b.right(), b.top() + height(CSkin::RightTop)),
              QPoint(w - b.right() + width(CSkin::Right) - 1,
                     h - b.bottom() - height(CSkin::RightBottom) - 1)),
    };
}

constexpr CSkin::Piece kEdges[4] = {CSkin::Top, CSkin::Left, CSkin::Bottom, CSkin::Right};
constexpr CSkin::Piece kEnds[8] = {CSkin::TopLeft,     CSkin::TopRight,   CSkin::BottomLeft,
                                   CSkin::BottomRight, CSkin::LeftTop,    CSkin::LeftBottom,
                                   CSkin::RightTop,    CSkin::RightBottom};

QPainterPath RoundedFrame(QSize size, int diameter)
{
    QPainterPath path;
    // A negative diameter counts as 0, which gives square corners.
    const qreal radius = std::max(0, diameter) / 2.0;
    path.addRoundedRect(QRectF(0, 0, size.width(), size.height()), radius, radius);
    return path;
}

}  // namespace

QRegion CSkin::Region(QSize size) const
{
    const QRect inner(
        QPoint(m_borders.left(), m_borders.top()),
        QPoint(size.width() - m_borders.right() - 1, size.height() - m_borders.bottom() - 1));
    if (m_info.fillFrame) {
        // A fill frame's shape is the rounded rectangle alone; the inner rectangle lies inside it
        // already.
        return QRegion(RoundedFrame(size, m_info.frameCorner).toFillPolygon().toPolygon());
    }
    QRegion region(inner);
    for (Piece piece : kEnds) {
        // Each corner or end mask is moved to where PaintFrame draws that piece, so transparent
        // pixels fall outside the window.
        region += m_pieceShapes[size_t(piece)].translated(PiecePosition(piece, size));
    }
    const std::array<QRect, 4> edges = EdgeRects(*this, size);
    for (int i = 0; i < 4; ++i) {
        // An edge whose image is missing adds nothing to the shape.
        if (!PieceImage(kEdges[i]).isNull()) {
            region += edges[size_t(i)];
        }
    }
    return region;
}

void CSkin::PaintFrame(QPainter& painter, QSize size) const
{
    if (m_info.fillFrame) {
        QPainterPath frame = RoundedFrame(size, m_info.frameCorner);
        QPainterPath inner;
        inner.addRect(QRectF(m_borders.left(), m_borders.top(),
                             size.width() - m_borders.left() - m_borders.right(),
                             size.height() - m_borders.top() - m_borders.bottom()));
        if (!m_fill.isNull()) {
            // Only the ring between the rounded outline and the inner client rectangle is filled,
            // with the fill image tiled as a brush; without a fill image nothing is painted.
            painter.fillPath(frame.subtracted(inner), QBrush(m_fill));
        }
        return;
    }
    const std::array<QRect, 4> edges = EdgeRects(*this, size);
    for (int i = 0; i < 4; ++i) {
        const QImage& image = PieceImage(kEdges[i]);
        // Edge images are stretched into their rectangles. An invalid rectangle, as in a window
        // smaller than its corner pieces, is skipped.
        if (!image.isNull() && edges[size_t(i)].isValid()) {
            painter.drawImage(edges[size_t(i)], image);
        }
    }
    // Corners and end pieces are drawn after the edges, so they cover the edge ends.
    for (Piece piece : kEnds) {
        if (!PieceImage(piece).isNull()) {
            painter.drawImage(PiecePosition(piece, size), PieceImage(piece));
        }
    }
}
