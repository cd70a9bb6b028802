#include "filter/urlfilter/UrlFilterList.h"

#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "filter/urlfilter/WildcardMatch.h"

namespace {

constexpr std::uint64_t kMixSlot = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kMixBit = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kMixCount = 0x165667B19E3779F9ull;

// The byte a character adds to a key. Encoded addresses are ASCII; anything
// else folds into the upper half, which can only add candidates, never lose one.
inline std::uint64_t KeyByte(char16_t c)
{
    return c < 128 ? c : (0x80 | (c & 0x7F));
}

inline bool IsWild(char16_t c)
{
    return c == u'*' || c == CUrlFilterList::kSingle;
}

// An open-addressing table from key to the patterns keyed on it, with a
// bitmap in front that answers "surely not here" for most keys.
class CKeyTable
{
public:
    void Build(std::vector<std::pair<std::uint64_t, std::uint32_t>> entries)
    {
        if (entries.empty()) {
            return;
        }
        std::sort(entries.begin(), entries.end());
        qsizetype distinct = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            distinct += (i == 0 || entries[i].first != entries[i - 1].first) ? 1 : 0;
        }
        m_slotBits = std::max(4, int(std::bit_width(std::uint64_t(distinct) * 2 - 1)));
        m_slots.assign(size_t(1) << m_slotBits, Slot{});
        m_bitBits = std::max(12, int(std::bit_width(std::uint64_t(distinct) * 8 - 1)));
        m_bitmap.assign((size_t(1) << m_bitBits) / 64, 0);
        m_postings.reserve(entries.size());
        for (size_t i = 0; i < entries.size();) {
            const std::uint64_t key = entries[i].first;
            const auto start = std::uint32_t(m_postings.size());
            for (; i < entries.size() && entries[i].first == key; ++i) {
                m_postings.push_back(entries[i].second);
            }
            size_t slot = (key * kMixSlot) >> (64 - m_slotBits);
            while (m_slots[slot].count != 0) {
                slot = (slot + 1) & (m_slots.size() - 1);
            }
            m_slots[slot] = {key, start, std::uint32_t(m_postings.size()) - start};
            const std::uint64_t bit = (key * kMixBit) >> (64 - m_bitBits);
            m_bitmap[bit / 64] |= std::uint64_t(1) << (bit % 64);
        }
    }

    bool IsEmpty() const { return m_slots.empty(); }

    template <typename Out>
    void Collect(std::uint64_t key, Out& out) const
    {
        const std::uint64_t bit = (key * kMixBit) >> (64 - m_bitBits);
        if (!(m_bitmap[bit / 64] & (std::uint64_t(1) << (bit % 64)))) {
            return;
        }
        size_t slot = (key * kMixSlot) >> (64 - m_slotBits);
        while (m_slots[slot].count != 0) {
            if (m_slots[slot].key == key) {
                const Slot& s = m_slots[slot];
                for (std::uint32_t p = s.start; p < s.start + s.count; ++p) {
                    out.append(m_postings[p]);
                }
                return;
            }
            slot = (slot + 1) & (m_slots.size() - 1);
        }
    }

    qsizetype Bytes() const
    {
        return qsizetype(m_slots.capacity() * sizeof(Slot) +
                         m_bitmap.capacity() * sizeof(std::uint64_t) +
                         m_postings.capacity() * sizeof(std::uint32_t));
    }

private:
    struct Slot
    {
        std::uint64_t key = 0;
        std::uint32_t start = 0;
        std::uint32_t count = 0;  // 0: the slot is free
    };
    int m_slotBits = 0;
    int m_bitBits = 0;
    std::vector<Slot> m_slots;
    std::vector<std::uint64_t> m_bitmap;
    std::vector<std::uint32_t> m_postings;
};

// The keys of the plain runs of `pattern` that are `width` characters wide,
// each with its position.
template <typename F>
void ForEachWindow(const QString& pattern, int width, F&& f)
{
    const qsizetype n = pattern.size();
    qsizetype runStart = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && !IsWild(pattern[i].unicode())) {
            continue;
        }
        for (qsizetype s = runStart; s + width <= i; ++s) {
            std::uint64_t key = 0;
            for (int j = 0; j < width; ++j) {
                key = (key << 8) | KeyByte(pattern[s + j].unicode());
            }
            f(key);
        }
        runStart = i + 1;
    }
}

// The key widths, widest first: a pattern is keyed on the widest its plain
// runs allow.
constexpr int kWidths[] = {8, 4, 3, 2};
constexpr int kTables = int(std::size(kWidths));

// The table a pattern is keyed in (an index into kWidths), or -1 when its
// plain runs are all shorter than two characters.
int KeyTable(const QString& pattern)
{
    qsizetype run = 0;
    qsizetype longest = 0;
    for (const QChar c : pattern) {
        run = IsWild(c.unicode()) ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    for (int t = 0; t < kTables; ++t) {
        if (longest >= kWidths[t]) {
            return t;
        }
    }
    return -1;
}

}  // namespace

class CUrlPatternIndex
{
public:
    explicit CUrlPatternIndex(const QStringList& patterns)
    {
        const auto count = std::uint32_t(patterns.size());
        m_compiled.reserve(count);
        m_minLength.reserve(count);
        std::vector<std::int8_t> tables(count);
        // How many patterns use each key (approximately: hashed counters),
        // so that each pattern can pick its rarest one.
        constexpr int kCountBits = 18;
        std::vector<std::uint16_t> uses(size_t(1) << kCountBits, 0);
        auto counter = [&](std::uint64_t key, int width) -> std::uint16_t& {
            return uses[((key ^ (std::uint64_t(width) << 60)) * kMixCount) >> (64 - kCountBits)];
        };
        for (std::uint32_t i = 0; i < count; ++i) {
            m_compiled.push_back(UrlPatternForMatching(patterns[i]));
            const QString& pattern = m_compiled.back();
            m_minLength.push_back(std::uint32_t(
                std::min<qsizetype>(WildcardMinLength(pattern), qsizetype(UINT32_MAX))));
            tables[i] = std::int8_t(KeyTable(pattern));
            if (tables[i] >= 0) {
                const int width = kWidths[tables[i]];
                ForEachWindow(pattern, width, [&](std::uint64_t key) {
                    std::uint16_t& used = counter(key, width);
                    used = used == UINT16_MAX ? used : used + 1;
                });
            }
        }
        // Each pattern takes its rarest key; among keys as rare, one whose
        // last two characters end a key already, which keeps the pair filter
        // in front of the tables sharp.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> entries[kTables];
        m_pairs.assign(65536 / 64, 0);
        auto knownPair = [this](std::uint64_t key) {
            const std::uint64_t pair = key & 0xFFFF;
            return (m_pairs[pair / 64] >> (pair % 64)) & 1;
        };
        for (std::uint32_t i = 0; i < count; ++i) {
            if (tables[i] < 0) {
                m_direct.push_back(i);
                continue;
            }
            const int width = kWidths[tables[i]];
            std::uint64_t best = 0;
            std::int64_t bestCost = INT64_MAX;
            ForEachWindow(m_compiled[i], width, [&](std::uint64_t key) {
                const std::int64_t cost =
                    std::int64_t(counter(key, width)) * 2 + 1 - knownPair(key);
                if (cost < bestCost) {
                    bestCost = cost;
                    best = key;
                }
            });
            entries[tables[i]].emplace_back(best, i);
            const std::uint64_t pair = best & 0xFFFF;
            m_pairs[pair / 64] |= std::uint64_t(1) << (pair % 64);
        }
        for (int t = 0; t < kTables; ++t) {
            m_tables[t].Build(std::move(entries[t]));
            if (!m_tables[t].IsEmpty()) {
                m_used.push_back(t);
            }
        }
    }

    int FirstMatch(QStringView url) const
    {
        QVarLengthArray<std::uint32_t, 64> candidates;
        if (!m_used.empty()) {
            // One pass: the last eight characters, packed; each table looks
            // at its width of them.
            std::uint64_t key = 0;
            const qsizetype n = url.size();
            for (qsizetype i = 0; i < n; ++i) {
                key = (key << 8) | KeyByte(url[i].unicode());
                // Most positions end in two characters that end no key.
                const std::uint64_t pair = key & 0xFFFF;
                if (!(m_pairs[pair / 64] & (std::uint64_t(1) << (pair % 64)))) {
                    continue;
                }
                for (const int t : m_used) {
                    const int width = kWidths[t];
                    if (i + 1 >= width) {
                        m_tables[t].Collect(
                            width == 8 ? key : key & ((std::uint64_t(1) << (8 * width)) - 1),
                            candidates);
                    }
                }
            }
            std::sort(candidates.begin(), candidates.end());
        }
        // The candidates and the directly checked patterns, in list order.
        const std::uint32_t* c = candidates.begin();
        const std::uint32_t* cEnd = candidates.end();
        auto d = m_direct.begin();
        std::uint32_t last = UINT32_MAX;
        while (c != cEnd || d != m_direct.end()) {
            std::uint32_t next;
            if (d == m_direct.end() || (c != cEnd && *c < *d)) {
                next = *c++;
            } else {
                next = *d++;
            }
            if (next == last) {
                continue;
            }
            last = next;
            if (m_minLength[next] <= url.size() &&
                WildcardMatches(m_compiled[next], url, QChar(CUrlFilterList::kSingle))) {
                return int(next) + 1;
            }
        }
        return 0;
    }

    qsizetype Bytes() const
    {
        qsizetype bytes = qsizetype(sizeof(*this) + m_compiled.capacity() * sizeof(QString) +
                                    m_minLength.capacity() * sizeof(std::uint32_t) +
                                    m_direct.capacity() * sizeof(std::uint32_t));
        for (const CKeyTable& table : m_tables) {
            bytes += table.Bytes();
        }
        bytes += qsizetype(m_pairs.capacity() * sizeof(std::uint64_t));
        return bytes;
    }

private:
    // Patterns in matching form; they share their text with the list's
    // patterns where nothing needed encoding.
    std::vector<QString> m_compiled;
    std::vector<std::uint32_t> m_minLength;
    std::vector<std::uint32_t> m_direct;  // patterns without a key, ascending
    CKeyTable m_tables[kTables];          // one per key width
    std::vector<int> m_used;              // the tables that hold keys
    std::vector<std::uint64_t> m_pairs;   // the last two characters of every key
};

CUrlFilterList::CUrlFilterList() = default;

CUrlFilterList::CUrlFilterList(QStringList patterns, QString path)
    : m_patterns(std::move(patterns)),
      m_path(std::move(path)),
      m_index(std::make_shared<const CUrlPatternIndex>(m_patterns))
{}

CUrlFilterList::~CUrlFilterList() = default;
CUrlFilterList::CUrlFilterList(const CUrlFilterList&) = default;
CUrlFilterList& CUrlFilterList::operator=(const CUrlFilterList&) = default;

int CUrlFilterList::FirstMatch(QStringView url) const
{
    return m_index ? m_index->FirstMatch(url) : 0;
}

int CUrlFilterList::FirstMatchByScan(QStringView url) const
{
    for (qsizetype i = 0; i < m_patterns.size(); ++i) {
        if (WildcardMatches(UrlPatternForMatching(m_patterns[i]), url, QChar(kSingle))) {
            return int(i) + 1;
        }
    }
    return 0;
}

qsizetype CUrlFilterList::IndexBytes() const
{
    return m_index ? m_index->Bytes() : 0;
}

int MatchesUrlList(const CUrlFilterList& list, QStringView url)
{
    return list.FirstMatch(url);
}

QString UrlPatternForMatching(const QString& pattern)
{
    qsizetype i = 0;
    while (i < pattern.size() && pattern[i].unicode() < 128) {
        ++i;
    }
    if (i == pattern.size()) {
        return pattern;
    }
    static const char kHex[] = "0123456789abcdef";
    QString encoded = pattern.left(i);
    while (i < pattern.size()) {
        if (pattern[i].unicode() < 128) {
            encoded.append(pattern[i++]);
            continue;
        }
        qsizetype end = i;
        while (end < pattern.size() && pattern[end].unicode() >= 128) {
            ++end;
        }
        for (const char byte : pattern.mid(i, end - i).toUtf8()) {
            const auto b = std::uint8_t(byte);
            encoded.append(QLatin1Char('%'));
            encoded.append(QLatin1Char(kHex[b >> 4]));
            encoded.append(QLatin1Char(kHex[b & 15]));
        }
        i = end;
    }
    return encoded;
}
