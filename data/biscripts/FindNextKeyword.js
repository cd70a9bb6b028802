// FindNextKeyword(keyword, direction, flags): selects the next match of
// keyword after the current selection (direction 1) or before it (-1), in this
// document and the documents of its same-origin frames, and scrolls it into
// view. flags: 2 = whole words only, 4 = match case. Returns "" when a match
// was selected, "EndOfPage" when there is no further match in that direction
// and "NotFound" when there is none at all.
function FindNextKeyword(keyword, direction, flags) {
    if (!keyword) {
        return "NotFound";
    }
    var wholeWord = (flags & 2) !== 0;
    var matchCase = (flags & 4) !== 0;
    var backward = direction < 0;

    function documentsFrom(win, list) {
        var doc = null;
        try {
            doc = win.document;
        } catch (e) {
            return list;
        }
        if (!doc || !doc.body) {
            return list;
        }
        list.push(doc);
        var count = 0;
        try {
            count = win.frames.length;
        } catch (e) {
            count = 0;
        }
        for (var i = 0; i < count; ++i) {
            documentsFrom(win.frames[i], list);
        }
        return list;
    }

    function isHidden(node) {
        for (var e = node.parentNode; e && e.nodeType === 1; e = e.parentNode) {
            var tag = e.tagName;
            if (tag === "SCRIPT" || tag === "STYLE" || tag === "NOSCRIPT" || tag === "TEMPLATE") {
                return true;
            }
        }
        return false;
    }

    // The text of a document as one string, with the text node of each offset.
    function textOf(doc) {
        var nodes = [];
        var starts = [];
        var text = "";
        var walker = doc.createTreeWalker(doc.body, NodeFilter.SHOW_TEXT, null);
        for (var node = walker.nextNode(); node; node = walker.nextNode()) {
            if (isHidden(node)) {
                continue;
            }
            nodes.push(node);
            starts.push(text.length);
            text += node.nodeValue;
        }
        return {nodes: nodes, starts: starts, text: text};
    }

    function isWordChar(c) {
        return !!c && /[0-9A-Za-z_\u00C0-\uFFFF]/.test(c);
    }

    function matchesIn(text) {
        var hay = matchCase ? text : text.toLowerCase();
        var needle = matchCase ? keyword : keyword.toLowerCase();
        var found = [];
        if (hay.length !== text.length || needle.length !== keyword.length) {
            return found;
        }
        for (var at = hay.indexOf(needle); at >= 0; at = hay.indexOf(needle, at + 1)) {
            if (wholeWord && (isWordChar(text.charAt(at - 1)) ||
                              isWordChar(text.charAt(at + needle.length)))) {
                continue;
            }
            found.push(at);
        }
        return found;
    }

    function locate(info, offset, atEnd) {
        var index = 0;
        for (var i = 0; i < info.starts.length; ++i) {
            if (info.starts[i] < offset || (!atEnd && info.starts[i] === offset)) {
                index = i;
            }
        }
        return {node: info.nodes[index], offset: offset - info.starts[index]};
    }

    // The offset of a selection boundary in the document's text.
    function offsetOf(info, node, offset) {
        for (var i = 0; i < info.nodes.length; ++i) {
            if (info.nodes[i] === node) {
                return info.starts[i] + offset;
            }
        }
        var range = node.ownerDocument.createRange();
        range.setStart(node, offset);
        for (var j = 0; j < info.nodes.length; ++j) {
            if (range.comparePoint(info.nodes[j], 0) > 0) {
                return info.starts[j];
            }
        }
        return info.text.length;
    }

    var docs = documentsFrom(window, []);
    var infos = [];
    var current = -1;
    var from = 0;
    var to = 0;
    for (var d = 0; d < docs.length; ++d) {
        var info = textOf(docs[d]);
        infos.push(info);
        var selection = docs[d].getSelection();
        if (current < 0 && selection && selection.rangeCount > 0 && !selection.isCollapsed) {
            var range = selection.getRangeAt(0);
            current = d;
            from = offsetOf(info, range.startContainer, range.startOffset);
            to = offsetOf(info, range.endContainer, range.endOffset);
        }
    }

    var any = false;
    var hitDoc = -1;
    var hitAt = -1;
    var order = [];
    for (var k = 0; k < docs.length; ++k) {
        order.push(k);
    }
    if (backward) {
        order.reverse();
    }
    for (var o = 0; o < order.length; ++o) {
        var index = order[o];
        var matches = matchesIn(infos[index].text);
        if (matches.length) {
            any = true;
        }
        if (current >= 0 && (backward ? index > current : index < current)) {
            continue;
        }
        for (var m = 0; m < matches.length; ++m) {
            var at = backward ? matches[matches.length - 1 - m] : matches[m];
            if (current === index && (backward ? at >= from : at < to)) {
                continue;
            }
            hitDoc = index;
            hitAt = at;
            break;
        }
        if (hitDoc >= 0) {
            break;
        }
    }
    if (hitDoc < 0) {
        return any ? "EndOfPage" : "NotFound";
    }

    var target = infos[hitDoc];
    var start = locate(target, hitAt, false);
    var end = locate(target, hitAt + keyword.length, true);
    for (var c = 0; c < docs.length; ++c) {
        var other = docs[c].getSelection();
        if (other) {
            other.removeAllRanges();
        }
    }
    var found = docs[hitDoc].createRange();
    found.setStart(start.node, start.offset);
    found.setEnd(end.node, end.offset);
    docs[hitDoc].getSelection().addRange(found);
    var element = start.node.parentNode;
    if (element && element.scrollIntoView) {
        element.scrollIntoView({block: "center", inline: "nearest"});
    }
    return "";
}
