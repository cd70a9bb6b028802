// The main frame's address commands: the Enter path, Open, Paste & Go, home
// and the special folders. The decisions are the command runner's.

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

#include "address/AddressBar.h"
#include "address/AliasDialogs.h"
#include "address/AliasTable.h"
#include "address/CommandRunner.h"
#include "address/OpenDialog.h"
#include "address/SiteNames.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "frame/MainFrame.h"
#include "language/Translate.h"
#include "platform/Registry.h"
#include "view/CorvaneView.h"
#include "view/UrlHistory.h"

// Each handler captures the frame and reaches the address bar and the runner through its pointers,
// so both must be set before any of these commands runs.
void CMainFrame::RegisterAddressCommands()
{
    CCommandMap& c = *m_pCommands;
    c.Register(Cmd::ID_ENTER, Translate(QStringLiteral("&Go")), [this] {
        // The bar leaves editing mode before the line runs, so any navigation the runner starts
        // already finds the bar no longer being edited.
        m_pAddressBar->SetEditing(false);
        // The modifiers are read when the command runs rather than taken from an event, so a
        // keyboard Enter and a click on Go both pass the keys held at that moment; the runner
        // decides from them where the text goes.
        m_pRunner->RunEnter(QGuiApplication::queryKeyboardModifiers());
    });
    c.Register(Cmd::ID_FOCUS_ADDRESS, Translate(QStringLiteral("Go to &Address Bar")),
               [this] { m_pAddressBar->Focus(); }, {},
               {QKeySequence(Qt::ALT | Qt::Key_D), QKeySequence(Qt::Key_F6)});
    c.Register(Cmd::ID_CLEAN_ADDRESS_HISTORY,
               Translate(QStringLiteral("Clean Address Bar History")),
               [this] { m_pAddressBar->CleanTypedAddresses(CRegistry::Instance()); });

    // Aliases and assigned site names.
    const auto runLines = [this](const QString& text) { m_pRunner->RunCommandLines(text); };
    // runLines lets the alias dialog run command lines through the same runner as the address bar.
    c.Register(Cmd::ID_ALIAS_DEFINITIONS, Translate(QStringLiteral("&Alias Definitions...")),
               [this, runLines] {
                   // The address is left empty here, unlike Create Alias, which passes the command
                   // site's address.
                   CAliasDialog dialog(CAliasTable::Instance(), QString(), runLines, this);
                   dialog.exec();
               });
    c.Register(
        Cmd::ID_CREATE_ALIAS, Translate(QStringLiteral("Create &Alias...")),
        [this, runLines] {
            // The state callback below already disables the command without a site; the handler
            // checks again and does nothing if the site is gone.
            if (CCorvaneView* view = CommandView()) {
                CAliasDialog dialog(CAliasTable::Instance(), view->LocationURL(), runLines, this);
                dialog.exec();
            }
        },
        [this](CCommandState& state) { state.enabled = CommandView(); });
    c.Register(
        Cmd::ID_ASSIGNED_SITE_NAMES, Translate(QStringLiteral("Assigned Site &Names...")), [this] {
            CCorvaneView* view = CommandView();
            // With no site, the prefill comes from an empty address and no current name is passed,
            // but the dialog still opens.
            const QString url = view ? view->LocationURL() : QString();
            CSiteNameListDialog dialog(
                CSiteNameTable::Instance(), view ? view->m_strSiteName : QString(),
                SiteNamePrefillAddress(url), [this](const QString& address) { OpenUrl(address); },
                [this] { RefreshSiteNames(); }, this);
            dialog.exec();
        });
    c.Register(
        Cmd::ID_ASSIGN_SITE_NAME, Translate(QStringLiteral("Assign Site &Name...")),
        [this] {
            // A QPointer lets the callback tell whether the site was closed while the modal dialog
            // ran; a plain pointer would then dangle.
            QPointer<CCorvaneView> view = CommandView();
            if (!view) {
                return;
            }
            const QString url = view->LocationURL();
            CAssignSiteNameDialog dialog(
                CSiteNameTable::Instance(), SiteNamePrefillName(url), SiteNamePrefillAddress(url),
                [view] {
                    // Only this one site's name is refreshed, and only if it still exists.
                    if (view) {
                        view->RefreshSiteName();
                    }
                },
                this);
            dialog.exec();
        },
        [this](CCommandState& state) { state.enabled = CommandView(); });
    c.Register(Cmd::ID_FILE_OPEN, Translate(QStringLiteral("&Open...")),
               [this] { COpenDialog::RunOpenCommand(this, *m_pRunner, &CUrlHistory::Instance()); },
               {}, {QKeySequence(Qt::CTRL | Qt::Key_O)});
    c.Register(
        Cmd::ID_PASTE_AND_GO, Translate(QStringLiteral("Paste && &Go")),
        [this] { m_pRunner->PasteAndGo(QGuiApplication::clipboard()->mimeData()); },
        [](CCommandState& state) {
            // The clipboard is read each time the state is asked for, so the enabled state follows
            // whatever is on the clipboard now.
            state.enabled = CCommandRunner::CanPasteAndGo(QGuiApplication::clipboard()->mimeData());
        },
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)});
    c.Register(Cmd::ID_SEARCH_THE_WEB, Translate(QStringLiteral("Search the &Web")),
               [this] { m_pRunner->SearchTheWeb(); });
    c.Register(Cmd::ID_HOME, Translate(QStringLiteral("&Home")), [this] { m_pRunner->GoHome(); });
    c.Register(Cmd::ID_HOME_IN_NEW_SITE, Translate(QStringLiteral("Home Page in &New Site")),
               [this] { m_pRunner->GoHomeInNewSite(); }, {},
               {QKeySequence(Qt::ALT | Qt::Key_Home)});
    // Every id in the folder range is tried, but only ids the runner names are registered; an id
    // with an empty name stays unregistered.
    for (int id = Cmd::ID_FOLDER_FIRST; id <= Cmd::ID_FOLDER_LAST; ++id) {
        const QString name = CCommandRunner::SpecialFolderCommandName(id);
        if (!name.isEmpty()) {
            // The id is captured by value, so each handler keeps its own id after the loop ends.
            c.Register(id, Translate(name), [this, id] { m_pRunner->RunSpecialFolderCommand(id); });
        }
    }
}

void CMainFrame::RefreshSiteNames()
{
    // m_sites holds hidden sites too, so a hidden site shown again already carries the new label.
    for (CCorvaneView* view : std::as_const(m_sites)) {
        view->RefreshSiteName();
    }
}
