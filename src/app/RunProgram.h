#pragma once

// Starts an external program, document or address, without a shell: a
// program gets its parameters as an argument list; documents, folders and
// addresses go to the desktop's handler.

#include <QString>
#include <QStringList>
#include <QUrl>

// How programs and documents are actually started; tests record instead.
class IProgramLauncher
{
public:
    virtual ~IProgramLauncher() = default;
    // A document, folder or address, handed to the desktop.
    virtual bool OpenUrl(const QUrl& url) = 0;
    // A program with its arguments in `workingFolder`. With `exitCode` set,
    // waits for it to end (bounded, keeping the window responsive) and stores
    // its exit code; a program still running then is left alone and reported
    // with exit code 0.
    virtual bool StartProgram(const QString& program, const QStringList& arguments,
                              const QString& workingFolder, int* exitCode) = 0;
};

// Installs a launcher (not owned); nullptr restores the system launcher.
void SetProgramLauncher(IProgramLauncher* launcher);
// The launcher in use: the installed one, else the system launcher.
IProgramLauncher& CurrentProgramLauncher();
// How long the system launcher waits for an exit code; 180 s by default.
void SetProgramWaitLimit(int milliseconds);

// Runs `commandLine`: an e-mail address gets "mailto:" in front; unless the
// whole line names an existing file it is split into the program (a leading
// quoted part, or the text before the first blank) and its parameters; a
// local program runs in its own folder unless `workingFolder` is given. When
// nothing can be started and the line looks like a host name, it is opened
// as "http://" + the line. `elevated` is accepted and has no effect. With
// `exitCode` set, waits for the program and stores its exit code (0 for
// documents and addresses). Returns whether the start succeeded.
bool RunProgram(const QString& commandLine, const QString& workingFolder = QString(),
                bool elevated = false, int* exitCode = nullptr);

// The tests RunProgram applies, exposed for the address logic that shares them.
bool LooksLikeEmailAddress(const QString& text);
bool LooksLikeHostName(const QString& text);
