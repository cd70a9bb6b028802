// AutoClickLink(text): clicks the first link whose text, without surrounding
// white space, is text. Returns whether one was clicked.
function AutoClickLink(text) {
    var wanted = String(text).replace(/^\s+|\s+$/g, "");
    var links = document.querySelectorAll("a");
    for (var i = 0; i < links.length; ++i) {
        var own = (links[i].textContent || "").replace(/^\s+|\s+$/g, "");
        if (own === wanted) {
            links[i].click();
            return true;
        }
    }
    return false;
}
