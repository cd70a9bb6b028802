#include "filter/urlfilter/WildcardMatch.h"

#include <QVarLengthArray>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr char16_t kStar = u'*';

// The end of the leftmost occurrence of the plain `piece` in text[from...],
// or -1. Knuth-Morris-Pratt: each text character is looked at a bounded
// number of times.
qsizetype FindPlain(QStringView piece, QStringView text, qsizetype from)
{
    const qsizetype m = piece.size();
    if (m == 1) {
        const qsizetype at = text.indexOf(piece.front(), from);
        return at < 0 ? -1 : at + 1;
    }
    QVarLengthArray<qsizetype, 64> fail(m);
    fail[0] = 0;
    for (qsizetype i = 1, k = 0; i < m; ++i) {
        while (k > 0 && piece[i] != piece[k]) {
            k = fail[k - 1];
        }
        if (piece[i] == piece[k]) {
            ++k;
        }
        fail[i] = k;
    }
    const QChar first = piece.front();
    qsizetype k = 0;
    for (qsizetype i = from, n = text.size(); i < n; ++i) {
        const QChar c = text[i];
        if (k == 0) {
            // Skip quickly to the next place the piece can begin.
            if (c != first) {
                const qsizetype next = text.indexOf(first, i + 1);
                if (next < 0) {
                    return -1;
                }
                i = next;
            }
            k = 1;
        } else {
            while (k > 0 && c != piece[k]) {
                k = fail[k - 1];
            }
            if (c == piece[k]) {
                ++k;
            }
        }
        if (k == m) {
            return i + 1;
        }
    }
    return -1;
}

// The same for a piece holding the single-character wildcard: shift-and over
// as many 64-bit words as the piece needs. Bit j of the state is set when the
// last j + 1 text characters match the piece's first j + 1.
qsizetype FindWithSingle(QStringView piece, QStringView text, qsizetype from, QChar single)
{
    const qsizetype m = piece.size();
    const qsizetype words = (m + 63) / 64;
    // One mask per distinct character of the piece, and one (the first) for
    // every other character: the wildcard's positions only.
    QVarLengthArray<char16_t, 16> chars;
    QVarLengthArray<std::uint64_t, 64> masks(words);
    std::memset(masks.data(), 0, sizeof(std::uint64_t) * words);
    std::array<std::uint8_t, 128> asciiSlot{};  // 0: the wildcard-only mask
    for (qsizetype j = 0; j < m; ++j) {
        if (piece[j] == single) {
            masks[j / 64] |= std::uint64_t(1) << (j % 64);
        }
    }
    for (qsizetype j = 0; j < m; ++j) {
        const char16_t c = piece[j].unicode();
        if (piece[j] == single) {
            continue;
        }
        qsizetype slot = 0;
        for (qsizetype s = 0; s < chars.size(); ++s) {
            if (chars[s] == c) {
                slot = s + 1;
                break;
            }
        }
        if (slot == 0) {
            chars.append(c);
            slot = chars.size();
            masks.resize(masks.size() + words);
            std::memcpy(masks.data() + slot * words, masks.data(), sizeof(std::uint64_t) * words);
            if (c < 128) {
                asciiSlot[c] = std::uint8_t(slot);
            }
        }
        masks[slot * words + j / 64] |= std::uint64_t(1) << (j % 64);
    }
    auto maskOf = [&](char16_t c) -> const std::uint64_t* {
        if (c < 128) {
            return masks.data() + asciiSlot[c] * words;
        }
        for (qsizetype s = 0; s < chars.size(); ++s) {
            if (chars[s] == c) {
                return masks.data() + (s + 1) * words;
            }
        }
        return masks.data();
    };

    const std::uint64_t last = std::uint64_t(1) << ((m - 1) % 64);
    if (words == 1) {
        std::uint64_t state = 0;
        for (qsizetype i = from, n = text.size(); i < n; ++i) {
            state = ((state << 1) | 1) & *maskOf(text[i].unicode());
            if (state & last) {
                return i + 1;
            }
        }
        return -1;
    }
    QVarLengthArray<std::uint64_t, 4> state(words);
    std::memset(state.data(), 0, sizeof(std::uint64_t) * words);
    for (qsizetype i = from, n = text.size(); i < n; ++i) {
        const std::uint64_t* mask = maskOf(text[i].unicode());
        std::uint64_t carry = 1;
        for (qsizetype w = 0; w < words; ++w) {
            const std::uint64_t next = state[w] >> 63;
            state[w] = ((state[w] << 1) | carry) & mask[w];
            carry = next;
        }
        if (state[words - 1] & last) {
            return i + 1;
        }
    }
    return -1;
}

}  // namespace

bool WildcardMatches(QStringView pattern, QStringView text, QChar single)
{
    qsizetype at = 0;  // where the next piece may begin in the text
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    while (i < n) {
        if (pattern[i] == kStar) {
            ++i;
            continue;
        }
        qsizetype end = i;
        bool hasSingle = false;
        while (end < n && pattern[end] != kStar) {
            hasSingle = hasSingle || (!single.isNull() && pattern[end] == single);
            ++end;
        }
        const QStringView piece = pattern.sliced(i, end - i);
        if (piece.size() > text.size() - at) {
            return false;
        }
        at = hasSingle ? FindWithSingle(piece, text, at, single) : FindPlain(piece, text, at);
        if (at < 0) {
            return false;
        }
        i = end;
    }
    return true;
}

qsizetype WildcardMinLength(QStringView pattern)
{
    return pattern.size() - pattern.count(QChar(kStar));
}
