#include "app/UrlDataSource.h"

#include <QDataStream>
#include <QUrl>

namespace {

QByteArray Utf16Bytes(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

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
    stream << url << title;
    setData(QLatin1String(kInternalMimeType), internal);
}

bool CUrlDataSource::ReadUrl(const QMimeData* data, QString* url, QString* title)
{
    if (!data) {
        return false;
    }
    url->clear();
    title->clear();
    if (data->hasFormat(QLatin1String(kInternalMimeType))) {
        QDataStream stream(data->data(QLatin1String(kInternalMimeType)));
        stream >> *url >> *title;
        if (stream.status() == QDataStream::Ok && !url->isEmpty()) {
            return true;
        }
    }
    if (data->hasFormat(QStringLiteral("text/x-moz-url"))) {
        const QString text = FromUtf16Bytes(data->data(QStringLiteral("text/x-moz-url")));
        *url = text.section(QLatin1Char('\n'), 0, 0).trimmed();
        *title = text.section(QLatin1Char('\n'), 1, 1).trimmed();
        if (!url->isEmpty()) {
            return true;
        }
    }
    if (data->hasUrls() && !data->urls().isEmpty()) {
        *url = data->urls().first().toString();
        return !url->isEmpty();
    }
    if (data->hasText()) {
        *url = data->text().trimmed();
        return !url->isEmpty();
    }
    return false;
}
