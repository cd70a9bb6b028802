#pragma once

// The page script toolkit where the rest of the program reaches it: the page
// view's script service (its own script files and the autoscript list), the
// script files the command runner opens, and the commands of the toolkit's
// tools.

#include <QString>

#include <functional>

#include "view/ViewServices.h"

class CBrowserControl;
class CCommandMap;

// The page view's scripts: program script files run in the view's active
// frame; after each top-level document, the files of autoscript.ini.
class CPageScriptService : public IPageScripts
{
public:
    void RunScriptFile(CCorvaneView& view, const QString& name) override;
    void RunAutoScripts(CCorvaneView& view) override;
};

// Runs the script file `path` in the active frame of `control`'s page.
// 0 when the run started, -1 when there is no site or nothing loaded in it.
int RunScriptFileInSite(CBrowserControl* control, const QString& path);

// The site whose page the program's tools act on; null when none.
using ActiveControlFn = std::function<CBrowserControl*()>;

// Custom Script (32901), the link extractor (32998) and the find options
// whole word (33133), match case (33135) and backward (33136).
void RegisterPageScriptCommands(CCommandMap& commands, ActiveControlFn activeControl);
