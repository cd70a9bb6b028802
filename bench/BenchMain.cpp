// Runs every benchmark case (or those whose name contains the first argument)
// and prints one line per case.

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <algorithm>
#include <cstdio>

#include "Bench.h"
#include "platform/Folders.h"

// Returns a function-local static, built on the first call, so `CBenchRegistrar` objects in other
// files can add cases during static initialization whatever order those files are initialized in.
std::vector<CBenchCase>& BenchCases()
{
    static std::vector<CBenchCase> cases;
    return cases;
}

namespace {
QTemporaryDir* g_folder = nullptr;
// Why the running case failed; empty while it has not.
QString g_failure;

long PeakResidentKiB()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    // On Linux `ru_maxrss` is in kilobytes and is the peak of the whole process so far, so it
    // never falls: a case's figure also covers every case run before it.
    return usage.ru_maxrss;
}
}  // namespace

QString BenchFolder()
{
    // Valid only once `main` has set `g_folder`; the trailing slash lets callers append a file
    // name directly.
    return g_folder->path() + QLatin1Char('/');
}

void BenchFail(const QString& why)
{
    // Only the first reason is kept, and later calls change nothing; an empty reason is stored as
    // "failed" so that `g_failure` becomes non-empty, which is the failure signal.
    if (g_failure.isEmpty()) {
        g_failure = why.isEmpty() ? QStringLiteral("failed") : why;
    }
}

int main(int argc, char** argv)
{
    // Set before `QApplication` is constructed, because the platform plugin is chosen during
    // construction; the offscreen platform lets the benchmarks show widgets without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    g_folder = &folder;
    SetProgramFolderOverride(folder.path() + QStringLiteral("/program"));
    SetDataFolderOverride(folder.path() + QStringLiteral("/data"));
    QDir().mkpath(folder.path() + QStringLiteral("/program"));
    QDir().mkpath(folder.path() + QStringLiteral("/data"));

    // The first argument is a case-insensitive substring of case names; with no argument, every
    // case runs.
    const QString filter = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    int missed = 0;
    std::printf("%-52s %10s %10s %10s %10s  %s\n", "case", "median ms", "p90 ms", "target ms",
                "peak MiB", "result");
    for (CBenchCase& benchCase : BenchCases()) {
        if (!filter.isEmpty() && !benchCase.name.contains(filter, Qt::CaseInsensitive)) {
            continue;
        }
        g_failure.clear();
        if (benchCase.setUp) {
            benchCase.setUp();
        }
        std::vector<double> times;
        // A failure in set-up means no runs happen, and a failure in a body stops any further
        // runs.
        for (int i = 0; i < benchCase.runs && g_failure.isEmpty(); ++i) {
            QElapsedTimer timer;
            timer.start();
            benchCase.body();
            // Nanoseconds divided by 1e6 give milliseconds, which are then split per operation: a
            // 2000-call run taking 40 ms records 0.02 ms.
            times.push_back(timer.nsecsElapsed() / 1e6 / benchCase.operationsPerRun);
        }
        if (!g_failure.isEmpty()) {
            ++missed;
            std::printf("%-52s %10s %10s %10.4f %10.1f  FAILED: %s\n", qPrintable(benchCase.name),
                        "-", "-", benchCase.targetMs, PeakResidentKiB() / 1024.0,
                        qPrintable(g_failure));
            std::fflush(stdout);
            continue;
        }
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        // For 50 runs, the median is index 25 and the 90th percentile is index 45 (50 * 9 / 10);
        // for 20 runs they are indexes 10 and 18.
        const double p90 = times[std::min(times.size() - 1, times.size() * 9 / 10)];
        // Only the median is compared with the target; the 90th percentile is printed for
        // information.
        const bool met = median <= benchCase.targetMs;
        missed += met ? 0 : 1;
        std::printf("%-52s %10.4f %10.4f %10.4f %10.1f  %s\n", qPrintable(benchCase.name), median,
                    p90, benchCase.targetMs, PeakResidentKiB() / 1024.0, met ? "met" : "MISSED");
        std::fflush(stdout);
    }
    // The exit status is 1 if any case failed or missed its target.
    return missed == 0 ? 0 : 1;
}
