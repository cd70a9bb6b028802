/*
 * Registers the registry values the page view starts with: two about: page entries under the
 * machine hive's about-URL key and four "yes" string values under the user hive's main key. Each
 * value is a string-typed RegValue built by the local `text` helper.
 */
#include "view/ViewRegistrySeeds.h"

#include "platform/Registry.h"

void AddViewRegistrySeeds()
{
    // Turns a Latin-1 literal into a string-typed seed; every seed below is made through it.
    const auto text = [](const char* value) {
        RegValue seed;
        seed.type = RegType::String;
        seed.string = QString::fromLatin1(value);
        return seed;
    };
    // "srcdoc" too: the engine shows <iframe srcdoc> content as about:srcdoc.
    CRegistry::AddSeed(RegHive::LocalMachine, QLatin1String(kAboutUrlsKey), QStringLiteral("blank"),
                       text("about:blank"));
    CRegistry::AddSeed(RegHive::LocalMachine, QLatin1String(kAboutUrlsKey),
                       QStringLiteral("srcdoc"), text("about:srcdoc"));
    for (const char* name :
         {"Display Inline Images", "Display Inline Videos", "Play_Background_Sounds"}) {
        CRegistry::AddSeed(RegHive::CurrentUser, QLatin1String(kInternetExplorerMainKey),
                           QString::fromLatin1(name), text("yes"));
    }
    // Script errors start silent ("NoScriptError" = 1).
    CRegistry::AddSeed(RegHive::CurrentUser, QLatin1String(kInternetExplorerMainKey),
                       QStringLiteral("Disable Script Debugger"), text("yes"));
}
