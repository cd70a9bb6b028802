// The main frame's favorites commands: Add To Favorites, the organize dialogs
// and the program's item folders. The store and the dialogs are favorites/'s.

#include <QUrl>

#include "address/CommandRunner.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "favorites/FavoriteDialogs.h"
#include "favorites/FavoriteFolders.h"
#include "favorites/InternetShortcut.h"
#include "frame/MainFrame.h"
#include "language/Translate.h"
#include "view/CorvaneView.h"

// The shortcut's address is opened like a typed address through OpenUrl, while other files go to
// the runner's open-by-type; which branch an item takes is OpenFolderItem's decision.
void CMainFrame::OpenFavoriteItem(const QString& path)
{
    OpenFolderItem(
        path, [this](const QString& url) { OpenUrl(url); },
        [this](const QString& file) { return m_pRunner->OpenFileByType(file); });
}

void CMainFrame::RegisterFavoritesCommands()
{
    CCommandMap& c = *m_pCommands;
    c.Register(
        Cmd::ID_ADD_TO_FAVORITES, Translate(QStringLiteral("&Add To Favorites...\tCtrl+D")),
        [this] {
            // This command uses the active site rather than CommandView, so a tab's context menu
            // does not redirect it to that tab's site.
            CCorvaneView* view = ActiveView();
            if (!view) {
                return;
            }
            QString url = view->LocationURL();
            // A page of the feed view is saved as the feed it shows.
            const QString feed = m_viewServices.feeds->FeedAddressOf(url);
            // An empty feed address keeps the page's own address; a non-empty one replaces it.
            if (!feed.isEmpty()) {
                url = feed;
            }
            AddFavorite(ProposedFavoriteName(view->Title()), url, this);
        },
        [this](CCommandState& state) { state.enabled = ActiveView() != nullptr; },
        {QKeySequence(Qt::CTRL | Qt::Key_D)});
    // One opener serves both organize dialogs, so an item opens the same way from either list.
    const auto opener = [this](const QString& path) { OpenFavoriteItem(path); };
    c.Register(Cmd::ID_ORGANIZE_FAVORITES, Translate(QStringLiteral("&Organize Favorites...")),
               [this, opener] { OrganizeFolder(QStringLiteral("Favorites"), opener, this); });
    c.Register(Cmd::ID_ORGANIZE_QUICK_SEARCH,
               Translate(QStringLiteral("Organize Quick-Search Engines")),
               [this, opener] { OrganizeFolder(QStringLiteral("QuickSearch"), opener, this); });
    const struct
    {
        int id;
        const char* text;
        const char* key;
    } folders[] = {
        {Cmd::ID_AUTOLOGIN_FOLDER, "AutoLogin Folder", "AutoLogin"},
        {Cmd::ID_GROUPS_FOLDER, "Groups Folder", "Groups"},
        {Cmd::ID_UTILITIES_FOLDER, "Utilities Folder", "Utilities"},
        {Cmd::ID_QUICKSEARCH_FOLDER, "QuickSearch Folder", "QuickSearch"},
    };
    // Each table row pairs a command with its folder key; the handler turns the folder into a file
    // URL and opens it through OpenUrl like any other address.
    for (const auto& folder : folders) {
        // The key is copied into a QString so that the lambda owns it once the local table goes
        // out of scope.
        const QString key = QLatin1String(folder.key);
        c.Register(folder.id, Translate(QLatin1String(folder.text)),
                   [this, key] { OpenUrl(QUrl::fromLocalFile(GetSpecialFolder(key)).toString()); });
    }
}
