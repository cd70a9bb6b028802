#pragma once

// The main frame as the address command runner sees it: sites to open and
// navigate, the address box, and commands to post.

#include <QList>

#include <memory>

#include "address/CommandHost.h"

class CAutoNewOverride;
class CMainFrame;
class IGroupStore;

// Group files for the runner ("opengroup", ".sgp" files), over the group
// store. Its errors are not reported yet; the result is the store's.
class CStoreGroupOpener : public IGroupOpener
{
public:
    explicit CStoreGroupOpener(IGroupStore& store) : m_store(store) {}
    int OpenGroupFile(const QString& path, bool reportErrors) override;
    int OpenGroup(const QString& nameOrPath) override;

private:
    IGroupStore& m_store;
};

class CFrameCommandHost : public ICommandHost
{
public:
    explicit CFrameCommandHost(CMainFrame& frame);
    ~CFrameCommandHost() override;

    void OpenUrl(const QString& url) override;
    QObject* ActiveSite() override;
    QObject* NewBlankSite() override;
    QObject* CreateNewSite() override;
    void NavigateSite(QObject* site, const QString& url, const QString& headers = {},
                      const QByteArray& body = {}) override;
    QObject* TargetSite() override;
    void GoHome(QObject* site) override;
    void PostCommand(int id) override;
    QString AddressText() const override;
    void SetAddressText(const QString& text) override;
    void AddToAddressList(const QString& text) override;
    void RemoveFromAddressList(const QString& text) override;
    void PushAutoNewOverride(int value) override;
    void PopAutoNewOverride() override;

private:
    CMainFrame& m_frame;
    QList<std::shared_ptr<CAutoNewOverride>> m_overrides;
};
