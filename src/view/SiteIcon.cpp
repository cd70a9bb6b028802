/*
 * Works out a page's site (an http or https host, with the port only when one is written), builds
 * its icon address on plain http, and turns downloaded bytes into a 16 x 16 icon. FetchSiteIcon
 * joins the last two after a background download into memory.
 */
#include "view/SiteIcon.h"

#include <QImage>
#include <QPixmap>
#include <QUrl>

#include "app/Download.h"

QString SiteOfUrl(const QString& url)
{
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        parsed.host().isEmpty()) {
        return QString();
    }
    return parsed.port() > 0 ? parsed.host() + QLatin1Char(':') + QString::number(parsed.port())
                             : parsed.host();
}

QString SiteIconAddress(const QString& site)
{
    return QStringLiteral("http://") + site + QStringLiteral("/favicon.ico");
}

QIcon SiteIconFromBytes(const QByteArray& bytes)
{
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) {
        return QIcon();
    }
    return QIcon(
        QPixmap::fromImage(image.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void FetchSiteIcon(const QString& site, QObject* receiver, std::function<void(const QIcon&)> done)
{
    // No site means no download, and `done` is never called.
    if (site.isEmpty()) {
        return;
    }
    DownloadToMemoryInBackground(SiteIconAddress(site), receiver,
                                 [done = std::move(done)](bool ok, const QByteArray& body) {
                                     done(ok ? SiteIconFromBytes(body) : QIcon());
                                 });
}
