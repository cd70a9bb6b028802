#pragma once

// CPageScripts: runs the program's scripts in one site's page over the
// browser control. Runs are asynchronous: every operation reports through
// its callback, later, on the event loop. Failures are silent: the callback
// gets false (or an empty result) and nothing is shown.
//
// The engine runs script in the top document only, so a "window" is a frame
// reached from there, written as a path ("window.frames[1]"); an empty
// window means none was given. Runs that leave a page variable and the reads
// of it share the page's main world.
//
// Each run is one request to the engine, issued at once: runs started one
// after another run in that order. A copy is cheap, and a copy whose control
// is gone does nothing.

#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

#include "view/BrowserControl.h"

class CPageScripts
{
public:
    using Done = std::function<void(bool ok)>;
    using TextDone = std::function<void(const QString& text)>;
    using ValueDone = std::function<void(const QVariant& value)>;
    using WindowDone = std::function<void(const QString& window)>;

    explicit CPageScripts(CBrowserControl* control) : m_pControl(control) {}

    // Whether the page has loaded anything; without it every operation does nothing.
    bool HasPage() const;

    // The program's script `name` (biscripts/, the enciphered file first).
    void LoadPageScript(const QString& name, bool top, const QString& window, Done done) const;
    // A script file from any path (extension tried when it has none).
    void RunScriptFile(const QString& path, bool top, const QString& window, Done done) const;
    // A script text: its first-line directive when no window is given, else
    // the given window, the top document (`top`) or the active frame.
    void RunPageScript(const QString& code, bool top, const QString& language,
                       const QString& window, Done done) const;
    // JavaScript in every same-origin document of the page; frames it
    // cannot reach are skipped and failures in one frame ignored.
    void RunInAllFrames(const QString& code, Done done) const;
    // The frame that has the focus, followed down through same-origin
    // frames; empty when there is none.
    void GetActiveFrameWindow(WindowDone done) const;
    // A property of the top document's body; undefined and null read as an
    // invalid value or an empty text.
    void GetPageVariable(const QString& name, ValueDone done) const;
    void GetPageVariableText(const QString& name, TextDone done) const;
    // "document.body.cvArgumentIO=" + `expression` in the top document, then
    // the text of cvArgumentIO.
    void EvaluateInPage(const QString& expression, TextDone done) const;

private:
    void Run(const QString& code, EScriptWorld world,
             CBrowserControl::ScriptCallback callback) const;
    void RunInWindow(const QString& code, const QString& window, Done done) const;
    void RunInActiveFrame(const QString& code, Done done) const;
    // GetActiveDoc.js as a string literal; false when it cannot be read.
    static bool ActiveDocScript(QString* literal);
    void RunWithLocalAccess(const QString& code, const QString& language, Done done) const;

    QPointer<CBrowserControl> m_pControl;
};
