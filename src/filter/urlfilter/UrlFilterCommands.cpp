#include "filter/urlfilter/UrlFilterCommands.h"

#include <QMetaObject>

#include "app/Settings.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "filter/urlfilter/UrlFilter.h"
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

void RegisterUrlFilterCommands(CCommandMap& commands)
{
    CCommandMap* map = &commands;
    commands.Register(
        Cmd::ID_URL_FILTER_ON_OFF, Translate(QStringLiteral("Enable Universal URL Filter")),
        [map] {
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
                    QMetaObject::invokeMethod(refreshAll, &QAction::trigger, Qt::QueuedConnection);
                }
            }
        },
        [](CCommandState& state) { state.checked = AppSettings().Int(EnabledSetting()) != 0; });
}
