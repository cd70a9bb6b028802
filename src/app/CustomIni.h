#pragma once

// custom.ini in the program folder, section [General]: the installation's
// edition, its package, whether the data folder lives inside the program
// folder (the mobile edition) and an XML toolbar to install on the first run.

#include <QString>

#include <functional>

struct CCustomIni
{
    QString edition;
    QString package;
    int appDataInProgDir = -1;  // 1 mobile edition, 0 per-user folder, -1 undecided
    QString xmlToolbarName;
    QString xmlToolbarUrl;
};

const CCustomIni& CustomIni();

// Reads custom.ini; decides an undecided "AppDataInProgDir" (asking on a
// removable drive, moving the data for the mobile edition) and writes the
// decision back when the program folder is writable; points the data folder
// into the program folder for the mobile edition.
void ReadCustomIni();

// Whether `path` lies on a removable drive; tests replace the check.
bool IsOnRemovableDrive(const QString& path);
void SetRemovableDriveCheck(std::function<bool(const QString&)> check);

// Copies the per-user data folder to <program folder>/appdata/ and the
// favorites folder to <program folder>/favorites/, showing a wait message.
void MoveDataToProgramFolder();
