// SubmitForm(form): submits the form as its submit button would: the submit
// event fires first (a handler of the page may stop it, and the page's own
// checks run), and the first submit button of the form goes along as the
// submitter. Falls back to submit() where requestSubmit is missing. Returns
// true when a submission was asked for.
function SubmitForm(form) {
    if (!form || form.tagName !== "FORM") {
        return false;
    }
    var submitter = null;
    for (var i = 0; i < form.elements.length; ++i) {
        var e = form.elements[i];
        var type = (e.getAttribute("type") || "").toLowerCase();
        if ((e.tagName === "BUTTON" && (type === "" || type === "submit")) ||
            (e.tagName === "INPUT" && (type === "submit" || type === "image"))) {
            submitter = e;
            break;
        }
    }
    if (typeof form.requestSubmit === "function") {
        try {
            if (submitter) {
                form.requestSubmit(submitter);
            } else {
                form.requestSubmit();
            }
            return true;
        } catch (e) {
            // An invalid submitter: submit without one.
        }
    }
    form.submit();
    return true;
}
