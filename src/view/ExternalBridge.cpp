/*
 * Connects window.external in each page to the program. The constructor publishes the forwarder on
 * the page's web channel under one name and injects two scripts, and invoke answers each call that
 * comes over the channel. In the program's world, the shim's proxy turns any member with a string
 * name into a function that calls invoke. The same shim serves the page world's calls, which
 * arrive as DOM events carrying JSON and go back as result events matched by id. invoke answers an
 * invalid QVariant when the control, its site or the site's external object is missing.
 */
#include "view/ExternalBridge.h"

#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include "view/BrowserControl.h"
#include "view/ControlSite.h"

namespace {

// The program world's shim reaches the forwarder as channel.objects.corvaneExternal, so this name
// and the script text must change together.
const char kForwarderName[] = "corvaneExternal";

// The program's world: its own window.external, and the bridge's far end.
// corvaneWithChannel comes from the click reporter's script of this world.
const char kProgramWorldShim[] = R"(
(function () {
    function callMember(world, member, args) {
        return new Promise(function (resolve) {
            corvaneWithChannel(function (channel) {
                channel.objects.corvaneExternal.invoke(world, String(location.href), member, args,
                                                       resolve);
            });
        });
    }
    function memberCaller(world, name) {
        return function () {
            return callMember(world, name, Array.prototype.slice.call(arguments));
        };
    }
    var external = new Proxy({}, {
        get: function (target, name) {
            if (typeof name !== 'string' || name === 'then' || name === 'toJSON') {
                return undefined;
            }
            return memberCaller('program', name);
        }
    });
    Object.defineProperty(window, 'external', {value: external, configurable: false,
                                               writable: false});
    document.addEventListener('corvane-external-call', function (event) {
        var request = null;
        try {
            request = JSON.parse(String(event.detail));
        } catch (e) {
            return;
        }
        if (!request || typeof request.member !== 'string' || !Array.isArray(request.args)) {
            return;
        }
        callMember('main', request.member, request.args).then(function (result) {
            var reply = JSON.stringify({id: request.id, result: result === undefined ? null : result});
            document.dispatchEvent(new CustomEvent('corvane-external-result', {detail: reply}));
        });
    });
})();
)";

// The page's world: window.external sends each call over the DOM-event bridge.
const char kMainWorldShim[] = R"(
(function () {
    var nextId = 1;
    var waiting = {};
    document.addEventListener('corvane-external-result', function (event) {
        var reply = null;
        try {
            reply = JSON.parse(String(event.detail));
        } catch (e) {
            return;
        }
        var done = reply && waiting[reply.id];
        if (done) {
            delete waiting[reply.id];
            done(reply.result);
        }
    });
    var external = new Proxy({}, {
        get: function (target, name) {
            if (typeof name !== 'string' || name === 'then' || name === 'toJSON') {
                return undefined;
            }
            return function () {
                var args = Array.prototype.slice.call(arguments);
                return new Promise(function (resolve) {
                    var id = nextId++;
                    waiting[id] = resolve;
                    var detail = JSON.stringify({id: id, member: name, args: args});
                    document.dispatchEvent(new CustomEvent('corvane-external-call', {detail: detail}));
                });
            };
        }
    });
    Object.defineProperty(window, 'external', {value: external, configurable: false,
                                               writable: false});
})();
)";

// Adds a script to the page's collection, so it runs in the given world for documents created
// after the insertion. A document already loaded does not get it.
void InsertScript(QWebEnginePage* page, const char* name, const char* source, quint32 world)
{
    QWebEngineScript script;
    script.setName(QLatin1String(name));
    script.setSourceCode(QLatin1String(source));
    // Document creation runs the shim before any page script. window.external is then already a
    // non-writable, non-configurable property that the page cannot replace.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    // Each frame gets its own window.external, so the frameUrl that reaches invoke is the calling
    // frame's location.href, not the top page's.
    script.setRunsOnSubFrames(true);
    page->scripts().insert(script);
}

}  // namespace

// Parented to the page, so the forwarder is deleted with it.
CExternalForwarder::CExternalForwarder(CBrowserControl* control, QWebEnginePage* page,
                                       QWebChannel* channel)
    : QObject(page), m_pControl(control)
{
    channel->registerObject(QLatin1String(kForwarderName), this);
    // The program's shim goes into ApplicationWorld, where the channel is reachable. The page
    // world's shim only dispatches DOM events, which both worlds see because they share the
    // document.
    InsertScript(page, "corvane-external-program", kProgramWorldShim,
                 QWebEngineScript::ApplicationWorld);
    InsertScript(page, "corvane-external-main", kMainWorldShim, QWebEngineScript::MainWorld);
}

// The return value resolves the promise the page's call made. Example: main-world script calls
// window.external.AddFavorite('x'). The main shim dispatches {id:1, member:'AddFavorite',
// args:['x']}, and the program shim calls invoke('main', href, 'AddFavorite', ['x']). The answer
// returns as a corvane-external-result event with id 1, with undefined turned into null.
QVariant CExternalForwarder::invoke(const QString& world, const QString& frameUrl,
                                    const QString& member, const QVariantList& arguments)
{
    // The control and its site may each be absent. Either way, or when the site's external is not
    // a CImpIDispatch, the call answers an invalid QVariant.
    CBrowserControlSite* site = m_pControl ? m_pControl->Site() : nullptr;
    auto* external = qobject_cast<CImpIDispatch*>(site ? site->GetExternal() : nullptr);
    if (!external) {
        return QVariant();
    }
    CExternalCall call;
    call.control = m_pControl;
    call.frameUrl = frameUrl;
    // Only the program's own world says "program"; anything else came over
    // the bridge from the page.
    call.mainWorld = world != QLatin1String("program");
    // Member names longer than 256 characters are cut to their first 256; the arguments pass on as
    // given.
    call.member = member.left(256);
    call.arguments = arguments;
    // The external object does the work, and its answer goes back unchanged.
    return external->Invoke(call);
}
