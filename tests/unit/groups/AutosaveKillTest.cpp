// The autosave writer killed at random moments: a child process writes
// autosave.sgp in a tight loop, alternating between two site lists, and is
// killed with SIGKILL after a random delay, 200 times over one data folder.
// After every kill the file must hold one list or the other, whole.

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "CorvaneTest.h"
#include "FakeMainFrame.h"
#include "groups/GroupFiles.h"
#include "platform/Folders.h"

namespace {
// The site URLs are unique per host and index. With 300 lines for a and 200 for b, a file torn
// between the two lists matches neither snapshot.
QStringList Sites(const QString& host, int count)
{
    QStringList sites;
    for (int i = 0; i < count; ++i) {
        sites.append(QStringLiteral("http://%1.example/page%2?q=%3").arg(host).arg(i).arg(i * 7));
    }
    return sites;
}

// Gives the exact bytes a saved snapshot should hold: UTF-8 text with CRLF after every line, the
// last one included.
QByteArray Bytes(const QStringList& sites)
{
    return (sites.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// Runs only in the forked child and never returns. It swaps between the two lists on each pass and
// saves quietly so that no prompt can block, until the parent's SIGKILL ends it.
[[noreturn]] void WriteForever(const QString& path, const QStringList& a, const QStringList& b)
{
    CFakeMainFrame frame;
    CGroupFiles groups(&frame);
    for (bool first = true;; first = !first) {
        frame.sites = first ? a : b;
        groups.SaveOpenSites(path, true);
    }
}
}  // namespace

class AutosaveKillTest : public QObject
{
    Q_OBJECT
private slots:
    void killedWritesLeaveOneWholeSnapshot()
    {
        QTemporaryDir data;
        SetDataFolderOverride(data.path() + QLatin1Char('/'));
        const QString path = GetDataFolder() + QStringLiteral("autosave.sgp");
        const QStringList a = Sites(QStringLiteral("a"), 300);
        const QStringList b = Sites(QStringLiteral("b"), 200);
        const QByteArray bytesA = Bytes(a);
        const QByteArray bytesB = Bytes(b);
        // The seed is logged so that a failing run can be replayed with the same delays.
        const unsigned seed = std::random_device{}();
        qInfo("seed %u", seed);
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> delayUs(0, 30000);
        int partial = 0;
        for (int trial = 0; trial < 200; ++trial) {
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            // Only the child sees a pid of 0; it goes straight into the endless writer.
            if (child == 0) {
                WriteForever(path, a, b);
            }
            if (trial == 0) {
                // The first write makes the file; from then on it is never missing.
                QVERIFY(WaitUntilExists(path));
            }
            // The delay is drawn from 0 to 30 ms, so the kill lands at a different point of a
            // write each time.
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
            ::kill(child, SIGKILL);
            int status = 0;
            ::waitpid(child, &status, 0);
            const QByteArray now = CorvaneTest::ReadTestFile(path);
            if (now != bytesA && now != bytesB) {
                ++partial;
                qWarning("trial %d: autosave.sgp holds %lld bytes, neither list", trial,
                         static_cast<long long>(now.size()));
            }
        }
        QCOMPARE(partial, 0);
        // Any leftover files, including hidden ones, are logged for inspection but do not fail the
        // test.
        const QStringList stray =
            QDir(GetDataFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        qInfo("files left in the data folder: %s", qPrintable(stray.join(QStringLiteral(", "))));
        SetDataFolderOverride(QString());
    }

private:
    // Polls up to 500 times at 10 ms intervals, about five seconds, before giving up.
    static bool WaitUntilExists(const QString& path)
    {
        for (int i = 0; i < 500; ++i) {
            if (QFile::exists(path)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

CORVANE_TEST_CLASS(AutosaveKillTest)
#include "AutosaveKillTest.moc"
