#pragma once

// The registry values the page view reads, with the values a new user starts
// with. Added before the registry is first used (they are written when a hive
// file is created).
void AddViewRegistrySeeds();

// The key listing the about: pages a site may show (HKLM).
inline const char kAboutUrlsKey[] = "software\\microsoft\\internet explorer\\abouturls";
