/*
 * Holds the URL filter's black and white lists in one process-wide instance, reads and writes
 * their files, and decides whether each http or https request loads, gets an empty answer or gets
 * the blocked picture. Load builds both lists from the data folder. SetPatterns rebuilds one list
 * and marks it changed, and Save and SaveChanged write changed lists back and clear the mark.
 * Decide feeds the enabled flag, the ReplaceBlockedImg setting, the exempt service hosts and the
 * picture file's presence into DecideUrlRequest, which lower-cases the address before matching.
 */
#include "filter/urlfilter/UrlFilter.h"

#include <QFileInfo>
#include <QUrl>

#include "app/ServiceHosts.h"
#include "app/Settings.h"
#include "platform/Folders.h"
#include "platform/TextCodec.h"

namespace {

// Indexed through Slot: 0 is the black list and 1 the white list, and m_lists and m_bChanged use
// the same order.
const char* const kFileNames[2] = {"ufblack.ini", "ufwhite.ini"};

int Slot(UrlFilterListKind kind)
{
    return kind == UrlFilterListKind::Black ? 0 : 1;
}

// Lower case in a hurry: an address in encoded form is ASCII, where only
// A-Z change; anything else takes the full Unicode way. An address already
// in lower case is shared, not copied.
QString LowerCase(const QString& text)
{
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    // The first loop looks for the first capital letter; an address with none is returned as it
    // is.
    qsizetype i = 0;
    for (; i < n; ++i) {
        const char16_t c = chars[i];
        // Any non-ASCII character hands the whole text to QString::toLower for the full Unicode
        // rules.
        if (c >= 128) {
            return text.toLower();
        }
        if (c >= u'A' && c <= u'Z') {
            break;
        }
    }
    if (i == n) {
        return text;
    }
    QString lower = text;
    char16_t* out = reinterpret_cast<char16_t*>(lower.data());
    for (; i < n; ++i) {
        const char16_t c = out[i];
        if (c >= 128) {
            // A non-ASCII character after the first capital starts again from the original text.
            return text.toLower();
        }
        if (c >= u'A' && c <= u'Z') {
            out[i] = char16_t(c + (u'a' - u'A'));
        }
    }
    return lower;
}

bool MentionsPicture(const QString& url)
{
    // These are plain substring tests anywhere in the address, so "/x?f=jpg" counts as a picture
    // too.
    return url.contains(QLatin1String("gif")) || url.contains(QLatin1String("jpg")) ||
           url.contains(QLatin1String("bmp"));
}

}  // namespace

UrlFilterAnswer DecideUrlRequest(QStringView scheme, const QString& urlText, const QString& host,
                                 const CUrlFilterList& black, const CUrlFilterList& white,
                                 bool replaceImage, bool picturePresent,
                                 const QStringList& exemptHosts)
{
    if (scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 &&
        scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        return UrlFilterAnswer::Pass;
    }
    // An empty black list can block nothing, so the remaining work is skipped.
    if (black.IsEmpty()) {
        return UrlFilterAnswer::Pass;
    }
    // The lower-cased host must equal an exempt host exactly, so a subdomain of an exempt host is
    // not exempt.
    if (!exemptHosts.isEmpty() && exemptHosts.contains(LowerCase(host))) {
        return UrlFilterAnswer::Pass;
    }
    const QString url = LowerCase(urlText);
    // FirstMatch gives a 1-based pattern number, or 0 for no match. Blocking needs a black match
    // and no white match, so the white list wins.
    if (black.FirstMatch(url) == 0 || white.FirstMatch(url) != 0) {
        return UrlFilterAnswer::Pass;
    }
    // The picture needs all three conditions: the setting, the file, and a picture name in the
    // address. Any other blocked request gets an empty answer.
    return replaceImage && picturePresent && MentionsPicture(url) ? UrlFilterAnswer::Picture
                                                                  : UrlFilterAnswer::Empty;
}

QStringList ReadUrlFilterFile(const QString& path)
{
    QStringList patterns;
    for (const QString& line : ReadTextLines(path)) {
        // Lower-casing on read keeps the patterns in the same case as the lower-cased addresses
        // they are matched against.
        const QString pattern = line.trimmed().toLower();
        if (pattern.isEmpty() || pattern.startsWith(QLatin1Char('#')) ||
            pattern.startsWith(QLatin1Char('['))) {
            continue;
        }
        patterns.append(pattern);
    }
    return patterns;
}

bool WriteUrlFilterFile(const QString& path, const QStringList& patterns)
{
    QString text;
    for (const QString& pattern : patterns) {
        // Every pattern ends in CR LF, the last one included.
        text += pattern + QLatin1String("\r\n");
    }
    return WriteTextFile8(path, text);
}

CUrlFilter& CUrlFilter::Instance()
{
    // A function-local static, created on first use and shared by every caller.
    static CUrlFilter filter;
    return filter;
}

void CUrlFilter::Load(const QString& dataFolder)
{
    for (int i = 0; i < 2; ++i) {
        const QString path = dataFolder + QLatin1String(kFileNames[i]);
        // Each list keeps its file path even when the file is missing, so a later Save writes to
        // that path.
        m_lists[i] = CUrlFilterList(ReadUrlFilterFile(path), path);
        m_bChanged[i] = false;
    }
}

const CUrlFilterList& CUrlFilter::List(UrlFilterListKind kind) const
{
    return m_lists[Slot(kind)];
}

void CUrlFilter::SetPatterns(UrlFilterListKind kind, QStringList patterns)
{
    const int i = Slot(kind);
    // A list that was never loaded has no path, so it gets the data folder's file name and Save
    // can still write it.
    QString path = m_lists[i].Path();
    if (path.isEmpty()) {
        path = GetDataFolder() + QLatin1String(kFileNames[i]);
    }
    m_lists[i] = CUrlFilterList(std::move(patterns), path);
    m_bChanged[i] = true;
}

bool CUrlFilter::IsChanged(UrlFilterListKind kind) const
{
    return m_bChanged[Slot(kind)];
}

bool CUrlFilter::Save(UrlFilterListKind kind)
{
    const int i = Slot(kind);
    // A list without a path, or a write that fails, keeps its change mark.
    if (m_lists[i].Path().isEmpty() ||
        !WriteUrlFilterFile(m_lists[i].Path(), m_lists[i].Patterns())) {
        return false;
    }
    m_bChanged[i] = false;
    return true;
}

void CUrlFilter::SaveChanged()
{
    for (const UrlFilterListKind kind : {UrlFilterListKind::Black, UrlFilterListKind::White}) {
        if (IsChanged(kind)) {
            // The result is ignored, and a list that failed stays marked changed.
            Save(kind);
        }
    }
}

bool CUrlFilter::IsBlocked(QStringView url) const
{
    // Unlike Decide, this ignores the enabled flag, the scheme and the exempt hosts.
    return List(UrlFilterListKind::Black).FirstMatch(url) != 0 &&
           List(UrlFilterListKind::White).FirstMatch(url) == 0;
}

UrlFilterAnswer CUrlFilter::Decide(const QUrl& url) const
{
    // The cheapest tests come first: when the filter is off or the black list is empty, the
    // request passes before the scheme is read.
    if (!m_bEnabled || List(UrlFilterListKind::Black).IsEmpty()) {
        return UrlFilterAnswer::Pass;
    }
    // Built on the first call and kept for the rest of the run.
    static const QStringList exempt = BuiltInServiceHosts();
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        return UrlFilterAnswer::Pass;
    }
    const bool replace = AppSettings().Int(QStringLiteral("ReplaceBlockedImg")) != 0;
    const UrlFilterAnswer answer = DecideUrlRequest(
        scheme, url.toString(QUrl::FullyEncoded), url.host(), List(UrlFilterListKind::Black),
        List(UrlFilterListKind::White), replace, true, exempt);
    // The picture is looked for only when it is wanted.
    if (answer == UrlFilterAnswer::Picture && !QFileInfo(PicturePath()).isReadable()) {
        return UrlFilterAnswer::Empty;
    }
    return answer;
}

QString CUrlFilter::PicturePath()
{
    return GetProgramFolder() + QStringLiteral("images/blocked.gif");
}

void CUrlFilter::Reset()
{
    m_lists[0] = CUrlFilterList();
    m_lists[1] = CUrlFilterList();
    m_bChanged[0] = m_bChanged[1] = false;
    m_bEnabled = false;
}

void LoadUrlFilterLists()
{
    CUrlFilter::Instance().Load(GetDataFolder());
}

void SaveUrlFilterListsAtExit()
{
    CUrlFilter::Instance().SaveChanged();
}

bool IsUrlBlocked(const QString& url)
{
    // Lower-cased first because IsBlocked expects a lower-case address and the lists hold
    // lower-case patterns.
    return CUrlFilter::Instance().IsBlocked(url.toLower());
}

void SetUrlFilterEnabled(bool enabled)
{
    CUrlFilter::Instance().SetEnabled(enabled);
}
