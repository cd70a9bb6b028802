// The main frame's Groups menu: the group organizer, saving the open sites
// as a group, opening a group or some of its members, and one item per group
// file in the groups folder, rebuilt when the folder changes. The files are
// the group store's.

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>

#include "address/FileDialogFilter.h"
#include "app/DataFolderSetup.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "favorites/FavoriteDialogs.h"
#include "frame/GroupOrganizerDialog.h"
#include "frame/MainFrame.h"
#include "frame/logic/KeyStateTracker.h"
#include "groups/GroupFiles.h"
#include "groups/OpenMembersDialog.h"
#include "language/Translate.h"
#include "platform/FileDialogs.h"
#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "view/CorvaneView.h"

namespace {
// This one folder is the file dialog's start, the root of the menu rebuild and the organizer's
// folder.
QString GroupsFolder()
{
    return WithTrailingSlash(DataSubFolder(QStringLiteral("Groups")));
}

// The group file dialog: .sgp files, starting in the groups folder.
QString ChooseGroupFile(bool save, QWidget* parent)
{
    CFileDialogRequest request;
    request.save = save;
    request.caption = Translate(save ? QStringLiteral("Save All Open Sites As Group")
                                     : QStringLiteral("Open Group"));
    request.folder = GroupsFolder();
    // The filter is written in the pipe-separated form and converted to Qt's form.
    request.filter = QtFileDialogFilter(QStringLiteral("Site group files(*.sgp)|*.sgp||"));
    request.defaultSuffix = QStringLiteral("sgp");
    // Callers treat an empty result as no choice and then do nothing.
    return CFileDialogs::Current().Choose(request, parent);
}

QIcon GroupIcon()
{
    const QString file = GetProgramFolder() + QStringLiteral("sgp.ico");
    // A missing icon file gives an empty icon, so group items show no icon instead of failing.
    return QFileInfo::exists(file) ? QIcon(file) : QIcon();
}

// Folders become submenus filled by recursion; a file reuses the action already registered for its
// command id and gets its text and icon; an entry whose id has no action is skipped.
void AddEntries(QMenu* menu, const QList<CFolderMenuEntry>& entries, CCommandMap& commands,
                const QIcon& folderIcon, const QIcon& groupIcon)
{
    for (const CFolderMenuEntry& entry : entries) {
        if (entry.isFolder) {
            QMenu* sub = menu->addMenu(folderIcon, entry.text);
            AddEntries(sub, entry.children, commands, folderIcon, groupIcon);
        } else if (QAction* action = commands.Action(entry.command)) {
            action->setText(entry.text);
            action->setIcon(groupIcon);
            // The same action objects are reused on every rebuild, so each build sets their state
            // again.
            action->setEnabled(true);
            menu->addAction(action);
        }
    }
}
}  // namespace

void CMainFrame::RegisterGroupsCommands()
{
    CCommandMap& c = *m_pCommands;
    c.Register(Cmd::ID_ORGANIZE_GROUPS, Translate(QStringLiteral("Organi&ze Groups...")),
               [this] { OrganizeGroups(QString()); });
    // From the tab menu the command's site is the tab's, not the active one.
    c.Register(Cmd::ID_ADD_TO_GROUP, Translate(QStringLiteral("&Add To Group...")), [this] {
        CCorvaneView* view = CommandView();
        // With no site the organizer opens with an empty site box.
        OrganizeGroups(view ? CGroupFiles::DisplayedAddress(view->LocationURL()) : QString());
    });
    c.Register(Cmd::ID_SORT_GROUPS, Translate(QStringLiteral("&Sort Groups")), [this] {
        const QString setting = QStringLiteral("PromptOrganizeGroups");
        // The hint shows only while the setting is non-zero; ticking "do not ask again" stores 0,
        // so later runs go straight to the dialog.
        if (AppSettings().Int(setting) != 0) {
            CPromptRequest request;
            request.text =
                Translate(QStringLiteral("Please organize %s entries in the favorites left "
                                         "pane by mouse drag & drop.\nYou can also click the "
                                         "favorites button on the toolbar to open the pane."))
                    .replace(QStringLiteral("%s"), QStringLiteral("Groups"));
            request.icon = PromptIcon::Information;
            request.offerDoNotAsk = true;
            if (CPrompter::Current().Ask(request).doNotAskAgain) {
                AppSettings().SetInt(setting, 0);
            }
        }
        // Until the explorer pane exists, the organize dialog shows the
        // same tree, ordered by drag and drop.
        OrganizeFolder(
            QStringLiteral("Groups"),
            [this](const QString& path) {
                // The organizer opens a group with false, as the menu items do, while Open Group
                // passes true; what the flag means is the group store's.
                if (m_pGroups) {
                    m_pGroups->OpenGroupFile(path, false);
                }
            },
            this);
    });
    c.Register(Cmd::ID_SAVE_SITES_AS_GROUP,
               Translate(QStringLiteral("Save All Open Sites As &Group...")), [this] {
                   const QString path = ChooseGroupFile(true, this);
                   // A cancelled dialog or a missing store does nothing, but the dialog opens in
                   // both cases.
                   if (!path.isEmpty() && m_pGroups) {
                       m_pGroups->SaveOpenSites(path, false);
                   }
               });
    c.Register(Cmd::ID_OPEN_GROUP, Translate(QStringLiteral("&Open Group...")), [this] {
        const QString path = ChooseGroupFile(false, this);
        if (!path.isEmpty() && m_pGroups) {
            m_pGroups->OpenGroupFile(path, true);
        }
    });
    c.Register(Cmd::ID_OPEN_GROUP_MEMBERS,
               Translate(QStringLiteral("Open &Members Inside Group...")), [this] {
                   const QString path = ChooseGroupFile(false, this);
                   if (!path.isEmpty()) {
                       OpenGroupMembers(path);
                   }
               });
    // Every id in the group range gets a handler once; PathOf maps an id to its file as of the
    // last rebuild, so ids beyond the current groups do nothing.
    for (int id = Cmd::ID_FIRST_GROUP; id <= Cmd::ID_LAST_GROUP; ++id) {
        c.Register(id, QString(), [this, id] {
            const QString path = m_groupItems.PathOf(id);
            if (path.isEmpty()) {
                return;
            }
            // Shift held while choosing a group picks its members instead.
            if (CKeyStateTracker::Instance().Current().shift) {
                OpenGroupMembers(path);
            } else if (m_pGroups) {
                m_pGroups->OpenGroupFile(path, false);
            }
        });
    }
}

void CMainFrame::OpenGroupMembers(const QString& path)
{
    COpenMembersDialog::Run(this, path, this);
}

void CMainFrame::OrganizeGroups(const QString& address)
{
    CGroupOrganizerDialog dialog(
        this, GroupsFolder(),
        [this] {
            CCorvaneView* view = ActiveView();
            return view ? CGroupFiles::DisplayedAddress(view->LocationURL()) : QString();
        },
        this);
    // Organize Groups passes an empty address, which leaves the site box empty.
    dialog.SetAddress(address);
    dialog.exec();
}

void CMainFrame::BuildGroupsMenu()
{
    // Only the fixed items survive. Submenus and separators are deleted later by the event loop,
    // while the group command actions are only taken out, because AddEntries fetches them again
    // from the command map on the next build.
    for (QAction* action : m_pGroupsMenu->actions()) {
        if (!m_groupsFixed.contains(action)) {
            m_pGroupsMenu->removeAction(action);
            if (QMenu* sub = action->menu()) {
                sub->deleteLater();
            } else if (action->isSeparator()) {
                action->deleteLater();
            }
        }
    }
    // m_groupItems can hold one group per id from ID_FIRST_GROUP to ID_LAST_GROUP; files beyond
    // that are left out.
    m_groupItems.Rebuild(GroupsFolder());
    AddEntries(m_pGroupsMenu, m_groupItems.Entries(), *m_pCommands,
               style()->standardIcon(QStyle::SP_DirIcon), GroupIcon());
    // A watch is not recursive: every listed folder is watched, and the set
    // is renewed because the tree may have changed.
    m_groupsWatch.Watch(m_groupItems.Folders());
    // The message shows only when the rebuild had more group files than ids.
    if (m_groupItems.LeftFilesOut()) {
        CPrompter::Current().Message(
            QStringLiteral(
                "You have reached the maximum number of groups (1024).\nExtra groups have been "
                "ignored."),
            PromptButtons::Ok, PromptIcon::Information);
    }
}
