// Extracts a search engine from the form of the focused text field: the
// field (found through same-origin frames) gets the test keyword
// "cvTestKeyword", and the top document's body gets
//   cvFormMethod            the form's method ("get" or "post"),
//   cvFormData              the form's data set, urlencoded (UTF-8),
//   retExtractSearchEngine  the form's address, once all that is known;
// then the form is submitted with SubmitForm (SubmitForm.js), for the
// program to capture. PostExtractSE.js gives the field its text back.
(function () {
    var body = document.body;
    if (!body) {
        return;
    }
    function focusedField() {
        var doc = document;
        var element = doc.activeElement;
        while (element && (element.tagName === "IFRAME" || element.tagName === "FRAME")) {
            var inner = null;
            try {
                inner = element.contentDocument;
            } catch (e) {
                inner = null;
            }
            if (!inner) {
                return null;
            }
            doc = inner;
            element = doc.activeElement;
        }
        return element;
    }
    var field = focusedField();
    if (!field || !field.form || (field.tagName !== "INPUT" && field.tagName !== "TEXTAREA")) {
        return;
    }
    var form = field.form;
    window.cvExtractField = field;
    window.cvExtractValue = field.value;
    field.value = "cvTestKeyword";
    var data = [];
    var entries = new FormData(form);
    entries.forEach(function (value, name) {
        if (typeof value !== "string") {
            value = value.name || "";
        }
        data.push(encodeURIComponent(name) + "=" + encodeURIComponent(value));
    });
    body.cvFormMethod = form.method || "get";
    body.cvFormData = data.join("&");
    body.retExtractSearchEngine = form.action || document.URL;
    SubmitForm(form);
})();
