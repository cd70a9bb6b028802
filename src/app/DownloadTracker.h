#pragma once

// The downloads that keep the browser alive. Closing the main window while
// one runs closes the sites and hides the window instead of ending the
// process; the frame's one-second check ends it once none runs any more.
// Every download the program runs reports here, whoever shows its progress.

#include <QList>
#include <QObject>
#include <QPointer>

class CDownloadTracker
{
public:
    static CDownloadTracker& Instance();

    // `download` runs from now on, until Finished(download) or until the
    // object is destroyed. Reporting a running download again changes nothing.
    void Started(QObject* download);
    void Finished(QObject* download);
    int Running() const;
    bool AnyRunning() const { return Running() > 0; }

private:
    mutable QList<QPointer<QObject>> m_running;
};
