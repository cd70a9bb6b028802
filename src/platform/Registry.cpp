/*
 * Emulates registry keys and typed values on top of INI hive files. Every public call takes
 * g_registryMutex, makes sure the hive file exists (EnsureHive writes the seed values into a new
 * file), then maps the backslash path to a section through StoredKeys and FindKeySection, matching
 * case-insensitively. Writers group their edits in a CProfileBatch and report the outcome through
 * NoteWrite into a per-thread error text. Seeds live in a separate list under g_seedMutex and only
 * affect hive files created after they are added.
 */
#include "platform/Registry.h"

#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/TempFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Serialises the registry's read-modify-write sequences (the profile engine
// only makes single calls atomic).
QRecursiveMutex g_registryMutex;

// One value to write into a hive file when that file is created.
struct Seed
{
    RegHive hive;
    QString keyPath;
    QString name;
    RegValue value;
};

// Guards Seeds(); it is held only while the list is read or changed, never during file writes.
QMutex g_seedMutex;

// Per thread, so one thread's failure never shows up in another thread's LastError.
thread_local QString t_lastError;

// Records the outcome of a write: the file's error text when it failed.
bool NoteWrite(bool ok)
{
    if (ok) {
        t_lastError.clear();
    } else {
        t_lastError = LastFileWriteError();
        if (t_lastError.isEmpty()) {
            t_lastError = QStringLiteral("The registry file cannot be written");
        }
    }
    return ok;
}

std::vector<Seed> BuiltInSeeds()
{
    return {
        {RegHive::CurrentUser, QLatin1String(kInternetExplorerMainKey),
         QStringLiteral("Start Page"),
         RegValue{RegType::String, QStringLiteral("about:blank"), 0, {}}},
    };
}

std::vector<Seed>& Seeds()
{
    // Built once on first use; ResetSeeds later replaces the contents, not the vector.
    static std::vector<Seed> seeds = BuiltInSeeds();
    return seeds;
}

// A relative XDG_CONFIG_HOME is ignored, just like an empty one, and ~/.config is used instead.
QString DefaultFolder()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) {
        config = QDir::homePath() + QStringLiteral("/.config");
    }
    return WithTrailingSlash(config) + QStringLiteral("Corvane/registry/");
}

// Empty components are dropped, so "\A\\B\" and "A\B" both give ["A", "B"].
QStringList SplitKeyPath(const QString& keyPath)
{
    return keyPath.split(u'\\', Qt::SkipEmptyParts);
}

// Every character outside letters, digits and "-._~" is escaped, so "\", "=", ";" and ":" inside
// names never clash with the file's separators. The encoded output is plain ASCII, so Latin-1
// conversion loses nothing.
QString Encode(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString Decode(const QString& text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

// A value really named "@" is stored as "%40", so it never collides with the default value.
QString EncodeName(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("@") : Encode(name);
}

QString DecodeName(const QString& stored)
{
    return stored == u'@' ? QString() : Decode(stored);
}

// A key as the hive file holds it: the section name and the decoded path.
struct StoredKey
{
    QString section;
    QStringList parts;
};

// Splitting happens before decoding, so an encoded "\" (%5C) stays inside its component. A section
// made only of separators has no components and is skipped.
std::vector<StoredKey> StoredKeys(const QString& file)
{
    std::vector<StoredKey> keys;
    for (const QString& section : CPrivateProfile::Sections(file)) {
        QStringList parts = section.split(u'\\', Qt::SkipEmptyParts);
        if (parts.isEmpty()) {
            continue;
        }
        for (QString& part : parts) {
            part = Decode(part);
        }
        keys.push_back({section, parts});
    }
    return keys;
}

// Whether `path` begins with the `count` first components of `prefix`.
bool StartsWith(const QStringList& path, const QStringList& prefix, qsizetype count)
{
    if (path.size() < count) {
        return false;
    }
    for (qsizetype i = 0; i < count; ++i) {
        if (path[i].compare(prefix[i], Qt::CaseInsensitive) != 0) {
            return false;
        }
    }
    return true;
}

// The section of the key `parts` (the first one, as the profile engine reads
// it), or a null string.
QString FindKeySection(const std::vector<StoredKey>& keys, const QStringList& parts)
{
    // Compares whole paths, not prefixes. When hand-edited files hold several spellings of one
    // key, the first in file order wins.
    for (const StoredKey& key : keys) {
        if (key.parts.size() == parts.size() && StartsWith(key.parts, parts, parts.size())) {
            return key.section;
        }
    }
    return QString();
}

// The section of an existing key of the hive file; a null string for the
// hive's root or a missing key.
QString SectionOfKey(const QString& file, const QString& keyPath)
{
    const QStringList parts = SplitKeyPath(keyPath);
    return parts.isEmpty() ? QString() : FindKeySection(StoredKeys(file), parts);
}

bool HasSubKeys(const std::vector<StoredKey>& keys, const QStringList& parts)
{
    for (const StoredKey& key : keys) {
        if (key.parts.size() > parts.size() && StartsWith(key.parts, parts, parts.size())) {
            return true;
        }
    }
    return false;
}

// The name under which the value `name` is stored in `section`, or a null
// string when it is missing.
QString FindValueName(const QString& file, const QString& section, const QString& name)
{
    // Compares decoded names case-insensitively and returns the stored spelling, so a later write
    // replaces that line instead of adding a second one.
    for (const QString& stored : CPrivateProfile::Keys(file, section)) {
        if (DecodeName(stored).compare(name, Qt::CaseInsensitive) == 0) {
            return stored;
        }
    }
    return QString();
}

// Example: multi ["a", "b;c"] becomes "multi:a;b%3Bc;". An empty list becomes "multi:", and
// RegType::None gives a null string.
QString EncodeData(const RegValue& value)
{
    switch (value.type) {
        case RegType::String:
            return QStringLiteral("sz:") + Encode(value.string);
        case RegType::ExpandString:
            return QStringLiteral("expand:") + Encode(value.string);
        case RegType::Dword:
            return QStringLiteral("dword:") + QString::number(value.dword);
        case RegType::MultiString: {
            QString data = QStringLiteral("multi:");
            for (const QString& entry : value.multi) {
                data += Encode(entry) + u';';
            }
            return data;
        }
        case RegType::None:
            break;
    }
    return QString();
}

// Splits at the first colon; the encoded payload contains no colon. When `value` is null the data
// is only checked.
bool DecodeData(const QString& data, RegValue* value)
{
    const qsizetype colon = data.indexOf(u':');
    if (colon < 0) {
        return false;
    }
    const QStringView type = QStringView(data).first(colon);
    const QString payload = data.sliced(colon + 1);
    RegValue result;
    if (type == u"sz" || type == u"expand") {
        result.type = type == u"sz" ? RegType::String : RegType::ExpandString;
        result.string = Decode(payload);
    } else if (type == u"dword") {
        bool ok = false;
        result.type = RegType::Dword;
        // Fails on signs, non-digits and anything above 4294967295, so the whole value is then
        // unreadable rather than truncated.
        result.dword = payload.toUInt(&ok, 10);
        if (!ok) {
            return false;
        }
    } else if (type == u"multi") {
        result.type = RegType::MultiString;
        QStringList entries = payload.split(u';');
        // Drops the empty piece after the final ";". So "multi:" decodes to an empty list, and
        // "multi:;" decodes to one empty entry, matching what EncodeData writes.
        if (entries.last().isEmpty()) {
            entries.removeLast();
        }
        for (const QString& entry : entries) {
            result.multi.append(Decode(entry));
        }
    } else {
        return false;
    }
    if (value) {
        *value = result;
    }
    return true;
}

// Creates the key `parts` and its missing parents in `file`; gives the key's
// section. Runs inside the caller's batch.
bool CreateKeyIn(const QString& file, const QStringList& parts, QString* section)
{
    // Each new section is appended to `keys`, so deeper levels find the parent just created.
    std::vector<StoredKey> keys = StoredKeys(file);
    QString current;
    for (qsizetype depth = 1; depth <= parts.size(); ++depth) {
        const QStringList prefix = parts.first(depth);
        const QString existing = FindKeySection(keys, prefix);
        if (!existing.isNull()) {
            current = existing;
            continue;
        }
        // Built on the parent's stored spelling, so that a parent named in
        // another case is not created twice.
        const QString child = Encode(parts[depth - 1]);
        // At depth 1 the parent is the hive root, so the section is just the encoded name.
        // Example: creating A\B when only "a" exists gives section "a\B".
        current = current.isEmpty() ? child : current + u'\\' + child;
        if (!CPrivateProfile::CreateSection(file, current)) {
            return false;
        }
        keys.push_back({current, prefix});
    }
    *section = current;
    return true;
}

bool SetValueIn(const QString& file, const QStringList& parts, const QString& name,
                const RegValue& value)
{
    if (parts.isEmpty() || value.type == RegType::None) {
        return false;
    }
    QString section;
    if (!CreateKeyIn(file, parts, &section)) {
        return false;
    }
    QString stored = FindValueName(file, section, name);
    if (stored.isNull()) {
        stored = EncodeName(name);
    }
    // Reuses the stored spelling of an existing name, so writing "FOO" over "foo" keeps a single
    // line.
    return CPrivateProfile::WriteString(file, section, stored, EncodeData(value));
}

}  // namespace

CRegistry::CRegistry(const QString& folder) : m_strFolder(WithTrailingSlash(folder)) {}

CRegistry& CRegistry::Instance()
{
    static CRegistry instance(DefaultFolder());
    return instance;
}

// Takes the registry mutex so no call in progress sees the folder change halfway through.
void CRegistry::SetInstanceFolder(const QString& folder)
{
    QMutexLocker lock(&g_registryMutex);
    Instance().m_strFolder = folder.isEmpty() ? DefaultFolder() : WithTrailingSlash(folder);
}

QString CRegistry::Folder() const
{
    return m_strFolder;
}

QString CRegistry::HiveFile(RegHive hive) const
{
    // Any hive other than CurrentUser maps to the LocalMachine file.
    return m_strFolder + (hive == RegHive::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER.ini")
                                                       : QStringLiteral("HKEY_LOCAL_MACHINE.ini"));
}

// Does nothing once the file exists, so seeds added later never reach an existing hive. Seeds are
// copied under g_seedMutex and written after it is released. Every seed is tried even after one
// fails, and the result is true only if the commit and all the writes succeed. A hive with no
// seeds becomes an empty file.
bool CRegistry::EnsureHive(RegHive hive) const
{
    const QString file = HiveFile(hive);
    if (QFileInfo::exists(file)) {
        return true;
    }
    // The hives hold the user's settings: the folder is the user's alone.
    MakeFolderPrivate(m_strFolder);
    std::vector<Seed> seeds;
    {
        QMutexLocker lock(&g_seedMutex);
        for (const Seed& seed : Seeds()) {
            if (seed.hive == hive) {
                seeds.push_back(seed);
            }
        }
    }
    if (seeds.empty()) {
        return WriteFileAtomically(file, QByteArray());
    }
    CProfileBatch batch(file);
    bool ok = true;
    for (const Seed& seed : seeds) {
        ok = SetValueIn(file, SplitKeyPath(seed.keyPath), seed.name, seed.value) && ok;
    }
    return batch.Commit() && ok;
}

bool CRegistry::CreateKey(RegHive hive, const QString& keyPath)
{
    QMutexLocker lock(&g_registryMutex);
    if (!EnsureHive(hive)) {
        return NoteWrite(false);
    }
    const QString file = HiveFile(hive);
    CProfileBatch batch(file);
    QString section;
    const bool created = CreateKeyIn(file, SplitKeyPath(keyPath), &section);
    // The batch is committed even when key creation failed, and LastError reflects the combined
    // result.
    return NoteWrite(batch.Commit() && created);
}

// A key also exists when only deeper sections name it: section "A\B\C" makes "A" and "A\B" exist.
// An empty path is the hive root and always exists. The result of EnsureHive is ignored, so reads
// go ahead on a hive that could not be created.
bool CRegistry::KeyExists(RegHive hive, const QString& keyPath) const
{
    QMutexLocker lock(&g_registryMutex);
    EnsureHive(hive);
    const QStringList parts = SplitKeyPath(keyPath);
    if (parts.isEmpty()) {
        return true;
    }
    for (const StoredKey& key : StoredKeys(HiveFile(hive))) {
        if (StartsWith(key.parts, parts, parts.size())) {
            return true;
        }
    }
    return false;
}

bool CRegistry::QueryValue(RegHive hive, const QString& keyPath, const QString& name,
                           RegValue* value) const
{
    QMutexLocker lock(&g_registryMutex);
    EnsureHive(hive);
    const QString file = HiveFile(hive);
    const QString section = SectionOfKey(file, keyPath);
    if (section.isNull()) {
        return false;
    }
    const QString stored = FindValueName(file, section, name);
    if (stored.isNull()) {
        return false;
    }
    // Data that does not decode makes the value count as missing.
    return DecodeData(CPrivateProfile::GetString(file, section, stored, QString(), INT_MAX), value);
}

bool CRegistry::SetValue(RegHive hive, const QString& keyPath, const QString& name,
                         const RegValue& value)
{
    QMutexLocker lock(&g_registryMutex);
    if (!EnsureHive(hive)) {
        return NoteWrite(false);
    }
    const QString file = HiveFile(hive);
    CProfileBatch batch(file);
    const bool set = SetValueIn(file, SplitKeyPath(keyPath), name, value);
    return NoteWrite(batch.Commit() && set);
}

QString CRegistry::LastError()
{
    return t_lastError;
}

// A value of another type, such as a dword, yields the default, just like a missing one.
QString CRegistry::GetString(RegHive hive, const QString& keyPath, const QString& name,
                             const QString& defaultValue) const
{
    RegValue value;
    if (QueryValue(hive, keyPath, name, &value) &&
        (value.type == RegType::String || value.type == RegType::ExpandString)) {
        return value.string;
    }
    return defaultValue;
}

bool CRegistry::SetString(RegHive hive, const QString& keyPath, const QString& name,
                          const QString& value)
{
    return SetValue(hive, keyPath, name, RegValue{RegType::String, value, 0, {}});
}

bool CRegistry::SetExpandString(RegHive hive, const QString& keyPath, const QString& name,
                                const QString& value)
{
    return SetValue(hive, keyPath, name, RegValue{RegType::ExpandString, value, 0, {}});
}

quint32 CRegistry::GetDword(RegHive hive, const QString& keyPath, const QString& name,
                            quint32 defaultValue) const
{
    RegValue value;
    if (QueryValue(hive, keyPath, name, &value) && value.type == RegType::Dword) {
        return value.dword;
    }
    return defaultValue;
}

bool CRegistry::SetDword(RegHive hive, const QString& keyPath, const QString& name, quint32 value)
{
    return SetValue(hive, keyPath, name, RegValue{RegType::Dword, QString(), value, {}});
}

QStringList CRegistry::GetMultiString(RegHive hive, const QString& keyPath,
                                      const QString& name) const
{
    RegValue value;
    if (QueryValue(hive, keyPath, name, &value) && value.type == RegType::MultiString) {
        return value.multi;
    }
    return QStringList();
}

bool CRegistry::SetMultiString(RegHive hive, const QString& keyPath, const QString& name,
                               const QStringList& value)
{
    return SetValue(hive, keyPath, name, RegValue{RegType::MultiString, QString(), 0, value});
}

// Writes without a batch and does not update LastError.
bool CRegistry::DeleteValue(RegHive hive, const QString& keyPath, const QString& name)
{
    QMutexLocker lock(&g_registryMutex);
    EnsureHive(hive);
    const QString file = HiveFile(hive);
    const QString section = SectionOfKey(file, keyPath);
    if (section.isNull()) {
        return false;
    }
    const QString stored = FindValueName(file, section, name);
    return !stored.isNull() && CPrivateProfile::DeleteKey(file, section, stored);
}

// The hive root (empty path) cannot be deleted. A key known only through deeper sections always
// has sub-keys, so it is refused here even though KeyExists reports it.
bool CRegistry::DeleteKey(RegHive hive, const QString& keyPath)
{
    QMutexLocker lock(&g_registryMutex);
    EnsureHive(hive);
    const QString file = HiveFile(hive);
    const QStringList parts = SplitKeyPath(keyPath);
    if (parts.isEmpty()) {
        return false;
    }
    const std::vector<StoredKey> keys = StoredKeys(file);
    if (HasSubKeys(keys, parts)) {
        return false;
    }
    CProfileBatch batch(file);
    bool found = false;
    bool ok = true;
    // Sections whose names differ only in spelling (hand-edited files) are
    // the same key: all of them go.
    for (const StoredKey& key : keys) {
        if (key.parts.size() == parts.size() && StartsWith(key.parts, parts, parts.size())) {
            found = true;
            ok = CPrivateProfile::DeleteSection(file, key.section) && ok;
        }
    }
    return found && batch.Commit() && ok;
}

// Keys implied by deeper sections count as children. Duplicates are removed by case folding,
// keeping the first spelling seen: sections "A\x\1" and "A\X" give ["x"] for "A".
QStringList CRegistry::SubKeys(RegHive hive, const QString& keyPath) const
{
    QMutexLocker lock(&g_registryMutex);
    EnsureHive(hive);
    const QStringList parts = SplitKeyPath(keyPath);
    QStringList names;
    QSet<QString> seen;
    for (const StoredKey& key : StoredKeys(HiveFile(hive))) {
        if (key.parts.size() > parts.size() && StartsWith(key.parts, parts, parts.size())) {
            const QString& child = key.parts[parts.size()];
            const QString folded = child.toCaseFolded();
            if (!seen.contains(folded)) {
                seen.insert(folded);
                names.append(child);
            }
        }
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

// Returns the decoded names in file order. The default value appears as "". A missing key gives an
// empty list.
QStringList CRegistry::ValueNames(RegHive hive, const QString& keyPath) const
{
    QMutexLocker lock(&g_registryMutex);
    EnsureHive(hive);
    const QString file = HiveFile(hive);
    QStringList names;
    const QString section = SectionOfKey(file, keyPath);
    if (section.isNull()) {
        return names;
    }
    for (const QString& stored : CPrivateProfile::Keys(file, section)) {
        names.append(DecodeName(stored));
    }
    return names;
}

// Paths are compared component by component and without regard to case, so "A\B" and "\a\b\"
// replace the same seed. A later call for the same value overwrites the earlier one.
void CRegistry::AddSeed(RegHive hive, const QString& keyPath, const QString& name,
                        const RegValue& value)
{
    QMutexLocker lock(&g_seedMutex);
    std::vector<Seed>& seeds = Seeds();
    const QStringList parts = SplitKeyPath(keyPath);
    for (Seed& seed : seeds) {
        const QStringList seedParts = SplitKeyPath(seed.keyPath);
        if (seed.hive == hive && seedParts.size() == parts.size() &&
            StartsWith(seedParts, parts, parts.size()) &&
            seed.name.compare(name, Qt::CaseInsensitive) == 0) {
            seed.value = value;
            return;
        }
    }
    seeds.push_back({hive, keyPath, name, value});
}

void CRegistry::ResetSeeds()
{
    QMutexLocker lock(&g_seedMutex);
    Seeds() = BuiltInSeeds();
}

// An empty string when the hive holds no start page, or holds it as another type.
QString StartPage()
{
    return CRegistry::Instance().GetString(RegHive::CurrentUser,
                                           QLatin1String(kInternetExplorerMainKey),
                                           QStringLiteral("Start Page"));
}

bool SetStartPage(const QString& address)
{
    return CRegistry::Instance().SetString(RegHive::CurrentUser,
                                           QLatin1String(kInternetExplorerMainKey),
                                           QStringLiteral("Start Page"), address);
}
