#include "view/ViewServices.h"

#include "app/HelpTopic.h"

CViewServices CViewServices::Defaults()
{
    CViewServices services;
    services.openHelpTopic = [](const QString& topic) { return OpenHelpTopic(topic); };
    return services;
}
