#pragma once

// The proxy part of the Internet settings: three values under the current
// user's "Internet Settings" key of the registry stand-in, which this program
// reads and writes as its proxy switch. A change takes effect in this process
// only (CProxyFactory); the desktop's own proxy settings are neither read nor
// written.

#include <QString>

#include <functional>

class CRegistry;

// One proxy of the user's list.
struct CProxy
{
    QString name;
    QString address;
    QString port;  // as typed
    bool authenticate = false;
    QString user;
    QString password;  // plain in memory
    bool bypassLocal = false;
    QString bypassEntries;  // prefixes separated by ";"
    bool applyToAll = false;

    bool operator==(const CProxy&) const = default;
};

// The three values as written for a proxy.
struct CProxySettings
{
    quint32 enable = 0;
    QString server;
    QString override;

    bool operator==(const CProxySettings&) const = default;
};

// The proxy that "ProxyServer" names: its address and port (0 when unknown).
struct CCurrentProxy
{
    QString address;
    int port = 0;

    bool operator==(const CCurrentProxy&) const = default;
};

inline const char kInternetSettingsKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// "ProxyServer", "ProxyOverride" and "ProxyEnable" for `proxy`.
CProxySettings MakeProxySettings(const CProxy& proxy);

// The current proxy read from a "ProxyServer" text.
CCurrentProxy CurrentProxyFrom(const QString& proxyServer);

class CInternetSettings
{
public:
    // Over `registry`; null means the program's registry (CRegistry::Instance()).
    explicit CInternetSettings(CRegistry* registry = nullptr) : m_pRegistry(registry) {}
    virtual ~CInternetSettings() = default;

    // Writes the proxy's values (override, server, enable, in that order) and
    // makes them effective. Every failure is shown; a failed write does not
    // stop the next. False when anything failed.
    bool ApplyProxy(const CProxy& proxy);
    // Turns "ProxyEnable" over (missing counts as 0) and makes it effective.
    bool ToggleProxyEnable();
    // The values as stored (missing: 0 and empty texts).
    CProxySettings Read() const;
    CCurrentProxy CurrentProxy() const { return CurrentProxyFrom(Read().server); }
    // Hands the stored values to this process's proxy and waits until the
    // page engine uses them (see SetEngineSettler). False when the engine did
    // not take them in time.
    bool SettingsChanged();
    // The process proxy takes the stored values without waiting for the
    // engine: at start-up, before the engine runs.
    void LoadIntoProcess();

    // Makes the page engine take the new process proxy before SettingsChanged
    // returns; true when it did. Unset (tests without an engine): nothing to
    // wait for.
    static void SetEngineSettler(std::function<bool()> settler);

protected:
    // The registry writes, one value each (tests fail single writes).
    virtual bool OpenKey();
    virtual bool WriteString(const QString& name, const QString& value);
    virtual bool WriteDword(const QString& name, quint32 value);

private:
    CRegistry& Registry() const;
    // Writes ProxyEnable and tells the engine; each failure is shown.
    bool WriteEnableAndNotify(quint32 enable);

    CRegistry* m_pRegistry;
};
