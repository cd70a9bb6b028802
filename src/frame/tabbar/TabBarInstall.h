#pragma once

// Puts the site tab bar into the main frame: the bar itself, its place
// ("TabSide"), its appearance commands and menu items, and the tab context
// menu.

#include <QPoint>

class CCorvaneView;
class CMainFrame;
class CTabBar;

// Creates the bar, places it, registers its commands, adds its menu items and
// connects it to the frame's sites. Call once from the frame's constructor,
// after the frame's own commands and menus exist.
CTabBar* InstallSiteTabBar(CMainFrame& frame);

// Moves the bar above the sites (1) or below them (3); any other side means
// top. A change of side is recorded in "TabSide".
void PlaceTabBar(CMainFrame& frame, CTabBar& bar, int side);

// Button Style, Tab Style, Multiline Mode, Show Icon, Place On Top, Place On
// Bottom and Site Tab.
void RegisterTabBarCommands(CMainFrame& frame, CTabBar& bar);

// The site menu of a tab: its commands act on `view` while the menu is open.
void ShowSiteTabMenu(CMainFrame& frame, CTabBar& bar, CCorvaneView* view, const QPoint& globalPos);
