#pragma once

// The URL filter's dialogs: the list editor (dialog 314) over the shared
// list-editing model, the page-element menu (menu 340) that blocks an
// element's address from the page, and the options page (page 315).

#include <QPoint>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>

#include "filter/urlfilter/UrlFilter.h"
#include "view/ViewServices.h"

class QCheckBox;
class QDialog;
class QMenu;

// The editor's instruction line, kept word for word.
extern const char kUrlFilterInstruction[];

// "Universal URL Filter: Black List" (or White List), translated.
QString UrlFilterEditorCaption(UrlFilterListKind kind);

// Runs modal dialogs of the URL filter (QDialog::exec by default); tests put
// their own runner in place.
void SetUrlFilterDialogRunner(std::function<int(QDialog&)> run);

// Edits one list with `suggestion` in the edit field. OK replaces the list
// (its index is rebuilt) and writes its file at once, then calls `accepted`.
// True when OK was pressed.
bool EditUrlFilterList(UrlFilterListKind kind, const QString& suggestion, QWidget* parent,
                       const std::function<void()>& accepted = {});

// The element menu: Ctrl+Shift+right button in a page offers 33114, which
// reads the address of the element under the pointer, remembers that element
// in the page and opens the black-list editor with the address. OK removes
// the remembered element from the page.
class CUrlFilterElementMenu : public IElementMenu
{
public:
    bool HasMenu() const override { return true; }
    void ShowElementMenu(CCorvaneView& view, const QPoint& globalPos,
                         const QPointF& pagePos) override;
    // Blocks the element at `pagePos` (CSS pixels) of `view`'s page: 33114.
    static void BlockElementAt(CCorvaneView& view, const QPointF& pagePos);

    // Runs the menu (QMenu::exec by default); tests put their own in place.
    void SetMenuRunner(std::function<void(QMenu&, const QPoint&)> run) { m_run = std::move(run); }

private:
    std::function<void(QMenu&, const QPoint&)> m_run;
};

// Options page 315: the filter (1160, EnableNSHdl, applied at once) and the
// picture for blocked images (1159, ReplaceBlockedImg); 1012 and 1013 run
// the black-list and white-list commands. The values are read at creation
// and written by Apply (the options dialog's OK).
class COpUrlFilter : public QWidget
{
    Q_OBJECT
public:
    COpUrlFilter(std::function<void(int command)> runCommand, QWidget* parent = nullptr);
    void Apply();

private:
    QCheckBox* m_pEnable = nullptr;
    QCheckBox* m_pReplace = nullptr;
};
