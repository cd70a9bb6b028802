/*
 * Keeps the capped list of blocked popup (address, name) pairs and turns a recorded address into
 * safe Blocked Popups menu text.
 */
#include "filter/popup/BlockedPopups.h"

namespace {
const QString& AboutBlank()
{
    static const QString blank = QStringLiteral("about:blank");
    return blank;
}
}  // namespace

void CBlockedPopupRecord::Record(const QString& url, const QString& name)
{
    m_pairs.append({url.isEmpty() ? AboutBlank() : url, name.isEmpty() ? AboutBlank() : name});
    // New pairs go on the end and old ones come off the front, so the list always keeps the newest
    // ten.
    while (m_pairs.size() > kMaxPairs) {
        m_pairs.removeFirst();
    }
}

bool CBlockedPopupRecord::TakeNewest(CWebSite* site)
{
    if (m_pairs.isEmpty()) {
        return false;
    }
    *site = m_pairs.takeLast();
    return true;
}

bool CBlockedPopupRecord::Remove(const CWebSite& site)
{
    return m_pairs.removeOne(site);
}

QString BlockedPopupMenuText(const QString& url)
{
    // A 150-character address becomes its first 97 characters plus "...", exactly 100. An address
    // of exactly 100 characters stays whole.
    QString text = url.size() > 100 ? url.left(97) + QLatin1String("...") : url;
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    // In action text a tab starts the shortcut column, so tabs become spaces and the whole address
    // shows as the item's text.
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}
