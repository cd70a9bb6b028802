#pragma once

// The small icon a site shows on its tab: "http://" + site + "/favicon.ico",
// fetched in the background into memory and scaled to 16 x 16.

#include <QIcon>
#include <QString>

#include <functional>

class QObject;

// The site part of an address (host, with its port when it has one); empty
// for addresses that are not http or https.
QString SiteOfUrl(const QString& url);
// The icon address of a site.
QString SiteIconAddress(const QString& site);
// The icon in `bytes` (any format Qt reads, .ico included) at 16 x 16; a
// null icon when the bytes are no image.
QIcon SiteIconFromBytes(const QByteArray& bytes);
// Fetches the site's icon; `done` runs on the user-interface thread only
// while `receiver` exists, with a null icon when the fetch or the image failed.
void FetchSiteIcon(const QString& site, QObject* receiver, std::function<void(const QIcon&)> done);
