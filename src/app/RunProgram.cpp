/*
 * Runs a command line by classifying it. It prefixes e-mail addresses with mailto, splits off the
 * program, then starts an executable, hands a document, folder or URL to the desktop, or looks up
 * a bare name on the search path. Every start goes through the installed launcher or the system
 * launcher. To get an exit code, the system launcher polls the child inside a nested event loop
 * until the child ends or the wait limit passes, and a timer reaps children that are still running
 * later. If nothing starts, a line that looks like a host name opens as an http address.
 */
#include "app/RunProgram.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <spawn.h>
#include <sys/wait.h>
#include <cerrno>
#include <vector>

extern char** environ;

namespace {

int g_waitLimitMs = 180000;

// Children we stopped waiting for; reaped once they end so that none is left
// as a zombie.
void ReapLater(pid_t pid)
{
    // Both statics last for the whole process; the timer is parented to the application object and
    // is created once, and only when that object exists.
    static std::vector<pid_t> pending;
    static QTimer* timer = nullptr;
    pending.push_back(pid);
    if (!timer && QCoreApplication::instance()) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(1000);
        QObject::connect(timer, &QTimer::timeout, [] {
            // waitpid with WNOHANG returns 0 while the child runs; a pid or an error both remove
            // its entry, and the timer stops once the list is empty.
            std::erase_if(pending, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
            if (pending.empty()) {
                timer->stop();
            }
        });
    }
    if (timer) {
        timer->start();
    }
}

// Starts the program directly (no shell) and waits for it, bounded, while the
// event loop keeps running.
bool SpawnAndWait(const QString& program, const QStringList& arguments,
                  const QString& workingFolder, int* exitCode)
{
    // storage is filled completely before argv takes pointers into it, so no later push_back can
    // move the buffers that argv points at.
    std::vector<QByteArray> storage;
    storage.push_back(QFile::encodeName(program));
    for (const QString& argument : arguments) {
        storage.push_back(argument.toLocal8Bit());
    }
    std::vector<char*> argv;
    for (QByteArray& item : storage) {
        argv.push_back(item.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray folder = QFile::encodeName(workingFolder);
    if (!workingFolder.isEmpty()) {
        // folder is declared outside the if so that the path it holds stays alive until
        // posix_spawn has used the file actions.
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    }
    pid_t pid = 0;
    // posix_spawn reports a failed exec as its own error.
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        return false;
    }

    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer poll;
    int status = 0;
    bool ended = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const pid_t result = waitpid(pid, &status, WNOHANG);
        if (result == pid || (result < 0 && errno == ECHILD)) {
            ended = result == pid;
            loop.quit();
        } else if (elapsed.elapsed() >= g_waitLimitMs) {
            loop.quit();
        }
    });
    poll.start(10);
    loop.exec();

    if (!ended) {
        ReapLater(pid);
        *exitCode = 0;
        return true;
    }
    // A child killed by a signal reports 128 plus the signal number, so signal 9 gives 137.
    if (WIFEXITED(status)) {
        *exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        *exitCode = 128 + WTERMSIG(status);
    } else {
        *exitCode = 0;
    }
    return true;
}

class CSystemLauncher : public IProgramLauncher
{
public:
    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }

    bool StartProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder, int* exitCode) override
    {
        // The call waits only when an exit code is wanted; otherwise the program starts detached
        // and the call returns at once.
        if (exitCode) {
            return SpawnAndWait(program, arguments, workingFolder, exitCode);
        }
        return QProcess::startDetached(program, arguments, workingFolder);
    }
};

IProgramLauncher* g_launcher = nullptr;

IProgramLauncher& Launcher()
{
    static CSystemLauncher systemLauncher;
    return g_launcher ? *g_launcher : systemLauncher;
}

bool HasUrlScheme(const QString& text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+-]*:"));
    return scheme.match(text).hasMatch();
}

// Splits a command line into the program (a leading quoted part without its
// quotes, or the text before the first blank) and the trimmed rest.
void SplitCommandLine(const QString& line, QString* program, QString* parameters)
{
    // A quoted start such as "/opt/my app/run" -x gives the program /opt/my app/run and the
    // parameters -x. An unclosed quote takes the whole rest as the program.
    if (line.startsWith(QLatin1Char('"'))) {
        const qsizetype close = line.indexOf(QLatin1Char('"'), 1);
        if (close < 0) {
            *program = line.mid(1);
            parameters->clear();
        } else {
            *program = line.mid(1, close - 1);
            *parameters = line.mid(close + 1).trimmed();
        }
        return;
    }
    qsizetype blank = 0;
    while (blank < line.size() && !line.at(blank).isSpace()) {
        ++blank;
    }
    *program = line.left(blank);
    *parameters = line.mid(blank).trimmed();
}

}  // namespace

void SetProgramLauncher(IProgramLauncher* launcher)
{
    g_launcher = launcher;
}

IProgramLauncher& CurrentProgramLauncher()
{
    return Launcher();
}

void SetProgramWaitLimit(int milliseconds)
{
    g_waitLimitMs = milliseconds;
}

bool LooksLikeEmailAddress(const QString& text)
{
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    return text.size() > 7 && at >= 0 && dot > at;
}

bool LooksLikeHostName(const QString& text)
{
    if (text.size() <= 5 || !text.contains(QLatin1Char('.')) || text.contains(QLatin1Char('_'))) {
        return false;
    }
    for (const QChar ch : text) {
        if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) {
            return false;
        }
    }
    static const QStringList domains = {QStringLiteral("net"), QStringLiteral("edu"),
                                        QStringLiteral("org"), QStringLiteral("com"),
                                        QStringLiteral("biz"), QStringLiteral("gov"),
                                        QStringLiteral("mil"), QStringLiteral("info")};
    bool hasDomainWord = false;
    for (const QString& part : text.split(QLatin1Char('.'))) {
        for (const QChar ch : part) {
            if (!ch.isLetterOrNumber()) {
                return false;
            }
        }
        hasDomainWord = hasDomainWord || domains.contains(part);
    }
    return hasDomainWord;
}

bool RunProgram(const QString& commandLine, const QString& workingFolder, bool elevated,
                int* exitCode)
{
    Q_UNUSED(elevated);  // programs start with the user's own rights
    if (exitCode) {
        *exitCode = 0;
    }
    QString line = commandLine.trimmed();
    if (LooksLikeEmailAddress(line) &&
        !line.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) {
        line.prepend(QLatin1String("mailto:"));
    }

    QString program;
    QString parameters;
    // A whole line that names an existing file is taken as it stands, so a path with blanks runs
    // without quotes.
    if (QFileInfo(line).isFile()) {
        program = line;
    } else {
        SplitCommandLine(line, &program, &parameters);
    }

    // A file: URL names a local path.
    if (program.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(program);
        if (url.isLocalFile()) {
            program = url.toLocalFile();
        }
    }

    QString folder = workingFolder;
    if (folder.isEmpty() && program.startsWith(QLatin1Char('/'))) {
        folder = QFileInfo(program).absolutePath();
    }

    bool started = false;
    const QFileInfo info(program);
    if (program.isEmpty()) {
        started = false;
    } else if (program.startsWith(QLatin1Char('/')) && info.exists()) {
        if (info.isFile() && info.isExecutable()) {
            started = Launcher().StartProgram(info.absoluteFilePath(),
                                              QProcess::splitCommand(parameters), folder, exitCode);
        } else {
            started = Launcher().OpenUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
        }
    } else if (HasUrlScheme(program)) {
        started = Launcher().OpenUrl(QUrl(program));
    } else if (!program.contains(QLatin1Char('/'))) {
        const QString found = QStandardPaths::findExecutable(program);
        if (!found.isEmpty()) {
            started = Launcher().StartProgram(found, QProcess::splitCommand(parameters), folder,
                                              exitCode);
        }
    }
    if (started) {
        return true;
    }

    const QString beforeSlash = line.section(QLatin1Char('/'), 0, 0);
    if (LooksLikeHostName(beforeSlash)) {
        return Launcher().OpenUrl(QUrl(QStringLiteral("http://") + line));
    }
    return false;
}
