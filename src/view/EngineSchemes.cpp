#include "view/EngineSchemes.h"

#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace {

// Fails every request: the program acts on these addresses before the
// engine loads them, so a load that gets this far has nothing to show.
class CRefusingSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
};

}  // namespace

QStringList EngineSchemeNames()
{
    return {QStringLiteral("cvcmd"), QStringLiteral("rss")};
}

void RegisterEngineSchemes()
{
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    for (const QString& name : EngineSchemeNames()) {
        // Path syntax keeps the text after "scheme:" as written: the command
        // name in "cvcmd://ViewHelp/x" keeps its case.
        QWebEngineUrlScheme scheme(name.toLatin1());
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

void InstallEngineSchemeHandlers(QWebEngineProfile* profile)
{
    auto* handler = new CRefusingSchemeHandler(profile);
    for (const QString& name : EngineSchemeNames()) {
        if (!profile->urlSchemeHandler(name.toLatin1())) {
            profile->installUrlSchemeHandler(name.toLatin1(), handler);
        }
    }
}
