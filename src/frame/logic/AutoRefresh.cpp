/*
 * Parses the auto-refresh period the user types, resolves the period in force and counts seconds
 * toward the next reload. The digits-only check rejects signs and units before toInt, whose ok
 * flag catches values too big for an int. A stored value of 0 or less falls back to 120 seconds.
 * AutoRefreshSecond keeps its count in the caller's `elapsed`: with period 3, calls return false,
 * false, true, and the count then restarts at 0.
 */
#include "frame/logic/AutoRefresh.h"

#include <algorithm>

namespace {
constexpr int kDefaultRefreshPeriod = 120;
}

CPeriodAnswer ParsePeriodAnswer(const QString& answer)
{
    const QString text = answer.trimmed();
    if (text.isEmpty()) {
        return {CPeriodAnswer::Cancelled, 0};
    }
    const bool digitsOnly = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (!digitsOnly) {
        return {CPeriodAnswer::Invalid, 0};
    }
    bool ok = false;
    const int seconds = text.toInt(&ok, 10);
    if (!ok || seconds <= 0) {
        return {CPeriodAnswer::Invalid, 0};
    }
    return {CPeriodAnswer::Valid, seconds};
}

int StoredRefreshPeriod(int stored)
{
    return stored < 1 ? kDefaultRefreshPeriod : stored;
}

int EffectiveRefreshPeriod(int sitePeriod, int stored)
{
    return sitePeriod > 0 ? sitePeriod : StoredRefreshPeriod(stored);
}

bool AutoRefreshSecond(bool on, int period, int& elapsed)
{
    if (!on) {
        return false;
    }
    ++elapsed;
    // ">=": a counter that is somehow past the period reloads at once
    // instead of never.
    if (elapsed >= std::max(1, period)) {
        elapsed = 0;
        return true;
    }
    return false;
}
