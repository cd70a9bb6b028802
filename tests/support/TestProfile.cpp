/*
 * Adds the view registry seeds and places the registry folder and a newly created data folder
 * under root.
 */
#include "TestProfile.h"

#include <QDir>

#include "platform/Folders.h"
#include "platform/Registry.h"
#include "view/ViewRegistrySeeds.h"

void UseTestProfile(const QString& root)
{
    AddViewRegistrySeeds();
    CRegistry::SetInstanceFolder(root + QStringLiteral("/registry"));
    QDir().mkpath(root + QStringLiteral("/data"));
    SetDataFolderOverride(root + QStringLiteral("/data/"));
}
