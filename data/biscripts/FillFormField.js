// FillFormField(doc, form, name, value): puts `value` into the fields called
// `name` of a form of `doc`; `form` is the form's index in doc.forms or its
// name. Text fields and text areas take the value; a check box or radio
// button is checked when its value is exactly `value`; a select selects the
// options whose texts appear in "|" + value + "|". Each changed field hears
// "input" and "change", as if typed.
function FillFormField(doc, form, name, value) {
    var target = doc && doc.forms ? doc.forms[form] : null;
    if (!target || !target.elements) {
        return false;
    }
    var text = String(value);
    var filled = false;
    for (var i = 0; i < target.elements.length; ++i) {
        var e = target.elements[i];
        if (!e.getAttribute || e.getAttribute("name") !== name) {
            continue;
        }
        var tag = String(e.tagName).toLowerCase();
        var type = String(e.type || "").toLowerCase();
        var changed = false;
        if (tag === "select") {
            var wrapped = "|" + text + "|";
            for (var j = 0; j < e.options.length; ++j) {
                var on = wrapped.indexOf("|" + e.options[j].text + "|") >= 0;
                if (e.options[j].selected !== on) {
                    e.options[j].selected = on;
                    changed = true;
                }
            }
        } else if (tag === "textarea") {
            if (e.value !== text) {
                e.value = text;
                changed = true;
            }
        } else if (tag === "input") {
            if (type === "checkbox" || type === "radio") {
                var own = e.hasAttribute("value") ? e.getAttribute("value") : "on";
                if (own === text && !e.checked) {
                    e.checked = true;
                    changed = true;
                }
            } else if (type !== "file" && type !== "hidden" && type !== "submit" &&
                       type !== "reset" && type !== "button" && type !== "image") {
                if (e.value !== text) {
                    e.value = text;
                    changed = true;
                }
            }
        }
        if (changed) {
            e.dispatchEvent(new Event("input", {bubbles: true}));
            e.dispatchEvent(new Event("change", {bubbles: true}));
        }
        filled = true;
    }
    return filled;
}
