/*
 * Holds the one registered site opener, which is not owned and stays null until Register runs, and
 * opens help topics through it as local file URLs.
 */
#include "app/HelpTopic.h"

#include <QUrl>

#include "app/SiteOpener.h"
#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"

namespace {
ISiteOpener* g_siteOpener = nullptr;
}

ISiteOpener* ISiteOpener::Current()
{
    return g_siteOpener;
}

void ISiteOpener::Register(ISiteOpener* opener)
{
    g_siteOpener = opener;
}

bool OpenHelpTopic(const QString& topic)
{
    // The program folder is joined directly with "help", so its path must already end in a
    // separator.
    const QString helpFolder = GetProgramFolder() + QStringLiteral("help");
    const QString path = FindFileNoCase(helpFolder, topic);
    if (path.isEmpty()) {
        CPrompter::Current().Message(QStringLiteral("The help page could not be found:\n") +
                                         helpFolder + QLatin1Char('/') + topic,
                                     PromptButtons::Ok, PromptIcon::Warning);
        return false;
    }
    ISiteOpener* opener = ISiteOpener::Current();
    // Without a registered opener the topic fails silently, with no message.
    if (!opener) {
        return false;
    }
    opener->OpenSiteUrl(QUrl::fromLocalFile(path).toString());
    return true;
}
