/*
 * Passes element presses from the page to a C++ handler. The constructor creates a web channel
 * owned by this object and registers itself on it under the name the script calls. It sets that
 * channel as the page's channel for the application world. It then inserts one script that joins
 * Qt's qwebchannel.js with the reporting code. That script runs at document creation in every
 * frame, connects only where the transport exists, and calls clicked on each mousedown.
 */
#include "view/ClickReporter.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

// Must match channel.objects.corvaneClicks in kClickScript, or the script's call finds no object.
const char kChannelObject[] = "corvaneClicks";

// Reports every press, before the page's own handlers, in every frame; and
// hands the connected channel to the program's other scripts of this world.
const char kClickScript[] = R"(
var corvaneChannel = null;
var corvaneChannelWaiting = [];
function corvaneWithChannel(use) {
    if (corvaneChannel) {
        use(corvaneChannel);
    } else {
        corvaneChannelWaiting.push(use);
    }
}
// The engine gives the channel's transport to the top document only; in a
// frame there is nothing to report to, and naming it there would log an error.
if (typeof qt !== 'undefined' && qt.webChannelTransport)
new QWebChannel(qt.webChannelTransport, function (channel) {
    corvaneChannel = channel;
    corvaneChannelWaiting.splice(0).forEach(function (use) { use(channel); });
    document.addEventListener('mousedown', function (event) {
        var target = event.target;
        var tag = target && target.tagName ? target.tagName.toLowerCase() : '';
        if (tag === 'input') {
            tag = 'input:' + (target.type || 'text').toLowerCase();
        }
        channel.objects.corvaneClicks.clicked(tag, event.button);
    }, true);
});
)";

// Qt's channel library from its resource; empty when the resource cannot be opened.
QString ChannelLibrary()
{
    QFile library(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    return library.open(QIODevice::ReadOnly) ? QString::fromUtf8(library.readAll()) : QString();
}

}  // namespace

// The page is the QObject parent, so the reporter and its channel live as long as the page.
CClickReporter::CClickReporter(QWebEnginePage* page, Handler handler)
    : QObject(page), m_handler(std::move(handler))
{
    m_pChannel = new QWebChannel(this);
    m_pChannel->registerObject(QLatin1String(kChannelObject), this);
    page->setWebChannel(m_pChannel, QWebEngineScript::ApplicationWorld);

    QWebEngineScript script;
    script.setName(QStringLiteral("corvane-clicks"));
    script.setSourceCode(ChannelLibrary() + QLatin1String(kClickScript));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    page->scripts().insert(script);
}

// Only the left (0) and right (2) buttons are passed on; other buttons are dropped, and the tag is
// cut to 64 characters.
void CClickReporter::clicked(const QString& tag, int button)
{
    if (m_handler && (button == 0 || button == 2)) {
        m_handler(tag.left(64), button == 0);
    }
}
