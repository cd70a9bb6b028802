#pragma once

#include <QString>

// Opens a page of the program's help ("index.htm", "sitegroup.htm", ...):
// HTML topics in the help/ folder of the program folder, shown in a site.
// A missing topic gets a message naming the file. Returns whether it opened.
bool OpenHelpTopic(const QString& topic);
