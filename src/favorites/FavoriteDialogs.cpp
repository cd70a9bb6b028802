/*
 * Provides a name prompt, an Add Favorite dialog that writes a ".url" shortcut, and an Organize
 * dialog for a favorites-style folder tree. Widgets are named after numeric dialog and control ids
 * through MakeButton and MakeEdit. CNameDialog closes only when the caller's check accepts the
 * text. CAddFavoriteDialog checks the selected folder, the name and any existing file, then writes
 * the shortcut and remembers its path. COrganizeDialog passes folder creation, renaming and
 * collapsing to its tree. AddFavorite and OrganizeFolder run these dialogs modally.
 */
#include "favorites/FavoriteDialogs.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>

#include "favorites/FavoriteFolders.h"
#include "favorites/InternetShortcut.h"
#include "language/Translate.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"

namespace {

QPushButton* MakeButton(QWidget* parent, int id, const char* text)
{
    auto* button = new QPushButton(Translate(QLatin1String(text)), parent);
    button->setObjectName(QString::number(id));
    // With auto-default off, Return triggers only the button explicitly made default, not
    // whichever button has focus.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* MakeEdit(QWidget* parent, int id, const QString& text)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    // Lifts QLineEdit's default 32767-character limit, so long addresses are not cut off.
    edit->setMaxLength(INT_MAX);
    edit->setText(text);
    return edit;
}

}  // namespace

// --- Name dialogs (310, 297) ----------------------------------------------------

CNameDialog::CNameDialog(int dialogId, const QString& initial,
                         std::function<bool(const QString&)> accept, QWidget* parent)
    : QDialog(parent), m_accept(std::move(accept))
{
    setObjectName(QString::number(dialogId));
    // Only 310 is the new-folder form; any other id gets the Rename title and edit id 1089.
    const bool newFolder = dialogId == 310;
    setWindowTitle(
        Translate(newFolder ? QStringLiteral("Create New Folder") : QStringLiteral("Rename")));
    m_pName = MakeEdit(this, newFolder ? 1099 : 1089, initial);
    // The initial text is selected, so typing replaces it.
    m_pName->selectAll();
    QPushButton* ok = MakeButton(this, 1, "OK");
    QPushButton* cancel = MakeButton(this, 2, "Cancel");
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        Translate(newFolder ? QStringLiteral("Folder name:") : QStringLiteral("New name:")), this));
    layout->addWidget(m_pName);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CNameDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CNameDialog::reject);
}

void CNameDialog::accept()
{
    // With no check, any text is accepted. A check that returns false keeps the dialog open with
    // the typed text, so the user can correct it.
    if (!m_accept || m_accept(m_pName->text())) {
        QDialog::accept();
    }
}

bool CNameDialogAsker::AskName(int dialogId, const QString& initial,
                               const std::function<bool(const QString&)>& accept)
{
    CNameDialog dialog(dialogId, initial, accept, m_pParent);
    return dialog.exec() == QDialog::Accepted;
}

// --- Add Favorite (352) ---------------------------------------------------------

CAddFavoriteDialog::CAddFavoriteDialog(const QString& favoritesFolder, const QString& title,
                                       const QString& url, QWidget* parent, ITrash* trash,
                                       INameAsker* asker)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("352"));
    setWindowTitle(Translate(QStringLiteral("Add Favorite")));
    auto* prompt = new QLabel(
        Translate(QStringLiteral("Corvane will add this page to your Favorites.")), this);
    m_pName = MakeEdit(this, 1181, title);
    m_pUrl = MakeEdit(this, 1026, url);
    m_pTree = new CFavoriteTree(this, trash, asker);
    m_pTree->setObjectName(QStringLiteral("1062"));
    // The tree shows folders only; its single root is the favorites folder given with a trailing
    // slash.
    m_pTree->SetFoldersOnly(true);
    m_pTree->SetRoots({{QStringLiteral("Favorites"), WithTrailingSlash(favoritesFolder)}});
    // If SetRoots produced no top-level item, no starting selection is made.
    if (QTreeWidgetItem* root = m_pTree->topLevelItem(0)) {
        root->setExpanded(true);
        m_pTree->setCurrentItem(root);
        m_pTree->scrollToItem(root);
    }
    QPushButton* newFolder = MakeButton(this, 3, "&New Folder...");
    QPushButton* ok = MakeButton(this, 1, "OK");
    QPushButton* cancel = MakeButton(this, 2, "Cancel");
    ok->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(new QLabel(Translate(QStringLiteral("&Name:")), this));
    layout->addWidget(m_pName);
    layout->addWidget(new QLabel(Translate(QStringLiteral("&Address:")), this));
    layout->addWidget(m_pUrl);
    layout->addWidget(new QLabel(Translate(QStringLiteral("Create in:")), this));
    layout->addWidget(m_pTree, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(newFolder);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    resize(420, 420);

    connect(newFolder, &QPushButton::clicked, this,
            [this] { m_pTree->CreateFolderUnderCurrent(); });
    connect(ok, &QPushButton::clicked, this, &CAddFavoriteDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CAddFavoriteDialog::reject);
    m_pName->setFocus();
}

void CAddFavoriteDialog::accept()
{
    CPrompter& prompter = CPrompter::Current();
    QTreeWidgetItem* item = m_pTree->currentItem();
    // The current item must also be selected and must be a folder; a current item whose selection
    // was cleared is refused.
    if (!item || !item->isSelected() || !CFavoriteTree::IsFolderItem(item)) {
        prompter.Message(QStringLiteral("Please select an folder!"), PromptButtons::Ok,
                         PromptIcon::Warning);
        return;
    }
    // The name is trimmed before the check; the address is trimmed too when it is written.
    const QString name = m_pName->text().trimmed();
    if (!IsAcceptableItemName(name)) {
        prompter.Message(QStringLiteral("Please specify a valid name!"), PromptButtons::Ok,
                         PromptIcon::Warning);
        return;
    }
    // The name and ".url" are appended to the folder's path with no separator added here. "News"
    // in a folder path ending in "/" gives ".../News.url".
    const QString path = CFavoriteTree::PathOf(item) + name + QStringLiteral(".url");
    // Declining to overwrite leaves the dialog open so the name or folder can be changed.
    if (QFileInfo::exists(path) &&
        prompter.Message(QStringLiteral("File already exists! Do you wish to overwrite it?"),
                         PromptButtons::OkCancel, PromptIcon::Question) != PromptResult::Ok) {
        return;
    }
    // A folder with the shortcut's name is never written over. A failed write shows the path and
    // keeps the dialog open.
    if (QFileInfo(path).isDir() || !WriteShortcut(path, m_pUrl->text().trimmed())) {
        prompter.Message(QStringLiteral("Failed to create shortcut:\n") + path, PromptButtons::Ok,
                         PromptIcon::Warning);
        return;
    }
    // Set only after the shortcut was written, just before the dialog closes as accepted.
    m_strWritten = path;
    QDialog::accept();
}

// --- Organize (353) -------------------------------------------------------------

QString COrganizeDialog::TitleFor(const QString& key)
{
    // "QuickSearch" gets its own title; any other key is appended, untranslated, to the translated
    // "Organize ".
    if (key == QLatin1String("QuickSearch")) {
        return Translate(QStringLiteral("Organize Search Engines"));
    }
    return Translate(QStringLiteral("Organize ")) + key;
}

COrganizeDialog::COrganizeDialog(const QString& key, CFavoriteTree::Opener opener, QWidget* parent,
                                 ITrash* trash, INameAsker* asker)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("353"));
    setWindowTitle(TitleFor(key));
    m_pTree = new CFavoriteTree(this, trash, asker);
    m_pTree->setObjectName(QStringLiteral("1062"));
    m_pTree->SetOpener(std::move(opener));
    // Single clicks do not open items here; the opener is still passed to the tree.
    m_pTree->SetOpenOnClick(false);
    m_pTree->SetRoots(CFavoriteTree::RootsFor(key));
    if (QTreeWidgetItem* root = m_pTree->topLevelItem(0)) {
        root->setExpanded(true);
        m_pTree->setCurrentItem(root);
    }
    QPushButton* newFolder = MakeButton(this, 4, "Create &Folder");
    QPushButton* rename = MakeButton(this, 5, "&Rename");
    QPushButton* collapse = MakeButton(this, 6, "&Collapse All");
    QPushButton* close = MakeButton(this, 2, "Close");

    auto* layout = new QHBoxLayout(this);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(newFolder);
    buttons->addWidget(rename);
    buttons->addWidget(collapse);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addWidget(m_pTree, 1);
    layout->addLayout(buttons);
    resize(520, 420);

    connect(newFolder, &QPushButton::clicked, this,
            [this] { m_pTree->CreateFolderUnderCurrent(); });
    connect(rename, &QPushButton::clicked, this, [this] { m_pTree->RenameCurrent(); });
    connect(collapse, &QPushButton::clicked, this, [this] { m_pTree->CollapseAllFolders(); });
    // Close is the only button that ends the dialog, and it ends as rejected.
    connect(close, &QPushButton::clicked, this, &COrganizeDialog::reject);
}

void AddFavorite(const QString& title, const QString& url, QWidget* parent)
{
    // Without a favorites folder, no dialog is shown.
    const QString folder = EnsureFavoritesFolder();
    if (folder.isEmpty()) {
        return;
    }
    CAddFavoriteDialog dialog(folder, title, url, parent);
    // The result is not used: the shortcut is already written inside accept().
    dialog.exec();
}

void OrganizeFolder(const QString& key, CFavoriteTree::Opener opener, QWidget* parent)
{
    COrganizeDialog dialog(key, std::move(opener), parent);
    dialog.exec();
}
