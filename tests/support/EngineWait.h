#pragma once

// Waiting for the page engine in tests. QTest::qWaitFor and the QTRY_ macros
// sleep between rounds, which stalls the engine's own work on this thread;
// these run a real event loop, so a page loads at its natural speed.

#include <functional>

constexpr int kEngineLoadTimeoutMs = 30000;

// Runs the event loop until `done` or the timeout; returns `done()`.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = kEngineLoadTimeoutMs);

// Lets the engine work for `ms` (for checks that something does not happen).
void Pump(int ms);

// Deletes the widgets waiting for deletion (closed sites' pages) and lets the
// engine finish with them.
void FlushDeletedPages();
