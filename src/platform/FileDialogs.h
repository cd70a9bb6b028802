#pragma once

// Every file dialog that picks a file to open or save goes through one
// CFileDialogs. The program shows QFileDialog (CQtFileDialogs); tests install
// one that answers from a script and records what was asked.

#include <QString>

class QWidget;

struct CFileDialogRequest
{
    bool save = false;
    QString caption;
    // The folder the dialog starts in.
    QString folder;
    // A QFileDialog name filter ("Name (*.a);;Other (*)").
    QString filter;
    // Added to a typed name that has no extension ("sgp").
    QString defaultSuffix;
    // The name the dialog proposes in that folder; empty: none.
    QString fileName;
};

class CFileDialogs
{
public:
    virtual ~CFileDialogs();

    // The chosen file's full path, or "" when the dialog was cancelled. A
    // save dialog asks before an existing file is replaced.
    virtual QString Choose(const CFileDialogRequest& request, QWidget* parent) = 0;

    // The dialogs in use; the QFileDialog ones unless others were installed.
    static CFileDialogs& Current();
    // Installs dialogs (not owned); nullptr restores the QFileDialog ones.
    static void SetCurrent(CFileDialogs* dialogs);
};

class CQtFileDialogs : public CFileDialogs
{
public:
    QString Choose(const CFileDialogRequest& request, QWidget* parent) override;
};
