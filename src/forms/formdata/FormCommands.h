#pragma once

// The form data commands and where they plug in: saving the page's active
// form, filling every form (F10, and on load while AutoFill is on), the two
// dialogs over the forms folder and the AutoFill switch.

#include <QPointer>

#include <functional>

#include "view/ViewServices.h"

class CBrowserControl;
class CCommandMap;
class QMenu;
class QWidget;

// The page view's form filling on load: every form of the page from the
// active form data, password fields left alone (a stored password would
// otherwise reach any site that names a field like it).
class CFormFiller : public IFormFiller
{
public:
    void AutoFill(CCorvaneView& view) override;
};

// Saves the active form of `control`'s page into a form data file the user
// picks (through CFileDialogs), merging with it when the user asks.
// `done` runs when the save has ended, with whether a file was written.
void SaveActiveForm(CBrowserControl* control, QWidget* parent,
                    std::function<void(bool written)> done = {});

// The page the page commands act on; null when none.
using FormViewFn = std::function<CCorvaneView*()>;

// Registers the six form commands with their keys (F9, F10).
void RegisterFormCommands(CCommandMap& commands, FormViewFn commandView, QWidget* dialogParent);
// Adds the "Forms" submenu to `tools`.
void AddFormsMenu(QMenu& tools, CCommandMap& commands);
