#pragma once

// A stand-in for the Windows registry, kept in INI files.
//
// Each hive is one file in the registry folder ("HKEY_CURRENT_USER.ini",
// "HKEY_LOCAL_MACHINE.ini"), read and written through CPrivateProfile. A key is
// a section named by its path: each path component percent-encoded, joined
// with "\". A value is a line "<percent-encoded name>=<type>:<data>"; the
// default value (name "") is written as "@". Types: "sz" and "expand" with
// percent-encoded text, "dword" in decimal, "multi" with each entry
// percent-encoded and followed by ";". So any text round-trips, and key paths
// and value names match case-insensitively, as in the registry. Key paths use
// "\" as separator; leading and trailing separators are ignored.

#include <QString>
#include <QStringList>
#include <QtGlobal>

enum class RegHive { CurrentUser, LocalMachine };
enum class RegType { None, String, ExpandString, Dword, MultiString };

struct RegValue
{
    RegType type = RegType::None;
    QString string;
    quint32 dword = 0;
    QStringList multi;
};

// The key of the browser's start page and its other page settings (HKCU).
inline const char kInternetExplorerMainKey[] = "Software\\Microsoft\\Internet Explorer\\Main";

// The browser's start page, "Start Page" under that key, in the program's
// registry; and writing it.
QString StartPage();
bool SetStartPage(const QString& address);

class CRegistry
{
public:
    // `folder` holds the hive files.
    explicit CRegistry(const QString& folder);

    // The program's registry: $XDG_CONFIG_HOME/Corvane/registry/ (by default
    // ~/.config/Corvane/registry/).
    static CRegistry& Instance();
    // Points the program's registry at another folder (tests); an empty folder
    // restores the default.
    static void SetInstanceFolder(const QString& folder);

    QString Folder() const;
    QString HiveFile(RegHive hive) const;

    // Creates the key and every missing parent key.
    bool CreateKey(RegHive hive, const QString& keyPath);
    bool KeyExists(RegHive hive, const QString& keyPath) const;
    // name "" is the default value. False when the key or value is missing.
    bool QueryValue(RegHive hive, const QString& keyPath, const QString& name,
                    RegValue* value) const;
    // Creates the key (and its parents) when missing.
    bool SetValue(RegHive hive, const QString& keyPath, const QString& name, const RegValue& value);

    // A String or ExpandString value; the default for anything else.
    QString GetString(RegHive hive, const QString& keyPath, const QString& name,
                      const QString& defaultValue = QString()) const;
    bool SetString(RegHive hive, const QString& keyPath, const QString& name, const QString& value);
    bool SetExpandString(RegHive hive, const QString& keyPath, const QString& name,
                         const QString& value);
    quint32 GetDword(RegHive hive, const QString& keyPath, const QString& name,
                     quint32 defaultValue = 0) const;
    bool SetDword(RegHive hive, const QString& keyPath, const QString& name, quint32 value);
    QStringList GetMultiString(RegHive hive, const QString& keyPath, const QString& name) const;
    bool SetMultiString(RegHive hive, const QString& keyPath, const QString& name,
                        const QStringList& value);

    // False when the value (or key) does not exist.
    bool DeleteValue(RegHive hive, const QString& keyPath, const QString& name);
    // False when the key does not exist or still has sub-keys.
    bool DeleteKey(RegHive hive, const QString& keyPath);
    // Names of the direct sub-keys, sorted case-insensitively ("" = the hive's
    // top-level keys).
    QStringList SubKeys(RegHive hive, const QString& keyPath) const;
    // Names of the values in file order ("" = the default value).
    QStringList ValueNames(RegHive hive, const QString& keyPath) const;

    // The system's description of why this thread's last CreateKey or
    // SetValue (and the setters over it) failed; empty after a success.
    static QString LastError();

    // Values written into a hive file when it is first created. "Start Page" =
    // "about:blank" under HKCU\Software\Microsoft\Internet Explorer\Main is
    // built in; features add theirs before the registry is first used.
    static void AddSeed(RegHive hive, const QString& keyPath, const QString& name,
                        const RegValue& value);
    // Back to the built-in seeds only (tests).
    static void ResetSeeds();

private:
    bool EnsureHive(RegHive hive) const;

    QString m_strFolder;
};
