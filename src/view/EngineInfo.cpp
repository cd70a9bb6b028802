/*
 * Reports the page engine's Chromium version text, read from Qt WebEngine.
 */
#include "view/EngineInfo.h"

#include <QtWebEngineCore/qtwebenginecoreglobal.h>

QString EngineVersionText()
{
    return QString::fromLatin1(qWebEngineChromiumVersion());
}
