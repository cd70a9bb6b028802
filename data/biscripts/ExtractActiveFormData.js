// Puts the fields of the active form (the form around the focused element,
// else the first form) into document.body.cvFormData as "name=value" pairs
// joined by "&". Only "%", "&", "=", "+", CR and LF are written as "%" and two
// hexadecimal digits, so that the text decodes back to exactly what the
// fields hold.
(function () {
    function encode(text) {
        return String(text).replace(/[%&=+\r\n]/g, function (c) {
            var hex = c.charCodeAt(0).toString(16).toUpperCase();
            return "%" + (hex.length < 2 ? "0" + hex : hex);
        });
    }
    function valueOf(e) {
        var tag = String(e.tagName).toLowerCase();
        var type = String(e.type || "").toLowerCase();
        if (tag === "textarea") {
            return e.value;
        }
        if (tag === "select") {
            var texts = [];
            for (var j = 0; j < e.options.length; ++j) {
                if (e.options[j].selected) {
                    texts.push(e.options[j].text);
                }
            }
            return texts.join("|");
        }
        if (tag !== "input") {
            return null;
        }
        if (type === "checkbox" || type === "radio") {
            if (!e.checked) {
                return null;
            }
            return e.hasAttribute("value") ? e.getAttribute("value") : "on";
        }
        if (type === "hidden" || type === "submit" || type === "reset" || type === "button" ||
            type === "image") {
            return null;
        }
        return e.value;
    }
    var form = document.activeElement;
    while (form && String(form.tagName || "").toLowerCase() !== "form") {
        form = form.parentElement;
    }
    if (!form) {
        form = document.forms[0];
    }
    var fields = [];
    if (form) {
        for (var i = 0; i < form.elements.length; ++i) {
            var e = form.elements[i];
            var name = e.getAttribute ? e.getAttribute("name") : "";
            if (!name) {
                continue;
            }
            var value = valueOf(e);
            if (value !== null) {
                fields.push(encode(name) + "=" + encode(value));
            }
        }
    }
    document.body.cvFormData = fields.join("&");
})();
