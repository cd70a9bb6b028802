/*
 * Reads and writes the typed-address list as numbered "url" registry values and keeps it most
 * recent first. The word-boundary helpers move a caret over ASCII letters and digits. The drop
 * helpers take a link from dragged data and refuse script addresses.
 */
#include "address/TypedAddresses.h"

#include <QMimeData>
#include <QUrl>

#include "app/UrlDataSource.h"
#include "platform/Registry.h"

namespace {

const QString& TypedKey()
{
    static const QString key = QLatin1String(kTypedUrlsKey);
    return key;
}

bool IsWordChar(QChar c)
{
    // Only ASCII letters and digits count; every other character, non-ASCII letters included, is a
    // separator.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool IsScriptAddress(const QString& url)
{
    // The prefix test catches text QUrl might not parse; the scheme test catches what QUrl parses
    // as javascript.
    return url.trimmed().startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive) ||
           QUrl(url.trimmed()).scheme() == QLatin1String("javascript");
}

}  // namespace

std::optional<QStringList> LoadTypedAddresses(const CRegistry& registry)
{
    // A missing key gives no list at all, which callers can tell apart from an empty list.
    if (!registry.KeyExists(RegHive::CurrentUser, TypedKey())) {
        return std::nullopt;
    }
    const QStringList names = registry.ValueNames(RegHive::CurrentUser, TypedKey());
    QStringList rows;
    // One row per value name, so a number above the count is ignored: with "url1" and "url5" there
    // are two rows, and row 2 stays empty.
    for (qsizetype i = 0; i < names.size(); ++i) {
        rows.append(QString());
    }
    for (const QString& name : names) {
        if (!name.startsWith(QLatin1String("url"), Qt::CaseInsensitive)) {
            continue;
        }
        const QString digits = name.mid(3);
        bool ok = false;
        const int number = digits.toInt(&ok);
        // The first character must be a digit, so names whose number toInt would still accept
        // after a sign are skipped.
        if (!ok || digits.isEmpty() || !digits.at(0).isDigit() || number < 1 ||
            number > rows.size()) {
            continue;
        }
        rows[number - 1] = registry.GetString(RegHive::CurrentUser, TypedKey(), name).left(256);
    }
    return rows;
}

bool SaveTypedAddresses(CRegistry& registry, const QStringList& rows)
{
    bool ok = true;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The write comes before "&& ok", so every row is written even after one write fails.
        ok = registry.SetString(RegHive::CurrentUser, TypedKey(),
                                QStringLiteral("url%1").arg(i + 1), rows.at(i).left(255)) &&
             ok;
    }
    return ok;
}

void CleanTypedAddresses(CRegistry& registry)
{
    // Deletion stops at the first missing number, so values after a gap remain.
    for (int i = 1;; ++i) {
        if (!registry.DeleteValue(RegHive::CurrentUser, TypedKey(),
                                  QStringLiteral("url%1").arg(i))) {
            break;
        }
    }
}

void AddToAddressList(QStringList& rows, const QString& text)
{
    if (text.isEmpty()) {
        return;
    }
    // A duplicate is matched without case: adding "A" to ["B", "a"] gives ["A", "B"].
    rows.removeIf([&](const QString& row) { return row.compare(text, Qt::CaseInsensitive) == 0; });
    rows.prepend(text);
}

int PrevWordStart(const QString& text, int position)
{
    // In "foo.bar" from position 7 the scan passes "bar" and stops at the dot, giving 4; from 4 it
    // skips the dot, then "foo", giving 0.
    int i = std::min(position, static_cast<int>(text.size())) - 1;
    while (i >= 0 && !IsWordChar(text.at(i))) {
        --i;
    }
    while (i >= 0 && IsWordChar(text.at(i))) {
        --i;
    }
    return i + 1;
}

int NextWordStart(const QString& text, int position)
{
    const int size = static_cast<int>(text.size());
    // The position is clamped to the text; in "foo.bar" from 0 the scan passes "foo" and the dot,
    // giving 4.
    int i = std::max(0, std::min(position, size));
    while (i < size && IsWordChar(text.at(i))) {
        ++i;
    }
    while (i < size && !IsWordChar(text.at(i))) {
        ++i;
    }
    return i;
}

QString DroppedAddress(const QMimeData* data)
{
    QString url;
    QString title;
    if (!CUrlDataSource::ReadUrl(data, &url, &title, CUrlDataSource::ReadMode::LinksOnly) ||
        IsScriptAddress(url)) {
        return QString();
    }
    return url;
}

bool CanDropAddress(const QMimeData* data)
{
    return CUrlDataSource::HasLink(data);
}
