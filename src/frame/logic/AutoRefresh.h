#pragma once

// Automatic reloading of a site every N seconds: the period the user types,
// the period in force and the once-a-second count.

#include <QString>

struct CPeriodAnswer
{
    enum Kind { Cancelled, Invalid, Valid };
    Kind kind = Cancelled;
    int seconds = 0;  // the period when Valid
};

// The answer to "Please specify auto-refreshing period in seconds:".
// Blanks around it are ignored. An empty answer cancels. A valid answer is
// written in the digits 0-9 only (no sign, no unit), is above 0 and fits an
// int; anything else ("0", "-5", "+5", "abc", "12abc", "99999999999") is
// invalid and changes nothing.
CPeriodAnswer ParsePeriodAnswer(const QString& answer);

// The stored "AutoRefreshPeriod" in force: a hand-edited value below 1
// counts as 120 seconds.
int StoredRefreshPeriod(int stored);

// A site's period, or the stored one when the site has none (0 or less).
int EffectiveRefreshPeriod(int sitePeriod, int stored);

// One second of a site's auto-refresh. While on, the counter `elapsed` goes
// up by one; when it reaches `period` (a period below 1 counts as 1) it
// restarts at 0 and the function returns true: reload the page now.
bool AutoRefreshSecond(bool on, int period, int& elapsed);
