/*
 * Returns the maker's home address, taken from the CORVANE_MAKER_HOME environment variable when it
 * is set and from the built-in one otherwise, with trailing slashes removed so that callers can
 * append "/path".
 */
#include "frame/ServiceHosts.h"

namespace {
const char kMakerHome[] = "https://www.halvery.com";
}

QString MakerHome()
{
    QString home = qEnvironmentVariable("CORVANE_MAKER_HOME");
    if (home.isEmpty()) {
        home = QLatin1String(kMakerHome);
    }
    while (home.endsWith(QLatin1Char('/'))) {
        home.chop(1);
    }
    return home;
}
