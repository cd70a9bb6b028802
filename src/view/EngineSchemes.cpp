#include "view/EngineSchemes.h"

#include <QBuffer>
#include <QFile>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include "platform/Folders.h"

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

// Serves the answers of blocked requests: the picture for "cvblocked:image",
// an empty page for everything else.
class CBlockedSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        QByteArray body;
        QByteArray type = "text/html";
        if (job->requestUrl().path() == QLatin1String("image")) {
            QFile picture(GetProgramFolder() + QStringLiteral("images/blocked.gif"));
            if (picture.open(QIODevice::ReadOnly)) {
                body = picture.readAll();
                type = "image/gif";
            }
        }
        auto* buffer = new QBuffer(job);
        buffer->setData(body);
        buffer->open(QIODevice::ReadOnly);
        job->reply(type, buffer);
    }
};

}  // namespace

QString BlockedSchemeName()
{
    return QStringLiteral("cvblocked");
}

QUrl BlockedAnswerUrl(bool picture)
{
    return QUrl(picture ? QStringLiteral("cvblocked:image") : QStringLiteral("cvblocked:empty"));
}

QStringList EngineSchemeNames()
{
    return {QStringLiteral("cvcmd"), QStringLiteral("rss"), QStringLiteral("cmd")};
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
    // Blocked answers replace requests of any page, images and frames of
    // other origins included.
    QWebEngineUrlScheme blocked(BlockedSchemeName().toLatin1());
    blocked.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    blocked.setFlags(QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(blocked);
}

void InstallEngineSchemeHandlers(QWebEngineProfile* profile)
{
    auto* handler = new CRefusingSchemeHandler(profile);
    for (const QString& name : EngineSchemeNames()) {
        if (!profile->urlSchemeHandler(name.toLatin1())) {
            profile->installUrlSchemeHandler(name.toLatin1(), handler);
        }
    }
    if (!profile->urlSchemeHandler(BlockedSchemeName().toLatin1())) {
        profile->installUrlSchemeHandler(BlockedSchemeName().toLatin1(),
                                         new CBlockedSchemeHandler(profile));
    }
}
