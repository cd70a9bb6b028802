#pragma once

// The Linux form of a window message: (message, wParam, lParam) posted to a
// QObject and delivered on the user-interface thread as a CWindowMessage event.
// Receivers handle it in event() (or customEvent()) by checking
// `event->type() == CWindowMessage::EventType()`.

#include <QEvent>
#include <QPointer>
#include <QtGlobal>

class QObject;

class CWindowMessage : public QEvent
{
public:
    CWindowMessage(int message, qintptr wParam, qintptr lParam);

    // The event type, registered once.
    static QEvent::Type EventType();

    int Message() const { return m_message; }
    qintptr WParam() const { return m_wParam; }
    qintptr LParam() const { return m_lParam; }

private:
    int m_message;
    qintptr m_wParam;
    qintptr m_lParam;
};

// Posts (message, wParam, lParam) for delivery on the user-interface thread
// (the application object's thread): there, a CWindowMessage is sent to the
// receiver only if it still exists then. Always asynchronous, like PostMessage;
// nothing is delivered without an application object.
//
// A null receiver means the main-window receiver registered with
// SetMainWindowReceiver, looked up at delivery time (dropped if none). A
// non-null raw receiver is captured in a QPointer at the call, so it may be
// given only on the user-interface thread; from another thread pass nullptr
// or use the QPointer overload with a pointer captured on the user-interface
// thread (a non-null raw receiver from another thread is dropped).
void PostWindowMessage(QObject* receiver, int message, qintptr wParam, qintptr lParam);

// The same for a receiver captured on the user-interface thread. The QPointer
// is only carried (moved) by the caller's thread and checked on the
// user-interface thread; a null pointer (receiver gone) means nothing is
// delivered.
void PostWindowMessage(QPointer<QObject> receiver, int message, qintptr wParam, qintptr lParam);

// The receiver of messages addressed to "the main window". Set and read on the
// user-interface thread; the frame registers itself here.
void SetMainWindowReceiver(QObject* receiver);
QObject* MainWindowReceiver();
