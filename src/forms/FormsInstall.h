#pragma once

// Where form data and the HTML dialog plug into the program: the commands
// and their menus, the page view's fill on load, the active list's loading
// and saving, and the dialog the About box and the donation page use.

#include <functional>

class CCommandMap;
class CCorvaneView;
class QMainWindow;
struct CAppHooks;
struct CViewServices;

struct CFormsWiring
{
    CCommandMap* commands = nullptr;
    // The main window: dialogs' parent, and the menus found by object name
    // ("ToolsMenu" gets a Forms submenu, "HelpMenu" the About item).
    QMainWindow* window = nullptr;
    // The page the page commands act on.
    std::function<CCorvaneView*()> commandView;
};

// With the main window: commands, menus, the page view's filler (in
// `services`, before the frame hands them to its views), the old forms
// folder's files and the active form data.
void InstallForms(const CFormsWiring& wiring, CViewServices& services);
// The exit's saving of the active list and the HTML dialog for start-up;
// `parent` gives the window the dialog opens over (null for none).
void InstallFormsHooks(CAppHooks& hooks, std::function<QMainWindow*()> parent);
