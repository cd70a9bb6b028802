/*
 * Sends file picking through one replaceable CFileDialogs. Current returns the installed object,
 * or else a function-local CQtFileDialogs. CQtFileDialogs::Choose builds a modal QFileDialog from
 * a CFileDialogRequest and runs it.
 */
#include "platform/FileDialogs.h"

#include <QFileDialog>

namespace {
CFileDialogs* g_pInstalled = nullptr;
}  // namespace

CFileDialogs::~CFileDialogs() = default;

CFileDialogs& CFileDialogs::Current()
{
    static CQtFileDialogs qtDialogs;
    // The installed pointer is never deleted here, so it must outlive its installation.
    return g_pInstalled ? *g_pInstalled : qtDialogs;
}

void CFileDialogs::SetCurrent(CFileDialogs* dialogs)
{
    g_pInstalled = dialogs;
}

QString CQtFileDialogs::Choose(const CFileDialogRequest& request, QWidget* parent)
{
    QFileDialog dialog(parent, request.caption, request.folder, request.filter);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // An open dialog picks a file that is there; a save dialog confirms an
    // overwrite (QFileDialog's default).
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty()) {
        dialog.selectFile(request.fileName);
    }
    // A cancelled dialog, or an accepted one with no selection, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}
