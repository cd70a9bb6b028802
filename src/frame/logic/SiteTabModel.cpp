/*
 * Keeps the tab order and the selection for the site tabs and reports every change through
 * signals. The selection is held as both an index and a view pointer, so a view sliding into the
 * selected index still counts as a change. Add, remove and move keep it consistent: they emit
 * their own signal first, then adjust the selection through SetSelected.
 */
#include "frame/logic/SiteTabModel.h"

CSiteTabModel::CSiteTabModel(QObject* parent) : QObject(parent) {}

void CSiteTabModel::SetSelected(int index)
{
    // An index without a view clears the selection to -1 and nullptr.
    CCorvaneView* view = ViewOfTab(index);
    if (!view) {
        index = -1;
    }
    // Both values are compared. After the selected tab is removed its neighbour takes the same
    // index, and that must still emit selectionChanged.
    if (index == m_nSelected && view == m_pSelected) {
        return;
    }
    m_nSelected = index;
    m_pSelected = view;
    emit selectionChanged(index);
}

bool CSiteTabModel::AddSiteTab(CCorvaneView* view, bool activate, bool near)
{
    if (!view) {
        return false;
    }
    const int existing = FindSiteTab(view);
    if (existing >= 0) {
        if (activate) {
            SetSelected(existing);
        }
        return false;
    }
    // Example: with tab 2 selected and near set, the view is inserted at 3. With nothing selected
    // it goes to the end.
    const int index = near && m_nSelected >= 0 ? m_nSelected + 1 : Count();
    m_tabs.insert(index, view);
    // Insertion is never before the selected tab, so its index stays valid.
    emit tabAdded(index);
    // The Count() == 1 case means the first tab ever added is always selected.
    if (activate || Count() == 1) {
        SetSelected(index);
    }
    return true;
}

void CSiteTabModel::RemoveSiteTab(CCorvaneView* view)
{
    const int index = FindSiteTab(view);
    if (index < 0) {
        return;
    }
    m_tabs.removeAt(index);
    emit tabRemoved(index);
    if (index == m_nSelected) {
        // Example: 3 tabs with tab 2 selected; removing it leaves 2, so min(2, 1) selects 1.
        // Removing the only tab gives index 0 with no view, which SetSelected turns into -1.
        SetSelected(std::min(index, Count() - 1));
    } else if (index < m_nSelected) {
        // The view stays the same but its index drops by one, so selectionChanged is emitted with
        // the new index.
        SetSelected(m_nSelected - 1);
    }
}

void CSiteTabModel::SelectSiteTab(CCorvaneView* view)
{
    const int index = FindSiteTab(view);
    if (index >= 0) {
        SetSelected(index);
    }
}

int CSiteTabModel::FindSiteTab(const CCorvaneView* view) const
{
    if (!view) {
        return -1;
    }
    return static_cast<int>(m_tabs.indexOf(view));
}

CCorvaneView* CSiteTabModel::ViewOfTab(int index) const
{
    return index >= 0 && index < Count() ? m_tabs.at(index) : nullptr;
}

void CSiteTabModel::MoveTab(int from, int to)
{
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) {
        return;
    }
    m_tabs.move(from, to);
    emit tabMoved(from, to);
    // The selection is found again by pointer. With nothing selected, m_pSelected is nullptr,
    // which is never in m_tabs, so the selection stays -1.
    SetSelected(static_cast<int>(m_tabs.indexOf(m_pSelected)));
}

CCorvaneView* CSiteTabModel::NeighbourSite(const CCorvaneView* current, bool next) const
{
    const int count = Count();
    if (count == 0) {
        return nullptr;
    }
    int index = FindSiteTab(current);
    if (index < 0) {
        index = m_nSelected;
    }
    if (index < 0) {
        return m_tabs.at(next ? 0 : count - 1);
    }
    // Adding count - 1 steps back without going negative. Example: index 0 of 3, previous gives (0
    // + 2) % 3 = 2.
    return m_tabs.at((index + (next ? 1 : count - 1)) % count);
}
