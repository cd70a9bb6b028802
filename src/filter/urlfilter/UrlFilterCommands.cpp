/*
 * Registers the URL filter's three commands in the frame's command map and adds them to a menu.
 * The two list commands open the black-list or white-list editor over the parent widget. The
 * parent is held through a QPointer, so a destroyed parent becomes a null parent. The on/off
 * command switches EnableNSHdl and the live filter together, shows as checked from that same
 * setting, and then offers to refresh every page.
 */
#include "filter/urlfilter/UrlFilterCommands.h"

#include <QMenu>
#include <QMetaObject>
#include <QPointer>

#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "filter/urlfilter/UrlFilter.h"
#include "filter/urlfilter/UrlFilterEditor.h"
#include "language/Translate.h"
#include "platform/Prompter.h"

const char kUrlFilterRefreshQuestion[] =
    "You need refresh the existing pages to see the \neffect of Universal URL Filter on "
    "them.\n\nDo you want to refresh all existing pages now?";

namespace {

const QString& EnabledSetting()
{
    static const QString name = QStringLiteral("EnableNSHdl");
    return name;
}

}  // namespace

void RegisterUrlFilterCommands(CCommandMap& commands, QWidget* parent)
{
    const QPointer<QWidget> owner(parent);
    commands.Register(
        Cmd::ID_URL_FILTER_BLACK_LIST, Translate(QStringLiteral("URL Filter &Black List...")),
        [owner] { EditUrlFilterList(UrlFilterListKind::Black, QString(), owner.data()); });
    commands.Register(
        Cmd::ID_URL_FILTER_WHITE_LIST, Translate(QStringLiteral("URL Filter &White List...")),
        [owner] { EditUrlFilterList(UrlFilterListKind::White, QString(), owner.data()); });
    CCommandMap* map = &commands;
    commands.Register(
        Cmd::ID_URL_FILTER_ON_OFF, Translate(QStringLiteral("Enable Universal URL Filter")),
        [map] {
            // The new state is the opposite of the stored one: 0 becomes 1, and any other value
            // becomes 0.
            const bool on = AppSettings().Int(EnabledSetting()) == 0;
            AppSettings().SetInt(EnabledSetting(), on ? 1 : 0);
            SetUrlFilterEnabled(on);
            const PromptResult answer =
                CPrompter::Current().Message(QString::fromLatin1(kUrlFilterRefreshQuestion),
                                             PromptButtons::YesNo, PromptIcon::Question);
            if (answer == PromptResult::Yes) {
                // Posted, as the frame's own command would be: the question's
                // box has gone before the sites reload.
                if (QAction* refreshAll = map->Action(Cmd::ID_REFRESH_ALL)) {
                    // When no Refresh All action is registered, the pages are left as they are.
                    QMetaObject::invokeMethod(refreshAll, &QAction::trigger, Qt::QueuedConnection);
                }
            }
        },
        [](CCommandState& state) { state.checked = AppSettings().Int(EnabledSetting()) != 0; });
}

void AddUrlFilterMenuItems(QMenu& menu, CCommandMap& commands)
{
    menu.addSeparator();
    // The order here is the order in the menu, and an id without a registered action is skipped.
    for (int id : {Cmd::ID_URL_FILTER_ON_OFF, Cmd::ID_URL_FILTER_BLACK_LIST,
                   Cmd::ID_URL_FILTER_WHITE_LIST}) {
        if (QAction* action = commands.Action(id)) {
            menu.addAction(action);
        }
    }
}
