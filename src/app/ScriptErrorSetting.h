#pragma once

// Whether page script errors stay silent ("NoScriptError" = 1, only a status
// message) or show a box. The registry stand-in keeps the same choice as
// HKCU "Disable Script Debugger" ("yes" while silent), which the options
// dialog's check box writes too.

class CCommandMap;

// Writes "Disable Script Debugger" as "yes" or "no". On failure the user is
// told why and false is returned.
bool WriteDisableScriptDebugger(bool suppress);
// Switches "NoScriptError" and writes the registry value; the setting keeps
// its value when the write fails.
void ToggleSuppressScriptErrors();
// The Suppress Script Errors command, checked while errors stay silent.
void RegisterScriptErrorCommand(CCommandMap& commands);
