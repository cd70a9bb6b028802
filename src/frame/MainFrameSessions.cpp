// The main frame's session commands: reopening closed sites, undoing Close
// All and restoring the last session. The list of closed sites is the
// frame service's; the snapshots are the group store's.

#include <QFileInfo>
#include <QMenu>

#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "frame/MainFrame.h"
#include "language/Translate.h"
#include "platform/Folders.h"

namespace {
QString SnapshotPath(const char* name)
{
    // The command and its enabled check build the same path, so the check tests the very file the
    // command opens.
    return GetDataFolder() + QLatin1String(name);
}
}  // namespace

void CMainFrame::RegisterSessionCommands()
{
    CCommandMap& c = *m_pCommands;
    c.Register(
        Cmd::ID_UNDO_LAST_CLOSE, Translate(QStringLiteral("&Undo Last Close\tCtrl+Shift+T")),
        [this] {
            // The list is fetched again on each run, and its first entry is the one opened.
            const QList<CWebSite> closed = m_services.closedSites->ClosedSites();
            if (!closed.isEmpty()) {
                OpenUrl(closed.first().url);  // the entry stays listed
            }
        },
        [this](CCommandState& state) {
            state.enabled = !m_services.closedSites->ClosedSites().isEmpty();
        },
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)});
    c.Register(
        Cmd::ID_UNDO_LAST_CLOSE_ALL, Translate(QStringLiteral("Undo Last Close A&ll")),
        [this] {
            if (m_pGroups) {
                m_pGroups->OpenGroupFile(SnapshotPath("b4closeall.sgp"), false);
            }
        },
        [](CCommandState& state) {
            // The command is enabled only while the snapshot file exists, checked each time the
            // state is asked for.
            state.enabled = QFileInfo::exists(SnapshotPath("b4closeall.sgp"));
        });
    c.Register(Cmd::ID_RESTORE_LAST_SITES, Translate(QStringLiteral("&Restore Last Opened Sites")),
               [this] {
                   // Without a group store this does nothing.
                   if (m_pGroups) {
                       m_pGroups->OpenGroupFile(SnapshotPath("lastsession.sgp"), false);
                   }
               });
    c.Register(Cmd::ID_CLEAR_THIS_LIST, Translate(QStringLiteral("&Clear This List")),
               [this] { m_services.closedSites->ClearRecentClosed(); });
    for (int id = Cmd::ID_FIRST_CLOSED_SITE; id <= Cmd::ID_LAST_CLOSED_SITE; ++id) {
        // Ids map to list positions: ID_FIRST_CLOSED_SITE + 2 opens the third entry.
        const int index = id - Cmd::ID_FIRST_CLOSED_SITE;
        c.Register(
            id, QString(),
            [this, index] {
                const QList<CWebSite> closed = m_services.closedSites->ClosedSites();
                // The list may have shrunk since the menu was filled, so the index is checked
                // before use.
                if (index < closed.size()) {
                    OpenUrl(closed.at(index).url);  // the entry stays listed
                }
            },
            [this, index](CCommandState& state) {
                state.enabled = index < m_services.closedSites->ClosedSites().size();
            });
    }
}

void CMainFrame::FillRecentClosedMenu()
{
    // The menu is rebuilt from scratch each time: Clear This List, a separator, then one item per
    // closed site.
    m_pRecentClosedMenu->clear();
    if (QAction* clear = m_pCommands->Action(Cmd::ID_CLEAR_THIS_LIST)) {
        m_pRecentClosedMenu->addAction(clear);
    }
    m_pRecentClosedMenu->addSeparator();
    const QList<CWebSite> closed = m_services.closedSites->ClosedSites();
    // Entries past the id range are left out: with five ids and eight closed sites, only the first
    // five are listed.
    for (int i = 0; i < closed.size() && Cmd::ID_FIRST_CLOSED_SITE + i <= Cmd::ID_LAST_CLOSED_SITE;
         ++i) {
        QAction* action = m_pCommands->Action(Cmd::ID_FIRST_CLOSED_SITE + i);
        if (!action) {
            continue;
        }
        // "&" in a title shows as itself, not as a mnemonic.
        QString text = closed.at(i).title;
        action->setText(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The state is set here because the actions are shared with the command map and reused on
        // every fill.
        action->setEnabled(true);
        m_pRecentClosedMenu->addAction(action);
    }
}
