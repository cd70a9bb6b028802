#include "address/AddressCompletion.h"

#include <QSet>

#include "view/UrlHistory.h"

#include <algorithm>

void CAddressCompletionIndex::SetEntries(const QStringList& typed, const QStringList& history)
{
    m_entries.clear();
    m_keys.clear();
    QSet<QString> seen;
    auto add = [&](const QString& entry) {
        if (entry.isEmpty()) {
            return;
        }
        const CUrlMatchKeys keys = UrlMatchKeys(entry);
        // Entries with an equal whole key keep only the first one's position, so a typed row
        // shadows the same history entry.
        if (seen.contains(keys.whole)) {
            return;
        }
        seen.insert(keys.whole);
        const int index = static_cast<int>(m_entries.size());
        m_entries.append(entry);
        for (const QString& key : {keys.whole, keys.pastScheme, keys.pastWww}) {
            if (!key.isEmpty()) {
                m_keys.emplace_back(key, index);
            }
        }
    };
    for (const QString& entry : typed) {
        add(entry);
    }
    for (const QString& entry : history) {
        add(entry);
    }
    std::sort(m_keys.begin(), m_keys.end());
}

QStringList CAddressCompletionIndex::Candidates(const QString& text, int maxCount) const
{
    QStringList result;
    if (text.isEmpty() || maxCount <= 0) {
        return result;
    }
    const QString prefix = text.toLower();
    // The keys are sorted in QString order, so every key starting with the prefix lies in one run
    // beginning at lower_bound.
    auto it = std::lower_bound(
        m_keys.begin(), m_keys.end(), prefix,
        [](const std::pair<QString, int>& key, const QString& value) { return key.first < value; });
    // Marks instead of a sorted hit list: a one-letter prefix can match
    // every key.
    std::vector<char> hit(m_entries.size(), 0);
    int first = static_cast<int>(m_entries.size());
    for (; it != m_keys.end() && it->first.startsWith(prefix); ++it) {
        hit[it->second] = 1;
        first = std::min(first, it->second);
    }
    // Scanning from the lowest marked index returns the hits in entry order and stops at maxCount.
    for (int index = first; index < static_cast<int>(hit.size()) && result.size() < maxCount;
         ++index) {
        if (hit[index]) {
            result.append(m_entries.at(index));
        }
    }
    return result;
}

QStringList CAddressCandidates::For(const QString& text, int maxCount) const
{
    QStringList candidates = m_typed.Candidates(text, maxCount);
    if (!m_pHistory || candidates.size() >= maxCount) {
        return candidates;
    }
    for (const QString& url : m_pHistory->UrlsWithPrefix(text, maxCount)) {
        if (candidates.size() >= maxCount) {
            break;
        }
        if (!candidates.contains(url, Qt::CaseInsensitive)) {
            candidates.append(url);
        }
    }
    return candidates;
}
