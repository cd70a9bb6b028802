/*
 * Adapts CMainFrame to ICommandHost by forwarding each call to the frame, its address bar or its
 * command map. Sites travel as QObject and are cast back to CCorvaneView; any other object is
 * ignored. The host also keeps a stack of auto-new overrides, and the group opener forwards to a
 * group store.
 */
#include "frame/FrameCommandHost.h"

#include "address/AddressBar.h"
#include "address/MenuPath.h"
#include "app/AppInterfaces.h"
#include "app/AutoNewOverride.h"
#include "commands/CommandMap.h"
#include "frame/MainFrame.h"
#include "platform/Registry.h"
#include "view/CorvaneView.h"

CFrameCommandHost::CFrameCommandHost(CMainFrame& frame) : m_frame(frame) {}

CFrameCommandHost::~CFrameCommandHost() = default;

void CFrameCommandHost::OpenUrl(const QString& url)
{
    m_frame.OpenUrl(url);
}

QObject* CFrameCommandHost::ActiveSite()
{
    return m_frame.ActiveView();
}

QObject* CFrameCommandHost::NewBlankSite()
{
    // A new site is opened on about:blank; when the frame makes none, the null passes through.
    CCorvaneView* view = m_frame.CreateNewSite();
    if (view) {
        view->NavigateView(QStringLiteral("about:blank"));
    }
    return view;
}

QObject* CFrameCommandHost::CreateNewSite()
{
    return m_frame.CreateNewSite();
}

void CFrameCommandHost::NavigateSite(QObject* site, const QString& url, const QString& headers,
                                     const QByteArray& body)
{
    // Anything that is not a CCorvaneView, null included, is ignored.
    if (auto* view = qobject_cast<CCorvaneView*>(site)) {
        view->NavigateView(url, {}, headers, body);
    }
}

QObject* CFrameCommandHost::TargetSite()
{
    return m_frame.TakeTargetSite(true);
}

void CFrameCommandHost::GoHome(QObject* site)
{
    auto* view = qobject_cast<CCorvaneView*>(site);
    if (!view) {
        return;
    }
    // An empty start page falls back to about:blank.
    const QString home = StartPage();
    view->NavigateView(home.isEmpty() ? QStringLiteral("about:blank") : home);
}

void CFrameCommandHost::PostCommand(int id)
{
    // The command's action is triggered later through PostActionTrigger, not run inside this call.
    PostActionTrigger(m_frame.Commands().Action(id));
}

QString CFrameCommandHost::AddressText() const
{
    // Without an address bar the text is empty, and the setters below do nothing.
    const CAddressBar* bar = m_frame.AddressBar();
    return bar ? bar->Text() : QString();
}

void CFrameCommandHost::SetAddressText(const QString& text)
{
    if (CAddressBar* bar = m_frame.AddressBar()) {
        bar->SetText(text);
    }
}

void CFrameCommandHost::AddToAddressList(const QString& text)
{
    if (CAddressBar* bar = m_frame.AddressBar()) {
        bar->AddToAddressList(text);
    }
}

void CFrameCommandHost::RemoveFromAddressList(const QString& text)
{
    if (CAddressBar* bar = m_frame.AddressBar()) {
        bar->RemoveFromAddressList(text);
    }
}

void CFrameCommandHost::PushAutoNewOverride(int value)
{
    // Pushes and pops pair up last-in first-out; removing an entry drops this host's shared
    // reference to it, and a pop on an empty stack is ignored.
    m_overrides.append(std::make_shared<CAutoNewOverride>(value));
}

void CFrameCommandHost::PopAutoNewOverride()
{
    if (!m_overrides.isEmpty()) {
        m_overrides.removeLast();
    }
}

int CStoreGroupOpener::OpenGroupFile(const QString& path, bool reportErrors)
{
    return m_store.OpenGroupFile(path, reportErrors);
}

// Unlike OpenGroupFile, errors are never asked to be reported here.
int CStoreGroupOpener::OpenGroup(const QString& nameOrPath)
{
    // A name resolves to the Groups folder as the store does it.
    return m_store.OpenGroupFile(nameOrPath, false);
}
