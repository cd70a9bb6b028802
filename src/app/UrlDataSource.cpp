/*
 * Builds the drag data for a link dragged out of the program, and reads an address and title back
 * from drop data. The constructor stores the same link four ways: plain text, a URL list,
 * "text/x-moz-url" as UTF-16 address, line feed and title, and the internal type as a QDataStream
 * of address then title. ReadUrl tries the formats in a fixed order and falls through to the next
 * one whenever a format gives an empty address. It clears the outputs between tries so a title is
 * never paired with another format's address. HasLink checks the same link formats without
 * decoding them.
 */
#include "app/UrlDataSource.h"

#include <QDataStream>
#include <QUrl>

namespace {

// Copies the raw UTF-16 units in host byte order, two bytes per unit, so "ab" gives 4 bytes.
QByteArray Utf16Bytes(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Integer division drops an odd last byte, so 5 bytes give 2 characters.
QString FromUtf16Bytes(const QByteArray& bytes)
{
    return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
}

}  // namespace

CUrlDataSource::CUrlDataSource(const QString& url, const QString& title)
{
    setText(url);
    setUrls({QUrl(url)});
    setData(QStringLiteral("text/x-moz-url"), Utf16Bytes(url + QLatin1Char('\n') + title));
    QByteArray internal;
    QDataStream stream(&internal, QIODevice::WriteOnly);
    // Address before title: ReadUrl reads them back in this order.
    stream << url << title;
    setData(QLatin1String(kInternalMimeType), internal);
}

bool CUrlDataSource::ReadUrl(const QMimeData* data, QString* url, QString* title, ReadMode mode)
{
    // The outputs are left untouched for null data; otherwise `url` and `title` must point to
    // strings, because they are cleared before any format is tried.
    if (!data) {
        return false;
    }
    url->clear();
    title->clear();
    if (data->hasFormat(QLatin1String(kInternalMimeType))) {
        QDataStream stream(data->data(QLatin1String(kInternalMimeType)));
        stream >> *url >> *title;
        *url = url->trimmed();
        // A truncated stream or a blank address falls through to the other formats.
        if (stream.status() == QDataStream::Ok && !url->isEmpty()) {
            return true;
        }
        url->clear();
        title->clear();
    }
    if (data->hasFormat(QStringLiteral("text/x-moz-url"))) {
        // Browsers write this type as UTF-16; a sender without any zero byte
        // wrote 8-bit text.
        const QByteArray bytes = data->data(QStringLiteral("text/x-moz-url"));
        const QString text =
            bytes.contains('\0') ? FromUtf16Bytes(bytes) : QString::fromUtf8(bytes);
        *url = text.section(QLatin1Char('\n'), 0, 0).trimmed();
        *title = text.section(QLatin1Char('\n'), 1, 1).trimmed();
        // With no address on the first line, the title is dropped so that a later format cannot
        // return it with a different address.
        if (!url->isEmpty()) {
            return true;
        }
        title->clear();
    }
    if (data->hasFormat(QStringLiteral("text/uri-list"))) {
        const QList<QByteArray> lines = data->data(QStringLiteral("text/uri-list")).split('\n');
        for (QByteArray line : lines) {
            line = line.trimmed();
            // Lines starting with "#" are comments in a URI list; only the first address line is
            // read, and if it decodes to empty, plain text is not tried.
            if (!line.isEmpty() && !line.startsWith('#')) {
                *url = QUrl::fromEncoded(line).toString().trimmed();
                return !url->isEmpty();
            }
        }
    }
    // LinksOnly never takes plain text, so dropped prose is not read as an address.
    if (mode == ReadMode::AnyText && data->hasText()) {
        *url = data->text().trimmed();
        return !url->isEmpty();
    }
    return false;
}

bool CUrlDataSource::HasLink(const QMimeData* data)
{
    return data && (data->hasFormat(QLatin1String(kInternalMimeType)) ||
                    data->hasFormat(QStringLiteral("text/x-moz-url")) ||
                    data->hasFormat(QStringLiteral("text/uri-list")));
}
