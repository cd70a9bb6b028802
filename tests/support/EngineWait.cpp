/*
 * Helpers that keep this thread running a real event loop while they wait: WaitUntil polls its
 * condition every 5 ms in a local QEventLoop, and Pump, FlushDeletedPages and EvaluateInPage are
 * built on it.
 */
#include "EngineWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <memory>
#include <utility>

#include <QWidget>
#include "view/BrowserControl.h"

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Quits on success or once more than timeoutMs has passed; the final done() call then
        // decides the result, so a condition met at the last tick still counts.
        if (done() || elapsed.elapsed() > timeoutMs) {
            loop.quit();
        }
    });
    poll.start();
    if (!done()) {
        loop.exec();
    }
    return done();
}

void Pump(int ms)
{
    // A condition that never holds makes the wait last its full time.
    WaitUntil([] { return false; }, ms);
}

void FlushDeletedPages()
{
    // Flushing again after pumping catches objects queued for deletion while the first batch was
    // handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Pump(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool ShowActive(QWidget* window, const QSize& size)
{
    window->resize(size);
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

QVariant EvaluateInPage(CBrowserControl& control, const QString& code, int timeoutMs,
                        const QVariant& noAnswer)
{
    // The value may come after the wait gave up: it then lands in a state
    // that outlives this call.
    auto state = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    control.RunScript(code, QStringLiteral("javascript"), EScriptWorld::Main,
                      [state](const QVariant& value) {
                          state->first = true;
                          state->second = value;
                      });
    if (!WaitUntil([&] { return state->first; }, timeoutMs)) {
        return noAnswer;
    }
    return state->second;
}
