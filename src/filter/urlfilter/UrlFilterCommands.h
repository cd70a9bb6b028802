#pragma once

// The URL filter's commands in the frame's command map.

class CCommandMap;
class QMenu;
class QWidget;

// The question 33084 asks after switching the filter (string 61245).
extern const char kUrlFilterRefreshQuestion[];

// 33084: switches EnableNSHdl and the filter at once (checked while on),
// then offers to refresh every site (32972, Refresh All). 33086 and 33085
// open the black-list and white-list editors over `parent`.
void RegisterUrlFilterCommands(CCommandMap& commands, QWidget* parent = nullptr);
// Puts 33084, 33086 and 33085 at the end of `menu`.
void AddUrlFilterMenuItems(QMenu& menu, CCommandMap& commands);
