#pragma once

// The program's own address schemes in the page engine: "cvcmd" (program
// commands in page links) and "rss" (feeds). The engine must know them
// before it starts, so main calls RegisterEngineSchemes() before the
// application object exists. Their handler refuses every request: a page link
// to them reaches the control's BeforeNavigate2, where the program acts on
// it, and never the desktop's URL opener.

#include <QStringList>

class QWebEngineProfile;

// The schemes registered ("cvcmd", "rss").
QStringList EngineSchemeNames();

// Registers the schemes with the engine; later calls do nothing.
void RegisterEngineSchemes();

// Installs the refusing handler for every registered scheme on `profile`.
void InstallEngineSchemeHandlers(QWebEngineProfile* profile);
