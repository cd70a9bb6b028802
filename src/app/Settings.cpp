#include "app/Settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "app/DataFolderSetup.h"
#include "app/ServiceHosts.h"
#include "app/SettingsTable.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/TextCipher.h"
#include "platform/TextCodec.h"

namespace {

const QString kSection = QStringLiteral("Settings");

bool g_useFile = false;

QHash<int, std::function<void()>>& Loaders()
{
    static QHash<int, std::function<void()>> loaders;
    return loaders;
}

void RunLoader(SettingsLoadSlot slot)
{
    const auto loader = Loaders().value(static_cast<int>(slot));
    if (loader) {
        loader();
    }
}

// Ten draws from a generator seeded with the time; the last one counts.
int DefaultWeekdayDraw()
{
    QRandomGenerator generator(static_cast<quint32>(QDateTime::currentSecsSinceEpoch()));
    int value = 0;
    for (int i = 0; i < 10; ++i) {
        value = static_cast<int>(generator.bounded(32768));
    }
    return value;
}

std::function<int()>& WeekdayDraw()
{
    static std::function<int()> draw = DefaultWeekdayDraw;
    return draw;
}

void ShowSaveFailure(const QString& name, bool integer)
{
    QString text = QStringLiteral("无法保存设置:") + name + QStringLiteral("\n配置路径:") +
                   SettingsFilePath() + QStringLiteral("\n请报告给作者!");
    if (integer) {
        text += QLatin1Char('\n');
    }
    CPrompter::Current().Message(text, PromptButtons::Ok, PromptIcon::Warning);
}

bool WriteValue(const QString& name, const QString& text)
{
    if (g_useFile) {
        IniFile file(SettingsFilePath());
        file.SetSection(kSection);
        return file.PutString(name, text);
    }
    return CRegistry::Instance().SetString(RegHive::CurrentUser, RegistrySettingsKey(), name, text);
}

QString ReadValue(const QString& name, const QString& defaultValue)
{
    if (g_useFile) {
        IniFile file(SettingsFilePath());
        file.SetSection(kSection);
        return file.GetString(name, defaultValue);
    }
    return CRegistry::Instance().GetString(RegHive::CurrentUser, RegistrySettingsKey(), name,
                                           defaultValue);
}

}  // namespace

QString RegistrySettingsKey()
{
    return QStringLiteral("Software\\Halvery\\Corvane\\Settings");
}

QString SettingsFilePath()
{
    return GetDataFolder() + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
           QStringLiteral(".ini");
}

bool SettingsUseFile()
{
    return g_useFile;
}

void ResetSettingsStore()
{
    g_useFile = false;
    AppSettings().Clear();
}

int GetInt(const QString& name, int defaultValue)
{
    if (g_useFile) {
        return CPrivateProfile::GetInt(SettingsFilePath(), kSection, name, defaultValue);
    }
    RegValue value;
    if (!CRegistry::Instance().QueryValue(RegHive::CurrentUser, RegistrySettingsKey(), name,
                                          &value)) {
        return defaultValue;
    }
    if (value.type == RegType::Dword) {
        return static_cast<int>(value.dword);
    }
    return ProfileIntFromText(value.string, defaultValue);
}

QString GetString(const QString& name, const QString& defaultValue)
{
    return ReadValue(name, defaultValue);
}

bool PutInt(const QString& name, int value)
{
    const bool written =
        g_useFile ? WriteValue(name, QString::number(value))
                  : CRegistry::Instance().SetDword(RegHive::CurrentUser, RegistrySettingsKey(),
                                                   name, static_cast<quint32>(value));
    if (!written) {
        ShowSaveFailure(name, true);
        return false;
    }
    return true;
}

bool PutString(const QString& name, const QString& value)
{
    if (!WriteValue(name, value)) {
        ShowSaveFailure(name, false);
        return false;
    }
    return true;
}

// --- the loaded values ---------------------------------------------------

int CSettings::Int(const QString& name) const
{
    const auto it = m_values.constFind(name.toLower());
    if (it != m_values.constEnd()) {
        return it->toInt();
    }
    const CSettingDef* def = FindSetting(name);
    return def ? def->intDefault : 0;
}

QString CSettings::String(const QString& name) const
{
    const auto it = m_values.constFind(name.toLower());
    if (it != m_values.constEnd()) {
        return it->toString();
    }
    const CSettingDef* def = FindSetting(name);
    return def ? QString::fromUtf8(def->strDefault) : QString();
}

void CSettings::SetInt(const QString& name, int value)
{
    m_values.insert(name.toLower(), value);
}

void CSettings::SetString(const QString& name, const QString& value)
{
    m_values.insert(name.toLower(), value);
}

void CSettings::Clear()
{
    m_values.clear();
    m_bFirstRun = false;
}

CSettings& AppSettings()
{
    static CSettings settings;
    return settings;
}

void SetSettingsLoader(SettingsLoadSlot slot, std::function<void()> loader)
{
    Loaders().insert(static_cast<int>(slot), std::move(loader));
}

void SetWeekdayDraw(std::function<int()> draw)
{
    WeekdayDraw() = draw ? std::move(draw) : std::function<int()>(DefaultWeekdayDraw);
}

int WeekdayFromDraw(int draw)
{
    const int weekday = (7 * draw + 32766) / 32767;  // ceil(draw / 32767 * 7)
    return weekday == 0 ? 1 : weekday;
}

namespace {

std::function<QString()>& BrowserVersionSource()
{
    static std::function<QString()> source;
    return source;
}

}  // namespace

void SetBrowserVersionSource(std::function<QString()> source)
{
    BrowserVersionSource() = std::move(source);
}

QString BrowserVersionText()
{
    const std::function<QString()>& source = BrowserVersionSource();
    return source ? source() : QString();
}

int BrowserMajorVersion()
{
    return BrowserVersionText().section(QLatin1Char('.'), 0, 0).toInt();
}

void LoadSettings()
{
    CSettings& settings = AppSettings();
    settings.Clear();

    // 1. The first-run markers in the registry store.
    g_useFile = false;
    const int registryFirstInstall = GetInt(QStringLiteral("FirstInstall"), 1);
    const bool firstRun = GetInt(QStringLiteral("FirstRun"), 1) != 0;
    settings.SetFirstRun(firstRun);
    PutInt(QStringLiteral("FirstRun"), 0);

    // 2. The data folder.
    PrepareDataFolder(firstRun);

    // 3. From here on the store is the settings file.
    g_useFile = true;

    // 4. FirstInstall: the file's value, else the registry's.
    int firstInstall = GetInt(QStringLiteral("FirstInstall"), -1);
    if (firstInstall == -1) {
        firstInstall = registryFirstInstall;
    }
    settings.SetInt(QStringLiteral("FirstInstall"), firstInstall);
    PutInt(QStringLiteral("FirstInstall"), 0);

    // 5. The browser control's process-wide features have nothing to switch
    // in this engine. "LocalMachineZoneLockDown" is read, kept for the options
    // page and saved, but changes nothing: the engine has no security zones,
    // and it already keeps local pages from reaching remote addresses. Feeds
    // need no switch either: the program renders them itself through the page
    // view's feed service.
    // 6. Every value of the table, then the data files.
    for (const CSettingDef& def : SettingsTable()) {
        if (def.flags & SettingAtUse) {
            continue;
        }
        const QString name = QString::fromUtf8(def.name);
        if (name == QLatin1String("FirstInstall")) {
            continue;
        }
        if (def.type == SettingType::Int) {
            settings.SetInt(name, GetInt(name, def.intDefault));
        } else {
            settings.SetString(name, GetString(name, QString::fromUtf8(def.strDefault)));
        }
    }
    SetLegacyCodePage(settings.String(QStringLiteral("LegacyCodePage")));
    // The default key of stored passwords comes from the same seed as the key
    // of the program's enciphered scripts.
    SetDefaultCipherSeed(
        static_cast<std::uint32_t>(settings.Int(QStringLiteral("ScriptCipherSeed"))));
    for (SettingsLoadSlot slot :
         {SettingsLoadSlot::PersonalInformation, SettingsLoadSlot::OldGroupsFolder,
          SettingsLoadSlot::PopupFilter, SettingsLoadSlot::UrlFilterLists,
          SettingsLoadSlot::OldAutoLogin, SettingsLoadSlot::OldAliasFile, SettingsLoadSlot::Aliases,
          SettingsLoadSlot::ScriptFilterLists, SettingsLoadSlot::SiteNames,
          SettingsLoadSlot::RecentlyClosed, SettingsLoadSlot::Proxies}) {
        RunLoader(slot);
    }

    // 7. A weekday chosen once.
    if (settings.Int(QStringLiteral("UpdateWeekday")) == -1) {
        settings.SetInt(QStringLiteral("UpdateWeekday"), WeekdayFromDraw(WeekdayDraw()()));
    }

    // 8. The weather values always start from their built-in values.
    QFile::remove(GetProgramFolder() + QStringLiteral("weather.ini"));
    settings.SetString(QStringLiteral("WeatherUrl"), WeatherSearchAddress());
    settings.SetString(QStringLiteral("WeatherExtractionOrder"), QStringLiteral("TWHL"));
    settings.SetInt(QStringLiteral("ExtractCentigrade"), 0);

    // 9. The URL filter's handler, then the engine's version.
    if (settings.Int(QStringLiteral("EnableNSHdl"))) {
        RunLoader(SettingsLoadSlot::UrlFilterHandler);
    }

    // 10. One more run; a stale English language file goes; the language loads.
    settings.SetInt(QStringLiteral("RunCount"), settings.Int(QStringLiteral("RunCount")) + 1);
    QFile::remove(GetProgramFolder() + QStringLiteral("language/english.ini"));
    RunLoader(SettingsLoadSlot::InterfaceLanguage);
}

bool SaveSettings()
{
    const QString path = SettingsFilePath();
    // Start from the file as it is now: values written at use and the bar
    // layout sections written meanwhile must survive.
    CPrivateProfile::Invalidate(path);
    const CSettings& settings = AppSettings();
    // The failure message names the first value that could not be stored;
    // when the one file write fails, that is the first value of the batch.
    const CSettingDef* failed = nullptr;
    const CSettingDef* first = nullptr;
    bool committed = false;
    {
        CProfileBatch batch(path);
        IniFile file(path);
        file.SetSection(kSection);
        for (const CSettingDef& def : SettingsTable()) {
            if (def.flags & (SettingAtUse | SettingNotSaved)) {
                continue;
            }
            first = first ? first : &def;
            const QString name = QString::fromUtf8(def.name);
            const bool written = def.type == SettingType::Int
                                     ? file.PutInt(name, settings.Int(name))
                                     : file.PutString(name, settings.String(name));
            if (!written && !failed) {
                failed = &def;
            }
        }
        committed = batch.Commit();
    }
    if (!committed && !failed) {
        failed = first;
    }
    if (failed) {
        ShowSaveFailure(QString::fromUtf8(failed->name), failed->type == SettingType::Int);
        return false;
    }
    return true;
}
