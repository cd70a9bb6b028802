/*
 * Wraps a browser control's script runner with helpers that run code in the top window, a named
 * frame window, the active frame or every frame, and that read values left on document.body. Each
 * helper builds one JavaScript wrapper that passes the code as a string literal to eval, catches
 * errors and returns a boolean or a value. The helper then maps that answer to the caller's
 * callback. RunPageScript routes each run, choosing the path from a first-line directive, the
 * language, an explicit window or the top flag. When there is no page or a file cannot be read,
 * the callback still runs later from the event loop and reports failure.
 */
#include "view/scripts/PageScripts.h"

#include <QTimer>

#include "platform/JsString.h"
#include "view/scripts/ScriptText.h"

namespace {

bool IsJavaScript(const QString& language)
{
    // An empty language counts as JavaScript, and the comparison ignores case and surrounding
    // blanks, so " JScript " passes.
    const QString lang = language.trimmed().toLower();
    return lang.isEmpty() || lang == QLatin1String("javascript") ||
           lang == QLatin1String("jscript");
}

// Reports a failure later, as every answer comes.
void FailLater(const CPageScripts::Done& done)
{
    if (done) {
        // A zero timer keeps even a failure asynchronous, so the caller's code after the call
        // always runs before its callback.
        QTimer::singleShot(0, [done] { done(false); });
    }
}

bool IsTrue(const QVariant& value)
{
    // Only a real boolean true counts; a missing result or any other value reads as failure.
    return value.typeId() == QMetaType::Bool && value.toBool();
}

}  // namespace

bool CPageScripts::HasPage() const
{
    // A control whose location is empty has nothing loaded and counts as having no page.
    return m_pControl && !m_pControl->LocationURL().isEmpty();
}

void CPageScripts::Run(const QString& code, EScriptWorld world,
                       CBrowserControl::ScriptCallback callback) const
{
    m_pControl->RunScript(code, QStringLiteral("javascript"), world, std::move(callback));
}

void CPageScripts::LoadPageScript(const QString& name, bool top, const QString& window,
                                  Done done) const
{
    RunScriptFile(PageScriptPath(name), top, window, std::move(done));
}

void CPageScripts::RunScriptFile(const QString& path, bool top, const QString& window,
                                 Done done) const
{
    if (!HasPage()) {
        FailLater(done);
        return;
    }
    // The language comes from the resolved file and decides the path in RunPageScript.
    const CScriptFile file = ResolveScriptFile(path);
    QString code;
    if (!ReadScriptText(file, &code)) {
        FailLater(done);
        return;
    }
    RunPageScript(code, top, file.language, window, std::move(done));
}

void CPageScripts::RunPageScript(const QString& code, bool top, const QString& language,
                                 const QString& window, Done done) const
{
    if (!HasPage()) {
        FailLater(done);
        return;
    }
    // Directives are honoured only when no window is named; a named window always runs the code as
    // written.
    if (window.isEmpty()) {
        switch (FirstLineDirective(code)) {
            case EScriptDirective::AllFrames:
                // done gets true whenever the all-frames run answers, whatever happened inside the
                // frames.
                RunInAllFrames(code, [done](bool) {
                    if (done) {
                        done(true);
                    }
                });
                return;
            case EScriptDirective::LocalAccess:
                RunWithLocalAccess(code, language, std::move(done));
                return;
            case EScriptDirective::None:
                break;
        }
    }
    if (!IsJavaScript(language)) {
        // No VBScript engine exists here: the run fails without a word.
        FailLater(done);
        return;
    }
    // An explicit window takes precedence over top; top means the top window, and otherwise the
    // active frame is used.
    if (!window.isEmpty()) {
        RunInWindow(code, window, std::move(done));
    } else if (top) {
        RunInWindow(code, QStringLiteral("window"), std::move(done));
    } else {
        RunInActiveFrame(code, std::move(done));
    }
}

void CPageScripts::RunInWindow(const QString& code, const QString& window, Done done) const
{
    // The window text is inserted into the script as code, so it must first pass
    // IsFrameWindowPath, while the code itself goes in as a string literal.
    if (!HasPage() || !IsFrameWindowPath(window)) {
        FailLater(done);
        return;
    }
    // An indirect eval runs the code in the window's global scope, as the
    // window's own script blocks run; a frame the page cannot reach throws.
    const QString script = QStringLiteral(
                               "(function(w,c){try{w.eval(c);return true;}catch(e){return false;}})"
                               "(%1,%2)")
                               .arg(window, JsStringLiteral(code));
    Run(script, EScriptWorld::Main, [done](const QVariant& result) {
        if (done) {
            done(IsTrue(result));
        }
    });
}

void CPageScripts::RunInAllFrames(const QString& code, Done done) const
{
    if (!HasPage()) {
        FailLater(done);
        return;
    }
    // Walks the window tree depth first from the top and evaluates the code in each window. A
    // frame that throws on access or has no document is skipped, and errors in the code are
    // swallowed, so the answer is true whenever the script ran at all.
    const QString script = QStringLiteral(
                               "(function(c){"
                               "function run(w){"
                               "try{w.eval(c);}catch(e){}"
                               "var n=0;try{n=w.frames.length;}catch(e){}"
                               "for(var i=0;i<n;++i){"
                               "var f=null;"
                               "try{f=w.frames[i];if(!f.document)continue;}catch(e){continue;}"
                               "run(f);}}"
                               "run(window);return true;})(%1)")
                               .arg(JsStringLiteral(code));
    Run(script, EScriptWorld::Main, [done](const QVariant& result) {
        if (done) {
            done(IsTrue(result));
        }
    });
}

bool CPageScripts::ActiveDocScript(QString* literal)
{
    // GetActiveDoc.js runs at the start of the same run that uses it, so a
    // run into the active frame is one request, in order with the others.
    const CScriptFile file = ResolveScriptFile(PageScriptPath(QStringLiteral("GetActiveDoc.js")));
    QString text;
    // Unlike IsJavaScript, this accepts only the exact language "javascript".
    if (file.language != QLatin1String("javascript") || !ReadScriptText(file, &text)) {
        return false;
    }
    *literal = JsStringLiteral(text);
    return true;
}

// The window of GetActiveDoc() as `w`, after GetActiveDoc.js has run.
static const char kFindActiveWindow[] =
    "try{(0,eval)(g);}catch(e){return r;}"
    "var d=null;try{d=GetActiveDoc();}catch(e){}"
    "if(!d||!d.defaultView)return r;var w=d.defaultView;";

// The script first defines GetActiveDoc by evaluating its text globally, then evals the code in
// that document's window; any failure before that eval returns r, which is false here.
void CPageScripts::RunInActiveFrame(const QString& code, Done done) const
{
    QString getActiveDoc;
    if (!HasPage() || !ActiveDocScript(&getActiveDoc)) {
        FailLater(done);
        return;
    }
    const QString script =
        QStringLiteral("(function(g,c){var r=false;") + QLatin1String(kFindActiveWindow) +
        QStringLiteral("try{w.eval(c);return true;}catch(e){return false;}})(%1,%2)")
            .arg(getActiveDoc, JsStringLiteral(code));
    Run(script, EScriptWorld::Main, [done](const QVariant& result) {
        if (done) {
            done(IsTrue(result));
        }
    });
}

// Example: when the active frame is the second frame inside the top window's first frame, the
// answer is "window.frames[0].frames[1]", and the top window itself gives "window". A frame
// missing from its parent's frames, or any exception, gives empty text.
void CPageScripts::GetActiveFrameWindow(WindowDone done) const
{
    QString getActiveDoc;
    if (!HasPage() || !ActiveDocScript(&getActiveDoc)) {
        if (done) {
            QTimer::singleShot(0, [done] { done(QString()); });
        }
        return;
    }
    // The path of frame indexes from the top window down to the active one.
    const QString script = QStringLiteral("(function(g){var r='';") +
                           QLatin1String(kFindActiveWindow) +
                           QStringLiteral(
                               "var p='';"
                               "try{while(w!==window){"
                               "var up=w.parent;if(!up||up===w)return r;"
                               "var i=0,n=up.frames.length;"
                               "for(;i<n;++i){if(up.frames[i]===w)break;}"
                               "if(i===n)return r;"
                               "p='.frames['+i+']'+p;w=up;}}catch(e){return r;}"
                               "return 'window'+p;})(%1)")
                               .arg(getActiveDoc);
    Run(script, EScriptWorld::Main, [done](const QVariant& result) {
        const QString window =
            result.typeId() == QMetaType::QString ? result.toString() : QString();
        if (done) {
            // The answer is checked again with IsFrameWindowPath, so only a path that RunInWindow
            // accepts is passed on.
            done(IsFrameWindowPath(window) ? window : QString());
        }
    });
}

void CPageScripts::GetPageVariable(const QString& name, ValueDone done) const
{
    if (!HasPage()) {
        if (done) {
            QTimer::singleShot(0, [done] { done(QVariant()); });
        }
        return;
    }
    // An array tells a missing value (empty) from a false or empty one.
    const QString script = QStringLiteral(
                               "(function(n){var b=document.body;if(!b)return [];var v=b[n];"
                               "if(v===undefined||v===null)return [];"
                               "var t=typeof v;"
                               "return [t==='boolean'||t==='number'||t==='string'?v:String(v)];})"
                               "(%1)")
                               .arg(JsStringLiteral(name));
    // The script returns [] for a missing body, undefined or null. It passes a boolean, number or
    // string as it is and converts anything else with String(v). An empty list becomes an invalid
    // QVariant.
    Run(script, EScriptWorld::Main, [done](const QVariant& result) {
        const QVariantList list = result.toList();
        if (done) {
            done(list.isEmpty() ? QVariant() : list.first());
        }
    });
}

void CPageScripts::GetPageVariableText(const QString& name, TextDone done) const
{
    if (!HasPage()) {
        if (done) {
            QTimer::singleShot(0, [done] { done(QString()); });
        }
        return;
    }
    const QString script = QStringLiteral(
                               "(function(n){var b=document.body;if(!b)return '';var v=b[n];"
                               "return v===undefined||v===null?'':String(v);})(%1)")
                               .arg(JsStringLiteral(name));
    // A non-string answer, such as one from a failed run, becomes empty text, the same as a
    // missing variable.
    Run(script, EScriptWorld::Main, [done](const QVariant& result) {
        if (done) {
            done(result.typeId() == QMetaType::QString ? result.toString() : QString());
        }
    });
}

void CPageScripts::EvaluateInPage(const QString& expression, TextDone done) const
{
    // A copy is captured because the callback may run after this object is gone.
    const CPageScripts self = *this;
    // The expression is joined to the assignment as raw code and runs in the top window. The text
    // is read back even if the run failed, so a failing expression yields whatever cvArgumentIO
    // already held, or empty text.
    RunPageScript(QStringLiteral("document.body.cvArgumentIO=") + expression, true,
                  QStringLiteral("javascript"), QString(), [self, done](bool) {
                      self.GetPageVariableText(QStringLiteral("cvArgumentIO"), done);
                  });
}

void CPageScripts::RunWithLocalAccess(const QString& code, const QString& language, Done done) const
{
    if (!IsJavaScript(language)) {
        FailLater(done);
        return;
    }
    // The program's world, with the page's window as the dialog argument.
    const QString script = QStringLiteral(
                               "(function(c){window.dialogArguments=window;"
                               "try{(0,eval)(c);}catch(e){}return true;})(%1)")
                               .arg(JsStringLiteral(LocalAccessText(code)));
    // Runs in the Application world with the page's window set as dialogArguments; errors in the
    // code are swallowed, and done always gets true once the run answers.
    Run(script, EScriptWorld::Application, [done](const QVariant&) {
        if (done) {
            done(true);
        }
    });
}
