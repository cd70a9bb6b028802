/*
 * Answers the popup blocker's list questions and keeps one change mark for both lists. A lookup
 * tests each fragment as a case-sensitive substring of the address, and the black list counts only
 * while the AutoCloseFilter setting is 1. Adding or replacing entries passes each one through
 * CleanListEntry and drops empty results. The change mark is set only when a list really grows or
 * differs, so the file writer can skip lists that did not change.
 */
#include "filter/popup/PopupLists.h"

#include "app/Settings.h"
#include "filter/FilterListModel.h"

namespace {

bool ContainsAny(const QString& url, const QStringList& fragments)
{
    for (const QString& fragment : fragments) {
        // Empty fragments are skipped so that they cannot match every address.
        if (!fragment.isEmpty() && url.contains(fragment, Qt::CaseSensitive)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool CPopupLists::IsOnBlackList(const QString& url) const
{
    return AppSettings().Int(QStringLiteral("AutoCloseFilter")) == 1 && ContainsAny(url, m_black);
}

bool CPopupLists::IsOnWhiteList(const QString& url) const
{
    return url.contains(QLatin1String(kMessengerHost), Qt::CaseSensitive) ||
           ContainsAny(url, m_white);
}

bool CPopupLists::AddToBlackList(const QString& entry)
{
    // The && short-circuits, so the change mark is set only when Append added an entry; the
    // assignment's value, true, becomes the result.
    return Append(m_black, entry) && (m_bChanged = true);
}

bool CPopupLists::AddToWhiteList(const QString& entry)
{
    return Append(m_white, entry) && (m_bChanged = true);
}

void CPopupLists::SetBlackList(const QStringList& entries)
{
    Replace(m_black, entries);
}

void CPopupLists::SetWhiteList(const QStringList& entries)
{
    Replace(m_white, entries);
}

bool CPopupLists::Append(QStringList& list, const QString& entry)
{
    const QString clean = CleanListEntry(entry);
    if (clean.isEmpty()) {
        return false;
    }
    list.append(clean);
    return true;
}

void CPopupLists::Replace(QStringList& list, const QStringList& entries)
{
    QStringList clean;
    for (const QString& entry : entries) {
        if (const QString text = CleanListEntry(entry); !text.isEmpty()) {
            clean.append(text);
        }
    }
    // Comparing first keeps the mark off when the editor hands back the same list after cleaning.
    if (clean != list) {
        list = clean;
        m_bChanged = true;
    }
}
