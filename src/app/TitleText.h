#pragma once

// Shortening of page titles, shared by the tab labels and the address bar.

#include <QString>

// The brief-label cuts of a page title, in this order, each keeping the text
// before the first occurrence and trimming trailing blanks: " - " at a
// position > 0, ": " at a position > 5, " | " at a position > 0; then a
// trailing ".com" and a leading "www." (both case-insensitive) are dropped.
// Positions count UTF-16 units. Tab labels and dragged
// addresses shorten titles with it.
QString BriefTitle(const QString& text);
