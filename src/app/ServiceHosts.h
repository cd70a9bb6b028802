#pragma once

// The outside addresses the program opens or fetches, in one place.

#include <QString>
#include <QStringList>

// The maker's home page, without a trailing "/". The environment variable
// CORVANE_MAKER_HOME replaces it (test runs point it at 127.0.0.1).
QString MakerHome();

// The host names of the program's own sites as built in (lower case): its
// home, and later its update host. Unlike MakerHome() no environment variable
// changes them.
QStringList BuiltInServiceHosts();

// The weather page: a web-search results page for "weather+$location".
QString WeatherSearchAddress();

// The product's home page on the maker's site.
QString ProductHomePage();

// Where the program's downloadable search engines live (the maker's site).
QString EngineDownloadLocation();

// The web search service: its home page (the Search the Web command) and its
// query address, to which the words are appended as they stand ("google"
// command).
QString WebSearchHome();
QString WebSearchQueryAddress();
// The site-search template of "Search In Current Site...", with $key.
QString SiteSearchAddress();
