/*
 * Plugs form data into the program in two stages. InstallFormsHooks sets the exit and start-up
 * callbacks. InstallForms runs once the main window exists: it loads the active list, gives page
 * views a form filler, registers commands and adds menu items. The About command opens the HTML
 * dialog on about.htm, passing the program's version as a form pair.
 */
#include "forms/FormsInstall.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "app/AppInterfaces.h"
#include "app/CorvaneApp.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "forms/HtmlDialog.h"
#include "forms/formdata/ActiveForms.h"
#include "forms/formdata/FormCommands.h"
#include "language/Translate.h"
#include "platform/Folders.h"
#include "view/ViewServices.h"

void InstallForms(const CFormsWiring& wiring, CViewServices& services)
{
    // The folder migration runs before the active list is loaded, and both run before any command
    // is registered.
    MigrateProgramFormsFolder();
    CActiveForms::Instance().Load();
    services.forms = std::make_shared<CFormFiller>();

    CCommandMap& commands = *wiring.commands;
    QMainWindow* window = wiring.window;
    // Commands are registered even when there is no window, so they can be reached through the
    // map; only the menu items need the window.
    RegisterFormCommands(commands, wiring.commandView, window);
    commands.Register(Cmd::ID_APP_ABOUT, Translate(QStringLiteral("&About Corvane...")), [window] {
        CHtmlDialog::Show(
            GetProgramFolder() + QStringLiteral("about.htm"),
            {{QStringLiteral("version"), QString::fromLatin1(CCorvaneApp::kVersionText)}}, window);
    });
    if (!window) {
        return;
    }
    // A menu that is not found by its object name is skipped, and its item is then simply absent.
    if (auto* tools = window->menuBar()->findChild<QMenu*>(QStringLiteral("ToolsMenu"))) {
        AddFormsMenu(*tools, commands);
    }
    if (auto* help = window->menuBar()->findChild<QMenu*>(QStringLiteral("HelpMenu"))) {
        help->addSeparator();
        help->addAction(commands.Action(Cmd::ID_APP_ABOUT));
    }
}

void InstallFormsHooks(CAppHooks& hooks, std::function<QMainWindow*()> parent)
{
    hooks.saveActiveFormList = [] { CActiveForms::Instance().Save(); };
    // parent is called each time the dialog opens, not at install time, so it yields whichever
    // window exists then; an empty function means no parent.
    hooks.showHtmlDialog = [parent](const QString& page) {
        return CHtmlDialog::Show(page, {}, parent ? parent() : nullptr);
    };
}
