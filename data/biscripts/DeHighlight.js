// Removes every highlight mark from this document and its same-origin frames
// and joins the text nodes the marks had split.
(function () {
    function clean(win) {
        var doc = null;
        try {
            doc = win.document;
        } catch (e) {
            return;
        }
        if (!doc || !doc.body) {
            return;
        }
        var marks = doc.querySelectorAll("span[data-cv-highlight]");
        for (var i = 0; i < marks.length; ++i) {
            var mark = marks[i];
            var parent = mark.parentNode;
            while (mark.firstChild) {
                parent.insertBefore(mark.firstChild, mark);
            }
            parent.removeChild(mark);
            parent.normalize();
        }
        doc.body.cvArgumentIO = false;
        var count = 0;
        try {
            count = win.frames.length;
        } catch (e) {
            count = 0;
        }
        for (var j = 0; j < count; ++j) {
            clean(win.frames[j]);
        }
    }
    clean(window);
})();
