#pragma once

// Whether the desktop's task bar hides itself and stays on top, which decides
// whether the default skin is used (a skinned maximised window would cover
// the hidden bar). Linux desktops offer no such query: the answer is no,
// unless a test sets one.

#include <functional>

bool TaskbarAutoHidesOnTop();
// Replaces the query (tests); an empty function restores the real one.
void SetTaskbarQuery(std::function<bool()> query);
