/*
 * Keeps one process-wide list of running download objects held as guarded pointers: Started adds
 * each object once, Finished removes it, and Running first drops entries whose object was
 * destroyed.
 */
#include "app/DownloadTracker.h"

CDownloadTracker& CDownloadTracker::Instance()
{
    static CDownloadTracker tracker;
    return tracker;
}

void CDownloadTracker::Started(QObject* download)
{
    if (download && !m_running.contains(download)) {
        m_running.append(download);
    }
}

void CDownloadTracker::Finished(QObject* download)
{
    m_running.removeAll(download);
}

int CDownloadTracker::Running() const
{
    // A download object that is gone has ended, however it ended.
    m_running.removeIf([](const QPointer<QObject>& download) { return download.isNull(); });
    return static_cast<int>(m_running.size());
}
