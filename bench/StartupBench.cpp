// Benchmarks of start-up: loading and saving the settings, a hand-over round
// trip and a start until the first page is listed. The last two run the built
// program; run them inside a loopback-only network namespace
// (scripts/bench.sh does).

#include <QElapsedTimer>

#include "Bench.h"
#include "E2EProgram.h"
#include "app/Settings.h"
#include "app/SettingsTable.h"
#include "platform/Registry.h"

namespace {

// A full settings file: every value of the table.
void PrepareFullSettings()
{
    CRegistry::SetInstanceFolder(BenchFolder() + QStringLiteral("registry"));
    ResetSettingsStore();
    LoadSettings();
    for (const CSettingDef& def : SettingsTable()) {
        const QString name = QString::fromUtf8(def.name);
        if (def.type == SettingType::Int) {
            AppSettings().SetInt(name, def.intDefault + 1);
        } else {
            AppSettings().SetString(name, QStringLiteral("value of ") + name);
        }
    }
    SaveSettings();
}

CBenchRegistrar loadSave({QStringLiteral("LoadSettings + SaveSettings, full corvane.ini"), 20,
                          PrepareFullSettings,
                          [] {
                              ResetSettingsStore();
                              LoadSettings();
                              SaveSettings();
                          },
                          30});

std::unique_ptr<CE2EProgram> g_browser;

// Starts the built program and waits until it lists a page; false (with the
// case failed) when it did not start or ended or hung before that.
bool StartReady(CE2EProgram& program)
{
    if (!program.Start({QStringLiteral("-nosp")})) {
        BenchFail(QStringLiteral("corvane did not start (") + QStringLiteral(CORVANE_PROGRAM_PATH) +
                  QLatin1Char(')'));
        return false;
    }
    if (!program.WaitReady()) {
        BenchFail(QStringLiteral("corvane listed no page: it ended or hung"));
        return false;
    }
    return true;
}

CBenchRegistrar handOver({QStringLiteral("Hand-over round trip (second start to its exit)"), 500,
                          [] {
                              g_browser = std::make_unique<CE2EProgram>();
                              StartReady(*g_browser);
                          },
                          [] {
                              const int exitCode =
                                  g_browser->HandOver({QStringLiteral("about:blank")});
                              if (exitCode != 0) {
                                  BenchFail(QStringLiteral("the second start did not hand over "
                                                           "and end (exit code %1)")
                                                .arg(exitCode));
                              } else if (!g_browser->IsRunning()) {
                                  BenchFail(QStringLiteral("the browser ended at a hand-over"));
                              }
                          },
                          10});

CBenchRegistrar startToReady({QStringLiteral("Start to ready (page listed)"), 3000,
                              [] { g_browser.reset(); },
                              [] {
                                  CE2EProgram program;
                                  if (StartReady(program)) {
                                      program.Crash();
                                  }
                              },
                              5});

}  // namespace
