#pragma once

// The frame's closed-site service over the recently closed list: a site the
// user closes is listed; a popup's close is the popup blocker's business.

#include <memory>

#include "frame/FrameServices.h"
#include "groups/RecentClosed.h"

class CRecentClosedSites : public IClosedSites
{
public:
    explicit CRecentClosedSites(std::shared_ptr<CRecentClosedList> list) : m_pList(std::move(list))
    {}

    void RecordClosedSite(const CCorvaneView& view) override;
    QList<CWebSite> ClosedSites() const override { return m_pList->ClosedSites(); }
    void ClearRecentClosed() override { m_pList->ClearRecentClosed(); }

private:
    std::shared_ptr<CRecentClosedList> m_pList;
};
