/*
 * Runs the browser under test as a child process inside a private home with its own XDG folders,
 * and watches it from outside. Each Start launches a new process with its own remote-debugging
 * port. Pages, WaitReady, WaitForPage, Lists, Stop, Crash and IsRunning all act on the most
 * recently started process, and the page list comes from /json on that process's port. HandOver
 * runs a short second process with the same environment and waits for it to end. Prompts go
 * through files in the prompts folder: SetAnswers writes answers.txt and Asked reads asked.txt.
 */
#include "E2EProgram.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <unistd.h>
#include <algorithm>
#include <csignal>

namespace {

// Listens on port 0 so the system assigns a free port, then reads that port. The server closes
// when it leaves scope, so the port is only likely to be free when the browser binds it.
// serverPort gives 0 if listen failed.
quint16 FreePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// A plain GET on 127.0.0.1; the body, or an empty array. Reads until the
// body's Content-Length has arrived (the debugging server keeps the
// connection open) or the server closes.
QByteArray HttpGet(quint16 port, const QByteArray& path)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(1000)) {
        return {};
    }
    // The request asks for Connection: close, but the loop below also stops on Content-Length
    // because the server may keep the connection open.
    socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
        // Headers are searched in lower case so Content-Length matches in any case, and its value
        // starts 15 characters after the match. For example, if the header ends at 120 and the
        // length is 50, the body is returned once 120 + 4 + 50 = 174 bytes have arrived.
        const qsizetype headerEnd = answer.indexOf("\r\n\r\n");
        if (headerEnd >= 0) {
            const QByteArray headers = answer.left(headerEnd).toLower();
            const qsizetype at = headers.indexOf("content-length:");
            if (at >= 0) {
                const qsizetype lineEnd = headers.indexOf("\r\n", at);
                const qint64 length = headers.mid(at + 15, lineEnd < 0 ? -1 : lineEnd - at - 15)
                                          .trimmed()
                                          .toLongLong();
                if (answer.size() - headerEnd - 4 >= length) {
                    return answer.mid(headerEnd + 4, length);
                }
            }
        }
        // Stops early once the socket is closed and nothing is left to read. Otherwise it waits up
        // to 100 ms and appends whatever arrived.
        if (socket.state() != QAbstractSocket::ConnectedState && !socket.bytesAvailable()) {
            break;
        }
        socket.waitForReadyRead(100);
        answer += socket.readAll();
    }
    // After a close or the five-second limit, everything after the header end counts as the body.
    // If no header end arrived, the result is empty.
    const qsizetype bodyStart = answer.indexOf("\r\n\r\n");
    return bodyStart < 0 ? QByteArray() : answer.mid(bodyStart + 4);
}

}  // namespace

CE2EProgram::CE2EProgram(const QString& makerHome)
{
    // Every folder the program is pointed at lies under m_home, so data, settings and cache stay
    // apart between CE2EProgram instances.
    const QString home = m_home.path();
    QDir().mkpath(home + QStringLiteral("/.local/share"));
    QDir().mkpath(home + QStringLiteral("/.config"));
    QDir().mkpath(home + QStringLiteral("/.cache"));
    QDir().mkpath(home + QStringLiteral("/runtime"));
    // Only the owner may read, write or enter the runtime folder.
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(home + QStringLiteral("/prompts"));

    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert(QStringLiteral("HOME"), home);
    m_env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    m_env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_env.insert(QStringLiteral("CORVANE_TEST_PROMPTS"), home + QStringLiteral("/prompts"));
    // Chromium's background networking, component updates and GPU are switched off, so the only
    // network traffic is what the pages themselves cause.
    m_env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                 QStringLiteral("--disable-background-networking --disable-component-update "
                                "--disable-gpu"));
    // When the tests run as root, the QtWebEngine sandbox is switched off.
    if (geteuid() == 0) {
        m_env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    }
    // An empty maker home falls back to a fixed local address instead of being left unset.
    m_env.insert(QStringLiteral("CORVANE_MAKER_HOME"),
                 makerHome.isEmpty() ? QStringLiteral("http://127.0.0.1:9") : makerHome);
    // Any inherited debugging address is removed here; EnvironmentForPort adds a separate one for
    // each process.
    m_env.remove(QStringLiteral("QTWEBENGINE_REMOTE_DEBUGGING"));
}

CE2EProgram::~CE2EProgram()
{
    // Any browser still running is killed with SIGKILL and waited on, so it does not outlive the
    // test object.
    for (const auto& browser : m_browsers) {
        if (browser->process->state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(browser->process->processId()), SIGKILL);
            browser->process->waitForFinished(5000);
        }
    }
}

void CE2EProgram::ShowOnDisplay(const QString& display)
{
    // Affects only processes started after the call, moving them from offscreen to a real X
    // display.
    m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_env.insert(QStringLiteral("DISPLAY"), display);
}

QProcessEnvironment CE2EProgram::EnvironmentForPort(quint16 port) const
{
    QProcessEnvironment env = m_env;
    env.insert(QStringLiteral("QTWEBENGINE_REMOTE_DEBUGGING"),
               QStringLiteral("127.0.0.1:") + QString::number(port));
    return env;
}

bool CE2EProgram::Start(const QStringList& arguments)
{
    auto browser = std::make_shared<Browser>();
    // The port is picked before the start and passed in through the environment; Pages later reads
    // /json from it.
    browser->debugPort = FreePort();
    browser->process = std::make_unique<QProcess>();
    browser->process->setProcessEnvironment(EnvironmentForPort(browser->debugPort));
    browser->process->setProcessChannelMode(QProcess::MergedChannels);
    browser->process->start(QStringLiteral(CORVANE_PROGRAM_PATH), arguments);
    // A process that failed to start within ten seconds is not added to the list, so the other
    // calls keep addressing the one started before it.
    if (!browser->process->waitForStarted(10000)) {
        return false;
    }
    m_browsers.append(browser);
    return true;
}

bool CE2EProgram::WaitReady(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        // Returns at once with the collected output when the process has already ended, instead of
        // waiting out the timeout.
        if (!IsRunning()) {
            qWarning("corvane ended before it was ready:\n%s", qPrintable(Output()));
            return false;
        }
        // Ready means the debugging server lists at least one target of type page.
        if (!Pages().isEmpty()) {
            return true;
        }
        QTest::qWait(100);
    }
    qWarning("corvane listed no page in time:\n%s", qPrintable(Output()));
    return false;
}

int CE2EProgram::HandOver(const QStringList& arguments, int timeoutMs)
{
    QProcess second;
    // Its own debugging port, so that it cannot disturb the running browser's.
    second.setProcessEnvironment(EnvironmentForPort(FreePort()));
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QStringLiteral(CORVANE_PROGRAM_PATH), arguments);
    // A hand-over that does not finish in time is killed and returns -1, and so does one ended by
    // a signal; otherwise its exit code is returned.
    if (!second.waitForFinished(timeoutMs)) {
        second.kill();
        second.waitForFinished(5000);
        return -1;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

QList<CE2EPage> CE2EProgram::Pages() const
{
    QList<CE2EPage> pages;
    // With no browser started, the list is empty and no request is made.
    if (m_browsers.isEmpty()) {
        return pages;
    }
    // A failed or unparsable /json reply gives an empty array, so a browser whose debugging server
    // is not yet up just yields no pages. Only targets of type page are kept.
    const QJsonArray list =
        QJsonDocument::fromJson(HttpGet(m_browsers.last()->debugPort, "/json")).array();
    for (const QJsonValue& value : list) {
        const QJsonObject object = value.toObject();
        if (object.value(QStringLiteral("type")).toString() == QLatin1String("page")) {
            pages.append({object.value(QStringLiteral("url")).toString(),
                          object.value(QStringLiteral("title")).toString()});
        }
    }
    return pages;
}

bool CE2EProgram::WaitForPage(const QString& url, const QString& title, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        for (const CE2EPage& page : Pages()) {
            // An empty title matches any title, so a caller can wait for the address alone.
            if (page.url == url && (title.isEmpty() || page.title == title)) {
                return true;
            }
        }
        QTest::qWait(100);
    }
    return false;
}

int CE2EProgram::Stop(int timeoutMs)
{
    if (m_browsers.isEmpty()) {
        return -1;
    }
    // Only the latest browser gets SIGTERM. Its exit code is returned if it ended normally; a
    // timeout or an end by signal gives -1.
    QProcess* process = m_browsers.last()->process.get();
    ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
    if (!process->waitForFinished(timeoutMs)) {
        return -1;
    }
    return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
}

void CE2EProgram::Crash()
{
    if (m_browsers.isEmpty()) {
        return;
    }
    QProcess* process = m_browsers.last()->process.get();
    ::kill(static_cast<pid_t>(process->processId()), SIGKILL);
    // Waits for the kill to finish, so the files the process left behind can be read right after.
    process->waitForFinished(10000);
}

bool CE2EProgram::IsRunning() const
{
    // Only the latest process counts here, whereas RunningBrowsers counts every process started.
    return !m_browsers.isEmpty() && m_browsers.last()->process->state() == QProcess::Running;
}

int CE2EProgram::RunningBrowsers() const
{
    int running = 0;
    for (const auto& browser : m_browsers) {
        running += browser->process->state() == QProcess::Running ? 1 : 0;
    }
    return running;
}

// The folder paths end in a slash, so callers append a bare file name.
QString CE2EProgram::DataFolder() const
{
    return m_home.path() + QStringLiteral("/.local/share/Corvane/");
}

QString CE2EProgram::ConfigFolder() const
{
    return m_home.path() + QStringLiteral("/.config/Corvane/");
}

QString CE2EProgram::RuntimeFolder() const
{
    return m_home.path() + QStringLiteral("/runtime/corvane/");
}

void CE2EProgram::SetAnswers(const QStringList& answers)
{
    QFile file(m_home.path() + QStringLiteral("/prompts/answers.txt"));
    if (file.open(QIODevice::WriteOnly)) {
        // Writes one answer per line, each ending in a newline. Opening with WriteOnly replaces
        // any earlier answers.
        file.write(answers.join(QLatin1Char('\n')).toUtf8() + "\n");
    }
}

QStringList CE2EProgram::Asked() const
{
    QFile file(m_home.path() + QStringLiteral("/prompts/asked.txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Lines in asked.txt are split on CRLF with empty lines dropped. A missing file means nothing
    // has been asked yet.
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

QString CE2EProgram::Output() const
{
    QString output;
    for (const auto& browser : m_browsers) {
        // readAll consumes the merged output, so a later call returns only what arrived after this
        // one.
        output += QString::fromLocal8Bit(browser->process->readAll());
    }
    return output;
}

bool CE2EProgram::Lists(const QString& url) const
{
    const QList<CE2EPage> pages = Pages();
    return std::any_of(pages.cbegin(), pages.cend(),
                       [&](const CE2EPage& page) { return page.url == url; });
}

int CE2EProgram::SettingInt(const QString& name) const
{
    // The cached file is invalidated before reading, so values the program wrote since the last
    // read are seen. If the setting is absent, -99 is returned.
    CPrivateProfile::Invalidate(SettingsFile());
    return CPrivateProfile::GetInt(SettingsFile(), QStringLiteral("Settings"), name, -99);
}

void CE2EProgram::SetSetting(const QString& name, int value)
{
    // The data folder is created first, so a setting can be written before the program has ever
    // started.
    QDir().mkpath(DataFolder());
    CPrivateProfile::Invalidate(SettingsFile());
    CPrivateProfile::WriteString(SettingsFile(), QStringLiteral("Settings"), name,
                                 QString::number(value));
}

QByteArray E2EPage(const char* title, const QByteArray& body)
{
    const QByteArray text(title);
    // With an empty body, the title is also used as the body.
    return "<!DOCTYPE html><html><head><title>" + text + "</title></head><body>" +
           (body.isEmpty() ? text : body) + "</body></html>";
}

bool PlantFile(const QString& path, const QByteArray& bytes)
{
    // The file's folder is created first. The result is true only when the file opened and every
    // byte was written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
