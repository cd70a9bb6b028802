#pragma once

// Seeding the data folder from the program folder's default/appdata/ tree.
// No seeding copy ever overwrites a file the user already has.

#include <QString>

// Copies every file of `source` below `target`, creating folders, skipping
// files that exist. Returns false when a copy failed.
bool CopyTreeWithoutOverwriting(const QString& source, const QString& target);

// The data folder's sub-folder of that name, in whatever case it exists;
// `name` as given when it does not exist yet.
QString DataSubFolder(const QString& name);

// Prepares the data folder: the whole default tree when the folder is new or
// on the first run; AutoLogin, Utilities (with a Notepad launcher for a text
// editor on the PATH), Groups and QuickSearch (with its order file) when
// missing.
void PrepareDataFolder(bool firstRun);

// A groups/ folder left in the program folder by an old version: copied into
// the data folder's Groups (the user's own groups win) and renamed groups.bak.
void MigrateOldGroupsFolder();
