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

CBenchRegistrar handOver({QStringLiteral("Hand-over round trip (second start to its exit)"), 500,
                          [] {
                              g_browser = std::make_unique<CE2EProgram>();
                              g_browser->Start({QStringLiteral("-nosp")});
                              g_browser->WaitReady();
                          },
                          [] { g_browser->HandOver({QStringLiteral("about:blank")}); }, 10});

CBenchRegistrar startToReady({QStringLiteral("Start to ready (page listed)"), 3000,
                              [] { g_browser.reset(); },
                              [] {
                                  CE2EProgram program;
                                  program.Start({QStringLiteral("-nosp")});
                                  program.WaitReady();
                                  program.Crash();
                              },
                              5});

}  // namespace
