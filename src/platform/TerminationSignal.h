#pragma once

// Turns SIGTERM (and SIGINT, SIGHUP) into a Qt signal on the user-interface
// thread, so that the exit path runs as it does for a session end. The signal
// handler only writes the signal number into a socket pair; a QSocketNotifier
// reads it in the event loop.
//
// One instance at a time: while one exists, a second one stays inert. The
// previous dispositions come back when the active instance is destroyed.

#include <QObject>

class QSocketNotifier;

class CTerminationSignal : public QObject
{
    Q_OBJECT
public:
    explicit CTerminationSignal(QObject* parent = nullptr);
    ~CTerminationSignal() override;

    // The handlers are installed (false for an inert second instance or when
    // the socket pair could not be made).
    bool IsActive() const { return m_pNotifier != nullptr; }

signals:
    void Terminated(int signalNumber);

private:
    void ReadSignals();

    QSocketNotifier* m_pNotifier = nullptr;
};
