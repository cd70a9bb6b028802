// The Suppress Script Errors command and the registry value it keeps.

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <sys/resource.h>
#include <csignal>

#include "CorvaneTest.h"
#include "RecordingPrompter.h"
#include "TestProfile.h"
#include "app/ScriptErrorSetting.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "platform/Registry.h"

namespace {

// These are the exact prompt texts, kept as UTF-8 bytes and converted with fromUtf8 for the
// comparisons. The second ends in a line feed and is matched only as a prefix, because the
// system's error text follows it.
const char kOpenFailed[] = "无法打开注册键值 HKCU\\Software\\Microsoft\\Internet Explorer\\Main!";
const char kWriteFailed[] = "更新注册值失败 [禁用脚本调试器]!\n";

// Reads the "Disable Script Debugger" value under kInternetExplorerMainKey in the current user's
// hive of CRegistry, which is where the toggle writes.
QString DebuggerValue()
{
    return CRegistry::Instance().GetString(RegHive::CurrentUser,
                                           QLatin1String(kInternetExplorerMainKey),
                                           QStringLiteral("Disable Script Debugger"));
}

// Files this process writes may grow to `bytes` at most while it lives: as
// root, permission bits stop no write, but the size limit does.
class CFileSizeLimit
{
public:
    // SIGXFSZ is ignored before the limit is lowered. A write past the limit then fails with an
    // error ("File too large") instead of the signal ending the test process. Only the soft limit
    // changes; the hard limit is copied from the old value.
    explicit CFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The old size limit is restored before the old signal handler, so no oversized write can
    // happen while the signal is back at its default of ending the process.
    ~CFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

}  // namespace

class ScriptErrorSettingTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    // Each test gets a fresh profile folder and an empty settings store.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        UseTestProfile(m_dir->path());
        AppSettings().Clear();
    }
    void cleanup()
    {
        AppSettings().Clear();
        // An empty folder and cleared seeds put the registry back for the next test, undoing the
        // broken folder set by keyThatCannotBeOpened.
        CRegistry::SetInstanceFolder(QString());
        CRegistry::ResetSeeds();
    }

    void commandTogglesAndWrites()
    {
        QWidget owner;
        CCommandMap commands(&owner);
        RegisterScriptErrorCommand(commands);
        // Registering the command alone already leaves "yes" in the registry and NoScriptError at
        // 1, so the first toggle turns suppression off.
        QCOMPARE(DebuggerValue(), QStringLiteral("yes"));  // a new user's value
        QCOMPARE(AppSettings().Int("NoScriptError"), 1);
        commands.UpdateCommands();
        QAction* action = commands.Action(Cmd::ID_SUPPRESS_SCRIPT_ERRORS);
        QVERIFY(action && action->isCheckable());
        QVERIFY(action->isChecked());

        // Each Execute flips NoScriptError between 1 and 0 and writes the matching "no" or "yes".
        // The check mark follows only after UpdateCommands.
        QVERIFY(commands.Execute(Cmd::ID_SUPPRESS_SCRIPT_ERRORS));
        QCOMPARE(AppSettings().Int("NoScriptError"), 0);
        QCOMPARE(DebuggerValue(), QStringLiteral("no"));
        commands.UpdateCommands();
        QVERIFY(!action->isChecked());

        QVERIFY(commands.Execute(Cmd::ID_SUPPRESS_SCRIPT_ERRORS));
        QCOMPARE(AppSettings().Int("NoScriptError"), 1);
        QCOMPARE(DebuggerValue(), QStringLiteral("yes"));
        commands.UpdateCommands();
        QVERIFY(action->isChecked());
    }

    void keyThatCannotBeOpened()
    {
        // The hive "file" is a folder: no key of it opens.
        const QString folder = m_dir->path() + QStringLiteral("/broken");
        // The hive file's name is taken by a folder, so the registry cannot open any key in it.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/HKEY_CURRENT_USER.ini")));
        CRegistry::SetInstanceFolder(folder);
        CRecordingPrompter prompter;
        prompter.Script(PromptResult::Ok);
        ToggleSuppressScriptErrors();
        // Exactly one prompt, carrying the open-failure text, is shown, and the setting keeps its
        // value of 1.
        QCOMPARE(prompter.AskedTexts(), QStringList{QString::fromUtf8(kOpenFailed)});
        QCOMPARE(AppSettings().Int("NoScriptError"), 1);
    }

    void valueThatCannotBeWritten()
    {
        QCOMPARE(DebuggerValue(), QStringLiteral("yes"));  // the key exists
        CRecordingPrompter prompter;
        prompter.Script(PromptResult::Ok);
        {
            // The 16-byte limit lives only inside this block, so it is lifted again before the
            // checks and the prompter's work.
            const CFileSizeLimit limit(16);
            QVERIFY(!WriteDisableScriptDebugger(false));
        }
        QCOMPARE(prompter.Asked().size(), 1);
        const QString text = prompter.Asked().first().text;
        QVERIFY2(text.startsWith(QString::fromUtf8(kWriteFailed)), qPrintable(text));
        // The system's text for a write past the size limit is appended after the fixed message,
        // which is why "too large" must appear.
        QVERIFY2(text.contains(QStringLiteral("too large"), Qt::CaseInsensitive), qPrintable(text));
        QCOMPARE(DebuggerValue(), QStringLiteral("yes"));
        // The toggle leaves the setting as it was.
        prompter.Script(PromptResult::Ok);
        {
            const CFileSizeLimit limit(16);
            // The toggle hits the same write failure: it shows a second prompt and leaves
            // NoScriptError at 1 instead of flipping it.
            ToggleSuppressScriptErrors();
        }
        QCOMPARE(AppSettings().Int("NoScriptError"), 1);
        QCOMPARE(prompter.Asked().size(), 2);
    }
};

CORVANE_TEST_CLASS(ScriptErrorSettingTest)
#include "ScriptErrorSettingTest.moc"
