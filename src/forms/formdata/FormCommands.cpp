/*
 * Wires the form data commands into the command map and the Forms menu, and saves a page's active
 * form to a file. Saving asks the page for its form descriptions asynchronously, then takes the
 * first form, asks for a file, optionally merges with the file's entries and writes it. Commands
 * look up the view each time they run, so they act on whichever page is current then.
 */
#include "forms/formdata/FormCommands.h"

#include <QFileInfo>
#include <QMenu>

#include "address/FileDialogFilter.h"
#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "forms/formdata/ActiveForms.h"
#include "forms/formdata/FormFileDialogs.h"
#include "forms/formdata/FormPage.h"
#include "language/Translate.h"
#include "platform/FileDialogs.h"
#include "platform/Prompter.h"
#include "platform/SafeFileName.h"
#include "view/CorvaneView.h"

namespace {

void Tell(const QString& text, PromptIcon icon)
{
    CPrompter::Current().Message(text, PromptButtons::Ok, icon);
}

// Asks for the file and writes `fields` into it.
bool SaveFields(const CFormDescription& form, QWidget* parent)
{
    CFileDialogRequest request;
    request.save = true;
    request.folder = FormsFolder();
    request.filter =
        QtFileDialogFilter(Translate(QStringLiteral("表单数据文件   (*.fmd)|*.fmd||")));
    request.defaultSuffix = QStringLiteral("fmd");
    // The file dialog does not confirm overwriting because an existing file is handled below with
    // the merge question.
    request.confirmOverwrite = false;
    // The form's name is the page's: it becomes a file name only when safe.
    const QString preset = SafeFileName(form.name);
    // Only a name that passes as one path component is preset; otherwise the dialog starts with no
    // name.
    if (IsSinglePathComponent(preset)) {
        request.fileName = preset;
    }
    const QString path = CFileDialogs::Current().Choose(request, parent);
    if (path.isEmpty()) {
        return false;
    }
    CFormDataList list;
    if (QFileInfo::exists(path)) {
        const PromptResult answer = CPrompter::Current().Message(
            QStringLiteral("Do you wish to merge with existing entries?\r\nChoose <No> will clear "
                           "existing entries."),
            PromptButtons::YesNoCancel, PromptIcon::Question);
        // Cancel, or a prompt closed without a button, ends the save with nothing written; No
        // leaves the list empty so the file gets only this form's fields, and Yes loads its
        // entries first to merge into.
        if (answer == PromptResult::Cancel || answer == PromptResult::None) {
            return false;
        }
        if (answer == PromptResult::Yes) {
            ReadFormDataFile(path, list);
        }
    }
    // Fields merge one at a time, so each changed value is asked about separately, with secret
    // fields shown as asterisks.
    for (const CSavedField& field : SavedFields(form.elements)) {
        MergeFormValue(list, field.name, field.value, field.secret);
    }
    if (!WriteFormDataFile(path, list)) {
        Tell(Translate(QStringLiteral("The form data could not be saved in %1.")).arg(path),
             PromptIcon::Error);
        return false;
    }
    return true;
}

}  // namespace

void CFormFiller::AutoFill(CCorvaneView& view)
{
    FillAllForms(view.Control(), CActiveForms::Instance().Data(), true);
}

void SaveActiveForm(CBrowserControl* control, QWidget* parent, std::function<void(bool)> done)
{
    // The parent may be destroyed before the asynchronous description arrives; the guarded pointer
    // lets the callback fall back to no parent then.
    QPointer<QWidget> owner(parent);
    DescribeForms(control, true,
                  [owner, parent, done](bool ok, const QList<CFormDescription>& forms) {
                      bool written = false;
                      if (!ok || forms.isEmpty()) {
                          Tell(QStringLiteral("No active forms! Please click to activate one "
                                              "form first."),
                               PromptIcon::Information);
                      } else {
                          EnsureFormsFolder();
                          // Only the first described form is saved; done gets false on every path
                          // that writes nothing, including a cancelled dialog.
                          written = SaveFields(forms.constFirst(), owner ? parent : nullptr);
                      }
                      if (done) {
                          done(written);
                      }
                  });
}

void RegisterFormCommands(CCommandMap& commands, FormViewFn commandView, QWidget* dialogParent)
{
    QPointer<QWidget> parent(dialogParent);
    // The view is fetched on each call, not captured once; a missing view function or view gives
    // null.
    auto control = [commandView]() -> CBrowserControl* {
        CCorvaneView* view = commandView ? commandView() : nullptr;
        return view ? view->Control() : nullptr;
    };
    // Page commands are disabled while no page control is available.
    auto needsPage = [control](CCommandState& state) { state.enabled = control() != nullptr; };
    commands.Register(
        Cmd::ID_FORM_SAVE_ACTIVE, Translate(QStringLiteral("&Save Active Form...")),
        [control, parent] { SaveActiveForm(control(), parent); }, needsPage);
    commands.Register(
        Cmd::ID_FORM_FILL_ALL, Translate(QStringLiteral("&Fill All Forms")),
        [control] { FillAllForms(control(), CActiveForms::Instance().Data(), false); }, needsPage,
        {QKeySequence(Qt::Key_F10)});
    // Registered for its key and menu item; filling only the active form is
    // not a separate action.
    commands.Register(Cmd::ID_FORM_FILL_ACTIVE, Translate(QStringLiteral("Fill &Active Form")),
                      [] {}, needsPage, {QKeySequence(Qt::Key_F9)});
    commands.Register(Cmd::ID_FORM_SET_ACTIVE_FILES,
                      Translate(QStringLiteral("Set &Active Form Data Files...")), [parent] {
                          CActiveFormsDialog dialog(parent);
                          dialog.exec();
                      });
    commands.Register(Cmd::ID_FORM_EDIT_FILES,
                      Translate(QStringLiteral("&Edit Form Data Files...")), [parent] {
                          CFormFilesDialog dialog(parent);
                          dialog.exec();
                      });
    commands.Register(
        Cmd::ID_FORM_AUTO_FILL, Translate(QStringLiteral("Enable Auto&Fill")),
        [] {
            const QString name = QStringLiteral("AutoFill");
            // Toggles between 0 and 1; any non-zero stored value counts as on and becomes 0.
            AppSettings().SetInt(name, AppSettings().Int(name) == 0 ? 1 : 0);
        },
        [](CCommandState& state) {
            state.checked = AppSettings().Int(QStringLiteral("AutoFill")) != 0;
        });
}

void AddFormsMenu(QMenu& tools, CCommandMap& commands)
{
    QMenu* forms = tools.addMenu(Translate(QStringLiteral("F&orms")));
    forms->setObjectName(QStringLiteral("FormsMenu"));
    // A zero in this list stands for a separator; ids with no registered action are skipped.
    for (int id : std::initializer_list<int>{
             Cmd::ID_FORM_SAVE_ACTIVE, Cmd::ID_FORM_FILL_ALL, Cmd::ID_FORM_FILL_ACTIVE, 0,
             Cmd::ID_FORM_SET_ACTIVE_FILES, Cmd::ID_FORM_EDIT_FILES, 0, Cmd::ID_FORM_AUTO_FILL}) {
        if (id == 0) {
            forms->addSeparator();
        } else if (QAction* action = commands.Action(id)) {
            forms->addAction(action);
        }
    }
    // States are refreshed each time the submenu opens, so AutoFill's check mark and the page
    // commands' enabled state are current.
    QObject::connect(forms, &QMenu::aboutToShow, &commands,
                     [&commands] { commands.UpdateCommands(); });
}
