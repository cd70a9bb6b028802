/*
 * Toggles whether page script errors stay silent. The choice is mirrored in a registry value,
 * which is written before the setting changes, and the command's check mark follows the setting.
 */
#include "app/ScriptErrorSetting.h"

#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "language/Translate.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"

namespace {

const QString kNoScriptError = QStringLiteral("NoScriptError");

}  // namespace

bool WriteDisableScriptDebugger(bool suppress)
{
    CRegistry& registry = CRegistry::Instance();
    const QString key = QLatin1String(kInternetExplorerMainKey);
    // The key is created before the value is set; each step that fails shows its own warning and
    // stops.
    if (!registry.CreateKey(RegHive::CurrentUser, key)) {
        CPrompter::Current().Message(
            QStringLiteral("无法打开注册键值 HKCU\\Software\\Microsoft\\Internet Explorer\\Main!"),
            PromptButtons::Ok, PromptIcon::Warning);
        return false;
    }
    if (!registry.SetString(RegHive::CurrentUser, key, QStringLiteral("Disable Script Debugger"),
                            suppress ? QStringLiteral("yes") : QStringLiteral("no"))) {
        CPrompter::Current().Message(
            QStringLiteral("更新注册值失败 [禁用脚本调试器]!\n") + CRegistry::LastError(),
            PromptButtons::Ok, PromptIcon::Warning);
        return false;
    }
    return true;
}

void ToggleSuppressScriptErrors()
{
    // Any stored value other than 1 counts as not silent, so the toggle turns silence on; the
    // setting changes only after the registry write succeeds.
    const bool suppress = AppSettings().Int(kNoScriptError) != 1;
    if (WriteDisableScriptDebugger(suppress)) {
        AppSettings().SetInt(kNoScriptError, suppress ? 1 : 0);
    }
}

void RegisterScriptErrorCommand(CCommandMap& commands)
{
    commands.Register(
        Cmd::ID_SUPPRESS_SCRIPT_ERRORS, Translate(QStringLiteral("Suppress Script &Errors")),
        [] { ToggleSuppressScriptErrors(); },
        [](CCommandState& state) { state.checked = AppSettings().Int(kNoScriptError) == 1; });
}
