#pragma once

// The main window. For now it holds one site: a page in the centre through
// the browser control; the site windows, tabs and bars come in later.

#include <QMainWindow>
#include <QTimer>

#include "app/AppInterfaces.h"
#include "app/SiteOpener.h"
#include "view/BrowserEvents.h"

class CBrowserControl;
class CCommandMap;
class CWindowMessage;

class CMainFrame : public QMainWindow, public IMainFrame, public ISiteOpener, public IBrowserEvents
{
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    CCommandMap& Commands() { return *m_pCommands; }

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

    // IBrowserEvents
    void TitleChange(const QString& title) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void BuildMenus();
    void OnCloseRequest();
    void OnTick();

    CCommandMap* m_pCommands = nullptr;
    CBrowserControl* m_pSite = nullptr;
    QTimer m_timer;
    int m_nTicks = 0;
    bool m_bCloseApproved = false;
    QString m_strQuickSearchCue;
};
