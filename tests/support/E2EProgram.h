#pragma once

// Runs the built corvane as a user would, in a temporary HOME of its own, and
// observes it through the engine's remote-debugging endpoint (the open pages)
// and through the files it writes. Questions the program asks are answered
// from answers.txt and recorded in asked.txt (CORVANE_TEST_PROMPTS).

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A small page with a title and a body, as the test server serves it.
QByteArray E2EPage(const char* title, const QByteArray& body = QByteArray());

// Writes `bytes` to `path`, making its folder; false when it could not.
bool PlantFile(const QString& path, const QByteArray& bytes);

struct CE2EPage
{
    QString url;
    QString title;
};

class CE2EProgram
{
public:
    // `makerHome`: where the maker's pages are served (a local test server).
    explicit CE2EProgram(const QString& makerHome = QString());
    ~CE2EProgram();

    // Starts the browser process; a second Start() while one runs starts
    // another (its own debugging port).
    bool Start(const QStringList& arguments = {});
    // Waits until the browser lists a page (bounded).
    bool WaitReady(int timeoutMs = 30000);
    // Runs another corvane in the same environment and returns its exit
    // code (-1 when it did not end within the time).
    int HandOver(const QStringList& arguments, int timeoutMs = 60000);
    // The open pages of the newest browser process.
    QList<CE2EPage> Pages() const;
    // Whether a page with that address is open now.
    bool Lists(const QString& url) const;
    // Waits until a page shows that address (and title, when given).
    bool WaitForPage(const QString& url, const QString& title = QString(), int timeoutMs = 20000);
    // SIGTERM, and waits (bounded). Returns the exit code, -1 when it did not end.
    int Stop(int timeoutMs = 30000);
    // SIGKILL, like a crash.
    void Crash();
    bool IsRunning() const;
    int RunningBrowsers() const;

    QString Home() const { return m_home.path(); }
    QString DataFolder() const;
    QString ConfigFolder() const;
    QString SettingsFile() const { return DataFolder() + QStringLiteral("corvane.ini"); }
    // A value of the settings file as it stands on disk (-99 when missing).
    int SettingInt(const QString& name) const;
    // Writes a value into the settings file (before Start, or between runs).
    void SetSetting(const QString& name, int value);
    QString RuntimeFolder() const;
    // The program's answers to its questions, one per line ("Yes", "No +ticked"...).
    void SetAnswers(const QStringList& answers);
    // The questions asked so far: "caption | text | buttons | answer" lines.
    QStringList Asked() const;
    QProcessEnvironment Environment() const { return m_env; }
    // Browsers started from now on show their windows on that X display
    // (see TestXServer.h) instead of offscreen.
    void ShowOnDisplay(const QString& display);
    QString Output() const;

private:
    struct Browser
    {
        std::unique_ptr<QProcess> process;
        quint16 debugPort = 0;
    };
    QProcessEnvironment EnvironmentForPort(quint16 port) const;

    QTemporaryDir m_home;
    QProcessEnvironment m_env;
    QList<std::shared_ptr<Browser>> m_browsers;
};
