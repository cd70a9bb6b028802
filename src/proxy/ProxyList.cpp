/*
 * Converts between CProxy records and the colon-separated lines of proxy.ini, and keeps the one
 * list the program uses. LoadProxyList moves an old file out of the program folder, then reads the
 * data folder's copy into TheProxyList(). SaveProxyListAtExit writes that list back through
 * WriteProxyList. Passwords go through the text cipher with its default key in both directions.
 */
#include "proxy/ProxyList.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include "language/Translate.h"
#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/TextCipher.h"
#include "platform/TextCodec.h"

namespace {

const QString kFileName = QStringLiteral("proxy.ini");

QString Flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

bool IsSet(const QString& field)
{
    return field == QLatin1String("1");
}

}  // namespace

std::optional<CProxy> ParseProxyLine(const QString& line)
{
    const QString text = line.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // Split keeps empty fields, so "a::b" gives three fields. A field containing ':' would shift
    // every later field, which is why the organizer's validators and CleanBypassText remove
    // colons.
    const QStringList fields = text.split(QLatin1Char(':'));
    // Fewer than eight fields means a malformed line; any fields after the ninth are ignored.
    if (fields.size() < 8) {
        return std::nullopt;
    }
    CProxy proxy;
    proxy.name = fields[0];
    proxy.address = fields[1];
    proxy.port = fields[2];
    proxy.authenticate = IsSet(fields[3]);
    proxy.user = fields[4];
    proxy.password = ProxyPasswordFromHex(fields[5]);
    proxy.bypassLocal = IsSet(fields[6]);
    proxy.bypassEntries = fields[7];
    // Eight fields are the older layout, without the last flag.
    proxy.applyToAll = fields.size() > 8 && IsSet(fields[8]);
    return proxy;
}

QString FormatProxyLine(const CProxy& proxy)
{
    // The line always has nine fields, so a file written here reads back in the newer layout.
    return QStringList{proxy.name,
                       proxy.address,
                       proxy.port,
                       Flag(proxy.authenticate),
                       proxy.user,
                       ProxyPasswordToHex(proxy.password),
                       Flag(proxy.bypassLocal),
                       proxy.bypassEntries,
                       Flag(proxy.applyToAll)}
        .join(QLatin1Char(':'));
}

QList<CProxy> ReadProxyList(const QString& path)
{
    QList<CProxy> proxies;
    const QStringList lines = ReadTextLines(path);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (std::optional<CProxy> proxy = ParseProxyLine(lines[i])) {
            proxies.append(*proxy);
        }
    }
    return proxies;
}

bool WriteProxyList(const QString& path, const QList<CProxy>& proxies)
{
    // The lines already end in CR LF; EncodeText8 leaves them as they are and adds no byte-order
    // mark.
    QString text = QString::fromLatin1(kProxyListHeader) + QStringLiteral("\r\n");
    for (const CProxy& proxy : proxies) {
        text += FormatProxyLine(proxy) + QStringLiteral("\r\n");
    }
    QSaveFile file(path);
    // The passwords are only enciphered with a key the program holds: the
    // file is the user's alone, from before it takes the file's place.
    const bool ok = file.open(QIODevice::WriteOnly) &&
                    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                    file.write(EncodeText8(text)) >= 0 && CommitSaveFile(file);
    if (!ok) {
        // This drops the temporary file, so the existing proxy.ini is left untouched.
        file.cancelWriting();
        TranslatedMessageBox(QStringLiteral("无法保存代理信息"), QString(), PromptButtons::Ok,
                             PromptIcon::Warning);
    }
    return ok;
}

void MoveOldProxyList(const QString& programFolder, const QString& dataFolder)
{
    const QString old = WithTrailingSlash(programFolder) + kFileName;
    if (!QFileInfo(old).isFile()) {
        return;
    }
    const QString target = WithTrailingSlash(dataFolder) + kFileName;
    // A list already in the data folder is kept, and the old one is only backed up.
    if (!QFileInfo::exists(target)) {
        QFile::copy(old, target);
    }
    const QString backup = ProgramFolderFileForWriting(kFileName + QStringLiteral(".bak"));
    // The backup is replaced on every move, so it holds the file moved most recently.
    QFile::remove(backup);
    QFile::copy(old, backup);
    // A read-only program folder keeps it; the next start moves nothing new.
    QFile::remove(old);
}

QString ProposeProxyName(const QList<CProxy>& proxies)
{
    const auto taken = [&proxies](const QString& name) {
        return std::any_of(proxies.begin(), proxies.end(),
                           [&name](const CProxy& proxy) { return proxy.name == name; });
    };
    QString name = QStringLiteral("Proxy0");
    // The loop stops at the first free name or at i = 99. With "Proxy0" and "Proxy1" taken, the
    // result is "Proxy2".
    for (int i = 1; i <= 99 && taken(name); ++i) {
        name = QStringLiteral("Proxy%1").arg(i);
    }
    return name;
}

QString CleanBypassText(const QString& text)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    QString clean = text;
    // Colons go first, then each run of CR and LF becomes one ";", so "a\r\n\nb:c" becomes "a;bc".
    clean.remove(QLatin1Char(':'));
    clean.replace(lineBreaks, QStringLiteral(";"));
    return clean;
}

QList<CProxy>& TheProxyList()
{
    // The list is built on first use and lives until the program ends; every caller shares this
    // one list.
    static QList<CProxy> proxies;
    return proxies;
}

void LoadProxyList()
{
    // The move comes first, so a list found in the program folder is the one that gets read.
    MoveOldProxyList(GetProgramFolder(), GetDataFolder());
    TheProxyList() = ReadProxyList(GetDataFolder() + kFileName);
}

void SaveProxyListAtExit()
{
    WriteProxyList(GetDataFolder() + kFileName, TheProxyList());
}

QString ProxyPasswordToHex(const QString& password)
{
    return EncryptToHex(password);
}

QString ProxyPasswordFromHex(const QString& hex)
{
    return DecryptFromHex(hex);
}
