#pragma once

// One QAction per command identifier, with its handler, its update handler
// (enabled and checked state) and its keys. Menus and toolbars show the same
// action; UpdateCommands() runs every update handler (on the frame's
// one-second tick and before a menu is shown).

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QMenu;
class QWidget;

struct CCommandState
{
    bool enabled = true;
    std::optional<bool> checked;  // set: the command shows a check mark
};

class CCommandMap : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CCommandState&)>;

    // The actions' keys work while `owner` (the main window) is active.
    explicit CCommandMap(QWidget* owner);

    // Registers a command; refused (false) when the identifier is taken.
    bool Register(int id, const QString& text, Handler handler, UpdateHandler update = {},
                  const QList<QKeySequence>& keys = {});
    bool Contains(int id) const { return m_commands.contains(id); }
    QAction* Action(int id) const;
    QList<int> Ids() const { return m_commands.keys(); }

    // Runs the command's update handler and then its handler when enabled.
    // Returns whether it ran.
    bool Execute(int id);
    // Runs every update handler and shows the states on the actions.
    void UpdateCommands();

private:
    struct Command
    {
        QAction* action = nullptr;
        Handler handler;
        UpdateHandler update;
    };
    void ApplyState(const Command& command);

    QWidget* m_owner = nullptr;
    QHash<int, Command> m_commands;
};

// Adds the command's action to `menu`; while no feature has registered `id`
// yet, a disabled stand-in with the translated `text` takes its place, so a
// menu can be built before every command it lists exists.
void AddCommandItem(QMenu& menu, CCommandMap& commands, int id, const char* text);
