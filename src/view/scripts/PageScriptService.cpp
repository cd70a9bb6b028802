/*
 * Connects the page script toolkit to the view and the command map. The service methods and
 * RunScriptFileInSite start script files without waiting for their results.
 * RegisterPageScriptCommands adds the two tool dialogs and three find toggles, each toggle
 * flipping one field of the shared find options.
 */
#include "view/scripts/PageScriptService.h"

#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "language/Translate.h"
#include "view/CorvaneView.h"
#include "view/scripts/PageFind.h"
#include "view/scripts/PageScripts.h"
#include "view/scripts/ScriptDialogs.h"
#include "view/scripts/ScriptText.h"

void CPageScriptService::RunScriptFile(CCorvaneView& view, const QString& name)
{
    // The name is resolved as a program page script and run in the active frame; with no callback,
    // a failure goes unreported.
    CPageScripts(view.Control()).LoadPageScript(name, false, QString(), {});
}

void CPageScriptService::RunAutoScripts(CCorvaneView& view)
{
    const CPageScripts scripts(view.Control());
    if (!scripts.HasPage()) {
        return;
    }
    // Each autoscript is started on its own, and the loop waits for none of them.
    for (const QString& path : AutoScriptPaths()) {
        scripts.RunScriptFile(path, false, QString(), {});
    }
}

int RunScriptFileInSite(CBrowserControl* control, const QString& path)
{
    const CPageScripts scripts(control);
    if (!scripts.HasPage()) {
        return -1;
    }
    scripts.RunScriptFile(path, false, QString(), {});
    // 0 only means the run was started, not that the file ran without error.
    return 0;
}

void RegisterPageScriptCommands(CCommandMap& commands, ActiveControlFn activeControl)
{
    // Null when the command map's parent is not a widget, and the dialogs are then given a null
    // parent.
    QWidget* const parent = qobject_cast<QWidget*>(commands.parent());
    commands.Register(Cmd::ID_CUSTOM_SCRIPT, Translate(QStringLiteral("&Custom Script...")),
                      [parent, activeControl] { ShowCustomScriptDialog(parent, activeControl); });
    commands.Register(Cmd::ID_LINK_EXTRACTOR, Translate(QStringLiteral("&Link Extractor...")),
                      [parent, activeControl] { ShowLinkExtractor(parent, activeControl); });
    // A pointer to member lets one lambda build all three toggles: the command flips that field
    // and its state shows the field as checked. The registered lambdas capture only the pointer,
    // not commands.
    const auto toggle = [&commands](int id, const char* text, bool CFindOptions::*option) {
        commands.Register(
            id, Translate(QString::fromLatin1(text)),
            [option] { FindOptions().*option = !(FindOptions().*option); },
            [option](CCommandState& state) { state.checked = FindOptions().*option; });
    };
    toggle(Cmd::ID_FIND_WHOLE_WORD, "&Whole Words Only", &CFindOptions::wholeWord);
    toggle(Cmd::ID_FIND_MATCH_CASE, "&Match Case", &CFindOptions::matchCase);
    toggle(Cmd::ID_FIND_BACKWARD, "Search &Backwards", &CFindOptions::backward);
}
