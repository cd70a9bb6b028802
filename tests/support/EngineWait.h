#pragma once

// Waiting for the page engine in tests. QTest::qWaitFor and the QTRY_ macros
// sleep between rounds, which stalls the engine's own work on this thread;
// these run a real event loop, so a page loads at its natural speed.

#include <QSize>
#include <QString>
#include <QVariant>

#include <functional>

class CBrowserControl;
class QWidget;

constexpr int kEngineLoadTimeoutMs = 30000;

// Runs the event loop until `done` or the timeout; returns `done()`.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = kEngineLoadTimeoutMs);

// Lets the engine work for `ms` (for checks that something does not happen).
void Pump(int ms);

// Shows a top-level window (the main frame) at `size` and makes it the active
// window, as a user's window is, so that keys and focus reach it; false when
// it did not become active.
bool ShowActive(QWidget* window, const QSize& size);

// Deletes the widgets waiting for deletion (closed sites' pages) and lets the
// engine finish with them.
void FlushDeletedPages();

// Runs `code` (JavaScript) in the control's page and waits for its value;
// `noAnswer` when none came within the time.
QVariant EvaluateInPage(CBrowserControl& control, const QString& code, int timeoutMs = 10000,
                        const QVariant& noAnswer = QVariant());
