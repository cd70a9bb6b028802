/*
 * Holds the two page scripts and the C++ that runs them. DescribeForms runs the describe script in
 * the application script world and parses the JSON string it returns. FillAllForms chains three
 * steps: describe every form, turn each form's elements into fill actions, then run the apply
 * script. It reports through one callback that may be empty. The early-failure paths call back
 * through a zero-delay timer, so the callback runs after the call returns on those paths too.
 */
#include "forms/formdata/FormPage.h"

#include <QTimer>

#include "platform/JsString.h"
#include "view/BrowserControl.h"

namespace {

// A function expression that is not called; DescribeFormsScript appends the call. The name comes
// from the attribute, not the property, and valueAttr is null when the attribute is absent. In
// active-only mode the walk goes up from the focused element to its nearest form. The form's
// position in document.forms is kept, so actions target the right form. No focused form gives an
// empty list.
const char kDescribe[] = R"JS((function(activeOnly){
var forms=document.forms;
function describe(form,index){
 var out={index:index,name:form.getAttribute('name')||'',elements:[]};
 var els=form.elements;
 for(var i=0;i<els.length;++i){
  var e=els[i];
  var tag=String(e.tagName||'').toLowerCase();
  var d={tag:tag,type:String(e.type||'').toLowerCase(),
   name:(e.getAttribute&&e.getAttribute('name'))||'',
   value:typeof e.value==='string'?e.value:'',checked:!!e.checked,
   valueAttr:(e.hasAttribute&&e.hasAttribute('value'))?e.getAttribute('value'):null};
  if(tag==='select'){
   d.options=[];
   for(var j=0;j<e.options.length;++j){
    d.options.push({text:e.options[j].text,selected:!!e.options[j].selected});
   }
  }
  out.elements.push(d);
 }
 return out;
}
var list=[];
if(activeOnly){
 var a=document.activeElement;
 while(a&&String(a.tagName||'').toLowerCase()!=='form'){a=a.parentElement;}
 if(a){list.push(describe(a,Array.prototype.indexOf.call(forms,a)));}
}else{
 for(var k=0;k<forms.length;++k){list.push(describe(forms[k],k));}
}
return JSON.stringify(list);
}))JS";

// Each form's elements are copied once into an array and reused by every action. Actions naming a
// missing form or element are skipped, and a throwing action is ignored. Only real changes count.
// Events fire after all changes, so handlers see the whole form filled. A select sets flags up to
// the shorter of its options and the action's flags.
const char kApply[] = R"JS((function(actions){
var forms=document.forms,lists={},changed=[];
function elementsOf(index){
 if(!(index in lists)){
  var f=forms[index];
  lists[index]=f?Array.prototype.slice.call(f.elements):[];
 }
 return lists[index];
}
for(var i=0;i<actions.length;++i){
 var a=actions[i],e=elementsOf(a.f)[a.e];
 if(!e){continue;}
 var did=false;
 try{
  if(a.k==='value'){
   if(e.value!==a.v){e.value=a.v;did=true;}
  }else if(a.k==='check'){
   if(!e.checked){e.checked=true;did=true;}
  }else if(a.k==='select'){
   for(var j=0;j<e.options.length&&j<a.s.length;++j){
    if(!!e.options[j].selected!==a.s[j]){e.options[j].selected=a.s[j];did=true;}
   }
  }
 }catch(x){}
 if(did){changed.push(e);}
}
for(var k=0;k<changed.length;++k){
 changed[k].dispatchEvent(new Event('input',{bubbles:true}));
 changed[k].dispatchEvent(new Event('change',{bubbles:true}));
}
return changed.length;
})(JSON.parse()JS";

}  // namespace

// For example, true gives the whole function text followed by "(true)", which calls it at once.
QString DescribeFormsScript(bool activeFormOnly)
{
    return QString::fromUtf8(kDescribe) +
           (activeFormOnly ? QStringLiteral("(true)") : QStringLiteral("(false)"));
}

QString ApplyFillActionsScript(const QList<CFillAction>& actions)
{
    // The script text ends in "(JSON.parse(", so the action JSON goes in as a string literal and
    // "))" closes both the parse and the call.
    return QString::fromUtf8(kApply) + JsStringLiteral(FillActionsJson(actions)) +
           QStringLiteral("))");
}

void DescribeForms(CBrowserControl* control, bool activeFormOnly, FormsDone done)
{
    if (!control || control->LocationURL().isEmpty()) {
        // No control, or a control with no location, fails with no forms.
        QTimer::singleShot(0, [done] { done(false, {}); });
        return;
    }
    control->RunScript(DescribeFormsScript(activeFormOnly), QStringLiteral("javascript"),
                       EScriptWorld::Application, [done](const QVariant& result) {
                           QList<CFormDescription> forms;
                           // Only a string result that parses counts; any other result type gives
                           // ok false and an empty list.
                           const bool ok = result.typeId() == QMetaType::QString &&
                                           ParseFormDescriptions(result.toString(), &forms);
                           done(ok, forms);
                       });
}

void FillAllForms(CBrowserControl* control, const CFormDataList& data, bool skipPasswords,
                  std::function<void(int changed)> done)
{
    // Wraps the optional done, so an empty std::function is never called.
    auto finish = [done](int changed) {
        if (done) {
            done(changed);
        }
    };
    if (data.IsEmpty()) {
        QTimer::singleShot(0, [finish] { finish(-1); });
        return;
    }
    // The data is copied: the active data may be rebuilt before the answer.
    QPointer<CBrowserControl> target(control);
    DescribeForms(
        control, false,
        [target, data, skipPasswords, finish](bool ok, const QList<CFormDescription>& forms) {
            if (!ok || !target) {
                finish(-1);
                return;
            }
            QList<CFillAction> actions;
            // Each action carries its own form index, so the actions of every form go into one
            // apply script.
            for (const CFormDescription& form : forms) {
                actions += FillActions(form.elements, data, skipPasswords);
            }
            // No matching element gives 0, not -1, and no second script runs.
            if (actions.isEmpty()) {
                finish(0);
                return;
            }
            target->RunScript(ApplyFillActionsScript(actions), QStringLiteral("javascript"),
                              EScriptWorld::Application, [finish](const QVariant& result) {
                                  // An invalid result means the script gave no answer, reported as
                                  // -1; otherwise it is the script's count of changed elements.
                                  finish(result.isValid() ? result.toInt() : -1);
                              });
        });
}
