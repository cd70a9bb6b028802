#pragma once

// The application object: decides whether this process becomes the browser or
// hands its command line to the one that runs, starts the browser in a fixed
// order, receives hand-overs, and runs the exit path that saves everything.

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

#include "app/AppInterfaces.h"
#include "app/CommandLine.h"

// More than `periodDays` days since the last update check; a negative period never.
bool IsUpdateDue(qint64 now, qint64 lastUpdateTime, int periodDays);

class CSingleInstance;
class CTerminationSignal;
class QSplashScreen;

class CCorvaneApp : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* kVersionText = "4.12.014";

    CCorvaneApp();
    ~CCorvaneApp() override;

    static CCorvaneApp* Instance();

    // The frame is made by this factory at start-up, once the settings are
    // loaded; tests hand in fakes.
    void SetFrameFactory(std::function<IMainFrame*()> factory)
    {
        m_frameFactory = std::move(factory);
    }
    void SetFrame(IMainFrame* frame) { m_pFrame = frame; }
    void SetGroupStore(IGroupStore* store) { m_pGroups = store; }
    CAppHooks& Hooks() { return m_hooks; }

    // The start-up sequence. False ends the process with ExitCode().
    bool InitInstance(const QStringList& arguments);
    int ExitCode() const { return m_nExitCode; }
    // After the event loop: waits for background downloads, removes the socket.
    int ExitInstance();

    // Asks, saves and tears down; false keeps the browser running.
    // `sessionEnd`: the desktop session ends (never hide for downloads);
    // `mayAsk`: the quit question may be shown.
    bool PrepareExit(bool sessionEnd, bool mayAsk = true);
    void SaveAllData();

    // What start-up opens: queued hand-overs, the command line's address, the
    // product home page on the first run, then the start-up sites or the
    // crash-recovery step alone.
    void RunStartupCommands();
    void OpenStartupSites();
    // NormalExit read and set to 0; after an abnormal exit, the restore and
    // crash-report questions.
    void RecoverAfterCrash();
    // A hand-over from another process (or queued until ready).
    void ReceiveHandOver(quint32 id, const QString& text);
    // The frame's one-second duty: leaves the hidden-for-downloads state.
    void OnSecondTick();

    const ParsedCommandLine& CommandLine() const { return m_commandLine; }
    QString RawCommandLine() const { return m_strRawCommandLine; }
    void SetCommandLine(const QString& raw);
    bool IsReady() const { return m_bReady; }
    bool IsStartingUp() const { return m_bStartingUp; }
    bool IsExiting() const { return m_bExiting; }
    bool IsHandOverInstance() const { return m_bHandOverInstance; }
    bool IsHiddenForDownloads() const { return m_bHiddenForDownloads; }
    void SetReady(bool ready) { m_bReady = ready; }
    // A "-ni" browser started while another one runs: its NormalExit is the other's.
    void SetOtherBrowserRunning(bool running) { m_bOtherBrowserRunning = running; }
    qint64 StartTime() const { return m_nStartTime; }

private:
    void HandleTermination();
    bool DownloadsInProgress() const;

    IMainFrame* m_pFrame = nullptr;
    IGroupStore* m_pGroups = nullptr;
    std::function<IMainFrame*()> m_frameFactory;
    CAppHooks m_hooks;

    ParsedCommandLine m_commandLine;
    QString m_strRawCommandLine;
    QList<QPair<quint32, QString>> m_pendingHandOvers;
    std::unique_ptr<CSingleInstance> m_pSingleInstance;
    std::unique_ptr<CTerminationSignal> m_pTermination;
    std::unique_ptr<QSplashScreen> m_pSplash;
    QElapsedTimer m_startTicks;
    qint64 m_nStartTime = 0;
    int m_nExitCode = 0;
    bool m_bStartingUp = false;
    bool m_bReady = false;
    bool m_bExiting = false;
    bool m_bHandOverInstance = false;
    bool m_bHiddenForDownloads = false;
    bool m_bEmbedding = false;
    bool m_bOtherBrowserRunning = false;
};
