#pragma once

// One site as the program's site lists keep it: its address and its title.

#include <QString>

struct CWebSite
{
    QString url;
    QString title;

    bool operator==(const CWebSite& other) const = default;
};
