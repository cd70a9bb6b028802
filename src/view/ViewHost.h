#pragma once

// CViewHost: the frame side a page view calls. The main frame (one site per
// child frame, with the tab strip, address bar and status bar) implements it;
// the view never reaches into the frame otherwise.

#include <QIcon>
#include <QRect>
#include <QString>

class CCorvaneView;

// The command that closes a site, posted to the site's frame.
constexpr int kCmdCloseSite = 57602;

class CViewHost
{
public:
    virtual ~CViewHost() = default;

    // --- Status bar (the view calls these only while it is the active site) --
    virtual void SetStatusText(const QString& text) = 0;
    // 0-100 shows the progress control at that value; -1 hides it.
    virtual void SetProgress(int percent) = 0;
    virtual void SetBusyAnimation(bool running) = 0;

    // --- The site's tab and caption --------------------------------------------
    virtual void SetTabLabel(CCorvaneView* view, const QString& label) = 0;
    virtual void SetTabIcon(CCorvaneView* view, const QIcon& icon) = 0;
    // Whether the tabs show site icons; sites fetch their icon only then.
    virtual bool ShowsSiteIcons() const { return false; }
    // As SetProgress, for the site's tab.
    virtual void SetTabProgress(CCorvaneView* view, int percent) = 0;
    // The document's title, shown in the tab and the caption.
    virtual void SetDocumentTitle(CCorvaneView* view, const QString& title) = 0;
    // Whether the site's page reported a script error.
    virtual void SetScriptErrorIndicator(CCorvaneView* view, bool hasError) = 0;

    // --- Address bar -----------------------------------------------------------
    virtual void SetAddressText(const QString& url) = 0;
    // The user is typing in the address bar: the bar stops following the page.
    virtual bool IsEditingAddress() const = 0;
    virtual void SetEditingAddress(bool editing) = 0;

    // --- Sites -----------------------------------------------------------------
    // A new hidden site (view with its control) in a hidden frame; null when
    // it could not be made.
    virtual CCorvaneView* CreateSite() = 0;
    // Shows a site that a page opened, at its first navigation: placement,
    // maximising, activation and its tab.
    virtual void ShowNewSite(CCorvaneView* view) = 0;
    virtual void ActivateSite(CCorvaneView* view) = 0;
    virtual void RemoveTab(CCorvaneView* view) = 0;
    virtual void HideFrame(CCorvaneView* view) = 0;
    // Closes the site like the close command does. The view calls it from
    // the event loop, never from inside an engine event.
    virtual void CloseSite(CCorvaneView* view) = 0;
    // The site's frame rectangle in its restored (not maximised) state, as
    // edges: left(), top(), right(), bottom().
    virtual QRect RestoredRect(CCorvaneView* view) const = 0;
    // Writes the restored rectangle; a frame not yet shown stays hidden.
    virtual void SetRestoredRect(CCorvaneView* view, const QRect& rect) = 0;
    // The main frame is closing all sites.
    virtual bool IsClosingAll() const = 0;
    virtual bool IsActiveSite(const CCorvaneView* view) const = 0;
    // The site's frame is visible.
    virtual bool IsVisible(const CCorvaneView* view) const = 0;
    // The site is the only visible one.
    virtual bool IsOnlyVisibleSite(const CCorvaneView* view) const = 0;
    // The last visible site is being hidden: the application's handling for
    // that case (a new blank site, or closing the window).
    virtual void LastVisibleSiteHidden(CCorvaneView* view) = 0;
    // Activates the site after `view` (it is being hidden).
    virtual void ActivateNextSite(CCorvaneView* view) = 0;
};
