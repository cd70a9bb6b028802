/*
 * Builds the two forms-folder dialogs over one shared list builder. The active-files dialog
 * preselects the names CActiveForms holds and hands the selected ones back on OK. The files dialog
 * maps its selected row to a file in the forms folder, then either passes that file to the
 * desktop's handler or deletes it. Both call EnsureFormsFolder before the list is filled.
 */
#include "forms/formdata/FormFileDialogs.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/RunProgram.h"
#include "forms/formdata/ActiveForms.h"
#include "language/Translate.h"
#include "platform/FileUtil.h"
#include "platform/Prompter.h"

namespace {

// The list is parented to the dialog, so it is freed with it; the object name only identifies the
// control.
QListWidget* MakeList(QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QStringLiteral("1003"));
    // The names arrive sorted; a sorted widget keeps them so.
    list->addItems(FormDataNames(FormsFolder()));
    list->setSortingEnabled(true);
    return list;
}

// Auto-default is off, so Enter only presses a button that was made default explicitly, never
// whichever button last had focus.
QPushButton* MakeButton(const QString& text, const QString& id, QWidget* parent)
{
    auto* button = new QPushButton(Translate(text), parent);
    button->setObjectName(id);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

CActiveFormsDialog::CActiveFormsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("144"));
    setWindowTitle(Translate(QStringLiteral("Active Form Data Files")));
    EnsureFormsFolder();
    m_pList = MakeList(this);
    m_pList->setSelectionMode(QAbstractItemView::MultiSelection);
    // Rows are matched to active names by exact text; an active name with no file in the folder
    // finds no row and is simply not shown.
    const QStringList& active = CActiveForms::Instance().Names();
    for (int i = 0; i < m_pList->count(); ++i) {
        m_pList->item(i)->setSelected(active.contains(m_pList->item(i)->text()));
    }
    QPushButton* ok = MakeButton(QStringLiteral("OK"), QStringLiteral("1"), this);
    ok->setDefault(true);
    QPushButton* cancel = MakeButton(QStringLiteral("Cancel"), QStringLiteral("2"), this);
    connect(ok, &QPushButton::clicked, this, &CActiveFormsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CActiveFormsDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList);
    layout->addLayout(buttons);
}

void CActiveFormsDialog::accept()
{
    // Names are gathered in the list's sorted order, not the order they were clicked; with nothing
    // selected the active list becomes empty.
    QStringList names;
    for (int i = 0; i < m_pList->count(); ++i) {
        if (m_pList->item(i)->isSelected()) {
            names.append(m_pList->item(i)->text());
        }
    }
    CActiveForms::Instance().SetNames(names);
    QDialog::accept();
}

CFormFilesDialog::CFormFilesDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("196"));
    setWindowTitle(Translate(QStringLiteral("Form Data Files")));
    EnsureFormsFolder();
    m_pList = MakeList(this);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    // An empty folder leaves no current row, so Edit and Delete find no path and do nothing.
    if (m_pList->count() > 0) {
        m_pList->setCurrentRow(0);
    }
    QPushButton* edit = MakeButton(QStringLiteral("&Edit"), QStringLiteral("3"), this);
    QPushButton* remove = MakeButton(QStringLiteral("&Delete"), QStringLiteral("4"), this);
    QPushButton* close = MakeButton(QStringLiteral("Close"), QStringLiteral("2"), this);
    connect(edit, &QPushButton::clicked, this, &CFormFilesDialog::EditSelected);
    connect(remove, &QPushButton::clicked, this, &CFormFilesDialog::DeleteSelected);
    connect(close, &QPushButton::clicked, this, &CFormFilesDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(edit);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_pList);
    layout->addLayout(buttons);
}

QString CFormFilesDialog::SelectedPath() const
{
    // A current item can exist while deselected, so both are checked; either case yields an empty
    // path.
    const QListWidgetItem* item = m_pList->currentItem();
    if (!item || !item->isSelected()) {
        return QString();
    }
    // The name is shown without its four-character extension, in whatever
    // case the file has it.
    return FindFileNoCase(FormsFolder(), item->text() + QStringLiteral(".fmd"));
}

void CFormFilesDialog::EditSelected()
{
    const QString path = SelectedPath();
    if (path.isEmpty()) {
        return;
    }
    // An existing file goes to the desktop's handler for its type.
    if (!RunProgram(path)) {
        CPromptRequest request;
        request.text = Translate(QStringLiteral("No program is set up to edit %1.")).arg(path);
        request.icon = PromptIcon::Warning;
        CPrompter::Current().Ask(request);
    }
}

void CFormFilesDialog::DeleteSelected()
{
    const QString path = SelectedPath();
    if (path.isEmpty()) {
        return;
    }
    // The row goes only when the file was really removed, so a failed delete leaves the name
    // listed, with no message; takeItem gives up the item, hence the delete.
    if (QFile::remove(path)) {
        delete m_pList->takeItem(m_pList->currentRow());
    }
}
