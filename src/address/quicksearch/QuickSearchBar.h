#pragma once

// The quick-search bar: the engine button (with its arrow) that opens the
// engine menu, the search box whose list is the search history, and the
// Search, Highlight and Find buttons. The bar holds the current engine,
// which is never saved: each start takes the first engine of the
// quicksearch folder in menu order.
//
// The searching itself is the command runner's quick search; Return in the
// box runs the Enter command, whose first hook is this bar's while its box
// has the focus.

#include <QString>
#include <QToolBar>

#include <functional>

class CCommandMap;
class CCommandRunner;
class CCorvaneView;
class CQuickSearchMenu;
class QComboBox;
class QMenu;
class QToolButton;

class CQuickSearchBar : public QToolBar
{
    Q_OBJECT
public:
    static constexpr int kBoxId = 1001;
    static constexpr int kFindMenuId = 342;
    static constexpr int kButtonSize = 20;

    // Registers the bar's commands in `commands`; the find options 33133,
    // 33135 and 33136 must be registered already (they fill Find's menu).
    CQuickSearchBar(CCommandMap& commands, CCommandRunner& runner, QWidget* parent = nullptr);

    // Chooses the first engine (the old order file copied first, the one
    // Google swap done once).
    void SelectFirstEngine();
    // Makes an engine current (a name or path as QuickSearch resolves it);
    // false, with nothing changed, when the file does not exist. With
    // "AutoSearchAtSelect" 1 and a keyword in the box, searches at once.
    bool SelectEngine(const QString& path);
    QString CurrentEngine() const { return m_strEngine; }
    // The box text without one leading "/" (never the prompt text).
    QString GetKeyword() const;
    // The grey prompt shown while the box is empty and has no focus.
    void SetCue(const QString& text);
    QString Cue() const { return m_strCue; }

    // Search (36040): the keyword goes to the top of the history, then the
    // current engine searches for it.
    void Search();
    // The Enter hook: searches and takes the key while the box has the focus.
    bool TakeEnter();
    // Shows the history again in the box's list.
    void RefreshHistoryList();

    QComboBox* Box() const { return m_pBox; }
    QToolButton* EngineButton() const { return m_pEngineButton; }
    CQuickSearchMenu* EngineMenu() const { return m_pEngineMenu; }
    QMenu* FindMenu() const { return m_pFindMenu; }

    // Every change of the box text; search suggestions attach here.
    std::function<void(const QString& text)> textChanged;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RegisterCommands();
    void ShowEngineMenu();
    void ToggleHighlight();
    void FindInPage();
    // Finds "/text" as it is typed: one find at a time, the latest text
    // next, so the finds of quick keys do not run into each other.
    void FindAsTyped(const QString& text);
    void ShowCue(bool show);
    CCorvaneView* ActiveView() const;

    CCommandMap& m_commands;
    CCommandRunner& m_runner;
    QString m_strEngine;
    QString m_strCue;
    bool m_bFinding = false;
    QString m_strNextFind;
    QToolButton* m_pEngineButton = nullptr;
    QToolButton* m_pEngineArrow = nullptr;
    QComboBox* m_pBox = nullptr;
    CQuickSearchMenu* m_pEngineMenu = nullptr;
    QMenu* m_pFindMenu = nullptr;
};
