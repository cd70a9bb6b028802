#pragma once

// The quick-search engine menu: the quicksearch folder as a folder menu in
// one column, its top level ending with a separator, "Organize search
// engines..." and "Find more search engines...". Choosing an engine file
// hands its path on through ItemChosen.

#include "favorites/ShellMenu.h"

class CQuickSearchMenu : public CShellMenu
{
    Q_OBJECT
public:
    explicit CQuickSearchMenu(QWidget* parent = nullptr);

    // Before the menu opens: makes a missing quicksearch folder (failure:
    // "Unable to create quicksearch directory!") and refuses an empty one
    // ("No search engines have been defined!"). False after a message.
    bool PrepareToShow();

    static constexpr int kColumnLength = 1000;

protected:
    void FillPopup(QMenu* popup, const QString& folder) override;
};
