#pragma once

// CTabBar: the bar that holds the site tabs (CSiteTab). It sits above or
// below the sites and is exactly as tall as the tabs' band height.

#include <QWidget>

#include <functional>

#include "frame/tabbar/SiteTab.h"

class CCorvaneView;
class CSiteTabModel;
class QMenu;

class CTabBar : public QWidget
{
    Q_OBJECT
public:
    explicit CTabBar(CSiteTabModel& model, QWidget* parent = nullptr);

    CSiteTab& SiteTab() { return *m_pTabs; }

    // The page view's label: stored in the view, then its tab is updated.
    // A site name the view shows goes in as it is; a title is shortened by
    // the label settings ("?" counts as empty).
    void SetTabLabel(CCorvaneView* view, const QString& text);
    void SetTabLabel(CCorvaneView* view, const QString& text, bool shorten);
    void SetTabIcon(CCorvaneView* view, const QIcon& icon);
    // Progress or failed state changed: repaints that tab only.
    void RepaintSiteTab(CCorvaneView* view);
    void UpdateSiteTab(CCorvaneView* view) { m_pTabs->UpdateSiteTab(view); }
    bool ShowsSiteIcons() const { return m_pTabs->ShowIcons(); }

    // 1 top, 3 bottom.
    int Side() const { return m_nSide; }
    void SetSide(int side) { m_nSide = side == 3 ? 3 : 1; }
    // Shown or hidden by the Site Tab command (the bar stays hidden while
    // it is moved between slots).
    bool IsShownByUser() const { return m_bShown; }
    void ShowByUser(bool show)
    {
        m_bShown = show;
        setVisible(show);
    }

    // How a context menu is run; tests replace it to pick an item instead.
    using MenuRunner = std::function<void(QMenu& menu, const QPoint& globalPos)>;
    void SetMenuRunner(MenuRunner runner) { m_menuRunner = std::move(runner); }
    const MenuRunner& MenuRunnerFn() const { return m_menuRunner; }

    QSize sizeHint() const override;

private:
    void FollowBandHeight();

    CSiteTab* m_pTabs = nullptr;
    int m_nSide = 1;
    bool m_bShown = true;
    MenuRunner m_menuRunner;
};
