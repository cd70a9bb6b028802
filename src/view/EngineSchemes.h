#pragma once

// The program's own address schemes in the page engine: "cvcmd" (program
// commands in page links) and "rss" (feeds). The engine must know them
// before it starts, so main calls RegisterEngineSchemes() before the
// application object exists. Their handler refuses every request: a page link
// to them reaches the control's BeforeNavigate2, where the program acts on
// it, and never the desktop's URL opener.
//
// "cvblocked" answers the requests the URL filter blocks: "cvblocked:image"
// with the "blocked" picture (images/blocked.gif of the program folder, as
// image/gif; empty when it is missing), "cvblocked:empty" with an empty page. Pages of any origin
// may load it.

#include <QStringList>
#include <QUrl>

class QWebEngineProfile;

// The schemes registered ("cvcmd", "rss", and "cmd" of the HTML dialog's links).
QStringList EngineSchemeNames();

// The blocked-request scheme ("cvblocked") and its two answers.
QString BlockedSchemeName();
QUrl BlockedAnswerUrl(bool picture);

// Registers the schemes with the engine; later calls do nothing.
void RegisterEngineSchemes();

// Installs the refusing handler for every scheme of EngineSchemeNames() and
// the serving handler of "cvblocked" on `profile`.
void InstallEngineSchemeHandlers(QWebEngineProfile* profile);
