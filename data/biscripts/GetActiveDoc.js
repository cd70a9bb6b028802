// GetActiveDoc(): the document of the frame that has the keyboard focus,
// followed down from this document through frames of the same origin.
function GetActiveDoc() {
    var doc = document;
    for (;;) {
        var element = doc.activeElement;
        if (!element) {
            return doc;
        }
        var tag = element.tagName;
        if (tag !== "IFRAME" && tag !== "FRAME") {
            return doc;
        }
        var inner = null;
        try {
            inner = element.contentDocument;
        } catch (e) {
            inner = null;
        }
        if (!inner) {
            return doc;
        }
        doc = inner;
    }
}
