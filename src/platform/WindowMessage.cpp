/*
 * Carries (message, wParam, lParam) to a QObject as a custom event. Every accepted message is
 * queued as a functor on the application object, so delivery runs on the user-interface thread. At
 * delivery the receiver is checked through a QPointer. The event is then sent directly, or posted
 * when the receiver lives on another thread.
 */
#include "WindowMessage.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <utility>

namespace {

QPointer<QObject>& MainReceiverSlot()
{
    // A QPointer, so a destroyed main window reads back as null and its messages are dropped.
    static QPointer<QObject> receiver;
    return receiver;
}

bool OnUserInterfaceThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object, no thread counts as the user-interface thread.
    return app && QThread::currentThread() == app->thread();
}

// Queues `deliver` for the user-interface thread.
template <typename Functor>
void RunOnUserInterfaceThread(Functor&& deliver)
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // With no application object, the functor is discarded and nothing is delivered.
        QMetaObject::invokeMethod(app, std::forward<Functor>(deliver), Qt::QueuedConnection);
    }
}

void Deliver(QObject* receiver, int message, qintptr wParam, qintptr lParam)
{
    if (!receiver) {
        return;
    }
    if (receiver->thread() == QThread::currentThread()) {
        CWindowMessage event(message, wParam, lParam);
        // sendEvent delivers at once and takes no ownership, so the event can live on the stack.
        QCoreApplication::sendEvent(receiver, &event);
    } else {
        // A receiver living on another thread gets it through its own event loop
        // (Qt drops posted events of an object that is deleted meanwhile).
        QCoreApplication::postEvent(receiver, new CWindowMessage(message, wParam, lParam));
    }
}

}  // namespace

CWindowMessage::CWindowMessage(int message, qintptr wParam, qintptr lParam)
    : QEvent(EventType()), m_message(message), m_wParam(wParam), m_lParam(lParam)
{}

QEvent::Type CWindowMessage::EventType()
{
    // A function-local static: the type is registered on the first call only, and every event of
    // this kind shares it.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void PostWindowMessage(QObject* receiver, int message, qintptr wParam, qintptr lParam)
{
    if (!receiver) {
        RunOnUserInterfaceThread(
            [message, wParam, lParam] { Deliver(MainWindowReceiver(), message, wParam, lParam); });
        return;
    }
    if (!OnUserInterfaceThread()) {
        qWarning("PostWindowMessage: a receiver given off the user-interface thread is dropped");
        return;
    }
    PostWindowMessage(QPointer<QObject>(receiver), message, wParam, lParam);
}

void PostWindowMessage(QPointer<QObject> receiver, int message, qintptr wParam, qintptr lParam)
{
    RunOnUserInterfaceThread([receiver = std::move(receiver), message, wParam, lParam] {
        Deliver(receiver.data(), message, wParam, lParam);
    });
}

void SetMainWindowReceiver(QObject* receiver)
{
    MainReceiverSlot() = receiver;
}

QObject* MainWindowReceiver()
{
    return MainReceiverSlot().data();
}
