#pragma once

// CFrameServices: the features the main frame hands work to, one small
// interface each. The frame starts with implementations that hold nothing
// (no closed-site list, no favorites pane, no popup record, no weather) and
// each feature puts its own in place. None makes a result up.

#include <QList>
#include <QString>

#include <memory>

#include "app/WebSite.h"

class CCorvaneView;
class QWidget;

// The list of recently closed sites.
class IClosedSites
{
public:
    virtual ~IClosedSites() = default;
    // A site is about to close (or be reset as the last visible one).
    virtual void RecordClosedSite(const CCorvaneView& view) { Q_UNUSED(view); }
    // The closed sites, most recent first.
    virtual QList<CWebSite> ClosedSites() const { return {}; }
    // Empties the list and removes its file.
    virtual void ClearRecentClosed() {}
};

// The favorites pane beside the sites.
class IFavoritesPane
{
public:
    virtual ~IFavoritesPane() = default;
    virtual bool IsShown() const { return false; }
    // Reloads the pane when the favorites folder changed.
    virtual void Refresh() {}
};

// The popup blocker's timed duties and its white list.
class IPopupDuties
{
public:
    virtual ~IPopupDuties() = default;
    // Keeps the keyboard focus from being taken by a blocked window.
    virtual void ProtectFocus() {}
    // Closes popup sites still hidden some seconds after they were made.
    virtual void SweepHiddenPopups() {}
    // Flashes the popup button after a block.
    virtual void FlashPopupButton() {}
    // Whether sites can be added to the popup white list.
    virtual bool CanWhiteList() const { return false; }
    virtual void AddToWhiteList(const QString& url) { Q_UNUSED(url); }
};

// The weather report on the status bar.
class IWeatherReport
{
public:
    virtual ~IWeatherReport() = default;
    virtual void RefreshWeather() {}
};

// Asks the user for one line of text. False when the user cancelled.
class IInputBox
{
public:
    virtual ~IInputBox() = default;
    virtual bool Ask(QWidget* parent, const QString& prompt, const QString& initial,
                     QString* answer);
};

struct CFrameServices
{
    std::shared_ptr<IClosedSites> closedSites = std::make_shared<IClosedSites>();
    std::shared_ptr<IFavoritesPane> favoritesPane = std::make_shared<IFavoritesPane>();
    std::shared_ptr<IPopupDuties> popups = std::make_shared<IPopupDuties>();
    std::shared_ptr<IWeatherReport> weather = std::make_shared<IWeatherReport>();
    std::shared_ptr<IInputBox> inputBox = std::make_shared<IInputBox>();
};
