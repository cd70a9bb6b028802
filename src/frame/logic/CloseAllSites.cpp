/*
 * Returns the indexes of the sites to close. When exiting, that is every site; otherwise it is the
 * unlocked sites that are visible, plus the hidden unlocked ones while Shift is held.
 */
#include "frame/logic/CloseAllSites.h"

QList<int> SitesToClose(const QList<CCloseCandidate>& sites, bool exiting, bool shift)
{
    QList<int> indexes;
    for (int i = 0; i < sites.size(); ++i) {
        const CCloseCandidate& site = sites.at(i);
        if (!exiting && (site.locked || (!site.visible && !shift))) {
            continue;
        }
        indexes.append(i);
    }
    return indexes;
}
