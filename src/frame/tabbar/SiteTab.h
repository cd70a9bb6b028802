#pragma once

// CSiteTab: the painted strip of site tabs. It shows the frame's tab-order
// model (CSiteTabModel) and changes it: the model is the only list of tabs;
// this widget keeps per-view drawing data (tab text width, image, icon) and
// the geometry of the last layout.
//
// Tabs are painted by hand because a stock tab bar has no multiline mode and
// no room for the loading gauge. The frame acts on what the user does through
// the signals (activate, close, context menu).

#include <QBrush>
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include "frame/tabbar/TabLabel.h"

class CCorvaneView;
class CSiteTabModel;
class QToolButton;

class CSiteTab : public QWidget
{
    Q_OBJECT
public:
    enum class DragState { Idle, Pressed, Dragging };

    // Reads "TabButtonStyle", "TabMultiline" and "TabShowIcon"; writes them
    // back when destroyed.
    explicit CSiteTab(CSiteTabModel& model, QWidget* parent = nullptr);
    ~CSiteTab() override;

    // --- Operations ------------------------------------------------------------
    // Gives the view a tab (see CSiteTabModel::AddSiteTab) and returns its index.
    int AddSiteTab(CCorvaneView* view, bool activate, bool near);
    void RemoveSiteTab(CCorvaneView* view);
    // Recomputes the tab text of the view's tab from its label and re-lays.
    void UpdateSiteTab(CCorvaneView* view);
    // Repaints the view's tab only (progress, icon or failed state changed).
    void RepaintSiteTab(CCorvaneView* view);
    int FindSiteTab(const CCorvaneView* view) const;
    CCorvaneView* ViewOfTab(int index) const;
    void SelectSiteTab(CCorvaneView* view);
    void SetSiteIcon(CCorvaneView* view, const QIcon& icon);

    void SetButtonStyle(bool on);
    void SetMultiline(bool on);
    void SetShowIcons(bool on);
    bool ButtonStyle() const { return m_bButtonStyle; }
    bool Multiline() const { return m_bMultiline; }
    bool ShowIcons() const { return m_bShowIcons; }

    // Skin hooks: the tab background and the two text colours, used while a
    // skin is active.
    void SetSkinBrush(const QBrush& brush)
    {
        m_skinBrush = brush;
        update();
    }
    void SetSkinTextColours(const QColor& selected, const QColor& unselected);
    void SetSkinActive(bool active)
    {
        m_bSkinActive = active;
        update();
    }

    // --- Geometry of the last layout ---------------------------------------------
    int Rows() const { return m_nRows; }
    int BandHeight() const { return TabBandHeight(m_nRows, m_bButtonStyle); }
    QRect TabRect(int index) const;
    // The tab under `pt`; -1 when none.
    int TabAt(QPoint pt) const;
    // Where the gauge or red box of tab `index` is drawn.
    QRect GaugeRect(int index) const;
    // Number of blanks of the view's tab text; -1 without a tab.
    int TabBlanks(const CCorvaneView* view) const;
    // Image index of the view's tab: 0 with the site icon, -1 without.
    int TabImage(const CCorvaneView* view) const;

    DragState Drag() const { return m_dragState; }
    int DropMarkerIndex() const { return m_nDropMarker; }
    // The region of the last paint event (tests check repaint extents).
    QRegion LastPaintRegion() const { return m_lastPaintRegion; }
    int PaintCount() const { return m_nPaintCount; }

    QFont NormalFont() const { return m_normalFont; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The drag and no-drop cursors and the default page icon, drawn in code
    // at first use.
    static QCursor DragCursor();
    static QCursor NoDropCursor();
    static QIcon DefaultPageIcon();

signals:
    // The user picked the view's tab: bring its site to the front.
    void activateRequested(CCorvaneView* view);
    // The user closed the view's site from its tab.
    void closeRequested(CCorvaneView* view);
    // A right click on the view's tab at `globalPos`.
    void contextMenuRequested(CCorvaneView* view, const QPoint& globalPos);
    // Rows or band height may have changed.
    void layoutChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct STabInfo
    {
        int blanks = 1;
        int image = 0;
        QIcon icon;
    };
    // Per-view data; created when the view gets a tab, dropped when it dies.
    STabInfo& InfoFor(CCorvaneView* view);
    const STabInfo* FindInfo(const CCorvaneView* view) const;
    void ComputeTabText(CCorvaneView* view);
    void Relayout();
    void EnsureSelectedVisible();
    void Scroll(int step);
    void PaintTab(QPainter& p, int index, const QRect& rect);
    int MarkerAt(QPoint pt) const;
    int BlankWidth() const;

    QPointer<CSiteTabModel> m_pModel;
    QHash<const CCorvaneView*, STabInfo> m_info;
    QList<QRect> m_rects;  // by tab index, from the last layout
    int m_nRows = 1;
    int m_nFirstVisible = 0;  // single row: the first tab shown
    QToolButton* m_pLeft = nullptr;
    QToolButton* m_pRight = nullptr;

    bool m_bButtonStyle = true;
    bool m_bMultiline = false;
    bool m_bShowIcons = true;
    QFont m_normalFont;
    QFont m_boldFont;
    QBrush m_skinBrush;
    QColor m_skinSelected = QColor(0, 0, 0xBB);
    QColor m_skinUnselected = QColor(48, 48, 48);
    bool m_bSkinActive = false;

    DragState m_dragState = DragState::Idle;
    QPoint m_pressPoint;
    int m_nPressedTab = -1;
    int m_nDropMarker = -1;
    QPoint m_middlePress = QPoint(-1, -1);
    QRegion m_lastPaintRegion;
    int m_nPaintCount = 0;
};
