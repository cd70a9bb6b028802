#include "frame/MainFrame.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QRegularExpression>
#include <QWidget>

#include "app/AppCommands.h"
#include "app/CorvaneApp.h"
#include "app/Settings.h"
#include "frame/CommandIds.h"
#include "frame/CommandMap.h"
#include "language/Translate.h"
#include "platform/Registry.h"
#include "platform/WindowMessage.h"
#include "view/BrowserControl.h"

namespace {
constexpr int kTickMs = 250;
constexpr const char* kBlank = "about:blank";
}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Corvane"));
    resize(1024, 768);
    m_pCommands = new CCommandMap(this);
    m_pSite = CreateBrowserControl(this);
    setCentralWidget(m_pSite->Widget());
    m_pSite->SetEventListener(this);

    m_pCommands->Register(Cmd::ID_CLOSE_REQUEST, Translate(QStringLiteral("E&xit")),
                          [this] { OnCloseRequest(); });
    RegisterApplicationCommands(*m_pCommands, *this);
    BuildMenus();

    ISiteOpener::Register(this);
    SetMainWindowReceiver(this);

    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &CMainFrame::OnTick);
    m_timer.start();
}

CMainFrame::~CMainFrame()
{
    m_pSite->SetEventListener(nullptr);
    if (ISiteOpener::Current() == this) {
        ISiteOpener::Register(nullptr);
    }
    if (MainWindowReceiver() == this) {
        SetMainWindowReceiver(nullptr);
    }
}

void CMainFrame::BuildMenus()
{
    const auto addMenu = [this](const QString& title, std::initializer_list<int> ids) {
        QMenu* menu = menuBar()->addMenu(Translate(title));
        for (int id : ids) {
            if (id == 0) {
                menu->addSeparator();
            } else if (QAction* action = m_pCommands->Action(id)) {
                menu->addAction(action);
            }
        }
        connect(menu, &QMenu::aboutToShow, this, [this] { m_pCommands->UpdateCommands(); });
    };
    addMenu(QStringLiteral("&File"),
            {Cmd::ID_FILE_NEW, Cmd::ID_NEW_BROWSER, 0, Cmd::ID_CLOSE_REQUEST});
    addMenu(QStringLiteral("&Help"),
            {Cmd::ID_HELP_CONTENTS, 0, Cmd::ID_FEEDBACK, Cmd::ID_DOWNLOAD_PLUGINS});
}

void CMainFrame::OnTick()
{
    if (++m_nTicks % 4 != 0) {
        return;
    }
    m_pCommands->UpdateCommands();
    if (CCorvaneApp* app = CCorvaneApp::Instance()) {
        app->OnSecondTick();
    }
}

void CMainFrame::NewSite()
{
    const QString home = AppSettings().Int(QStringLiteral("AutoNewHomePage"))
                             ? CRegistry::Instance().GetString(
                                   RegHive::CurrentUser, QLatin1String(kInternetExplorerMainKey),
                                   QStringLiteral("Start Page"))
                             : QString();
    m_pSite->Navigate(home.isEmpty() ? QString::fromLatin1(kBlank) : home);
}

void CMainFrame::OpenUrl(const QString& url)
{
    m_pSite->Navigate(url);
}

void CMainFrame::NavigateTargetSite(const QString& url)
{
    m_pSite->Navigate(url);
}

void CMainFrame::OpenInNewBlankSite(const QString& url)
{
    m_pSite->Navigate(url);
}

void CMainFrame::NewBlankSite()
{
    m_pSite->Navigate(QString::fromLatin1(kBlank));
}

QStringList CMainFrame::OpenSiteAddresses() const
{
    return {m_pSite->LocationURL()};
}

void CMainFrame::RunCommandLines(const QString& text)
{
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("[\r\n]+")));
    for (const QString& line : lines) {
        ExecuteCommand(line);
    }
}

void CMainFrame::ExecuteCommand(const QString& line)
{
    const QString address = line.trimmed();
    if (!address.isEmpty()) {
        OpenUrl(address);
    }
}

void CMainFrame::CloseAllSites(bool exiting)
{
    Q_UNUSED(exiting);
    m_pSite->Navigate(QString::fromLatin1(kBlank));
}

void CMainFrame::SetQuickSearchCue(const QString& text)
{
    m_strQuickSearchCue = text;
}

bool CMainFrame::IsFrameVisible() const
{
    return isVisible();
}

bool CMainFrame::IsFrameMinimized() const
{
    return isMinimized();
}

void CMainFrame::ShowFrame(bool minimized, bool maximized)
{
    if (minimized) {
        showMinimized();
    } else if (maximized) {
        showMaximized();
    } else {
        show();
    }
}

void CMainFrame::RestoreFrame()
{
    if (isMinimized()) {
        showNormal();
    } else if (!isVisible()) {
        show();
    }
}

void CMainFrame::HideFrame()
{
    hide();
}

void CMainFrame::BringFrameForward()
{
    if (isMinimized()) {
        showNormal();
    }
    raise();
    activateWindow();
}

void CMainFrame::RequestClose()
{
    QMetaObject::invokeMethod(
        this, [this] { m_pCommands->Execute(Cmd::ID_CLOSE_REQUEST); }, Qt::QueuedConnection);
}

void CMainFrame::OpenSiteUrl(const QString& url)
{
    OpenUrl(url);
}

void CMainFrame::TitleChange(const QString& title)
{
    setWindowTitle(title.isEmpty() ? QStringLiteral("Corvane")
                                   : title + QStringLiteral(" - Corvane"));
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_bCloseApproved) {
        event->accept();
        return;
    }
    // A close goes through the exit path, which may ask or keep the browser.
    event->ignore();
    RequestClose();
}

void CMainFrame::OnCloseRequest()
{
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
    CCorvaneApp* app = CCorvaneApp::Instance();
    if (app && !app->PrepareExit(false)) {
        return;
    }
    m_bCloseApproved = true;
    close();
}

void CMainFrame::customEvent(QEvent* event)
{
    if (event->type() == CWindowMessage::EventType()) {
        // Background downloads report here when nobody else asked; nothing
        // listens for them yet.
        event->accept();
        return;
    }
    QMainWindow::customEvent(event);
}
