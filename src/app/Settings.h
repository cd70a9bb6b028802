#pragma once

// The settings store: named values of section "Settings".
//
// Until LoadSettings switches to the settings file (<data folder> + the
// executable's base name + ".ini", so corvane.ini), the store is the registry
// key HKCU\Software\Halvery\Corvane\Settings, where only "FirstInstall" and
// "FirstRun" live. Strings escape CR and LF as "\r" and "\n" and hold at most
// 4095 characters; names match case-insensitively.
//
// LoadSettings reads every value of the settings table into the in-memory
// settings object (AppSettings()); SaveSettings writes them back in one go.
// Values marked "at use" in the table are read and written directly with
// GetInt/GetString/PutInt/PutString by the feature that owns them.

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>

// Direct access to the current store.
int GetInt(const QString& name, int defaultValue);
QString GetString(const QString& name, const QString& defaultValue = QString());
// Write; on failure the user is told which value could not be saved and where.
bool PutInt(const QString& name, int value);
bool PutString(const QString& name, const QString& value);

QString SettingsFilePath();
// Whether the store is the settings file yet (after LoadSettings step 3).
bool SettingsUseFile();
// Back to the registry store and defaults; for tests and a second start in-process.
void ResetSettingsStore();

// The registry key of the registry store.
QString RegistrySettingsKey();

// The loaded values. Reading a value that was never loaded gives its default.
class CSettings
{
public:
    int Int(const QString& name) const;
    QString String(const QString& name) const;
    void SetInt(const QString& name, int value);
    void SetString(const QString& name, const QString& value);

    // This run is the first for this user (the registry's "FirstRun" was 1).
    bool IsFirstRun() const { return m_bFirstRun; }
    void SetFirstRun(bool firstRun) { m_bFirstRun = firstRun; }

    void Clear();

private:
    QHash<QString, QVariant> m_values;  // lower-case name -> value
    bool m_bFirstRun = false;
};

CSettings& AppSettings();

// The places where later features load their data files, in the order
// LoadSettings runs them.
enum class SettingsLoadSlot {
    PersonalInformation,
    OldGroupsFolder,
    PopupFilter,
    UrlFilterLists,
    OldAutoLogin,
    OldAliasFile,
    Aliases,
    ScriptFilterLists,
    SiteNames,
    RecentlyClosed,
    Proxies,
    // After the values: the name-space handler, then the interface language.
    UrlFilterHandler,
    InterfaceLanguage,
};
void SetSettingsLoader(SettingsLoadSlot slot, std::function<void()> loader);

// The random draw of UpdateWeekday (a value from 0 to 32767); tests replace it.
void SetWeekdayDraw(std::function<int()> draw);
// ceil(x / 32767 * 7), 0 becoming 1.
int WeekdayFromDraw(int draw);

// The ten steps of loading: first-run markers, the data folder, the switch to
// the settings file, FirstInstall, every value, the data files, the weekday,
// the weather values, the engine version and the run count.
void LoadSettings();
// Writes every value that is not "at use" in one write of the settings file,
// keeping everything else in it. Returns whether the write succeeded; a
// failure is shown once.
bool SaveSettings();

// The engine's version text and its major number (what older versions read
// as the browser control's version). The page view knows the engine; the
// program hands its version text over with SetBrowserVersionSource. Until
// then the text is empty and the major number 0.
void SetBrowserVersionSource(std::function<QString()> source);
QString BrowserVersionText();
int BrowserMajorVersion();
