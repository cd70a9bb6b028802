/*
 * Runs find-in-page and keyword highlighting as chains of asynchronous page-script calls, each
 * step continuing in the callback of the one before. Finding loads a search script and calls it
 * with the shared find options. It then reads the script's answer from the page variable
 * cvArgumentIO and may offer to restart from the top. Highlighting loads its script, clears
 * earlier hit flags in every frame and runs the highlight. It then asks the page whether any frame
 * found a hit. Every failure path shown here still calls the caller's callback.
 */
#include "view/scripts/PageFind.h"

#include "platform/Prompter.h"
#include "view/scripts/PageScripts.h"
#include "view/scripts/ScriptText.h"

namespace {

const QString& ClearSelection()
{
    // Every reachable document: a match found in a frame below the active
    // one holds the selection there.
    static const QString code = QStringLiteral("getSelection().removeAllRanges();");
    return code;
}

// A null callback is allowed throughout, and this guards the call.
void Finish(const std::function<void()>& done)
{
    if (done) {
        done();
    }
}

void SearchOnce(CPageScripts scripts, const QString& keyword, const QString& caller,
                std::function<void()> done)
{
    // false sends the search script to the active frame rather than the top window.
    scripts.LoadPageScript(
        QStringLiteral("FindNextKeyword.js"), false, QString(),
        [scripts, keyword, caller, done](bool loaded) {
            if (!loaded) {
                Finish(done);
                return;
            }
            // The options are read only after the script has loaded, so a toggle changed in the
            // meantime applies to this search.
            const CFindOptions& options = FindOptions();
            const QString call = FindNextKeywordCall(keyword, options.backward, options.wholeWord,
                                                     options.matchCase);
            scripts.RunPageScript(
                call, false, QStringLiteral("javascript"), QString(),
                [scripts, keyword, caller, done](bool ran) {
                    if (!ran) {
                        Finish(done);
                        return;
                    }
                    scripts.GetPageVariableText(
                        QStringLiteral("cvArgumentIO"),
                        [scripts, keyword, caller, done](const QString& result) {
                            // On "EndOfPage" the user is asked whether to wrap. On OK the
                            // selection is cleared in every frame and the search restarts with an
                            // empty caller, so a miss after wrapping always shows "Not found!".
                            if (result == QLatin1String("EndOfPage")) {
                                const PromptResult answer = CPrompter::Current().Message(
                                    QStringLiteral("End of page reached. Do you wish to search "
                                                   "from the beginning?"),
                                    PromptButtons::OkCancel, PromptIcon::Question);
                                if (answer != PromptResult::Ok) {
                                    Finish(done);
                                    return;
                                }
                                scripts.RunInAllFrames(
                                    ClearSelection(), [scripts, keyword, done](bool) {
                                        SearchOnce(scripts, keyword, QString(), done);
                                    });
                                return;
                            }
                            // A miss reported to an AutoSearch caller stays silent, and any other
                            // result simply finishes.
                            if (result == QLatin1String("NotFound") &&
                                caller != QLatin1String("AutoSearch")) {
                                CPrompter::Current().Message(QStringLiteral("Not found!"),
                                                             PromptButtons::Ok,
                                                             PromptIcon::Information);
                            }
                            Finish(done);
                        });
                });
        });
}

}  // namespace

// One instance for the whole run, shared by the find toggles and every search.
CFindOptions& FindOptions()
{
    static CFindOptions options;
    return options;
}

void FindInPage(CBrowserControl* control, const QString& keyword, const QString& caller,
                std::function<void()> done)
{
    const CPageScripts scripts(control);
    QString word = keyword;
    // An empty keyword, or a control with no loaded page, finishes at once.
    if (word.isEmpty() || !scripts.HasPage()) {
        Finish(done);
        return;
    }
    // Without a leading "/" the search goes on from the current selection.
    if (!word.startsWith(QLatin1Char('/'))) {
        SearchOnce(scripts, word, caller, std::move(done));
        return;
    }
    // A lone "/" leaves nothing to search, so the call finishes.
    word.remove(0, 1);
    if (word.isEmpty()) {
        Finish(done);
        return;
    }
    // Clearing every frame's selection first makes the search start from the top; if the clear
    // fails, no search runs.
    scripts.RunInAllFrames(ClearSelection(), [scripts, word, caller, done](bool cleared) {
        if (!cleared) {
            Finish(done);
            return;
        }
        SearchOnce(scripts, word, caller, done);
    });
}

void HighlightKeywords(CBrowserControl* control, const QString& keywords, const QString& record,
                       std::function<void(const QString& record)> done)
{
    const CPageScripts scripts(control);
    // done receives the record to keep: the keywords when something was highlighted, empty text
    // after de-highlighting, and the old record otherwise.
    const auto finish = [done](const QString& newRecord) {
        if (done) {
            done(newRecord);
        }
    };
    const QStringList words = SplitKeywords(keywords);
    // With nothing to highlight and nothing to remove, the user is told and the record is kept.
    if (words.isEmpty() && record.isEmpty()) {
        CPrompter::Current().Message(QStringLiteral("Please specify keyword to highlight!"));
        finish(record);
        return;
    }
    if (!scripts.HasPage()) {
        finish(record);
        return;
    }
    // Empty keywords with an existing record remove the highlighting, and the record is cleared
    // whether or not the script ran.
    if (words.isEmpty()) {
        scripts.LoadPageScript(QStringLiteral("DeHighlight.js"), true, QString(),
                               [finish](bool) { finish(QString()); });
        return;
    }
    scripts.LoadPageScript(
        QStringLiteral("Highlight.js"), true, QString(),
        [scripts, words, keywords, record, finish](bool loaded) {
            if (!loaded) {
                finish(record);
                return;
            }
            // Every document starts without a hit, so an earlier run's
            // answer in a frame is not read as this one's.
            scripts.RunInAllFrames(QStringLiteral("document.body.cvArgumentIO=false;"), {});
            // The result of the highlight run is ignored; success is judged only by the hit flags
            // read next.
            scripts.RunPageScript(
                HighlightScript(words), true, QStringLiteral("javascript"), QString(),
                [scripts, keywords, record, finish](bool) {
                    // Any reachable document that holds a true cvArgumentIO.
                    const QString ask = QStringLiteral(
                        "top.document.body.cvHighlightFound=(function(){"
                        "function hit(w){var d;try{d=w.document;}catch(e){return false;}"
                        "if(d&&d.body&&d.body.cvArgumentIO===true)return true;"
                        "var n=0;try{n=w.frames.length;}catch(e){}"
                        "for(var i=0;i<n;++i){try{if(hit(w.frames[i]))return true;}catch(e){}}"
                        "return false;}"
                        "return hit(window);})();");
                    // The verdict is written to the top document's body so that GetPageVariable,
                    // which reads document.body, can fetch it.
                    scripts.RunPageScript(
                        ask, true, QStringLiteral("javascript"), QString(),
                        [scripts, keywords, record, finish](bool) {
                            scripts.GetPageVariable(
                                QStringLiteral("cvHighlightFound"),
                                [keywords, record, finish](const QVariant& found) {
                                    // When a hit is found, the new keywords become the record;
                                    // otherwise the user is told and the old record stays.
                                    if (found.toBool()) {
                                        finish(keywords);
                                        return;
                                    }
                                    CPrompter::Current().Message(
                                        QStringLiteral("Keyword not found in current page!"),
                                        PromptButtons::Ok, PromptIcon::Information);
                                    finish(record);
                                });
                        });
                });
        });
}
