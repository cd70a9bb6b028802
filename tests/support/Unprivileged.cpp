#include "Unprivileged.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <grp.h>
#include <unistd.h>

namespace CorvaneTest {

namespace {

// The child's exit code when it could not become the unprivileged user.
constexpr int kCannotDrop = 125;
constexpr int kChildLimitMs = 120000;
// Set in the child's environment.
constexpr char kChildMark[] = "CORVANE_UNPRIVILEGED_CHILD";

}  // namespace

bool RunningAsRoot()
{
    return geteuid() == 0;
}

namespace {

// Whether `id` falls in one of the ranges of a /proc/self/uid_map or gid_map
// ("inside outside count" per line).
bool IdMapped(const char* mapFile, quint64 id)
{
    QFile file(QString::fromLatin1(mapFile));
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 3) {
            const quint64 inside = fields[0].toULongLong();
            const quint64 count = fields[2].toULongLong();
            if (id >= inside && id - inside < count) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool UnprivilegedIdExists()
{
    return IdMapped("/proc/self/uid_map", kUnprivilegedId) &&
           IdMapped("/proc/self/gid_map", kUnprivilegedId);
}

bool DropToUnprivileged()
{
    return setgroups(0, nullptr) == 0 &&
           setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0 &&
           setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) == 0;
}

ChildVerdict RunTestUnprivileged(const char* testClass, const char* function, const char* dataTag)
{
    ChildVerdict verdict;
    // A child that is still root must not start another.
    if (qEnvironmentVariableIsSet(kChildMark)) {
        verdict.output = QStringLiteral("the child still runs as root");
        return verdict;
    }
    const QString className = QString::fromUtf8(testClass);
    const QString functionName = QString::fromUtf8(function);
    const QString tag = dataTag ? QString::fromUtf8(dataTag) : QString();
    // QTest's name of one row is "function:tag".
    QString name = functionName;
    if (!tag.isEmpty()) {
        name += QLatin1Char(':') + tag;
    }

    // The child's own temporary folder; the folders above it must let others
    // pass (the system's /tmp does).
    QTemporaryDir folder;
    if (!folder.isValid() || chown(QFile::encodeName(folder.path()).constData(), kUnprivilegedId,
                                   kUnprivilegedId) != 0) {
        verdict.output =
            QStringLiteral("no temporary folder for the unprivileged user in ") + folder.path();
        return verdict;
    }

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), folder.path());
    env.insert(QString::fromLatin1(kChildMark), QStringLiteral("1"));
    env.remove(QStringLiteral("CORVANE_KEEP_TEST_HOME"));
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(folder.path());
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setChildProcessModifier([] {
        if (!DropToUnprivileged()) {
            _exit(kCannotDrop);
        }
    });
    // Through the process's own link to its binary, which the child can run
    // even where the folders that hold the binary do not let it pass.
    child.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("-class"), className, name});
    if (!child.waitForFinished(kChildLimitMs)) {
        child.kill();
        child.waitForFinished(5000);
        verdict.output =
            QStringLiteral("the unprivileged run of ") + name + QStringLiteral(" did not end:\n");
    }
    verdict.output += QString::fromLocal8Bit(child.readAll());

    const bool ended = child.exitStatus() == QProcess::NormalExit;
    if (ended && child.exitCode() == kCannotDrop) {
        verdict.output = QStringLiteral("could not become user %1").arg(kUnprivilegedId);
        return verdict;
    }
    // The case must have run and passed there; a skip is no pass.
    const QString passed = QStringLiteral("PASS   : %1::%2(%3)").arg(className, functionName, tag);
    verdict.passed = ended && child.exitCode() == 0 && verdict.output.contains(passed);
    if (!verdict.passed) {
        verdict.output = QStringLiteral("the run of %1 as user %2 did not pass:\n%3")
                             .arg(name, QString::number(kUnprivilegedId), verdict.output);
    }
    return verdict;
}

}  // namespace CorvaneTest
