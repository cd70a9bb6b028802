#pragma once

#include <QString>

// Opens an address in a site of the main window. The main frame registers
// itself; helpers that show pages (help topics, the maker's pages) go through it.
class ISiteOpener
{
public:
    virtual ~ISiteOpener() = default;
    virtual void OpenSiteUrl(const QString& url) = 0;

    // The registered opener, or nullptr before the frame exists.
    static ISiteOpener* Current();
    static void Register(ISiteOpener* opener);
};
