#include "frame/MainFrame.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStatusBar>
#include <QWidget>

#include "app/AppCommands.h"
#include "app/CorvaneApp.h"
#include "app/Settings.h"
#include "frame/CommandIds.h"
#include "frame/CommandMap.h"
#include "language/Translate.h"
#include "platform/Registry.h"
#include "platform/WindowMessage.h"
#include "view/CorvaneView.h"
#include "view/ViewServices.h"

namespace {
constexpr int kTickMs = 250;
constexpr const char* kBlank = "about:blank";
}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Corvane"));
    resize(1024, 768);
    m_pCommands = new CCommandMap(this);
    m_pStack = new QStackedWidget(this);
    setCentralWidget(m_pStack);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setRange(0, 100);
    m_pProgress->setMaximumWidth(160);
    m_pProgress->hide();
    statusBar()->addPermanentWidget(m_pProgress);
    connect(m_pStack, &QStackedWidget::currentChanged, this,
            [this] { ShowCaptionOf(ActiveView()); });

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
    m_timer.stop();
    // Views go first: their controls must not report to a frame half gone.
    for (CCorvaneView* view : std::exchange(m_sites, {})) {
        delete view;
    }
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

CCorvaneView* CMainFrame::ActiveView() const
{
    return qobject_cast<CCorvaneView*>(m_pStack->currentWidget());
}

CCorvaneView* CMainFrame::TargetSite(bool newAllowed)
{
    if (CCorvaneView* next = m_pNextTarget.data()) {
        m_pNextTarget.clear();
        return next;
    }
    CCorvaneView* active = ActiveView();
    if (active && (!newAllowed || active->IsBlankSite() ||
                   AppSettings().Int(QStringLiteral("AutoNew")) == 0)) {
        return active;
    }
    return CreateSite();
}

void CMainFrame::NewSite()
{
    CCorvaneView* view = CreateSite();
    if (!view) {
        return;
    }
    const QString home =
        AppSettings().Int(QStringLiteral("AutoNewHomePage")) ? StartPage() : QString();
    view->NavigateView(home.isEmpty() ? QString::fromLatin1(kBlank) : home);
}

void CMainFrame::OpenUrl(const QString& url)
{
    if (CCorvaneView* view = TargetSite(true)) {
        view->NavigateView(url);
    }
}

void CMainFrame::NavigateTargetSite(const QString& url)
{
    OpenUrl(url);
}

void CMainFrame::OpenInNewBlankSite(const QString& url)
{
    if (CCorvaneView* view = CreateSite()) {
        view->NavigateView(url);
    }
}

void CMainFrame::NewBlankSite()
{
    CCorvaneView* view = CreateSite();
    if (view) {
        view->NavigateView(QString::fromLatin1(kBlank));
        m_pNextTarget = view;
    }
}

QStringList CMainFrame::OpenSiteAddresses() const
{
    QStringList addresses;
    for (int i = 0; i < m_pStack->count(); ++i) {
        if (auto* view = qobject_cast<CCorvaneView*>(m_pStack->widget(i))) {
            addresses.append(view->LocationURL());
        }
    }
    return addresses;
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
    m_bClosingAll = true;
    for (CCorvaneView* view : std::exchange(m_sites, {})) {
        m_pStack->removeWidget(view);
        m_restoredRects.remove(view);
        view->deleteLater();
    }
    m_bClosingAll = false;
    if (!exiting) {
        NewSite();
    }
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

// --- CViewHost -------------------------------------------------------------

void CMainFrame::SetStatusText(const QString& text)
{
    statusBar()->showMessage(text);
}

void CMainFrame::SetProgress(int percent)
{
    m_pProgress->setVisible(percent >= 0);
    if (percent >= 0) {
        m_pProgress->setValue(percent);
    }
}

void CMainFrame::SetBusyAnimation(bool running)
{
    Q_UNUSED(running);  // the animated logo comes with the bars
}

void CMainFrame::SetTabLabel(CCorvaneView* view, const QString& label)
{
    Q_UNUSED(view);
    Q_UNUSED(label);  // no tabs yet: the caption shows the title
}

void CMainFrame::SetTabIcon(CCorvaneView* view, const QIcon& icon)
{
    Q_UNUSED(view);
    Q_UNUSED(icon);
}

void CMainFrame::SetTabProgress(CCorvaneView* view, int percent)
{
    Q_UNUSED(view);
    Q_UNUSED(percent);
}

void CMainFrame::SetDocumentTitle(CCorvaneView* view, const QString& title)
{
    Q_UNUSED(title);
    if (view == ActiveView()) {
        ShowCaptionOf(view);
    }
}

void CMainFrame::SetScriptErrorIndicator(CCorvaneView* view, bool hasError)
{
    Q_UNUSED(view);
    Q_UNUSED(hasError);
}

void CMainFrame::SetAddressText(const QString& url)
{
    m_strAddress = url;
}

void CMainFrame::ShowCaptionOf(CCorvaneView* view)
{
    const QString title = view ? view->Title() : QString();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Corvane")
                                   : title + QStringLiteral(" - Corvane"));
}

CCorvaneView* CMainFrame::CreateSite()
{
    CCorvaneView* view = CCorvaneView::Create(this, CViewServices::Defaults(), this);
    if (!view) {
        return nullptr;
    }
    view->hide();
    m_sites.append(view);
    m_restoredRects.insert(view, QRect(QPoint(0, 0), QSize(800, 600)));
    return view;
}

void CMainFrame::ShowNewSite(CCorvaneView* view)
{
    if (m_pStack->indexOf(view) < 0) {
        m_pStack->addWidget(view);
    }
    view->show();
    ActivateSite(view);
}

void CMainFrame::ActivateSite(CCorvaneView* view)
{
    if (m_pStack->indexOf(view) >= 0) {
        m_pStack->setCurrentWidget(view);
        view->setFocus();
    }
}

void CMainFrame::RemoveTab(CCorvaneView* view)
{
    Q_UNUSED(view);
}

void CMainFrame::HideFrame(CCorvaneView* view)
{
    m_pStack->removeWidget(view);
    view->hide();
}

void CMainFrame::CloseSite(CCorvaneView* view)
{
    if (!m_sites.removeOne(view)) {
        return;
    }
    m_pStack->removeWidget(view);
    m_restoredRects.remove(view);
    view->deleteLater();
    if (m_pStack->count() == 0 && !m_bClosingAll) {
        NewSite();  // closing the last site leaves a blank page
    }
}

QRect CMainFrame::RestoredRect(CCorvaneView* view) const
{
    return m_restoredRects.value(view);
}

void CMainFrame::SetRestoredRect(CCorvaneView* view, const QRect& rect)
{
    m_restoredRects.insert(view, rect);
}

bool CMainFrame::IsActiveSite(const CCorvaneView* view) const
{
    return view && view == ActiveView();
}

bool CMainFrame::IsVisible(const CCorvaneView* view) const
{
    return m_pStack->indexOf(const_cast<CCorvaneView*>(view)) >= 0;
}

bool CMainFrame::IsOnlyVisibleSite(const CCorvaneView* view) const
{
    return m_pStack->count() == 1 && IsVisible(view);
}

void CMainFrame::LastVisibleSiteHidden(CCorvaneView* view)
{
    Q_UNUSED(view);
    NewSite();
}

void CMainFrame::ActivateNextSite(CCorvaneView* view)
{
    const int index = m_pStack->indexOf(view);
    if (m_pStack->count() > 1 && index >= 0) {
        m_pStack->setCurrentIndex(index + 1 < m_pStack->count() ? index + 1 : index - 1);
    }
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
