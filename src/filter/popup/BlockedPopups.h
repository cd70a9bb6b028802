#pragma once

// The record of blocked popups, in memory for the run: (address, window name
// or title) pairs, oldest first, at most ten. The user can open them after
// all (Restore Last Popup Window, the Blocked Popups menu).

#include <QList>
#include <QString>

#include "app/WebSite.h"

class CBlockedPopupRecord
{
public:
    static constexpr int kMaxPairs = 10;

    // Appends a pair; an empty address or name is kept as "about:blank". The
    // eleventh pair drops the oldest.
    void Record(const QString& url, const QString& name);
    // Takes the newest pair out; false when the record is empty.
    bool TakeNewest(CWebSite* site);
    // Takes the first pair equal to `site` out; false when it is gone.
    bool Remove(const CWebSite& site);
    const QList<CWebSite>& Pairs() const { return m_pairs; }
    bool IsEmpty() const { return m_pairs.isEmpty(); }
    // Privacy cleaning.
    void Clear() { m_pairs.clear(); }

private:
    QList<CWebSite> m_pairs;
};

// A recorded address as a Blocked Popups menu item: addresses longer than
// 100 characters are cut to 97 and followed by "..."; "&" is doubled so
// that it shows (no mnemonic).
QString BlockedPopupMenuText(const QString& url);
