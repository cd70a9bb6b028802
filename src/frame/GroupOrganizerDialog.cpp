/*
 * A dialog over CGroupOrganizerModel: a tree of the groups folder, the selected group's lines, and
 * an address box. The model holds the selection and touches the files. After each change the
 * dialog rebuilds its widgets from the model: FillTree rebuilds the tree and ShowMembers rebuilds
 * the lines. While they fill, m_bFilling is set, so the widget signals they raise do not reach the
 * model. Renames and deletes go through m_ops. Closing saves the selected group.
 */
#include "frame/GroupOrganizerDialog.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/HelpTopic.h"
#include "favorites/MenuOrder.h"
#include "groups/GroupFiles.h"
#include "language/Translate.h"

namespace {
// Each tree item stores its full path under this role; items are found by path, never by their
// shown name.
constexpr int kPathRole = Qt::UserRole;
}

CGroupOrganizerDialog::CGroupOrganizerDialog(IMainFrame* frame, const QString& root,
                                             std::function<QString()> currentSite, QWidget* parent)
    : QDialog(parent),
      m_pFrame(frame),
      m_currentSite(std::move(currentSite)),
      m_ops(m_trash, nullptr)
{
    setObjectName(QStringLiteral("265"));
    setWindowTitle(Translate(QStringLiteral("Organize Groups")));
    // The root is created before the model lists it; a failure here is not checked.
    QDir().mkpath(root);
    CGroupFolderAccess access;
    // The model reaches the disk only through these three callbacks. The rename and delete
    // callbacks use m_ops, which is initialised before the body runs.
    access.list = [](const QString& folder) {
        return ListFolder(folder, QStringLiteral("*.*"), true);
    };
    access.rename = [this](const QString& path, const QString& name) {
        return m_ops.Rename(path, false, name);
    };
    access.remove = [this](const QString& path) { return m_ops.Delete(path, false); };
    m_pModel = std::make_unique<CGroupOrganizerModel>(root, std::move(access));

    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName(QStringLiteral("1088"));
    m_pTree->setHeaderHidden(true);
    m_pTree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("1024"));
    m_pAddress = new QLineEdit(this);
    m_pAddress->setObjectName(QStringLiteral("1038"));

    auto* treeButtons = new QHBoxLayout;
    QPushButton* addGroup = AddButton("32886", QStringLiteral("Add &Group"));
    QPushButton* addFolder = AddButton("32887", QStringLiteral("Add &Folder"));
    QPushButton* rename = AddButton("1089", QStringLiteral("&Rename"));
    QPushButton* remove = AddButton("6", QStringLiteral("&Delete"));
    for (QPushButton* b : {addGroup, addFolder, rename, remove}) {
        treeButtons->addWidget(b);
    }
    auto* memberButtons = new QGridLayout;
    QPushButton* add = AddButton("1040", QStringLiteral("&Add"));
    QPushButton* modify = AddButton("5", QStringLiteral("&Modify"));
    QPushButton* removeLine = AddButton("3", QStringLiteral("D&elete"));
    QPushButton* current = AddButton("1042", QStringLiteral("Get &Current Site"));
    QPushButton* up = AddButton("1043", QStringLiteral("Move &Up"));
    QPushButton* down = AddButton("7", QStringLiteral("Move Do&wn"));
    QPushButton* open = AddButton("4", QStringLiteral("&Open"));
    // With n / 4 as the row and n % 4 as the column, the seven buttons fill row 0 with Add,
    // Modify, Delete and Get Current Site. Row 1 gets Move Up, Move Down and Open.
    int n = 0;
    for (QPushButton* b : {add, modify, removeLine, current, up, down, open}) {
        memberButtons->addWidget(b, n / 4, n % 4);
        ++n;
    }
    // These widgets are enabled together by ShowMembers. Get Current Site stays enabled, and Open
    // checks MembersEnabled itself.
    m_members = {m_pList, add, modify, removeLine, up, down};
    auto* bottom = new QHBoxLayout;
    QPushButton* help = AddButton("1113", QStringLiteral("&Help"));
    QPushButton* close = AddButton("1", QStringLiteral("Close"));
    bottom->addWidget(help);
    bottom->addStretch();
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTree);
    layout->addLayout(treeButtons);
    layout->addWidget(m_pList);
    layout->addWidget(m_pAddress);
    layout->addLayout(memberButtons);
    layout->addLayout(bottom);

    // An empty path means the model made nothing, so the tree is left as it is.
    const auto afterTreeChange = [this](const QString& path) {
        if (!path.isEmpty()) {
            FillTree(path);
        }
    };
    // FillTree makes the new item current, and editing it at once lets the user name it. The
    // edited name comes back through itemChanged to OnRenamed.
    connect(addGroup, &QPushButton::clicked, this, [this, afterTreeChange] {
        const QString path = m_pModel->AddGroup();
        afterTreeChange(path);
        if (!path.isEmpty()) {
            m_pTree->editItem(m_pTree->currentItem());
        }
    });
    connect(addFolder, &QPushButton::clicked, this, [this, afterTreeChange] {
        const QString path = m_pModel->AddFolder();
        afterTreeChange(path);
        if (!path.isEmpty()) {
            m_pTree->editItem(m_pTree->currentItem());
        }
    });
    // The root item never gets the editable flag, so it goes to the model to be refused.
    connect(rename, &QPushButton::clicked, this, [this] {
        if (QTreeWidgetItem* item = m_pTree->currentItem();
            item && item->data(0, kPathRole).toString() != m_pModel->Root()) {
            m_pTree->editItem(item);
        } else {
            // The model says why (nothing selected, the root).
            m_pModel->RenameSelected(QString());
        }
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // The tree is rebuilt around whatever the model selects after the delete.
        if (m_pModel->DeleteSelected()) {
            FillTree(m_pModel->Selected());
        }
    });
    connect(m_pTree, &QTreeWidget::currentItemChanged, this,
            &CGroupOrganizerDialog::OnTreeSelection);
    connect(m_pTree, &QTreeWidget::itemChanged, this, &CGroupOrganizerDialog::OnRenamed);
    // A row the user picks becomes the model's current line, and its text goes into the address
    // box. Row -1 clears the model's line but keeps the box.
    connect(m_pList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_bFilling) {
            return;
        }
        m_pModel->SetCurrentLine(row);
        if (row >= 0) {
            m_pAddress->setText(m_pModel->Lines().at(row));
        }
    });
    connect(add, &QPushButton::clicked, this, [this] {
        // The box is cleared only when the line was added, so refused text stays for correction.
        if (m_pModel->AddLine(m_pAddress->text())) {
            m_pAddress->clear();
            ShowMembers();
        }
    });
    connect(modify, &QPushButton::clicked, this, [this] {
        if (m_pModel->ModifyLine(m_pAddress->text())) {
            ShowMembers();
        }
    });
    connect(removeLine, &QPushButton::clicked, this, [this] {
        if (m_pModel->DeleteLine()) {
            ShowMembers();
        }
    });
    connect(up, &QPushButton::clicked, this, [this] {
        if (m_pModel->MoveUp()) {
            ShowMembers();
        }
    });
    connect(down, &QPushButton::clicked, this, [this] {
        if (m_pModel->MoveDown()) {
            ShowMembers();
        }
    });
    connect(current, &QPushButton::clicked, this, [this] {
        if (m_currentSite) {
            m_pAddress->setText(m_currentSite());
        }
    });
    connect(open, &QPushButton::clicked, this, [this] {
        // The selected group's lines are run through CGroupFiles::RunLines, only when the member
        // controls are enabled.
        if (m_pModel->MembersEnabled()) {
            CGroupFiles::RunLines(m_pFrame, m_pModel->Lines());
        }
    });
    connect(help, &QPushButton::clicked, this,
            [] { OpenHelpTopic(QStringLiteral("sitegroup.htm")); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    FillTree(m_pModel->Root());
    resize(520, 600);
}

CGroupOrganizerDialog::~CGroupOrganizerDialog() = default;

QPushButton* CGroupOrganizerDialog::AddButton(const char* id, const QString& text)
{
    auto* button = new QPushButton(Translate(text), this);
    button->setObjectName(QLatin1String(id));
    button->setAutoDefault(false);
    return button;
}

void CGroupOrganizerDialog::SetAddress(const QString& address)
{
    m_pAddress->setText(address);
}

void CGroupOrganizerDialog::done(int result)
{
    // Every close path goes through done, Close and Escape included. The dialog closes whatever
    // the save returns.
    m_pModel->SaveSelected();
    QDialog::done(result);
}

// Builds the subtree depth first in the model's child order, marking every child editable and
// descending into those IsFolderPath accepts.
void CGroupOrganizerDialog::FillFolder(QTreeWidgetItem* item, const QString& folder)
{
    for (const QString& child : m_pModel->Children(folder)) {
        auto* childItem = new QTreeWidgetItem(item, {m_pModel->DisplayName(child)});
        childItem->setData(0, kPathRole, child);
        childItem->setFlags(childItem->flags() | Qt::ItemIsEditable);
        if (CGroupOrganizerModel::IsFolderPath(child)) {
            FillFolder(childItem, child);
        }
    }
}

void CGroupOrganizerDialog::FillTree(const QString& select)
{
    // Clearing and inserting items raise currentItemChanged and itemChanged; the flag keeps those
    // from selecting or renaming in the model.
    m_bFilling = true;
    m_pTree->clear();
    const QString root = m_pModel->Root();
    auto* rootItem = new QTreeWidgetItem(m_pTree, {m_pModel->DisplayName(root)});
    rootItem->setData(0, kPathRole, root);
    FillFolder(rootItem, root);
    m_pTree->expandAll();
    QTreeWidgetItem* chosen = rootItem;
    // The last item whose path matches is chosen, and the root is chosen when none matches.
    for (QTreeWidgetItemIterator it(m_pTree); *it; ++it) {
        if ((*it)->data(0, kPathRole).toString() == select) {
            chosen = *it;
        }
    }
    m_bFilling = false;
    m_pTree->setCurrentItem(chosen);
    // The model is told about the chosen item and the lines are shown again, with the guard
    // already off.
    OnTreeSelection();
}

void CGroupOrganizerDialog::OnTreeSelection()
{
    if (m_bFilling) {
        return;
    }
    QTreeWidgetItem* item = m_pTree->currentItem();
    const QString path = item ? item->data(0, kPathRole).toString() : QString();
    // On a refused selection the loop re-selects the model's item under the guard, so Select is
    // not called again.
    if (!m_pModel->Select(path)) {
        // The group left could not be written: it stays selected.
        for (QTreeWidgetItemIterator it(m_pTree); *it; ++it) {
            if ((*it)->data(0, kPathRole).toString() == m_pModel->Selected()) {
                m_bFilling = true;
                m_pTree->setCurrentItem(*it);
                m_bFilling = false;
            }
        }
    }
    ShowMembers();
}

void CGroupOrganizerDialog::OnRenamed(QTreeWidgetItem* item)
{
    if (m_bFilling) {
        return;
    }
    const QString path = item->data(0, kPathRole).toString();
    // itemChanged fires for any item change; a text equal to the model's name is no rename.
    if (item->text(0) == m_pModel->DisplayName(path)) {
        return;
    }
    const QString text = item->text(0);
    QString renamed;
    // The edited item is selected first so the rename applies to it; if leaving the previous group
    // fails, nothing is renamed.
    if (m_pModel->Select(path)) {
        renamed = m_pModel->RenameSelected(text);
    }
    // Rebuilt either way: a refused name shows the old one again. Later, as
    // the edit is still closing.
    const QString select = renamed.isEmpty() ? m_pModel->Selected() : renamed;
    QMetaObject::invokeMethod(
        this, [this, select] { FillTree(select); }, Qt::QueuedConnection);
}

void CGroupOrganizerDialog::ShowMembers()
{
    // The rebuild runs under the guard so currentRowChanged does not reach SetCurrentLine. A
    // CurrentLine of -1 leaves no row current.
    m_bFilling = true;
    m_pList->clear();
    m_pList->addItems(m_pModel->Lines());
    m_pList->setCurrentRow(m_pModel->CurrentLine());
    m_bFilling = false;
    const bool enabled = m_pModel->MembersEnabled();
    for (QWidget* w : m_members) {
        w->setEnabled(enabled);
    }
}
