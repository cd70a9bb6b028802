/*
 * Builds the Open Members dialog: a multi-selection list above OK and Cancel. Run shows it only
 * after Load has read the group, which resolves a name or path the same way opening a group does.
 * accept turns the selected rows into lines in list order and, once the dialog has closed, hands
 * them to CGroupFiles::RunLines.
 */
#include "groups/OpenMembersDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "groups/GroupFiles.h"
#include "language/Translate.h"
#include "platform/Prompter.h"

namespace {
// The caption is translated on each call; it serves as the first title and as the prefix of the
// title Load sets.
QString OwnCaption()
{
    return Translate(QStringLiteral("Open Members"));
}
}  // namespace

COpenMembersDialog::COpenMembersDialog(IMainFrame* frame, QWidget* parent)
    : QDialog(parent), m_pFrame(frame)
{
    setObjectName(QStringLiteral("333"));
    setWindowTitle(OwnCaption());
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("1024"));
    // Extended selection lets Shift and Ctrl pick several lines at once.
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &COpenMembersDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &COpenMembersDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList);
    layout->addWidget(buttons);
}

bool COpenMembersDialog::Load(const QString& path)
{
    const QString resolved = CGroupFiles::ResolveGroupPath(path);
    QStringList lines;
    if (!CGroupFiles::ReadGroupLines(resolved, &lines)) {
        CGroupFiles::ReportCantOpen(resolved);
        return false;
    }
    // completeBaseName drops only the last extension: "Work.sgp" gives "Open Members: Work", and
    // "a.b.sgp" gives "a.b".
    setWindowTitle(OwnCaption() + QStringLiteral(": ") + QFileInfo(resolved).completeBaseName());
    // Clearing first makes a second Load replace the list rather than add to it.
    m_pList->clear();
    m_pList->addItems(lines);
    return true;
}

void COpenMembersDialog::accept()
{
    QList<int> rows;
    for (const QListWidgetItem* item : m_pList->selectedItems()) {
        rows.append(m_pList->row(item));
    }
    // With nothing selected the dialog stays open after the warning, so the user can pick again.
    if (rows.isEmpty()) {
        CPrompter::Current().Message(QStringLiteral("Please select at least one site to open!"),
                                     PromptButtons::Ok, PromptIcon::Warning);
        return;
    }
    // Selection order is click order; the lines run in list order.
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    for (int row : rows) {
        lines.append(m_pList->item(row)->text());
    }
    // The texts are copied out first; QDialog::accept hides the dialog and ends exec's loop before
    // the lines open sites.
    QDialog::accept();
    CGroupFiles::RunLines(m_pFrame, lines);
}

void COpenMembersDialog::Run(IMainFrame* frame, const QString& path, QWidget* parent)
{
    COpenMembersDialog dialog(frame, parent);
    if (dialog.Load(path)) {
        // exec runs modally, and the dialog is destroyed when Run returns.
        dialog.exec();
    }
}
