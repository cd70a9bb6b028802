// ExtractAllLinks(pattern): sets retExtractAllLinks of the top document's body
// to the addresses of this document's links and image-map areas that match
// pattern, one per line, with ":" written "%3A" and "%" written "%25". In the
// pattern "*" stands for any run of characters and "?" for one; case is
// ignored and the whole address must match.
function ExtractAllLinks(pattern) {
    var wanted = String(pattern).toLowerCase();

    // Greedy matching of the pieces between the stars: each piece is taken at
    // its first place, which is never worse for the pieces after it. No
    // backtracking, so the time grows with the address, not exponentially.
    function pieceAt(text, at, piece) {
        if (at + piece.length > text.length) {
            return false;
        }
        for (var i = 0; i < piece.length; ++i) {
            var p = piece.charAt(i);
            if (p !== "?" && p !== text.charAt(at + i)) {
                return false;
            }
        }
        return true;
    }
    function matches(text) {
        var pieces = wanted.split("*");
        if (pieces.length === 1) {
            return text.length === wanted.length && pieceAt(text, 0, wanted);
        }
        var first = pieces[0];
        var last = pieces[pieces.length - 1];
        if (!pieceAt(text, 0, first)) {
            return false;
        }
        var position = first.length;
        var limit = text.length - last.length;
        if (limit < position) {
            return false;
        }
        for (var i = 1; i < pieces.length - 1; ++i) {
            var piece = pieces[i];
            var found = -1;
            for (var at = position; at + piece.length <= limit; ++at) {
                if (pieceAt(text, at, piece)) {
                    found = at;
                    break;
                }
            }
            if (found < 0) {
                return false;
            }
            position = found + piece.length;
        }
        return pieceAt(text, limit, last);
    }

    var lines = [];
    var anchors = document.querySelectorAll("a[href], area[href]");
    for (var i = 0; i < anchors.length; ++i) {
        var address = anchors[i].href;
        if (address && matches(String(address).toLowerCase())) {
            lines.push(String(address).replace(/%/g, "%25").replace(/:/g, "%3A"));
        }
    }
    var body = document.body;
    try {
        body = window.top.document.body;
    } catch (e) {
        body = document.body;
    }
    body.retExtractAllLinks = lines.join("\r\n");
}
