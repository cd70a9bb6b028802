/*
 * Reads, writes and expands quick-search engine files. An engine file is an INI file whose
 * [General] section holds url, method, encoding and suggestion_url. Read fills a CSearchEngine
 * from it, and WriteEngineFile writes url, method and optionally encoding. BuildSearchRequest
 * turns a template into a request: the keyword is cut to 1023 bytes in the engine's charset, then
 * either percent-encoded or put in as typed, and $site and $location are escaped. The other
 * functions name engines from paths and URLs, convert an old engine list once, turn a captured
 * form submission into a template and pick the first engine.
 */
#include "address/quicksearch/SearchEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>

#include "app/Settings.h"
#include "app/UrlEscape.h"
#include "favorites/FavoriteFolders.h"
#include "favorites/MenuOrder.h"
#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/SafeFileName.h"
#include "platform/TextCodec.h"

namespace {

const QString kKey = QStringLiteral("$key");
const QString kSite = QStringLiteral("$site");
const QString kLocation = QStringLiteral("$location");
constexpr int kMaxKeywordBytes = 1023;

// The charset name the converters take.
QByteArray CharsetName(bool utf8)
{
    // Engines without UTF-8 use the legacy code page's name.
    return utf8 ? QByteArrayLiteral("UTF-8") : LegacyCodePage().toLatin1();
}

// The bytes of one character (or surrogate pair) in the given charset.
QByteArray CharacterBytes(QStringEncoder& encoder, QStringView character)
{
    return encoder.encode(character);
}

// The keyword's bytes, cut at a character boundary to the byte limit.
QByteArray KeywordBytes(const QString& keyword, bool utf8)
{
    // Stateless, so each character encodes on its own. An unknown charset falls back to Latin-1.
    QStringEncoder encoder(CharsetName(utf8).constData(), QStringEncoder::Flag::Stateless);
    if (!encoder.isValid()) {
        encoder = QStringEncoder(QStringConverter::Latin1);
    }
    QByteArray bytes;
    for (qsizetype i = 0; i < keyword.size();) {
        // A valid surrogate pair counts as one character, and a lone surrogate goes alone.
        const qsizetype length = (keyword.at(i).isHighSurrogate() && i + 1 < keyword.size() &&
                                  keyword.at(i + 1).isLowSurrogate())
                                     ? 2
                                     : 1;
        const QByteArray one = CharacterBytes(encoder, QStringView(keyword).mid(i, length));
        // Stops at the first character that would pass the limit, so its bytes are never split.
        // With 1022 bytes taken, a 3-byte UTF-8 character ends the keyword there.
        if (bytes.size() + one.size() > kMaxKeywordBytes) {
            break;
        }
        bytes += one;
        i += length;
    }
    return bytes;
}

QByteArray TextInCharset(const QString& text, bool utf8)
{
    if (utf8) {
        return text.toUtf8();
    }
    QStringEncoder encoder(CharsetName(false).constData());
    if (!encoder.isValid()) {
        // With an unknown code page, the body falls back to Latin-1 bytes.
        return text.toLatin1();
    }
    return encoder.encode(text);
}

// $site and $location, escaped, in `text`.
QString ReplacePlaceholders(QString text, const QString& siteHost, const QString& location)
{
    if (text.contains(kSite)) {
        text.replace(kSite, EscapeUrlText(siteHost));
    }
    if (text.contains(kLocation)) {
        text.replace(kLocation, EscapeUrlText(location));
    }
    return text;
}

bool IsHexDigit(QChar ch)
{
    return (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) ||
           (ch >= QLatin1Char('a') && ch <= QLatin1Char('f')) ||
           (ch >= QLatin1Char('A') && ch <= QLatin1Char('F'));
}

}  // namespace

bool CSearchEngine::Read(const QString& path, CSearchEngine* engine)
{
    // A missing file returns false and leaves `engine` untouched.
    if (!QFileInfo(path).isFile()) {
        return false;
    }
    IniFile ini(path);
    ini.SetSection(QStringLiteral("General"));
    engine->path = path;
    engine->name = EngineDisplayName(path);
    engine->url = ini.GetString(QStringLiteral("url"));
    // Any method other than "post" (ignoring case) means GET. The encoding is UTF-8 only for
    // "utf-8".
    engine->post = ini.GetString(QStringLiteral("method"))
                       .compare(QLatin1String("post"), Qt::CaseInsensitive) == 0;
    engine->utf8 = ini.GetString(QStringLiteral("encoding"))
                       .compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0;
    engine->suggestionUrl = ini.GetString(QStringLiteral("suggestion_url"));
    return true;
}

QString EngineDisplayName(const QString& path)
{
    // completeBaseName keeps inner dots, so "My.Engine.qseg" shows as "My.Engine".
    return QFileInfo(path).completeBaseName();
}

QString ResolveEnginePath(const QString& path)
{
    QString resolved = FromStoredPath(path);
    // A path not starting with '/' is appended as is to the quicksearch folder path.
    if (!resolved.startsWith(QLatin1Char('/'))) {
        resolved = GetSpecialFolder(QStringLiteral("QuickSearch")) + resolved;
    }
    // A name with no suffix gets ".qseg": "News" becomes "<folder>News.qseg", while "a.txt" keeps
    // its suffix.
    if (QFileInfo(resolved).suffix().isEmpty()) {
        resolved += QStringLiteral(".qseg");
    }
    return resolved;
}

bool WriteEngineFile(const QString& path, const QString& urlTemplate, bool post, bool utf8Line)
{
    QString url = urlTemplate;
    url.remove(QLatin1Char('\r'));
    url.remove(QLatin1Char('\n'));
    // Lines end in CRLF, and there is no newline after the last line.
    QString text = QStringLiteral("[General]\r\nurl=") + url + QStringLiteral("\r\nmethod=") +
                   (post ? QStringLiteral("post") : QStringLiteral("get"));
    if (utf8Line) {
        text += QStringLiteral("\r\nencoding=utf-8");
    }
    const bool written = WriteFileAtomically(path, text.toUtf8());
    // The cached profile for the path is invalidated after every write attempt, successful or not.
    CPrivateProfile::Invalidate(path);
    return written;
}

QString EncodeSearchKeyword(const QString& keyword, bool utf8)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    for (const char c : KeywordBytes(keyword, utf8)) {
        const auto byte = static_cast<unsigned char>(c);
        // Only ASCII letters, digits and "_" stay; every other byte becomes %XX in uppercase hex.
        // "a b" gives "a%20b", and "é" in UTF-8 gives "%C3%A9".
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || byte == '_') {
            out += QLatin1Char(static_cast<char>(byte));
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[byte >> 4]);
            out += QLatin1Char(hex[byte & 0xF]);
        }
    }
    return out;
}

CSearchRequest BuildSearchRequest(const QString& urlTemplate, const QString& keyword, bool post,
                                  bool utf8, const QString& siteHost, const QString& location)
{
    CSearchRequest request;
    const QString encoded = EncodeSearchKeyword(keyword, utf8);
    if (post) {
        // The split comes first, so a "?" in the keyword or the host cannot
        // move it; the form data always carries the keyword encoded.
        const qsizetype q = urlTemplate.lastIndexOf(QLatin1Char('?'));
        // Without a '?', the whole template is the address and the form data is empty.
        QString address = q >= 0 ? urlTemplate.left(q) : urlTemplate;
        QString data = q >= 0 ? urlTemplate.mid(q + 1) : QString();
        address.replace(kKey, encoded);
        data.replace(kKey, encoded);
        request.url = ReplacePlaceholders(address, siteHost, location);
        // The form data is converted to the engine's charset after the placeholders are filled.
        request.body = TextInCharset(ReplacePlaceholders(data, siteHost, location), utf8);
        return request;
    }
    const qsizetype q = urlTemplate.lastIndexOf(QLatin1Char('?'));
    const qsizetype k = urlTemplate.indexOf(kKey);
    QString url = urlTemplate;
    if (q >= 0 && q < k) {
        url.replace(kKey, encoded);
    } else {
        // In the path part the keyword goes in as typed (cut like the
        // encoded form).
        QStringDecoder decoder(CharsetName(utf8).constData());
        // Decoding the cut bytes gives the typed text cut at the same boundary. Without a decoder,
        // the cut is by characters.
        const QString cut = decoder.isValid() ? decoder.decode(KeywordBytes(keyword, utf8))
                                              : keyword.left(kMaxKeywordBytes);
        url.replace(kKey, cut);
    }
    request.url = ReplacePlaceholders(url, siteHost, location);
    return request;
}

bool IsWebSearchAddress(const QString& url)
{
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString EngineFileNameFromUrl(const QString& url)
{
    QString address = url;
    // A backslash anywhere makes it the separator, so backslash paths split too.
    const QChar separator =
        address.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
    // A trailing separator is dropped, so "…/engine/" still names "engine".
    if (address.endsWith(separator)) {
        address.chop(1);
    }
    QString name = address.mid(address.lastIndexOf(separator) + 1);
    // Everything from the last dot on is dropped, so "my.search.qseg" gives "my.search".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        name.truncate(dot);
    }
    // '+' becomes a space before decoding, so an escaped %2B still ends as a plus.
    name.replace(QLatin1Char('+'), QLatin1Char(' '));
    QString decoded;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // Each %XX with two hex digits becomes one character with that code, so a multi-byte
        // escape gives one character per byte. A '%' without two hex digits after it is kept as
        // is.
        if (name.at(i) == QLatin1Char('%') && i + 2 < name.size() && IsHexDigit(name.at(i + 1)) &&
            IsHexDigit(name.at(i + 2))) {
            decoded += QChar(name.mid(i + 1, 2).toUShort(nullptr, 16));
            i += 2;
        } else {
            decoded += name.at(i);
        }
    }
    QString clean;
    for (const QChar ch : decoded) {
        // Characters below 0x20 and DEL are dropped.
        if (ch.unicode() >= 0x20 && ch.unicode() != 0x7F) {
            clean += ch;
        }
    }
    clean = SafeFileName(clean);
    // A name that is blank or is not a single path component becomes "engine".
    if (!IsSinglePathComponent(clean) || clean.trimmed().isEmpty()) {
        clean = QStringLiteral("engine");
    }
    return clean + QStringLiteral(".qseg");
}

int ConvertEngineList()
{
    const QString listPath = GetProgramFolder() + QStringLiteral("englist.ini");
    // Runs only while the list file exists and ConvertEngList is 1, its default.
    if (!QFileInfo(listPath).isFile() || GetInt(QStringLiteral("ConvertEngList"), 1) != 1) {
        return 0;
    }
    const QString folder = GetSpecialFolder(QStringLiteral("QuickSearch"));
    QDir().mkpath(folder);
    int written = 0;
    const QStringList lines = ReadTextLines(listPath);
    static const QRegularExpression separators(QStringLiteral(";+"));
    // The first line is skipped. Each later line is name;url;method, with runs of ';' counting as
    // one separator and the method optional.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).trimmed().split(separators);
        if (fields.size() < 2) {
            continue;
        }
        const QString name = SafeFileName(fields.at(0).trimmed());
        if (!IsSinglePathComponent(name)) {
            continue;
        }
        const QString path = folder + name + QStringLiteral(".qseg");
        // An existing engine file is never overwritten.
        if (QFileInfo::exists(path)) {
            continue;
        }
        const bool post = fields.size() > 2 && fields.at(2).trimmed().compare(
                                                   QLatin1String("post"), Qt::CaseInsensitive) == 0;
        if (WriteEngineFile(path, fields.at(1).trimmed(), post)) {
            ++written;
        }
    }
    // The flag is cleared even when nothing was written, so the list is not converted again.
    PutInt(QStringLiteral("ConvertEngList"), 0);
    return written;
}

CCapturedEngine EngineFromSubmission(const QString& url, const QString& postData,
                                     const QString& method)
{
    CCapturedEngine engine;
    // Form data is appended after a '?', the split point BuildSearchRequest uses for POST.
    engine.url = postData.isEmpty() ? url : url + QLatin1Char('?') + postData;
    // The test keyword, in either of these two spellings, becomes $key.
    engine.url.replace(QLatin1String("cvTestKeyword"), kKey);
    engine.url.replace(QLatin1String("cvtestkeyword"), kKey);
    // Any method except "get" counts as POST, and that includes an empty method.
    engine.post = method.compare(QLatin1String("get"), Qt::CaseInsensitive) != 0;
    return engine;
}

QString InitialEnginePath()
{
    const QString folder = GetSpecialFolder(QStringLiteral("QuickSearch"));
    // The old order file is copied to the new name only while the new file is missing.
    if (FindFileNoCase(folder, QStringLiteral("MenuOrderW.ini")).isEmpty()) {
        const QString oldOrder = FindFileNoCase(folder, QStringLiteral("menuorder.ini"));
        if (!oldOrder.isEmpty()) {
            QFile::copy(oldOrder, folder + QStringLiteral("MenuOrderW.ini"));
        }
    }
    QString first;
    // The first entry that is a file wins, and folders are skipped.
    for (const QString& name : ListFolder(folder, QStringLiteral("*.*"), true)) {
        if (QFileInfo(folder + name).isFile()) {
            first = name;
            break;
        }
    }
    // The swap is looked at once, with the first engine there is.
    if (!first.isEmpty() && GetInt(QStringLiteral("Google2HV"), 1) == 1) {
        const QString google = QStringLiteral("Google.qseg");
        const QString hv = QStringLiteral("Google (HV).qseg");
        if (first == google && QFileInfo(folder + hv).isFile()) {
            QStringList order = ReadMenuOrder(folder);
            // Only an entry matching the first engine's file name exactly is renamed, and the
            // order list is written back.
            order.replaceInStrings(QRegularExpression(QStringLiteral("^Google\\.qseg$")), hv);
            WriteMenuOrder(folder, order);
            first = hv;
        }
        // The flag is cleared whether or not the swap happened, so the check runs at most once
        // after an engine exists.
        PutInt(QStringLiteral("Google2HV"), 0);
    }
    return first.isEmpty() ? QString() : folder + first;
}
