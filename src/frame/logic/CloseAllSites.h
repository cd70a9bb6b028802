#pragma once

// Which sites Close All closes.

#include <QList>

struct CCloseCandidate
{
    bool locked = false;   // the tab is locked
    bool visible = false;  // the frame is shown (false for hidden sites)
};

// Indexes into `sites` (the site list, in its order) of the sites to close.
// Unless the application is exiting, locked sites are spared, and so are
// hidden sites unless Shift is down.
QList<int> SitesToClose(const QList<CCloseCandidate>& sites, bool exiting, bool shift);
