#include <QTest>

#include <memory>

#include "CorvaneTest.h"
#include "app/DownloadTracker.h"

class DownloadTrackerTest : public QObject
{
    Q_OBJECT
private slots:
    // A download counts from its start until it reports its end or its
    // object goes, whichever comes first; a second start report is the same
    // download.
    void countsRunningDownloads()
    {
        CDownloadTracker& tracker = CDownloadTracker::Instance();
        QCOMPARE(tracker.Running(), 0);
        auto first = std::make_unique<QObject>();
        auto second = std::make_unique<QObject>();
        tracker.Started(first.get());
        tracker.Started(second.get());
        tracker.Started(first.get());
        QCOMPARE(tracker.Running(), 2);
        QVERIFY(tracker.AnyRunning());

        tracker.Finished(first.get());
        QCOMPARE(tracker.Running(), 1);
        tracker.Finished(first.get());
        QCOMPARE(tracker.Running(), 1);

        second.reset();
        QCOMPARE(tracker.Running(), 0);
        QVERIFY(!tracker.AnyRunning());

        // Resumed after an interruption: running again.
        tracker.Started(first.get());
        QVERIFY(tracker.AnyRunning());
        tracker.Finished(first.get());
        tracker.Started(nullptr);
        QVERIFY(!tracker.AnyRunning());
    }
};

CORVANE_TEST_CLASS(DownloadTrackerTest)
#include "DownloadTrackerTest.moc"
