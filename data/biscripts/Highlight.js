// Highlight(keyword, colour): marks every match of keyword (case ignored) in
// this document and every same-origin frame with the background colour, and
// sets the cvArgumentIO of a document's body to true when it found a match
// there.
function Highlight(keyword, colour) {
    if (!keyword) {
        return;
    }
    var needle = keyword.toLowerCase();

    function skip(node) {
        for (var e = node.parentNode; e && e.nodeType === 1; e = e.parentNode) {
            var tag = e.tagName;
            if (tag === "SCRIPT" || tag === "STYLE" || tag === "NOSCRIPT" || tag === "TEXTAREA" ||
                tag === "TEMPLATE" || e.hasAttribute("data-cv-highlight")) {
                return true;
            }
        }
        return false;
    }

    function markIn(doc) {
        var nodes = [];
        var walker = doc.createTreeWalker(doc.body, NodeFilter.SHOW_TEXT, null);
        for (var node = walker.nextNode(); node; node = walker.nextNode()) {
            if (!skip(node)) {
                nodes.push(node);
            }
        }
        var hits = 0;
        for (var i = 0; i < nodes.length; ++i) {
            var text = nodes[i];
            var lower = text.nodeValue.toLowerCase();
            if (lower.length !== text.nodeValue.length) {
                continue;
            }
            for (var at = lower.indexOf(needle); at >= 0; at = lower.indexOf(needle)) {
                var match = text.splitText(at);
                text = match.splitText(needle.length);
                var mark = doc.createElement("span");
                mark.setAttribute("data-cv-highlight", "1");
                mark.style.backgroundColor = colour;
                mark.style.color = "black";
                match.parentNode.replaceChild(mark, match);
                mark.appendChild(match);
                lower = text.nodeValue.toLowerCase();
                ++hits;
            }
        }
        if (hits) {
            doc.body.cvArgumentIO = true;
        }
    }

    function visit(win) {
        var doc = null;
        try {
            doc = win.document;
        } catch (e) {
            return;
        }
        if (!doc || !doc.body) {
            return;
        }
        markIn(doc);
        var count = 0;
        try {
            count = win.frames.length;
        } catch (e) {
            count = 0;
        }
        for (var i = 0; i < count; ++i) {
            visit(win.frames[i]);
        }
    }

    visit(window);
}
