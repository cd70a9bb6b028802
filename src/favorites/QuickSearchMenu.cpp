/*
 * Builds the quick-search engine menu on top of the folder menu. Its root is the QuickSearch
 * special folder, which is looked up again before each showing. The top level gets two command
 * entries after the listed engines, while sub-menus get only their folder's items.
 */
#include "favorites/QuickSearchMenu.h"

#include <QDir>

#include "commands/CommandIds.h"
#include "favorites/FavoriteFolders.h"
#include "language/Translate.h"
#include "platform/Prompter.h"

CQuickSearchMenu::CQuickSearchMenu(QWidget* parent)
    : CShellMenu(GetSpecialFolder(QStringLiteral("QuickSearch")), parent)
{
    SetColumnLength(kColumnLength);
}

bool CQuickSearchMenu::PrepareToShow()
{
    // The data folder may have moved since the menu was made.
    SetRootFolder(GetSpecialFolder(QStringLiteral("QuickSearch")));
    // mkpath also succeeds when the folder already exists, so only a failed creation stops the
    // menu.
    if (!QDir().mkpath(RootFolder())) {
        CPrompter::Current().Message(QStringLiteral("Unable to create quicksearch directory!"),
                                     PromptButtons::Ok, PromptIcon::Error);
        return false;
    }
    // Uses the same listing as the menu itself, so a subfolder counts as an engine here too, and a
    // folder holding only hidden items or order files counts as empty.
    if (ListItems(RootFolder()).isEmpty()) {
        CPrompter::Current().Message(QStringLiteral("No search engines have been defined!"),
                                     PromptButtons::Ok, PromptIcon::Information);
        return false;
    }
    return true;
}

void CQuickSearchMenu::FillPopup(QMenu* popup, const QString& folder)
{
    CShellMenu::FillPopup(popup, folder);
    // FillPopup runs for every popup, but only the root popup, which is the menu itself, gets the
    // commands.
    if (popup != this) {
        return;
    }
    addSeparator();
    AddCommand(this, Translate(QStringLiteral("Organize search engines...")),
               Cmd::ID_ORGANIZE_QUICK_SEARCH);
    AddCommand(this, Translate(QStringLiteral("Find more search engines...")),
               Cmd::ID_FIND_MORE_ENGINES);
}
