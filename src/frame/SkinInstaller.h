#pragma once

// Installs a skin that a page offers (cvcmd://installskin/<title>): asks
// before downloading one that is already here, downloads the maker's archive
// with progress, unpacks it safely into the skin's folder and loads it.

#include <QString>

#include <functional>

#include "view/ViewServices.h"

class CSkinFrame;

class CSkinInstaller : public ISkinInstaller
{
public:
    explicit CSkinInstaller(CSkinFrame& frame);

    // `title` must be one plain folder name; anything else does nothing.
    bool InstallSkin(const QString& title) override;

    // Whether new skins can go into `folder` (the program folder); tests
    // replace the probe. The real one makes and removes a uniquely named file.
    static void SetWritableProbe(std::function<bool(const QString&)> probe);

private:
    CSkinFrame& m_frame;
};
