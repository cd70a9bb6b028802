/*
 * Hosts the site tab strip in a zero-margin layout and pins the bar's height to the strip's band
 * height, which is re-read on every layoutChanged. The label setters store the text in the view,
 * shortened unless it equals the view's assigned site name, and then have the strip re-measure
 * that tab.
 */
#include "frame/tabbar/TabBar.h"

#include <QHBoxLayout>
#include <QMenu>

#include "view/CorvaneView.h"

CTabBar::CTabBar(CSiteTabModel& model, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pTabs = new CSiteTab(model, this);
    layout->addWidget(m_pTabs);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_menuRunner = [](QMenu& menu, const QPoint& globalPos) { menu.exec(globalPos); };
    connect(m_pTabs, &CSiteTab::layoutChanged, this, &CTabBar::FollowBandHeight);
    FollowBandHeight();
}

void CTabBar::FollowBandHeight()
{
    const int height = m_pTabs->BandHeight();
    // Both bounds are checked, so the bar and the strip are resized only when the band height has
    // really changed.
    if (maximumHeight() != height || minimumHeight() != height) {
        setFixedHeight(height);
        m_pTabs->setFixedHeight(height);
    }
}

QSize CTabBar::sizeHint() const
{
    return QSize(1024, m_pTabs->BandHeight());
}

void CTabBar::SetTabLabel(CCorvaneView* view, const QString& text)
{
    if (!view) {
        return;
    }
    // An assigned site name is shown as the user wrote it.
    const bool siteName = !view->m_strSiteName.isEmpty() && text == view->m_strSiteName;
    SetTabLabel(view, text, !siteName);
}

void CTabBar::SetTabLabel(CCorvaneView* view, const QString& text, bool shorten)
{
    if (!view) {
        return;
    }
    // With shortening on, a bare "?" becomes an empty title; unshortened text keeps it.
    const QString title = shorten && text == QLatin1String("?") ? QString() : text;
    view->m_strTabLabel = TabLabelFromTitle(title, shorten);
    m_pTabs->UpdateSiteTab(view);
}

void CTabBar::SetTabIcon(CCorvaneView* view, const QIcon& icon)
{
    m_pTabs->SetSiteIcon(view, icon);
}

void CTabBar::RepaintSiteTab(CCorvaneView* view)
{
    m_pTabs->RepaintSiteTab(view);
}
