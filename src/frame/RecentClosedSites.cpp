/*
 * Records the address and title of each closed view in the shared recently closed list; popups are
 * skipped.
 */
#include "frame/RecentClosedSites.h"

#include "view/CorvaneView.h"

void CRecentClosedSites::RecordClosedSite(const CCorvaneView& view)
{
    if (view.m_bPopup) {
        return;
    }
    m_pList->Record(view.LocationURL(), view.Title());
}
