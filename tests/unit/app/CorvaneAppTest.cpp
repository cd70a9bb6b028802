/*
 * Tests the application object against a fake main frame and a fake group store, which both log
 * each call as a line of text in the frame's calls list. Each test then compares that list with
 * the order it expects. Before each test, a fresh temporary root holds the program, data and
 * registry folders, the settings store is reset and reloaded, and the app is wired to the fakes
 * and marked ready. Cleanup destroys the app before the settings and folder overrides are cleared.
 * Prompts go through a recording prompter, scripted up front with the answers a test expects.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "CorvaneTest.h"
#include "FakeMainFrame.h"
#include "RecordingPrompter.h"
#include "app/CorvaneApp.h"
#include "app/ServiceHosts.h"
#include "app/Settings.h"
#include "app/TipsDialog.h"
#include "commands/CommandIds.h"
#include "platform/Folders.h"
#include "platform/Registry.h"

namespace {

// Current-user key whose Start Page and Secondary Start Pages values the startup tests seed, and
// where a locked home page is expected to be written.
const QString kIeMain = QStringLiteral("Software\\Microsoft\\Internet Explorer\\Main");

// Group store that touches no files; it logs into the same call list as the frame, so group loads
// and session saves are checked in one ordered record with the frame's own calls.
class CFakeGroups : public IGroupStore
{
public:
    explicit CFakeGroups(CFakeMainFrame* frame) : m_frame(frame) {}
    // Answers with the count stored in counts for the file's base name, or -1 when none is set.
    // startupOrder uses 3, 0 and -1 to reach the opened, empty and unreadable last-session cases.
    // The second argument is ignored.
    int OpenGroupFile(const QString& path, bool) override
    {
        m_frame->calls << QStringLiteral("group file ") + QFileInfo(path).fileName();
        return counts.value(QFileInfo(path).fileName(), -1);
    }
    void OpenGroup(const QString& name) override
    {
        m_frame->calls << QStringLiteral("group ") + name;
    }
    // Always reports success, so the exit tests get past the session save.
    bool SaveOpenSites(const QString& path, bool) override
    {
        m_frame->calls << QStringLiteral("save ") + QFileInfo(path).fileName();
        return true;
    }
    // Keyed by bare file name, such as "lastsession.sgp", because lookups strip the folder.
    QHash<QString, int> counts;

private:
    CFakeMainFrame* m_frame;
};

// Creates an empty file or truncates an existing one. If the open fails, QVERIFY records the
// failure and returns only from this helper, so the calling test goes on.
void Touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

}  // namespace

class CorvaneAppTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Each test gets its own root, so files such as autosave.sgp and the settings file never
        // carry over between tests. The overrides and the registry folder are set before settings
        // are loaded.
        m_root.reset(new QTemporaryDir);
        SetProgramFolderOverride(m_root->path() + QStringLiteral("/program"));
        SetDataFolderOverride(m_root->path() + QStringLiteral("/data"));
        QDir().mkpath(m_root->path() + QStringLiteral("/program"));
        CRegistry::SetInstanceFolder(m_root->path() + QStringLiteral("/registry"));
        ResetSettingsStore();
        LoadSettings();  // the first run of this test's user
        // Clears the first-run flag after the load, so only the startupOrder row that sets it sees
        // first-run behaviour.
        AppSettings().SetFirstRun(false);
        m_frame = std::make_unique<CFakeMainFrame>();
        m_groups = std::make_unique<CFakeGroups>(m_frame.get());
        m_app = std::make_unique<CCorvaneApp>();
        m_app->SetFrame(m_frame.get());
        m_app->SetGroupStore(m_groups.get());
        // A ready app runs hand-overs at once; handOversBeforeReadyWaitInOrder turns this off to
        // check queuing.
        m_app->SetReady(true);
    }
    void cleanup()
    {
        // The app goes first, while the settings store and folder overrides it may still use are
        // in place.
        m_app.reset();
        ResetSettingsStore();
        SetProgramFolderOverride(QString());
        SetDataFolderOverride(QString());
    }

    // With OpenExtLinksInNewWin set, an external link runs with autonew=1 even though AutoNew is
    // 0, and the stored AutoNew stays 0. A minimized frame is restored before the link runs and
    // brought forward after it. The leading "%1" token is expected not to reach the exec.
    void handOverRunsWithExternalLinkRule()
    {
        AppSettings().SetInt(QStringLiteral("AutoNew"), 0);
        AppSettings().SetInt(QStringLiteral("OpenExtLinksInNewWin"), 1);
        m_frame->minimized = true;
        m_app->ReceiveHandOver(Cmd::ID_COPYDATA_OPEN_URL, QStringLiteral("%1 http://a.example/"));
        QCOMPARE(m_frame->calls, (QStringList{QStringLiteral("restore"),
                                              QStringLiteral("exec http://a.example/ autonew=1"),
                                              QStringLiteral("forward")}));
        QCOMPARE(AppSettings().Int(QStringLiteral("AutoNew")), 0);

        // An empty text only brings the window forward.
        m_frame->calls.clear();
        m_app->ReceiveHandOver(Cmd::ID_COPYDATA_OPEN_URL, QString());
        QCOMPARE(m_frame->calls, QStringList{QStringLiteral("forward")});
    }

    // Hand-overs that arrive before the app is ready are held, then run in arrival order (each
    // followed by forward) ahead of the command line's address. Only the first five calls are
    // compared, so anything startup adds afterwards is not checked here.
    void handOversBeforeReadyWaitInOrder()
    {
        m_app->SetReady(false);
        m_app->SetCommandLine(QStringLiteral("-nosp http://cmd.example/"));
        m_app->ReceiveHandOver(Cmd::ID_COPYDATA_OPEN_URL, QStringLiteral("first"));
        m_app->ReceiveHandOver(Cmd::ID_COPYDATA_OPEN_URL, QStringLiteral("second"));
        QVERIFY(m_frame->calls.isEmpty());
        m_app->SetReady(true);
        m_app->RunStartupCommands();
        QCOMPARE(m_frame->calls.mid(0, 5),
                 (QStringList{QStringLiteral("exec first autonew=1"), QStringLiteral("forward"),
                              QStringLiteral("exec second autonew=1"), QStringLiteral("forward"),
                              QStringLiteral("run http://cmd.example/")}));
    }

    // The default-browser notice must be a single information prompt; the scripted Ok answers it.
    void defaultBrowserMessage()
    {
        CRecordingPrompter prompter;
        prompter.Script(PromptResult::Ok);
        m_app->ReceiveHandOver(Cmd::ID_COPYDATA_DEFAULT_BROWSER_SET, QString());
        QCOMPARE(prompter.AskedTexts(),
                 QStringList{QStringLiteral("Corvane was successfully set as default browser!")});
        QCOMPARE(prompter.Asked().first().icon, PromptIcon::Information);
    }

    // lastSessionCount picks the branch. With 3 sites opened, startup stops right after the group
    // file. With 0 or -1, it goes on to the start pages and then the shared tail. An about:blank
    // start page yields no target entry, and the first-run row opens the product home page before
    // anything else.
    void startupOrder_data()
    {
        QTest::addColumn<int>("lastSessionCount");
        QTest::addColumn<bool>("firstRun");
        QTest::addColumn<QString>("startPage");
        QTest::addColumn<QStringList>("expected");
        // The SUUrl, SUGroup and SUScript values in that order, expected last in every row that
        // goes past the last session.
        const QStringList tail = {QStringLiteral("run su-url"), QStringLiteral("group su-group"),
                                  QStringLiteral("run su-script")};
        QTest::newRow("last session opened skips to recovery")
            << 3 << false << QStringLiteral("http://home.example/")
            << QStringList{QStringLiteral("cue 点击搜索网页"),
                           QStringLiteral("group file lastsession.sgp")};
        QTest::newRow("empty last session")
            << 0 << false << QStringLiteral("http://home.example/")
            << (QStringList{QStringLiteral("cue 点击搜索网页"),
                            QStringLiteral("group file lastsession.sgp"),
                            QStringLiteral("target http://home.example/"),
                            QStringLiteral("blank http://second.example/"),
                            QStringLiteral("blank http://third.example/")} +
                tail);
        QTest::newRow("unreadable last session, blank home page, first run")
            << -1 << true << QStringLiteral("about:blank")
            << (QStringList{QStringLiteral("open ") + ProductHomePage(),
                            QStringLiteral("cue 点击搜索网页"),
                            QStringLiteral("group file lastsession.sgp"),
                            QStringLiteral("blank http://second.example/"),
                            QStringLiteral("blank http://third.example/")} +
                tail);
    }
    // All five startup flags are on, so every branch is reachable and only the row's data decides
    // which ones run.
    void startupOrder()
    {
        QFETCH(int, lastSessionCount);
        QFETCH(bool, firstRun);
        QFETCH(QString, startPage);
        QFETCH(QStringList, expected);
        CSettings& settings = AppSettings();
        settings.SetFirstRun(firstRun);
        for (const char* flag :
             {"SUOpenLastSites", "SUIEHomePage", "SUOpenPage", "SUOpenGroup", "SUExecScript"}) {
            settings.SetInt(QString::fromLatin1(flag), 1);
        }
        settings.SetString(QStringLiteral("SUUrl"), QStringLiteral("su-url"));
        settings.SetString(QStringLiteral("SUGroup"), QStringLiteral("su-group"));
        settings.SetString(QStringLiteral("SUScript"), QStringLiteral("su-script"));
        m_groups->counts.insert(QStringLiteral("lastsession.sgp"), lastSessionCount);
        CRegistry& registry = CRegistry::Instance();
        registry.SetString(RegHive::CurrentUser, kIeMain, QStringLiteral("Start Page"), startPage);
        // The start page is expected as a "target" call and each secondary page as a "blank" call;
        // the empty middle entry is expected to be skipped.
        registry.SetMultiString(RegHive::CurrentUser, kIeMain,
                                QStringLiteral("Secondary Start Pages"),
                                {QStringLiteral("http://second.example/"), QString(),
                                 QStringLiteral("http://third.example/")});
        // An empty command line leaves only the startup settings to drive the calls.
        m_app->SetCommandLine(QString());
        m_app->RunStartupCommands();
        QCOMPARE(m_frame->calls, expected);
    }

    void lockedHomePageIsWritten()
    {
        // With the lock on, OpenStartupSites must write the locked address over the registry start
        // page and open it as the target page.
        AppSettings().SetInt(QStringLiteral("LockHomepage"), 1);
        AppSettings().SetString(QStringLiteral("LockedHomepage"),
                                QStringLiteral("http://l.example/"));
        m_app->OpenStartupSites();
        QCOMPARE(CRegistry::Instance().GetString(RegHive::CurrentUser, kIeMain,
                                                 QStringLiteral("Start Page")),
                 QStringLiteral("http://l.example/"));
        QVERIFY(m_frame->calls.contains(QStringLiteral("target http://l.example/")));
    }

    // normalExit is the flag stored before start, rawLine the command line, otherBrowser whether
    // another instance is reported running, and questions the number of prompts expected. Per the
    // rows, the restore question needs AutoSave on and an autosave file, and the crash-report
    // question needs a dump file. -NI asks nothing, whether or not another browser is running.
    void recovery_data()
    {
        QTest::addColumn<int>("normalExit");
        QTest::addColumn<int>("autoSave");
        QTest::addColumn<QString>("rawLine");
        QTest::addColumn<bool>("otherBrowser");
        QTest::addColumn<bool>("autosaveFile");
        QTest::addColumn<bool>("dumpFile");
        QTest::addColumn<int>("questions");
        QTest::newRow("normal exit before") << 1 << 1 << "" << false << true << true << 0;
        QTest::newRow("crash, plain start") << 0 << 1 << "" << false << true << true << 2;
        QTest::newRow("crash, -nosp") << 0 << 1 << "-nosp" << false << true << false << 1;
        QTest::newRow("crash, an address")
            << 0 << 1 << "http://x.example/" << false << true << false << 1;
        QTest::newRow("crash, plain -NI") << 0 << 1 << "-NI" << false << true << true << 0;
        QTest::newRow("crash, -ni beside a running browser")
            << 0 << 1 << "-ni http://x.example/" << true << true << true << 0;
        QTest::newRow("crash, AutoSave off") << 0 << 0 << "" << false << true << false << 0;
        QTest::newRow("crash, no autosave file") << 0 << 1 << "" << false << false << true << 1;
    }
    // Every expected question is answered No. After startup, NormalExit reads 0 whatever it was
    // before, declining keeps the autosave file, and a later PrepareExit sets NormalExit to 1 and
    // deletes the snapshot.
    void recovery()
    {
        QFETCH(int, normalExit);
        QFETCH(int, autoSave);
        QFETCH(QString, rawLine);
        QFETCH(bool, otherBrowser);
        QFETCH(bool, autosaveFile);
        QFETCH(bool, dumpFile);
        QFETCH(int, questions);
        QVERIFY(PutInt(QStringLiteral("NormalExit"), normalExit));
        AppSettings().SetInt(QStringLiteral("AutoSave"), autoSave);
        // Turns off the start-page step, so this test checks only prompts, the flag and files.
        AppSettings().SetInt(QStringLiteral("SUIEHomePage"), 0);
        const QString autosave = GetDataFolder() + QStringLiteral("autosave.sgp");
        if (autosaveFile) {
            Touch(autosave);
        }
        if (dumpFile) {
            Touch(GetDataFolder() + QStringLiteral("corvx.dmp"));
        }
        m_app->SetCommandLine(rawLine);
        m_app->SetOtherBrowserRunning(otherBrowser);
        CRecordingPrompter prompter;
        for (int i = 0; i < questions; ++i) {
            prompter.Script(PromptResult::No);
        }
        m_app->RunStartupCommands();
        QCOMPARE(prompter.Asked().size(), questions);
        if (questions > 0 && autosaveFile && autoSave) {
            QVERIFY(prompter.AskedTexts().first().startsWith(
                QStringLiteral("It seems you didn't exit normally in the last session.")));
        }
        if (questions > 0 && dumpFile) {
            QCOMPARE(prompter.AskedTexts().last(),
                     QStringLiteral("Do you want to submit a crash report to Halvery?"));
        }
        // Reads with a default of 1, so a missing value cannot pass as 0.
        QCOMPARE(GetInt(QStringLiteral("NormalExit"), 1), 0);
        QCOMPARE(QFile::exists(autosave), autosaveFile);  // "No" keeps the file

        // A normal exit then marks it and drops the snapshot.
        QVERIFY(m_app->PrepareExit(false));
        QCOMPARE(GetInt(QStringLiteral("NormalExit"), 0), 1);
        QVERIFY(!QFile::exists(autosave));
    }

    // Answering Yes to both questions must open the autosave group first, then the crash report
    // page under MakerHome.
    void restoreYesOpensTheSnapshot()
    {
        QVERIFY(PutInt(QStringLiteral("NormalExit"), 0));
        Touch(GetDataFolder() + QStringLiteral("autosave.sgp"));
        Touch(GetDataFolder() + QStringLiteral("corvx.dmp"));
        CRecordingPrompter prompter;
        prompter.Script(PromptResult::Yes);
        prompter.Script(PromptResult::Yes);
        m_app->RecoverAfterCrash();
        QCOMPARE(m_frame->calls, (QStringList{QStringLiteral("group file autosave.sgp"),
                                              QStringLiteral("open ") + MakerHome() +
                                                  QStringLiteral("/corvx/crashreport.htm")}));
    }

    // Cancel with the do-not-ask box ticked aborts the exit and leaves the frame visible, but
    // still stores ConfirmQuit as 0. The next PrepareExit therefore proceeds without a second
    // prompt, and the asked count stays at 1.
    void confirmQuitTickedAndCancelled()
    {
        AppSettings().SetInt(QStringLiteral("ConfirmQuit"), 1);
        CRecordingPrompter prompter;
        prompter.Script(PromptResult::Cancel, true);
        QVERIFY(!m_app->PrepareExit(false));
        QCOMPARE(prompter.AskedTexts(),
                 QStringList{QStringLiteral("Are you sure that you want to close Corvane?")});
        QCOMPARE(prompter.Asked().first().buttons, PromptButtons::OkCancel);
        QVERIFY(prompter.Asked().first().offerDoNotAsk);
        QVERIFY(m_frame->visible);
        QCOMPARE(GetInt(QStringLiteral("ConfirmQuit"), 1), 0);
        // The next close asks nothing.
        QVERIFY(m_app->PrepareExit(false));
        QCOMPARE(prompter.Asked().size(), 1);
    }

    // An ordinary exit hides the frame, saves lastsession.sgp through the group store, closes
    // everything in exiting mode, and leaves a settings file on disk.
    void exitSavesTheSessionBeforeClosing()
    {
        QVERIFY(m_app->PrepareExit(false));
        QCOMPARE(m_frame->calls,
                 (QStringList{QStringLiteral("hide"), QStringLiteral("save lastsession.sgp"),
                              QStringLiteral("closeall exiting")}));
        QVERIFY(m_app->IsExiting());
        QVERIFY(QFile::exists(SettingsFilePath()));
    }

    // While downloads run, PrepareExit(false) refuses to exit: it closes all windows, hides, and
    // marks the app hidden for downloads. OnSecondTick then polls the hook each tick and issues
    // one close request once the downloads end. PrepareExit(true) exits at once and skips the
    // close-all.
    void downloadsKeepTheProcessHidden()
    {
        bool downloading = true;
        // Captured by reference, so flipping downloading later changes what the next tick sees.
        m_app->Hooks().downloadsInProgress = [&] { return downloading; };
        QVERIFY(!m_app->PrepareExit(false));
        QCOMPARE(m_frame->calls, (QStringList{QStringLiteral("closeall"), QStringLiteral("hide")}));
        QVERIFY(m_app->IsHiddenForDownloads());
        QVERIFY(!m_app->IsExiting());

        // The tick waits for the downloads, then asks to close.
        m_frame->calls.clear();
        m_app->OnSecondTick();
        QVERIFY(m_frame->calls.isEmpty());
        downloading = false;
        m_app->OnSecondTick();
        QCOMPARE(m_frame->calls, QStringList{QStringLiteral("close request")});

        // At the end of the session, downloads never hide the browser.
        downloading = true;
        m_frame->visible = true;
        m_frame->calls.clear();
        QVERIFY(m_app->PrepareExit(true));
        QVERIFY(!m_frame->calls.contains(QStringLiteral("closeall")));
    }

    void wakingFromHiddenForDownloads()
    {
        // Puts the app into the hidden-for-downloads state before the hand-over.
        m_app->Hooks().downloadsInProgress = [] { return true; };
        QVERIFY(!m_app->PrepareExit(false));
        QVERIFY(PutInt(QStringLiteral("NormalExit"), 0));
        AppSettings().SetInt(QStringLiteral("SUIEHomePage"), 0);
        m_frame->calls.clear();
        CRecordingPrompter prompter;  // nothing may be asked: NormalExit reads 1
        // An empty hand-over to the hidden process must wake it: it is restored, cued and brought
        // forward, with no recovery prompts, and the stored NormalExit stays 0.
        m_app->ReceiveHandOver(Cmd::ID_COPYDATA_OPEN_URL, QString());
        QVERIFY(!m_app->IsHiddenForDownloads());
        QCOMPARE(m_frame->calls,
                 (QStringList{QStringLiteral("restore"), QStringLiteral("cue 点击搜索网页"),
                              QStringLiteral("forward")}));
        QVERIFY(prompter.Asked().isEmpty());
        QCOMPARE(GetInt(QStringLiteral("NormalExit"), 1), 0);
    }

    void tips()
    {
        // A line whose trimmed text is "<next tip>" separates tips, and the other lines of a tip
        // are joined with newlines, so A and B become "A\nB".
        const QStringList tips =
            ParseTips({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("  <next tip> "),
                       QStringLiteral("C"), QStringLiteral("<next tip>"), QStringLiteral("D")});
        QCOMPARE(tips,
                 (QStringList{QStringLiteral("A\nB"), QStringLiteral("C"), QStringLiteral("D")}));
        // The expected results fit one past the stored index, capped at the last tip: -1 gives 0,
        // 0 gives 1, and 5 with three tips gives 2.
        QCOMPARE(FirstTipIndex(-1, 3), 0);
        QCOMPARE(FirstTipIndex(5, 3), 2);
        QCOMPARE(FirstTipIndex(0, 3), 1);
        // The dialog starts at that index and stores it as TipNum; ShowTip(-3) from index 2 lands
        // on 0 rather than wrapping.
        CTipsDialog dialog(tips, 5, true);
        QCOMPARE(dialog.Index(), 2);
        QCOMPARE(AppSettings().Int(QStringLiteral("TipNum")), 2);
        dialog.ShowTip(-3);
        QCOMPARE(dialog.Index(), 0);
    }

    // Times are in seconds and the period is in days. 1,000,000 seconds is more than three days of
    // 86,400 seconds, so the first row is due. A period of -1 is never due, and a period of 0 is
    // due only once now is past last.
    void updateDue_data()
    {
        QTest::addColumn<qint64>("now");
        QTest::addColumn<qint64>("last");
        QTest::addColumn<int>("period");
        QTest::addColumn<bool>("due");
        QTest::newRow("three days passed") << qint64(1000000) << qint64(0) << 3 << true;
        QTest::newRow("never") << qint64(1000000) << qint64(0) << -1 << false;
        QTest::newRow("period 0, same second") << qint64(500) << qint64(500) << 0 << false;
        QTest::newRow("period 0, a second later") << qint64(500) << qint64(499) << 0 << true;
    }
    void updateDue()
    {
        QFETCH(qint64, now);
        QFETCH(qint64, last);
        QFETCH(int, period);
        QFETCH(bool, due);
        QCOMPARE(IsUpdateDue(now, last, period), due);
    }

private:
    // Recreated in init for each test. cleanup resets the app first, so the frame and group store
    // it points at outlive it.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<CFakeMainFrame> m_frame;
    std::unique_ptr<CFakeGroups> m_groups;
    std::unique_ptr<CCorvaneApp> m_app;
};

CORVANE_TEST_CLASS(CorvaneAppTest)
#include "CorvaneAppTest.moc"
