/*
 * Draws the site tab bar and turns mouse input into selection, close and reorder requests,
 * following a CSiteTabModel that owns the order and the selection. Per view, m_info keeps the
 * label width counted in blanks, whether an icon slot is shown, and the icon. m_rects keeps each
 * tab's rectangle as computed by Relayout. Model signals lead to ComputeTabText for new tabs and
 * then Relayout, which measures the tabs, lays them out in one scrolled row or several rows, and
 * places the two arrow buttons. paintEvent and the hit tests then work from m_rects alone. The
 * style flags are read from settings in the constructor and written back in the destructor.
 */
#include "frame/tabbar/SiteTab.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

#include "app/Settings.h"
#include "frame/logic/SiteTabModel.h"
#include "language/Translate.h"
#include "view/CorvaneView.h"

namespace {

// When a single row overflows, the two scroll buttons occupy the rightmost 2 * kArrowWidth pixels.
// Relayout, EnsureSelectedVisible, TabAt and MarkerAt all subtract that strip.
constexpr int kArrowWidth = 16;

// Shown instead of closing when a double click cannot tell which tab the
// user meant (several rows in tab-page style).
const char kNoDoubleClickText[] =
    "Double-click-to-close-tab is disabled in [Multiline Mode]+[Tab Page Style]\n"
    "because of built-in row-shifting behavior of tab control. You can middle-click\n"
    "to close a tab. Or use [Flat Button Style] instead to enable double-click.";

// The size is set in pixels, not points. The bold font is used only to draw the selected label;
// all widths are measured with the normal font.
QFont TabFont(bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

// A small page with a folded corner, as the drag cursor's badge and the
// default icon.
void PaintPage(QPainter& p, const QRect& r)
{
    // The fold is a third of the width (3 px for width 10). The path cuts off the top-right
    // corner, and the two extra lines draw the edges of the folded flap.
    const int fold = r.width() / 3;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QColor(96, 96, 96));
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.drawLine(r.right() - fold, r.top(), r.right() - fold, r.top() + fold);
    p.drawLine(r.right() - fold, r.top() + fold, r.right(), r.top() + fold);
}

void PaintArrow(QPainter& p)
{
    // The arrow's tip is at (0, 0), which both cursors use as their hot spot.
    QPainterPath arrow;
    arrow.moveTo(0, 0);
    arrow.lineTo(0, 16);
    arrow.lineTo(4, 12);
    arrow.lineTo(7, 18);
    arrow.lineTo(9, 17);
    arrow.lineTo(6, 11);
    arrow.lineTo(11, 11);
    arrow.closeSubpath();
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPath(arrow);
}

}  // namespace

CSiteTab::CSiteTab(CSiteTabModel& model, QWidget* parent)
    : QWidget(parent), m_pModel(&model), m_normalFont(TabFont(false)), m_boldFont(TabFont(true))
{
    // Any nonzero stored value counts as on.
    m_bButtonStyle = GetInt(QStringLiteral("TabButtonStyle"), 1) != 0;
    m_bMultiline = GetInt(QStringLiteral("TabMultiline"), 0) != 0;
    m_bShowIcons = GetInt(QStringLiteral("TabShowIcon"), 1) != 0;
    // paintEvent fills the whole exposed rectangle itself, so Qt does not need to erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_pLeft = new QToolButton(this);
    m_pRight = new QToolButton(this);
    m_pLeft->setArrowType(Qt::LeftArrow);
    m_pRight->setArrowType(Qt::RightArrow);
    // With auto-repeat, holding an arrow keeps emitting clicked, and each click scrolls one tab.
    for (QToolButton* button : {m_pLeft, m_pRight}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
    }
    // Scroll can push m_nFirstVisible out of range; Relayout clamps it.
    connect(m_pLeft, &QToolButton::clicked, this, [this] { Scroll(-1); });
    connect(m_pRight, &QToolButton::clicked, this, [this] { Scroll(1); });

    // The entry and label width must exist before Relayout measures the new tab. The model emits
    // tabAdded before selecting the tab, so the selectionChanged handler later scrolls it into
    // view.
    connect(&model, &CSiteTabModel::tabAdded, this, [this](int index) {
        if (CCorvaneView* view = ViewOfTab(index)) {
            InfoFor(view).image = m_bShowIcons ? 0 : -1;
            ComputeTabText(view);
        }
        Relayout();
        EnsureSelectedVisible();
    });
    // Entries in m_info are not dropped here; they go when their view is destroyed.
    connect(&model, &CSiteTabModel::tabRemoved, this, [this] { Relayout(); });
    connect(&model, &CSiteTabModel::tabMoved, this, [this] { Relayout(); });
    connect(&model, &CSiteTabModel::selectionChanged, this, [this] {
        EnsureSelectedVisible();
        update();
    });
    // Tabs that were in the model before this widget existed get the same setup as tabs added
    // later.
    for (int i = 0; i < model.Count(); ++i) {
        if (CCorvaneView* view = model.ViewOfTab(i)) {
            InfoFor(view).image = m_bShowIcons ? 0 : -1;
            ComputeTabText(view);
        }
    }
    Relayout();
}

CSiteTab::~CSiteTab()
{
    // The frame has saved its settings by now; these are written at use so
    // that the exit save does not overwrite them.
    PutInt(QStringLiteral("TabButtonStyle"), m_bButtonStyle ? 1 : 0);
    PutInt(QStringLiteral("TabMultiline"), m_bMultiline ? 1 : 0);
    PutInt(QStringLiteral("TabShowIcon"), m_bShowIcons ? 1 : 0);
}

// --- Operations -----------------------------------------------------------------------

int CSiteTab::AddSiteTab(CCorvaneView* view, bool activate, bool near)
{
    // Returns -1 when there is no model or view. Otherwise it returns the view's index, which for
    // a view that already had a tab is its existing one.
    if (!m_pModel || !view) {
        return -1;
    }
    m_pModel->AddSiteTab(view, activate, near);
    update();
    return m_pModel->FindSiteTab(view);
}

void CSiteTab::RemoveSiteTab(CCorvaneView* view)
{
    if (m_pModel) {
        m_pModel->RemoveSiteTab(view);
    }
}

void CSiteTab::UpdateSiteTab(CCorvaneView* view)
{
    // Returning early for a view without a tab keeps InfoFor from creating an entry for it.
    if (FindSiteTab(view) < 0) {
        return;
    }
    ComputeTabText(view);
    Relayout();
}

void CSiteTab::RepaintSiteTab(CCorvaneView* view)
{
    const int index = FindSiteTab(view);
    if (index >= 0) {
        // Only that tab's rectangle is repainted. An index outside m_rects gives an empty
        // rectangle.
        update(TabRect(index));
    }
}

int CSiteTab::FindSiteTab(const CCorvaneView* view) const
{
    return m_pModel && view ? m_pModel->FindSiteTab(view) : -1;
}

CCorvaneView* CSiteTab::ViewOfTab(int index) const
{
    return m_pModel ? m_pModel->ViewOfTab(index) : nullptr;
}

void CSiteTab::SelectSiteTab(CCorvaneView* view)
{
    if (m_pModel) {
        m_pModel->SelectSiteTab(view);
    }
    update();
}

void CSiteTab::SetSiteIcon(CCorvaneView* view, const QIcon& icon)
{
    if (!view) {
        return;
    }
    // InfoFor creates the entry when needed, so an icon set before the view gets its tab is kept.
    InfoFor(view).icon = icon;
    RepaintSiteTab(view);
}

void CSiteTab::SetButtonStyle(bool on)
{
    m_bButtonStyle = on;
    Relayout();
}

void CSiteTab::SetMultiline(bool on)
{
    m_bMultiline = on;
    // Multiline shows every tab, so scrolling starts from the first tab again.
    m_nFirstVisible = 0;
    Relayout();
}

void CSiteTab::SetShowIcons(bool on)
{
    m_bShowIcons = on;
    // Only the icon flag changes. The label widths in blanks stay, but tab widths change in
    // Relayout because TabPixelWidth is told whether there is an icon.
    for (STabInfo& info : m_info) {
        info.image = on ? 0 : -1;
    }
    Relayout();
}

void CSiteTab::SetSkinTextColours(const QColor& selected, const QColor& unselected)
{
    // These colours are used only while m_bSkinActive is set.
    m_skinSelected = selected;
    m_skinUnselected = unselected;
    update();
}

// --- Per-view data --------------------------------------------------------------------

CSiteTab::STabInfo& CSiteTab::InfoFor(CCorvaneView* view)
{
    auto it = m_info.find(view);
    if (it == m_info.end()) {
        // A new entry uses the same values Relayout falls back to for a view without an entry: one
        // blank and an icon slot only when icons are shown.
        it = m_info.insert(view, STabInfo{1, m_bShowIcons ? 0 : -1, QIcon()});
        // The key is only compared after this; it goes before the view's
        // address can be reused.
        connect(view, &QObject::destroyed, this, [this, view] { m_info.remove(view); });
    }
    return *it;
}

const CSiteTab::STabInfo* CSiteTab::FindInfo(const CCorvaneView* view) const
{
    const auto it = m_info.constFind(view);
    // The pointer is valid only until m_info is next modified.
    return it == m_info.constEnd() ? nullptr : &*it;
}

int CSiteTab::BlankWidth() const
{
    // Label widths are stored as a number of these blanks and turned back into pixels in Relayout.
    return QFontMetrics(m_normalFont).horizontalAdvance(QLatin1Char(' '));
}

void CSiteTab::ComputeTabText(CCorvaneView* view)
{
    const QFontMetrics metrics(m_normalFont);
    // Measured with the normal font and the current close-button and maximum-length settings, so
    // changes to those need a new ComputeTabText.
    InfoFor(view).blanks = TabTextBlanksFor(
        view->m_strTabLabel,
        [&metrics](const QString& text) { return metrics.horizontalAdvance(text); },
        TabShowCloseButton(), TabMaxLen());
}

int CSiteTab::TabBlanks(const CCorvaneView* view) const
{
    // Returns -1 for a view without a tab even when it still has an entry, for example from an
    // earlier SetSiteIcon.
    const STabInfo* info = FindSiteTab(view) >= 0 ? FindInfo(view) : nullptr;
    return info ? info->blanks : -1;
}

int CSiteTab::TabImage(const CCorvaneView* view) const
{
    const STabInfo* info = FindInfo(view);
    return info ? info->image : -1;
}

// --- Layout ---------------------------------------------------------------------------

void CSiteTab::Relayout()
{
    // Without a model there are no tabs, and the bar lays out empty.
    const int count = m_pModel ? m_pModel->Count() : 0;
    const int blank = BlankWidth();
    QList<int> widths;
    widths.reserve(count);
    int total = 0;
    for (int i = 0; i < count; ++i) {
        const STabInfo* info = FindInfo(ViewOfTab(i));
        const int w = info ? TabPixelWidth(info->blanks, blank, info->image >= 0)
                           : TabPixelWidth(1, blank, m_bShowIcons);
        widths.append(w);
        total += w;
    }
    // Multiline never overflows. A single row overflows when the summed widths exceed the widget,
    // and the arrows then take their strip from the usable width.
    const bool overflow = !m_bMultiline && total > width();
    const int available = overflow ? width() - 2 * kArrowWidth : width();
    if (!overflow) {
        m_nFirstVisible = 0;
    }
    // The clamp keeps the first visible tab in 0 to count - 1, and at 0 when there are no tabs.
    // Scroll relies on this.
    m_nFirstVisible = std::clamp(m_nFirstVisible, 0, std::max(0, count - 1));
    int scroll = 0;
    // scroll is the pixel width of the tabs scrolled past. Example: widths 80 and 90 with first
    // visible 2 give 170.
    for (int i = 0; i < m_nFirstVisible; ++i) {
        scroll += widths[i];
    }
    const int step = TabRowHeight(m_bButtonStyle);
    const STabLayout layout = LayoutTabs(widths, available, m_bMultiline, step, scroll);
    m_rects = layout.rects;
    // Button tabs are cut to step - 3 pixels high; page tabs are moved 2 px down.
    for (QRect& r : m_rects) {
        if (m_bButtonStyle) {
            r.setHeight(step - 3);
        } else {
            r.translate(0, 2);
        }
    }
    const int oldRows = m_nRows;
    m_nRows = layout.rows;

    m_pLeft->setVisible(overflow);
    m_pRight->setVisible(overflow);
    if (overflow) {
        // The buttons are never taller than the widget or than a tab row.
        const int h = std::min(height(), step - 3);
        m_pLeft->setGeometry(width() - 2 * kArrowWidth, 0, kArrowWidth, h);
        m_pRight->setGeometry(width() - kArrowWidth, 0, kArrowWidth, h);
        m_pLeft->setEnabled(m_nFirstVisible > 0);
        // Example: total 500, scroll 170 and available 300 leave 330 > 300 pixels of tabs, so the
        // right arrow stays enabled.
        m_pRight->setEnabled(total - scroll > available);
    }
    // The parent layout re-reads the size hint, whose height comes from BandHeight, only when the
    // row count changes.
    if (oldRows != m_nRows) {
        updateGeometry();
    }
    emit layoutChanged();
    update();
}

void CSiteTab::EnsureSelectedVisible()
{
    // The left arrow is visible only in an overflowing single row, and only then can the selected
    // tab be out of view.
    if (m_bMultiline || !m_pModel || !m_pLeft->isVisible()) {
        return;
    }
    const int selected = m_pModel->SelectedIndex();
    // m_rects can lag behind the model until the next Relayout, so the index is checked against
    // it.
    if (selected < 0 || selected >= m_rects.size()) {
        return;
    }
    const int available = width() - 2 * kArrowWidth;
    // A selected tab left of the view simply becomes the first visible one.
    if (selected < m_nFirstVisible) {
        m_nFirstVisible = selected;
        Relayout();
        return;
    }
    // The rectangles are shifted locally so the loop condition sees the new positions without a
    // full layout at each step. Example: available 300, selected right edge 350 and first tab 80
    // wide give 270 after one step. The loop stops at the selected tab even if that tab is wider
    // than the space.
    while (m_nFirstVisible < selected && m_rects[selected].right() >= available) {
        const int shift = m_rects[m_nFirstVisible].width();
        ++m_nFirstVisible;
        for (QRect& r : m_rects) {
            r.translate(-shift, 0);
        }
    }
    // The final Relayout replaces the shifted rectangles with real ones.
    Relayout();
}

void CSiteTab::Scroll(int step)
{
    m_nFirstVisible += step;
    Relayout();
}

void CSiteTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Width decides overflow and row wrapping, so any resize needs a new layout.
    Relayout();
}

QSize CSiteTab::sizeHint() const
{
    return QSize(1024, BandHeight());
}

QSize CSiteTab::minimumSizeHint() const
{
    // The minimum leaves room for both arrows plus 20 px.
    return QSize(2 * kArrowWidth + 20, BandHeight());
}

QRect CSiteTab::TabRect(int index) const
{
    return index >= 0 && index < m_rects.size() ? m_rects[index] : QRect();
}

int CSiteTab::TabAt(QPoint pt) const
{
    // Points over the arrow buttons hit no tab, even where a scrolled tab's rectangle lies beneath
    // them.
    if (m_pLeft->isVisible() && pt.x() >= width() - 2 * kArrowWidth) {
        return -1;
    }
    for (int i = 0; i < m_rects.size(); ++i) {
        if (m_rects[i].contains(pt)) {
            return i;
        }
    }
    return -1;
}

QRect CSiteTab::GaugeRect(int index) const
{
    const QRect r = TabRect(index);
    if (r.isNull()) {
        return QRect();
    }
    const bool selected = m_pModel && index == m_pModel->SelectedIndex();
    // These offsets must match the ones PaintTab uses for its gauge, or the rectangle stops
    // covering what is drawn.
    const int dx = selected ? (m_bButtonStyle ? 2 : 4) : 0;
    const int dy = m_bButtonStyle ? -2 : 0;
    const int mid = r.top() + r.height() / 2 + dy;
    return QRect(r.left() + kTabPadding + dx, mid - 6, 4, 12);
}

// --- Painting -------------------------------------------------------------------------

void CSiteTab::paintEvent(QPaintEvent* event)
{
    m_lastPaintRegion = event->region();
    ++m_nPaintCount;
    QPainter p(this);
    // Only tabs that meet the exposed rectangle are painted; the fill covers the gaps between
    // them.
    p.fillRect(event->rect(), palette().window());
    for (int i = 0; i < m_rects.size(); ++i) {
        if (m_rects[i].intersects(event->rect())) {
            PaintTab(p, i, m_rects[i]);
        }
    }
    if (m_dragState == DragState::Dragging && m_nDropMarker >= 0) {
        // A marker encodes a tab and a side: marker / 2 is the tab, and an odd marker is its left
        // edge. Example: 5 draws at the left edge of tab 2.
        const QRect r = TabRect(m_nDropMarker / 2);
        const bool left = m_nDropMarker % 2 == 1;
        const int x = left ? r.left() : r.left() + r.width() - 2;
        p.fillRect(QRect(x, r.top(), 2, r.height()), Qt::red);
    }
}

void CSiteTab::PaintTab(QPainter& p, int index, const QRect& rect)
{
    CCorvaneView* view = ViewOfTab(index);
    const STabInfo* info = FindInfo(view);
    if (!info) {
        return;  // a view that is going away
    }
    const bool selected = m_pModel && index == m_pModel->SelectedIndex();
    p.save();
    p.setClipRect(rect);

    // 1. Background.
    if (m_bSkinActive && m_skinBrush.style() != Qt::NoBrush) {
        // The skin's brush is aligned to the bar, not to each tab.
        const QPoint origin = parentWidget() ? -pos() : QPoint();
        // Setting the origin to -pos() puts the pattern's origin at the parent's top-left; without
        // a parent the bar's own origin is used.
        p.setBrushOrigin(origin);
        p.fillRect(rect, m_skinBrush);
    } else if (m_bButtonStyle && selected) {
        p.fillRect(rect, palette().highlight());
    } else {
        p.fillRect(rect, palette().button());
    }
    p.setPen(palette().color(QPalette::Mid));
    p.setBrush(Qt::NoBrush);
    if (m_bButtonStyle) {
        p.drawRect(rect.adjusted(0, 0, -1, -1));
    } else {
        // Tab-page style: open at the bottom, the selected tab a little taller.
        const QRect r = selected ? rect : rect.adjusted(0, 2, 0, 0);
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }

    // The selected tab's contents move right (2 px for buttons, 4 px for pages), and button
    // contents rise 2 px. GaugeRect repeats these values.
    const int dx = selected ? (m_bButtonStyle ? 2 : 4) : 0;
    const int dy = m_bButtonStyle ? -2 : 0;
    const int mid = rect.top() + rect.height() / 2 + dy;
    const int left = rect.left() + kTabPadding + dx;

    // 2. Gauge, failure mark or icon.
    const QRect gauge(left, mid - 6, 4, 12);
    // Precedence is the loading gauge (m_nProgress >= 0), then the failure mark, then the icon,
    // which is drawn only when the tab has an icon slot.
    if (view->m_nProgress >= 0) {
        p.setPen(QColor(0, 0xAA, 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(gauge.adjusted(0, 0, -1, -1));
        const int fill = GaugeFill(view->m_nProgress);
        if (fill > 0) {
            // The green fill is 2 px wide inside the outline and grows upward from the bottom.
            p.fillRect(QRect(left + 1, gauge.bottom() - fill, 2, fill), QColor(0, 0xFF, 0));
        }
    } else if (view->IsFailedPage()) {
        p.fillRect(gauge, Qt::red);
    } else if (info->image >= 0) {
        // A tab without its own icon shows the drawn default page.
        const QIcon& icon = info->icon.isNull() ? DefaultPageIcon() : info->icon;
        icon.paint(&p, QRect(left, mid - 8, 16, 16));
    }

    // 3. Text colour.
    QColor colour;
    // Skin text colours apply whenever a skin is active, even when its brush is NoBrush and the
    // background falls back to the palette.
    if (m_bSkinActive) {
        colour = selected ? m_skinSelected : m_skinUnselected;
    } else if (m_bButtonStyle && selected) {
        colour = palette().color(QPalette::HighlightedText);
    } else {
        colour = palette().color(QPalette::ButtonText);
    }

    // 4. Label, shown literally (no mnemonics) and elided at the end.
    const bool closeButton = TabShowCloseButton();
    const int textLeft = rect.left() + TabLabelOffset(info->image >= 0) + dx;
    // 9 px on the right are kept free for the close mark.
    const int textRight = rect.left() + rect.width() - kTabPadding - (closeButton ? 9 : 0);
    // The clamp keeps the width from going negative when a tab is narrower than its offsets.
    const QRect textRect(textLeft, rect.top() + dy, std::max(0, textRight - textLeft),
                         rect.height());
    const QFont& font = selected ? m_boldFont : m_normalFont;
    p.setFont(font);
    p.setPen(colour);
    // The label is cut to kMaxTabTextChars characters first. It is then elided with the drawing
    // font, so a bold selected label can get an ellipsis sooner than its measured width suggests.
    const QString label = view->m_strTabLabel.left(kMaxTabTextChars);
    const QString shown =
        QFontMetrics(font).elidedText(label, Qt::ElideRight, textRect.width(), Qt::TextSingleLine);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);

    // 5. Close "x".
    if (closeButton) {
        const int right = rect.left() + rect.width();
        const int c = CloseButtonCentre(rect, selected, m_bButtonStyle);
        p.setPen(QPen(Qt::black, 1));
        // The two diagonals form a 7 by 7 px cross, 5 to 12 px left of the tab's right edge and
        // centred vertically on c.
        p.drawLine(right - 12, c - 6, right - 5, c + 1);
        p.drawLine(right - 12, c + 1, right - 5, c - 6);
    }
    p.restore();
}

// --- Mouse ----------------------------------------------------------------------------

int CSiteTab::MarkerAt(QPoint pt) const
{
    const int index = TabAt(pt);
    if (index >= 0) {
        const QRect r = m_rects[index];
        // Over a tab, the marker names that tab and whether the point is in its left half.
        return DropMarker(index, pt.x() < r.left() + r.width() / 2);
    }
    if (m_rects.isEmpty()) {
        return -1;
    }
    // Right of the last tab, inside its row, is its right half.
    const int last = int(m_rects.size()) - 1;
    const QRect r = m_rects[last];
    const int edge = m_pLeft->isVisible() ? width() - 2 * kArrowWidth : width();
    // Only points in the last tab's row, right of it and short of the arrows, count as a drop
    // after it; anywhere else gives -1.
    if (pt.y() >= r.top() && pt.y() <= r.bottom() && pt.x() > r.right() && pt.x() < edge) {
        return DropMarker(last, false);
    }
    return -1;
}

void CSiteTab::mousePressEvent(QMouseEvent* event)
{
    const QPoint pt = event->position().toPoint();
    if (event->button() == Qt::MiddleButton) {
        // Only the press point is stored; whether a close follows is decided at release.
        m_middlePress = pt;
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const int index = TabAt(pt);
    CCorvaneView* view = ViewOfTab(index);
    if (!view) {
        return;
    }
    const bool selected = m_pModel && index == m_pModel->SelectedIndex();
    // A press in the close area starts neither a selection nor a drag. When the queued call runs,
    // QPointer and FindSiteTab check again that the view still exists and still has a tab.
    if (TabShowCloseButton() && InCloseButtonArea(m_rects[index], selected, m_bButtonStyle, pt)) {
        // Closed after this event, as a posted Close would be.
        QPointer<CCorvaneView> target(view);
        QMetaObject::invokeMethod(
            this,
            [this, target] {
                if (target && FindSiteTab(target) >= 0) {
                    emit closeRequested(target);
                }
            },
            Qt::QueuedConnection);
        return;
    }
    // The tab is selected before activation is requested. m_nPressedTab is looked up again after
    // selecting so that it names the view's current index.
    SelectSiteTab(view);
    emit activateRequested(view);
    m_dragState = DragState::Pressed;
    m_pressPoint = pt;
    m_nPressedTab = FindSiteTab(view);
}

void CSiteTab::mouseMoveEvent(QMouseEvent* event)
{
    // Moves without the left button, or after a press that hit no tab, are ignored.
    if (!(event->buttons() & Qt::LeftButton) || m_dragState == DragState::Idle) {
        return;
    }
    const QPoint pt = event->position().toPoint();
    if (m_dragState == DragState::Pressed) {
        // Until DragStarts accepts the distance from the press point, the press stays a plain
        // click.
        if (!DragStarts(m_pressPoint, pt)) {
            return;
        }
        m_dragState = DragState::Dragging;
    }
    const int marker = MarkerAt(pt);
    // The cursor shows whether releasing here would place the tab.
    setCursor(marker >= 0 ? DragCursor() : NoDropCursor());
    // Repainting only when the marker changes avoids a repaint on every move.
    if (marker != m_nDropMarker) {
        m_nDropMarker = marker;
        update();
    }
}

void CSiteTab::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pt = event->position().toPoint();
    if (event->button() == Qt::MiddleButton) {
        // Resetting the stored point means a release without a matching middle press closes
        // nothing.
        const QPoint press = std::exchange(m_middlePress, QPoint(-1, -1));
        if (press != QPoint(-1, -1) && MiddleClickCloses(press, pt)) {
            if (CCorvaneView* view = ViewOfTab(TabAt(pt))) {
                emit closeRequested(view);
            }
        }
        return;
    }
    if (event->button() == Qt::RightButton) {
        if (CCorvaneView* view = ViewOfTab(TabAt(pt))) {
            // The menu position is given in global coordinates.
            emit contextMenuRequested(view, mapToGlobal(pt));
        }
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // All drag state is cleared before the early return, so a click without a drag also ends Idle.
    const DragState state = std::exchange(m_dragState, DragState::Idle);
    const int marker = std::exchange(m_nDropMarker, -1);
    const int dragged = std::exchange(m_nPressedTab, -1);
    if (state != DragState::Dragging) {
        return;
    }
    unsetCursor();
    const int target = ReorderTarget(dragged, marker);
    CCorvaneView* view = ViewOfTab(dragged);
    // The target from ReorderTarget is checked against the tab count. Afterwards the moved view is
    // selected again and activated.
    if (target >= 0 && view && m_pModel && target < m_pModel->Count()) {
        m_pModel->MoveTab(dragged, target);
        SelectSiteTab(view);
        emit activateRequested(view);
    }
    update();
}

void CSiteTab::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !TabDoubleClickCloses()) {
        return;
    }
    CCorvaneView* view = ViewOfTab(TabAt(event->position().toPoint()));
    if (!view) {
        return;
    }
    // The press before the double click left the bar in the Pressed state; clearing it keeps a
    // drag from following.
    m_dragState = DragState::Idle;
    m_nPressedTab = -1;
    // With several rows in tab-page style, the tab under the pointer cannot be relied on, so a
    // message is shown instead of closing.
    if (!m_bButtonStyle && m_bMultiline && m_nRows > 1) {
        TranslatedMessageBox(QString::fromLatin1(kNoDoubleClickText));
        return;
    }
    emit closeRequested(view);
}

// --- Cursors and icon -----------------------------------------------------------------

QCursor CSiteTab::DragCursor()
{
    // Built once on first use and then reused. Its hot spot is the arrow tip at the top-left.
    static const QCursor cursor = [] {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        PaintArrow(p);
        PaintPage(p, QRect(10, 18, 10, 12));
        p.end();
        return QCursor(pixmap, 0, 0);
    }();
    return cursor;
}

QCursor CSiteTab::NoDropCursor()
{
    static const QCursor cursor = [] {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        PaintArrow(p);
        const QRectF ring(10.5, 16.5, 13, 13);
        // The ring and slash are drawn first in 4 px white, then in 2 px red on top, leaving a
        // white outline; the slash is inset 2.5 px from the ring's bounding corners.
        p.setPen(QPen(Qt::white, 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(ring);
        p.drawLine(ring.topLeft() + QPointF(2.5, 2.5), ring.bottomRight() - QPointF(2.5, 2.5));
        p.setPen(QPen(Qt::red, 2));
        p.drawEllipse(ring);
        p.drawLine(ring.topLeft() + QPointF(2.5, 2.5), ring.bottomRight() - QPointF(2.5, 2.5));
        p.end();
        return QCursor(pixmap, 0, 0);
    }();
    return cursor;
}

QIcon CSiteTab::DefaultPageIcon()
{
    static const QIcon icon = [] {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        PaintPage(p, QRect(2, 0, 11, 15));
        p.setPen(QColor(128, 160, 208));
        // This draws four text lines, at y 5, 7, 9 and 11, on the page.
        for (int y = 5; y <= 12; y += 2) {
            p.drawLine(4, y, 10, y);
        }
        p.end();
        return QIcon(pixmap);
    }();
    return icon;
}
