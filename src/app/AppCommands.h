#pragma once

// The application's own commands: help, feedback, plug-ins, a new browser
// process, New and the tips dialog.

class CCommandMap;
class IMainFrame;

void RegisterApplicationCommands(CCommandMap& commands, IMainFrame& frame);
