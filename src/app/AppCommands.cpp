/*
 * Adds the application's commands to the command map: help on F1, New on Ctrl+N, two pages under
 * MakerHome opened through the frame, a second browser process, the tips dialog and the
 * script-error command. The lambdas hold the frame by reference, so it must outlive the map's use
 * of them.
 */
#include "app/AppCommands.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QProcess>

#include "app/AppInterfaces.h"
#include "app/HelpTopic.h"
#include "app/ScriptErrorSetting.h"
#include "app/ServiceHosts.h"
#include "app/TipsDialog.h"
#include "commands/CommandIds.h"
#include "commands/CommandMap.h"
#include "language/Translate.h"

void RegisterApplicationCommands(CCommandMap& commands, IMainFrame& frame)
{
    commands.Register(Cmd::ID_HELP_CONTENTS, Translate(QStringLiteral("&Help Contents")),
                      [] { OpenHelpTopic(QStringLiteral("index.htm")); }, {},
                      {QKeySequence(Qt::Key_F1)});
    commands.Register(Cmd::ID_FEEDBACK, Translate(QStringLiteral("&Feedback")), [&frame] {
        frame.OpenUrl(MakerHome() + QStringLiteral("/corvx/onlinefb.htm"));
    });
    commands.Register(
        Cmd::ID_DOWNLOAD_PLUGINS, Translate(QStringLiteral("Download &Plugins")),
        [&frame] { frame.OpenUrl(MakerHome() + QStringLiteral("/corvx/plugins.htm")); });
    commands.Register(Cmd::ID_NEW_BROWSER, Translate(QStringLiteral("New &Browser")), [] {
        // Starts this same executable again as a separate, detached process, passing "-ni"; this
        // process does not wait for it.
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {QStringLiteral("-ni")});
    });
    commands.Register(Cmd::ID_FILE_NEW, Translate(QStringLiteral("&New")),
                      [&frame] { frame.NewSite(); }, {}, {QKeySequence(Qt::CTRL | Qt::Key_N)});
    commands.Register(Cmd::ID_TIPS, Translate(QStringLiteral("&Tips")), [] { ShowTipsDialog(); });
    RegisterScriptErrorCommand(commands);
}
