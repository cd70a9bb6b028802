#pragma once

// CViewServices: the features a page view hands work to, one small interface
// each. The program starts with implementations that hold nothing (no lists,
// no names, nothing to install) and each feature puts its own in place. An
// empty implementation answers as its feature does with no data; it never
// makes an answer up.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class CCorvaneView;

// Popup rules and the record of blocked popups.
class IPopupRules
{
public:
    virtual ~IPopupRules() = default;
    // Whether `url` (an opener's address) is on the popup white list.
    virtual bool IsPopupWhiteListed(const QString& url)
    {
        Q_UNUSED(url);
        return false;
    }
    // The popup test at a site's first top-level navigation: the site's popup
    // mark after the test. With no rules the mark stays as the new-window
    // request left it.
    virtual bool PopupTestAtFirstNavigation(const CCorvaneView& view, const QString& url,
                                            bool popupMark)
    {
        Q_UNUSED(view);
        Q_UNUSED(url);
        return popupMark;
    }
    // Tells the user a popup was blocked.
    virtual void NotifyBlocked(const QString& url) { Q_UNUSED(url); }
    virtual void RecordBlockedPopup(const QString& url, const QString& title)
    {
        Q_UNUSED(url);
        Q_UNUSED(title);
    }
};

// Skin packages. True when the skin was installed.
class ISkinInstaller
{
public:
    virtual ~ISkinInstaller() = default;
    virtual bool InstallSkin(const QString& name)
    {
        Q_UNUSED(name);
        return false;
    }
};

// The feed view. True when the feed was opened.
class IFeedView
{
public:
    virtual ~IFeedView() = default;
    virtual bool OpenFeed(const QString& url)
    {
        Q_UNUSED(url);
        return false;
    }
};

// Search engines made from a captured search form or downloaded engine files.
class ISearchEngines
{
public:
    virtual ~ISearchEngines() = default;
    // True when an engine was made from the form.
    virtual bool CaptureSearchForm(const QByteArray& postData, const QString& url)
    {
        Q_UNUSED(postData);
        Q_UNUSED(url);
        return false;
    }
    // True when the engine file at `url` was downloaded and installed.
    virtual bool InstallEngine(const QString& url)
    {
        Q_UNUSED(url);
        return false;
    }
};

// The external download manager. True when it took the address.
class IDownloadManager
{
public:
    virtual ~IDownloadManager() = default;
    virtual bool HandOff(const QString& url)
    {
        Q_UNUSED(url);
        return false;
    }
};

struct CViewServices
{
    std::shared_ptr<IPopupRules> popups = std::make_shared<IPopupRules>();
    std::shared_ptr<ISkinInstaller> skins = std::make_shared<ISkinInstaller>();
    std::shared_ptr<IFeedView> feeds = std::make_shared<IFeedView>();
    std::shared_ptr<ISearchEngines> engines = std::make_shared<ISearchEngines>();
    std::shared_ptr<IDownloadManager> downloads = std::make_shared<IDownloadManager>();
    // Opens a page of the program's help; true when it opened.
    std::function<bool(const QString& topic)> openHelpTopic;

    // The services the program starts with.
    static CViewServices Defaults();
};
