#pragma once

// The main window. Until the site windows and the tab strip exist, it shows
// each shown site in a stacked central area, newest in front, and closing a
// site removes it.

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include "app/AppInterfaces.h"
#include "app/SiteOpener.h"
#include "view/ViewHost.h"

class CCommandMap;
class CCorvaneView;
class QProgressBar;
class QStackedWidget;

class CMainFrame : public QMainWindow, public IMainFrame, public ISiteOpener, public CViewHost
{
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    CCommandMap& Commands() { return *m_pCommands; }
    // The site in front; null when none is shown.
    CCorvaneView* ActiveView() const;
    QList<CCorvaneView*> Sites() const { return m_sites; }

    // IMainFrame
    void NewSite() override;
    void OpenUrl(const QString& url) override;
    void NavigateTargetSite(const QString& url) override;
    void OpenInNewBlankSite(const QString& url) override;
    void NewBlankSite() override;
    QStringList OpenSiteAddresses() const override;
    void RunCommandLines(const QString& text) override;
    void ExecuteCommand(const QString& line) override;
    void CloseAllSites(bool exiting) override;
    void SetQuickSearchCue(const QString& text) override;
    bool IsFrameVisible() const override;
    bool IsFrameMinimized() const override;
    void ShowFrame(bool minimized, bool maximized) override;
    void RestoreFrame() override;
    void HideFrame() override;
    void BringFrameForward() override;
    void RequestClose() override;

    // ISiteOpener
    void OpenSiteUrl(const QString& url) override;

    // CViewHost
    void SetStatusText(const QString& text) override;
    void SetProgress(int percent) override;
    void SetBusyAnimation(bool running) override;
    void SetTabLabel(CCorvaneView* view, const QString& label) override;
    void SetTabIcon(CCorvaneView* view, const QIcon& icon) override;
    void SetTabProgress(CCorvaneView* view, int percent) override;
    void SetDocumentTitle(CCorvaneView* view, const QString& title) override;
    void SetScriptErrorIndicator(CCorvaneView* view, bool hasError) override;
    void SetAddressText(const QString& url) override;
    bool IsEditingAddress() const override { return false; }
    void SetEditingAddress(bool) override {}
    CCorvaneView* CreateSite() override;
    void ShowNewSite(CCorvaneView* view) override;
    void ActivateSite(CCorvaneView* view) override;
    void RemoveTab(CCorvaneView* view) override;
    void HideFrame(CCorvaneView* view) override;
    void CloseSite(CCorvaneView* view) override;
    QRect RestoredRect(CCorvaneView* view) const override;
    void SetRestoredRect(CCorvaneView* view, const QRect& rect) override;
    bool IsClosingAll() const override { return m_bClosingAll; }
    bool IsActiveSite(const CCorvaneView* view) const override;
    bool IsVisible(const CCorvaneView* view) const override;
    bool IsOnlyVisibleSite(const CCorvaneView* view) const override;
    void LastVisibleSiteHidden(CCorvaneView* view) override;
    void ActivateNextSite(CCorvaneView* view) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void BuildMenus();
    void OnCloseRequest();
    void OnTick();
    // The site an address goes to: the one NewBlankSite made for it, the site
    // in front when it is blank or typed addresses reuse it, else a new site.
    CCorvaneView* TargetSite(bool newAllowed);
    void ShowCaptionOf(CCorvaneView* view);

    CCommandMap* m_pCommands = nullptr;
    QStackedWidget* m_pStack = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QList<CCorvaneView*> m_sites;
    QHash<const CCorvaneView*, QRect> m_restoredRects;
    QPointer<CCorvaneView> m_pNextTarget;
    QTimer m_timer;
    int m_nTicks = 0;
    bool m_bCloseApproved = false;
    bool m_bClosingAll = false;
    QString m_strQuickSearchCue;
    QString m_strAddress;
};
