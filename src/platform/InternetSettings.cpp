/*
 * Turns a proxy entry into the three proxy values, writes them under the current user's Internet
 * settings key through a CRegistry (the one passed in, else CRegistry::Instance()), and makes them
 * take effect in this process. ApplyProxy and ToggleProxyEnable both open the key first and end in
 * WriteEnableAndNotify, which writes ProxyEnable last and then calls SettingsChanged.
 * SettingsChanged reloads the stored values into the process CProxyFactory and, when a settler is
 * installed, waits on it. The settler is one function-local static shared by every
 * CInternetSettings.
 */
#include "platform/InternetSettings.h"

#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "platform/ProxyFactory.h"
#include "platform/Registry.h"

namespace {

const QString kEnable = QStringLiteral("ProxyEnable");
const QString kServer = QStringLiteral("ProxyServer");
const QString kOverride = QStringLiteral("ProxyOverride");

// Function-local static: it exists on first use whatever the initialization order, and one settler
// serves the whole process.
std::function<bool()>& EngineSettler()
{
    static std::function<bool()> settler;
    return settler;
}

void Show(const char* text)
{
    CPrompter::Current().Message(QString::fromLatin1(text), PromptButtons::Ok, PromptIcon::Warning);
}

QString Key()
{
    return QString::fromLatin1(kInternetSettingsKey);
}

}  // namespace

CProxySettings MakeProxySettings(const CProxy& proxy)
{
    CProxySettings settings;
    if (!proxy.address.isEmpty()) {
        const QString hostPort = proxy.address + QLatin1Char(':') + proxy.port;
        settings.server = proxy.applyToAll ? hostPort : QStringLiteral("http=") + hostPort;
    }
    settings.override = proxy.bypassEntries;
    if (proxy.bypassLocal) {
        if (!settings.override.isEmpty()) {
            settings.override += QLatin1Char(';');
        }
        settings.override += QStringLiteral("<local>");
    }
    settings.enable = settings.server.isEmpty() ? 0 : 1;
    return settings;
}

// Example: "http=proxy:3128;https=x:1" keeps "proxy:3128;https=x:1", then the part before ";" is
// "proxy:3128", giving {"proxy", 3128}. A bare "proxy" gives port 80, and "https=x:1" alone gives
// the whole text with port 0. The port is read atoi-style, so "3128x" gives 3128.
CCurrentProxy CurrentProxyFrom(const QString& proxyServer)
{
    QString text = proxyServer.trimmed();
    if (text.isEmpty()) {
        return {};
    }
    const qsizetype http = text.indexOf(QLatin1String("http="));
    if (http >= 0) {
        text = text.mid(http + 5);
    } else if (text.contains(QLatin1Char('='))) {
        // A list per protocol without an http entry: not analysed further.
        return {text, 0};
    }
    text = text.section(QLatin1Char(';'), 0, 0);
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        return {text, 80};
    }
    return {text.left(colon), ProfileIntFromText(QStringView(text).mid(colon + 1), 0)};
}

CRegistry& CInternetSettings::Registry() const
{
    return m_pRegistry ? *m_pRegistry : CRegistry::Instance();
}

bool CInternetSettings::OpenKey()
{
    return Registry().CreateKey(RegHive::CurrentUser, Key());
}

bool CInternetSettings::WriteString(const QString& name, const QString& value)
{
    return Registry().SetString(RegHive::CurrentUser, Key(), name, value);
}

bool CInternetSettings::WriteDword(const QString& name, quint32 value)
{
    return Registry().SetDword(RegHive::CurrentUser, Key(), name, value);
}

CProxySettings CInternetSettings::Read() const
{
    CProxySettings settings;
    const CRegistry& registry = Registry();
    settings.enable = registry.GetDword(RegHive::CurrentUser, Key(), kEnable, 0);
    settings.server = registry.GetString(RegHive::CurrentUser, Key(), kServer);
    settings.override = registry.GetString(RegHive::CurrentUser, Key(), kOverride);
    return settings;
}

bool CInternetSettings::ApplyProxy(const CProxy& proxy)
{
    // Nothing is written when the key cannot be created or opened.
    if (!OpenKey()) {
        Show("Error opening registry!");
        return false;
    }
    const CProxySettings settings = MakeProxySettings(proxy);
    bool ok = true;
    // A failed write is shown and remembered but does not stop the next, so override and server
    // are both stored before enable is written and the process is notified.
    if (!WriteString(kOverride, settings.override)) {
        Show("Error updating ProxyOverride");
        ok = false;
    }
    if (!WriteString(kServer, settings.server)) {
        Show("Error updating ProxyServer");
        ok = false;
    }
    // WriteEnableAndNotify stands first so it runs even after an earlier failure; with "ok &&"
    // first it would be skipped.
    return WriteEnableAndNotify(settings.enable) && ok;
}

bool CInternetSettings::ToggleProxyEnable()
{
    if (!OpenKey()) {
        Show("Error opening registry!");
        return false;
    }
    // A missing value reads as 0, so the first toggle writes 1; any nonzero value becomes 0.
    return WriteEnableAndNotify(Read().enable != 0 ? 0 : 1);
}

bool CInternetSettings::WriteEnableAndNotify(quint32 enable)
{
    bool ok = true;
    if (!WriteDword(kEnable, enable)) {
        Show("Error updating ProxyEnable");
        ok = false;
    }
    // Runs even when the enable write failed, so the process takes whatever is stored now.
    if (!SettingsChanged()) {
        Show("Failed to Update internet options!");
        ok = false;
    }
    return ok;
}

void CInternetSettings::LoadIntoProcess()
{
    if (CProxyFactory* factory = CProxyFactory::Process()) {
        const CProxySettings settings = Read();
        factory->SetState({settings.enable != 0, settings.server, settings.override});
    }
}

bool CInternetSettings::SettingsChanged()
{
    LoadIntoProcess();
    // Waits only when both a process factory and a settler exist; otherwise the change counts as
    // done.
    if (CProxyFactory::Process() && EngineSettler()) {
        return EngineSettler()();
    }
    return true;
}

void CInternetSettings::SetEngineSettler(std::function<bool()> settler)
{
    EngineSettler() = std::move(settler);
}
