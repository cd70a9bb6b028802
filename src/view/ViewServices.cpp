#include "view/ViewServices.h"

#include "app/HelpTopic.h"
#include "view/FetchwellClient.h"
#include "view/SiteIcon.h"
#include "view/scripts/PageScriptService.h"

namespace {

// One download-manager client for all views, as long as any view holds it:
// its connections carry hand-backs to the views that made the hand-offs.
std::shared_ptr<CFetchwellClient> SharedFetchwellClient()
{
    static std::weak_ptr<CFetchwellClient> shared;
    std::shared_ptr<CFetchwellClient> client = shared.lock();
    if (!client) {
        client = std::make_shared<CFetchwellClient>();
        shared = client;
    }
    return client;
}

}  // namespace

CViewServices CViewServices::Defaults()
{
    CViewServices services;
    services.downloads = SharedFetchwellClient();
    services.scripts = std::make_shared<CPageScriptService>();
    services.openHelpTopic = [](const QString& topic) { return OpenHelpTopic(topic); };
    services.fetchSiteIcon = FetchSiteIcon;
    return services;
}
