#pragma once

// The order of the site tabs, which is the order the user sees and the one
// Next/Previous Window walk. It holds the sites' page views as opaque
// pointers (never dereferenced) and the selected tab; the painted tab bar
// follows it through the signals.

#include <QList>
#include <QObject>

class CCorvaneView;

class CSiteTabModel : public QObject
{
    Q_OBJECT
public:
    explicit CSiteTabModel(QObject* parent = nullptr);

    // Gives `view` a tab: right after the selected tab when `near` is set
    // (at the end when no tab is selected), else at the end. A view that
    // already has a tab gets no second one; its tab is selected when
    // `activate` is set. A new tab is selected when `activate` is set, and
    // also when it is the only tab. Returns whether a tab was added.
    bool AddSiteTab(CCorvaneView* view, bool activate, bool near);
    // Removes the view's tab, if any. When it was the selected tab, the tab
    // now at its place (its right neighbour) is selected, or the new last
    // tab when it was the last.
    void RemoveSiteTab(CCorvaneView* view);
    // Selects the view's tab. A view without a tab leaves the selection as
    // it is: a new site is activated just before its tab is added next to
    // the tab that was selected.
    void SelectSiteTab(CCorvaneView* view);

    int FindSiteTab(const CCorvaneView* view) const;
    // The view of tab `index`; nullptr when out of range.
    CCorvaneView* ViewOfTab(int index) const;
    int Count() const { return static_cast<int>(m_tabs.size()); }
    // -1 when no tab is selected.
    int SelectedIndex() const { return m_nSelected; }
    CCorvaneView* SelectedView() const { return ViewOfTab(m_nSelected); }

    // Moves tab `from` so that it ends at index `to` (counted after taking it
    // out); the selection moves with its tab. Out-of-range indexes do nothing.
    void MoveTab(int from, int to);

    // The site after (next) or before `current` in tab order, wrapping
    // around. A view without a tab counts from the selected tab; with
    // neither, next gives the first tab and previous the last. nullptr when
    // there are no tabs.
    CCorvaneView* NeighbourSite(const CCorvaneView* current, bool next) const;

signals:
    void tabAdded(int index);
    void tabRemoved(int index);
    void tabMoved(int from, int to);
    // The selected tab or its index changed; -1 when none is selected.
    void selectionChanged(int index);

private:
    void SetSelected(int index);

    QList<CCorvaneView*> m_tabs;
    int m_nSelected = -1;
    CCorvaneView* m_pSelected = nullptr;
};
