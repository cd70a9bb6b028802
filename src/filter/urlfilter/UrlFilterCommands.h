#pragma once

// The URL filter's commands in the frame's command map.

class CCommandMap;

// The question 33084 asks after switching the filter (string 61245).
extern const char kUrlFilterRefreshQuestion[];

// 33084: switches EnableNSHdl and the filter at once (checked while on),
// then offers to refresh every site (32972, Refresh All).
void RegisterUrlFilterCommands(CCommandMap& commands);
