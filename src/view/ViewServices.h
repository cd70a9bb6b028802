#pragma once

// CViewServices: the features a page view hands work to, one small interface
// each. The program starts with implementations that hold nothing (no lists,
// no names, nothing to install) and each feature puts its own in place. An
// empty implementation answers as its feature does with no data; it never
// makes an answer up.

#include <QByteArray>
#include <QIcon>
#include <QPoint>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>

#include "view/BrowserEvents.h"

class CCorvaneView;
class QWidget;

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
    // The decision before a page's new window exists. With no rules every
    // window is allowed.
    virtual ENewWindowDecision EvaluateNewWindow(const CCorvaneView& opener,
                                                 const CNewWindowEvaluation& request)
    {
        Q_UNUSED(opener);
        Q_UNUSED(request);
        return ENewWindowDecision::Allow;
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
    // The feed rendering page at `url` finished loading: its feed is fetched
    // and drawn into it.
    virtual void RenderFeedPage(const QString& url) { Q_UNUSED(url); }
    // The feed's own address when `url` is a page of the feed view (so a
    // favorite of that page names the feed); "" when it is not a feed page.
    virtual QString FeedAddressOf(const QString& url)
    {
        Q_UNUSED(url);
        return QString();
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

// The external download manager. True when it took the address; an address
// it hands back later goes to `view` (CCorvaneView::DownloadHandedBack).
class IDownloadManager
{
public:
    virtual ~IDownloadManager() = default;
    virtual bool HandOff(CCorvaneView& view, const QString& url)
    {
        Q_UNUSED(view);
        Q_UNUSED(url);
        return false;
    }
};

// Scripts the program runs in pages: its own script files and the user's
// autoscript rules.
class IPageScripts
{
public:
    virtual ~IPageScripts() = default;
    // Loads the program's script file `name` into the page of `view`.
    virtual void RunScriptFile(CCorvaneView& view, const QString& name)
    {
        Q_UNUSED(view);
        Q_UNUSED(name);
    }
    // Runs the autoscript rules that match the page of `view`.
    virtual void RunAutoScripts(CCorvaneView& view) { Q_UNUSED(view); }
};

// The in-page advertisement filter and its white and black lists of pages.
class IInPageFilter
{
public:
    virtual ~IInPageFilter() = default;
    virtual bool IsWhiteListed(const QString& url)
    {
        Q_UNUSED(url);
        return false;
    }
    virtual bool IsBlackListed(const QString& url)
    {
        Q_UNUSED(url);
        return false;
    }
    virtual void RunInPageFilter(CCorvaneView& view) { Q_UNUSED(view); }
};

// Forms the program fills in pages: its own feedback and crash-report pages,
// the active form data and the saved logins. Each feature fills its own member.
class IFormFiller
{
public:
    virtual ~IFormFiller() = default;
    // Fills the feedback or crash-report form with configuration data.
    virtual void FillFeedbackForm(CCorvaneView& view) { Q_UNUSED(view); }
    // Fills every form of a loaded page from the active form data (while
    // AutoFill is on).
    virtual void AutoFill(CCorvaneView& view) { Q_UNUSED(view); }
    // Fills and submits the login stored under `path`.
    virtual void FillAutoLogin(CCorvaneView& view, const QString& path)
    {
        Q_UNUSED(view);
        Q_UNUSED(path);
    }
};

// The names the user gave to sites; empty when the address has none.
class ISiteNames
{
public:
    virtual ~ISiteNames() = default;
    virtual QString SiteNameFor(const QString& url)
    {
        Q_UNUSED(url);
        return QString();
    }
};

// The weather service's forecast pages, in Fahrenheit; the same page in
// Celsius ends in "_c.html" instead of ".html".
inline constexpr char kWeatherForecastPrefix[] = "https://weather.example/forecast/";

// The weather feature's request to open the detailed report once the
// weather page has loaded.
class IWeather
{
public:
    virtual ~IWeather() = default;
    virtual bool IsWeatherAutoClickPending() { return false; }
    virtual void ClearWeatherAutoClick() {}
};

// Toolbars hosted in the frame that hold on to a site's control.
class IHostedToolbars
{
public:
    virtual ~IHostedToolbars() = default;
    // `view` has a new control in place of its old one.
    virtual void ControlRecreated(CCorvaneView& view) { Q_UNUSED(view); }
};

// The page-element menu that Ctrl+Shift+right button opens in a page. With
// none the click stays the page's.
class IElementMenu
{
public:
    virtual ~IElementMenu() = default;
    // Whether there is a menu; the view takes the click only then.
    virtual bool HasMenu() const { return false; }
    // Shows the menu at `globalPos` for the element at `pagePos`, in CSS
    // pixels of the top document.
    virtual void ShowElementMenu(CCorvaneView& view, const QPoint& globalPos,
                                 const QPointF& pagePos)
    {
        Q_UNUSED(view);
        Q_UNUSED(globalPos);
        Q_UNUSED(pagePos);
    }
};

struct CViewServices
{
    std::shared_ptr<IPopupRules> popups = std::make_shared<IPopupRules>();
    std::shared_ptr<ISkinInstaller> skins = std::make_shared<ISkinInstaller>();
    std::shared_ptr<IFeedView> feeds = std::make_shared<IFeedView>();
    std::shared_ptr<ISearchEngines> engines = std::make_shared<ISearchEngines>();
    std::shared_ptr<IDownloadManager> downloads = std::make_shared<IDownloadManager>();
    std::shared_ptr<IPageScripts> scripts = std::make_shared<IPageScripts>();
    std::shared_ptr<IInPageFilter> inPageFilter = std::make_shared<IInPageFilter>();
    std::shared_ptr<IFormFiller> forms = std::make_shared<IFormFiller>();
    std::shared_ptr<ISiteNames> siteNames = std::make_shared<ISiteNames>();
    std::shared_ptr<IWeather> weather = std::make_shared<IWeather>();
    std::shared_ptr<IHostedToolbars> toolbars = std::make_shared<IHostedToolbars>();
    std::shared_ptr<IElementMenu> elementMenu = std::make_shared<IElementMenu>();
    // Asks for one line of text for a page's prompt, over `parent`; false
    // when cancelled. Empty: a plain input dialog asks.
    std::function<bool(QWidget* parent, const QString& prompt, const QString& initial,
                       QString* answer)>
        askLine;
    // Opens a page of the program's help; true when it opened.
    std::function<bool(const QString& topic)> openHelpTopic;
    // Fetches a site's icon for its tab (FetchSiteIcon). Empty: no icon is
    // fetched, as in tests whose made-up hosts must never be looked up.
    std::function<void(const QString& site, QObject* receiver,
                       std::function<void(const QIcon&)> done)>
        fetchSiteIcon;

    // The services the program starts with.
    static CViewServices Defaults();
};
