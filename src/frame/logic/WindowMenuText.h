#pragma once

// The items the Window menu lists for the visible sites.

#include <QString>

// Command of the first site item; the i-th visible site gets this + i.
constexpr int kFirstWindowMenuId = 10496;

// A site's document title as a menu item text: titles longer than 60
// characters are cut to 57 and followed by "...". The title is shown
// literally: every "&" is doubled (no mnemonic) and every tab becomes a blank
// (no shortcut column).
QString WindowMenuText(const QString& title);
