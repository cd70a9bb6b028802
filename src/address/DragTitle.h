#pragma once

#include <QString>

// The tab bar's brief-label cuts of a page title (" - ", ": ", " | ", a
// trailing ".com", a leading "www."): one helper for the tabs and the
// address bar.
QString ShortenTitle(const QString& title);

// The title that goes with the address dragged out of the address bar: a
// title over 32 characters is shortened, then cut to its first 32.
QString DragTitle(const QString& title);
