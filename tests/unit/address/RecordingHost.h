/*
 * Fakes for unit tests of the address commands. CRecordingHost turns each ICommandHost action into
 * one text line in its public `calls` list, and CRecordingHandlers writes into that same list by
 * reference, so host actions and handler calls interleave in the exact order a command made them.
 * Sites are plain QObjects that the host creates, owns and names site1, site2 and so on by
 * creation order, which is how they appear in the recorded lines. CFakeMenuModel serves a
 * CFakeMenu tree through IMenuModel and uses each submenu's address as the opaque menu handle.
 */
#pragma once

// A command host and handlers that record every call as one line of text, in
// the order made, so a test compares the whole list of what a command did.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "address/CommandHost.h"
#include "address/MenuPath.h"
#include "app/AutoNewOverride.h"

class CRecordingHost : public ICommandHost
{
public:
    // Hand this list to CRecordingHandlers so that handler calls land in the same sequence.
    QStringList calls;
    // The effective "AutoNew" at each OpenUrl, as the frame's new-site policy
    // would read it.
    QList<int> autoNewAtOpen;
    // The overrides pushed, as the frame keeps them.
    std::vector<std::unique_ptr<CAutoNewOverride>> autoNewOverrides;
    // AddressText returns this value. SetAddressText only records its argument and leaves this
    // field unchanged, so a test sets the field directly.
    QString addressText;
    // ActiveSite returns this as is. It stays null until a test assigns it, and the host never
    // deletes it.
    QObject* activeSite = nullptr;

    void OpenUrl(const QString& url) override
    {
        calls << QStringLiteral("OpenUrl(%1)").arg(url);
        // Holds the value EffectiveAutoNew gives at the moment of the call, with one entry per
        // OpenUrl line, so a test sees what an earlier push changed.
        autoNewAtOpen << EffectiveAutoNew();
    }
    QObject* ActiveSite() override { return activeSite; }
    QObject* NewBlankSite() override
    {
        QObject* site = MakeSite();
        calls << QStringLiteral("NewBlankSite() -> %1").arg(site->objectName());
        return site;
    }
    QObject* CreateNewSite() override
    {
        QObject* site = MakeSite();
        calls << QStringLiteral("CreateNewSite() -> %1").arg(site->objectName());
        return site;
    }
    void NavigateSite(QObject* site, const QString& url, const QString& headers = {},
                      const QByteArray& body = {}) override
    {
        // The short form is used only when both headers and body are empty. The body is shown by
        // reading its bytes as Latin-1.
        if (headers.isEmpty() && body.isEmpty()) {
            calls << QStringLiteral("NavigateSite(%1, %2)").arg(site->objectName(), url);
        } else {
            calls << QStringLiteral("NavigateSite(%1, %2, %3, %4)")
                         .arg(site->objectName(), url, headers, QString::fromLatin1(body));
        }
    }
    void GoHome(QObject* site) override
    {
        calls << QStringLiteral("GoHome(%1)").arg(site->objectName());
    }
    void PostCommand(int id) override { calls << QStringLiteral("PostCommand(%1)").arg(id); }
    QString AddressText() const override { return addressText; }
    void SetAddressText(const QString& text) override
    {
        calls << QStringLiteral("SetAddressText(%1)").arg(text);
    }
    void AddToAddressList(const QString& text) override
    {
        calls << QStringLiteral("AddToAddressList(%1)").arg(text);
    }
    void RemoveFromAddressList(const QString& text) override
    {
        calls << QStringLiteral("RemoveFromAddressList(%1)").arg(text);
    }
    // Pushes and pops are not written to `calls`, so tests inspect autoNewOverrides or
    // autoNewAtOpen instead; a pop with nothing pushed is ignored.
    void PushAutoNewOverride(int value) override
    {
        autoNewOverrides.push_back(std::make_unique<CAutoNewOverride>(value));
    }
    void PopAutoNewOverride() override
    {
        if (!autoNewOverrides.empty()) {
            autoNewOverrides.pop_back();
        }
    }

    // This is public so a test can make a site, for example for activeSite, without a recorded
    // line. The number is one more than the count of sites made so far, so the first site is
    // site1. Each site is a separate heap object, so the returned pointer stays valid for the
    // host's lifetime even when the vector grows.
    QObject* MakeSite()
    {
        auto site = std::make_unique<QObject>();
        site->setObjectName(QStringLiteral("site%1").arg(m_sites.size() + 1));
        m_sites.push_back(std::move(site));
        return m_sites.back().get();
    }

private:
    std::vector<std::unique_ptr<QObject>> m_sites;
};

// Every handler at once, writing into the host's list. `result` is what each
// returns; `onQuickSearch` runs inside QuickSearch (a modal prompt's place).
class CRecordingHandlers : public IAliasLookup,
                           public IQuickSearch,
                           public IGroupOpener,
                           public IAutoLogin,
                           public IUploadJobs,
                           public IScriptFiles
{
public:
    // Only a reference is kept, so the list, normally the host's `calls`, must outlive this
    // object.
    explicit CRecordingHandlers(QStringList& calls) : m_calls(calls) {}

    // Every int method below returns this value; set it before a call to drive success or failure
    // paths.
    int result = 1;
    QHash<QString, QString> aliases;  // lower-case word -> address
    std::function<void()> onQuickSearch;

    // The word is lower-cased before lookup, so keys must be stored lower-case. An unknown word
    // yields an empty string.
    QString LookupAlias(const QString& text) override { return aliases.value(text.toLower()); }
    int QuickSearch(const QString& enginePath, const QString& keyword) override
    {
        m_calls << QStringLiteral("QuickSearch(%1|%2)").arg(enginePath, keyword);
        // The hook runs after the QuickSearch line is recorded, so anything it records appears
        // just after that line.
        if (onQuickSearch) {
            onQuickSearch();
        }
        return result;
    }
    int OpenGroupFile(const QString& path, bool reportErrors) override
    {
        m_calls << QStringLiteral("OpenGroupFile(%1|%2)").arg(path).arg(reportErrors);
        return result;
    }
    int OpenGroup(const QString& nameOrPath) override
    {
        m_calls << QStringLiteral("OpenGroup(%1)").arg(nameOrPath);
        return result;
    }
    int RunAutoLoginEntry(const QString& nameOrPath) override
    {
        m_calls << QStringLiteral("RunAutoLoginEntry(%1)").arg(nameOrPath);
        return result;
    }
    int RunUploadJob(const QString& path) override
    {
        m_calls << QStringLiteral("RunUploadJob(%1)").arg(path);
        return result;
    }
    int RunScriptFile(const QString& path) override
    {
        m_calls << QStringLiteral("RunScriptFile(%1)").arg(path);
        return result;
    }

    // Every slot points at this one object without owning it, so the returned struct must not be
    // used once this object is gone.
    CCommandHandlers All()
    {
        CCommandHandlers handlers;
        handlers.aliases = this;
        handlers.quickSearch = this;
        handlers.groups = this;
        handlers.autoLogin = this;
        handlers.uploadJobs = this;
        handlers.scripts = this;
        return handlers;
    }

private:
    QStringList& m_calls;
};

// A menu tree written as data.
struct CFakeMenu
{
    struct Item
    {
        QString text;
        QString sourceText;
        int id = 0;
        std::shared_ptr<CFakeMenu> submenu;
    };
    QList<Item> items;
};

class CFakeMenuModel : public IMenuModel
{
public:
    explicit CFakeMenuModel(std::shared_ptr<CFakeMenu> top) : m_top(std::move(top)) {}
    QList<CMenuEntry> Items(const void* menu) const override
    {
        // A null handle means the top-level menu.
        const CFakeMenu* node = menu ? static_cast<const CFakeMenu*>(menu) : m_top.get();
        QList<CMenuEntry> entries;
        for (const CFakeMenu::Item& item : node->items) {
            // The submenu's raw address becomes the handle a caller passes back into Items, and it
            // is null for an item without a submenu. m_top shares ownership of the tree, which
            // keeps these addresses valid.
            entries.append({item.text, item.sourceText, item.id, item.submenu.get()});
        }
        return entries;
    }

private:
    std::shared_ptr<CFakeMenu> m_top;
};
