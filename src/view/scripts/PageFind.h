#pragma once

// Find in page and keyword highlighting over the page script toolkit. Both
// are asynchronous; `done` runs when the work (and any question it asked)
// is over.

#include <QString>

#include <functional>

class CBrowserControl;

// The find options of the main frame's toggles, kept for the run.
struct CFindOptions
{
    bool matchCase = false;
    bool wholeWord = false;
    bool backward = false;
};
CFindOptions& FindOptions();

// Selects the next match of `keyword` in the active frame. A leading "/"
// searches from the top. At the end of the page the user may go on from the
// beginning; "Not found!" is shown unless `caller` is "AutoSearch".
void FindInPage(CBrowserControl* control, const QString& keyword, const QString& caller,
                std::function<void()> done = {});

// Highlights `keywords` (split at white space, "quoted phrases" whole) in
// every reachable document; empty keywords remove the highlighting. `done`
// gets the caller's new record of what is highlighted.
void HighlightKeywords(CBrowserControl* control, const QString& keywords, const QString& record,
                       std::function<void(const QString& record)> done = {});
