/*
 * Maps each command id to its action, handler and update handler. Register creates the action
 * owned by the map, adds it to the owner widget so its keys work there, and routes triggering
 * through Execute. Execute and UpdateCommands both use ApplyState, which asks the update handler
 * for the enabled and checked state.
 */
#include "commands/CommandMap.h"

#include <QMenu>
#include <QWidget>

#include "language/Translate.h"

CCommandMap::CCommandMap(QWidget* owner) : QObject(owner), m_owner(owner) {}

bool CCommandMap::Register(int id, const QString& text, Handler handler, UpdateHandler update,
                           const QList<QKeySequence>& keys)
{
    // The first registration keeps the id; later ones change nothing.
    if (m_commands.contains(id)) {
        return false;
    }
    auto* action = new QAction(text, this);
    action->setData(id);
    if (!keys.isEmpty()) {
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    if (m_owner) {
        m_owner->addAction(action);
    }
    m_commands.insert(id, Command{action, std::move(handler), std::move(update)});
    connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
    // The action shows its state as soon as it is registered, without waiting for the next
    // UpdateCommands.
    ApplyState(m_commands[id]);
    return true;
}

QAction* CCommandMap::Action(int id) const
{
    const auto it = m_commands.constFind(id);
    return it == m_commands.constEnd() ? nullptr : it->action;
}

void CCommandMap::ApplyState(const Command& command)
{
    // Without an update handler, the action keeps whatever enabled and checked state it already
    // has.
    if (!command.update) {
        return;
    }
    CCommandState state;
    command.update(state);
    command.action->setEnabled(state.enabled);
    if (state.checked.has_value()) {
        command.action->setCheckable(true);
        command.action->setChecked(*state.checked);
    } else if (command.action->isCheckable()) {
        command.action->setChecked(false);
    }
}

bool CCommandMap::Execute(int id)
{
    const auto it = m_commands.constFind(id);
    if (it == m_commands.constEnd()) {
        return false;
    }
    // Copies: the handler may register or remove commands.
    const Command command = *it;
    // The state is refreshed just before running, so a command that became disabled since the last
    // update does not run.
    ApplyState(command);
    if (!command.action->isEnabled() || !command.handler) {
        return false;
    }
    command.handler();
    return true;
}

void CCommandMap::UpdateCommands()
{
    for (auto it = m_commands.cbegin(); it != m_commands.cend(); ++it) {
        ApplyState(*it);
    }
}

void AddCommandItem(QMenu& menu, CCommandMap& commands, int id, const char* text)
{
    if (commands.Contains(id)) {
        menu.addAction(commands.Action(id));
        return;
    }
    QAction* action = menu.addAction(Translate(QString::fromLatin1(text)));
    action->setData(id);
    action->setEnabled(false);
}
