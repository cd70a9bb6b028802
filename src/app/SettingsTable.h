#pragma once

// Every named setting of the program with its type and default. LoadSettings
// and SaveSettings are driven by this table; values marked "at use" are read
// and written in the file by the feature that owns them, at the moment it
// needs them.

#include <QString>

#include <vector>

enum class SettingType { Int, Str };

enum SettingFlags {
    SettingLoadAndSave = 0,
    SettingAtUse = 1,     // not loaded, not saved: the owner reads and writes it
    SettingNotSaved = 2,  // loaded but never written by SaveSettings
};

struct CSettingDef
{
    const char* name;
    SettingType type;
    int intDefault;
    const char* strDefault;  // UTF-8
    int flags;
};

const std::vector<CSettingDef>& SettingsTable();
// The row of `name` (case-insensitive), or nullptr.
const CSettingDef* FindSetting(const QString& name);
