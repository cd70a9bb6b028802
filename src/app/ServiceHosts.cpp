/*
 * Gathers the outside addresses in one place. An environment variable can override the maker's
 * home, and the other addresses are either built on it or fixed.
 */
#include "app/ServiceHosts.h"

#include <QUrl>

namespace {
const char kMakerHome[] = "https://www.halvery.com";
}

QString MakerHome()
{
    QString home = qEnvironmentVariable("CORVANE_MAKER_HOME");
    if (home.isEmpty()) {
        home = QLatin1String(kMakerHome);
    }
    // Trailing slashes are removed so that appending "/corvx/" never gives a double slash.
    while (home.endsWith(QLatin1Char('/'))) {
        home.chop(1);
    }
    return home;
}

QStringList BuiltInServiceHosts()
{
    return {QUrl(QLatin1String(kMakerHome)).host().toLower()};
}

QString WeatherSearchAddress()
{
    return QStringLiteral("https://search.yahoo.com/search?p=weather+$location");
}

QString ProductHomePage()
{
    return MakerHome() + QStringLiteral("/corvx/");
}

QString EngineDownloadLocation()
{
    return MakerHome() + QStringLiteral("/corvx/engines");
}

QString WebSearchHome()
{
    return QStringLiteral("https://www.google.com/");
}

QString WebSearchQueryAddress()
{
    return QStringLiteral("https://www.google.com/search?q=");
}

QString SiteSearchAddress()
{
    return QStringLiteral("https://www.google.com/search?q=$key");
}
