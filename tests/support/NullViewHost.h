/*
 * A view host whose every method does nothing or returns a fixed answer, so a view can run its
 * navigation code with no frame behind it.
 */
#pragma once

// A frame side for views in tests that only navigate: it shows nothing,
// makes no sites and reports every site as visible but not active.

#include <QRect>

#include "view/ViewHost.h"

class CNullViewHost : public CViewHost
{
public:
    void SetStatusText(const QString&) override {}
    void SetProgress(int) override {}
    void SetBusyAnimation(bool) override {}
    void SetTabLabel(CCorvaneView*, const QString&) override {}
    void SetTabIcon(CCorvaneView*, const QIcon&) override {}
    void SetTabProgress(CCorvaneView*, int) override {}
    void SetDocumentTitle(CCorvaneView*, const QString&) override {}
    void SetScriptErrorIndicator(CCorvaneView*, bool) override {}
    void SetAddressText(const QString&) override {}
    bool IsEditingAddress() const override { return false; }
    void SetEditingAddress(bool) override {}
    // Requests for a new site always get null.
    CCorvaneView* CreateSite() override { return nullptr; }
    void ShowNewSite(CCorvaneView*) override {}
    void ActivateSite(CCorvaneView*) override {}
    void RemoveTab(CCorvaneView*) override {}
    void HideFrame(CCorvaneView*) override {}
    void CloseSite(CCorvaneView*) override {}
    // Always an empty rectangle, since SetRestoredRect keeps nothing.
    QRect RestoredRect(CCorvaneView*) const override { return QRect(); }
    void SetRestoredRect(CCorvaneView*, const QRect&) override {}
    bool IsClosingAll() const override { return false; }
    // Together these report each view as visible but neither active nor the only visible one, so a
    // check for the last visible site never holds.
    bool IsActiveSite(const CCorvaneView*) const override { return false; }
    bool IsVisible(const CCorvaneView*) const override { return true; }
    bool IsOnlyVisibleSite(const CCorvaneView*) const override { return false; }
    void LastVisibleSiteHidden(CCorvaneView*) override {}
    void ActivateNextSite(CCorvaneView*) override {}
};
