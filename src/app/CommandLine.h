#pragma once

// The program's command line: how it splits into an address part and a switch
// part, the switches that end the process before anything else starts, and the
// "-cp" copy that the program runs for itself.

#include <QString>
#include <QStringList>

struct ParsedCommandLine
{
    QString whole;    // the command line trimmed
    QString url;      // the address or command part, trimmed
    QString options;  // the switch part, trimmed and lower-cased

    // Splits a command line. A line ending with a double quote takes the quoted
    // text (from the first quote to the last) as its address and what precedes
    // the first quote as its switches. Otherwise the switch part runs up to the
    // first blank after the last "-" that starts a word (at the start of the line
    // or after white space), and the rest is the address; a hyphen inside a word,
    // as in www.my-site.com, starts nothing.
    static ParsedCommandLine Parse(const QString& rawCommandLine);

    // True when `option` occurs anywhere in the switch part, in any case, so "-ni"
    // is also found at the start of a longer switch.
    bool HasOption(const QString& option) const;
};

// The raw command line rebuilt from the arguments after the program path:
// joined with blanks, quoting (with double quotes) only the arguments that
// contain white space.
QString RawCommandLineFromArguments(const QStringList& arguments);

// A command handed over by another start, as the running browser runs it: a
// line that is one quoted argument (how a start quotes words with blanks)
// loses its quotes, as the start-up parse takes them off; anything else stays.
QString HandedOverCommand(const QString& text);

// The raw line is exactly "-ni" in any case (after trimming).
bool IsPlainNewInstance(const QString& rawCommandLine);

enum class EarlySwitch { None, SetDefaultBrowser, Copy, RegServer, UnregServer, Embedding };

// "-sd" and "-cp" count only as the first three characters of the line;
// "RegServer", "UnregServer", "Embedding" and "Automation" count as a word that
// begins with "-" or "/". All in any case.
EarlySwitch DetectEarlySwitch(const QString& rawCommandLine);

// "--help" and "--version" anywhere among the arguments after the program
// path: the text to print on standard output (usage, or "Corvane" and the
// version) before the process ends with 0, without starting a browser or
// handing anything to a running one. Empty for every other command line.
QString InformationRequestText(const QStringList& arguments, const QString& version);

// Runs "-cp source,destination": creates the destination's folder and copies
// the source over it through a temporary file beside the target, so that the
// target is either the old file or the whole new one. Returns the process exit
// code: 1 on success, 0 on failure.
int RunCopySwitch(const QString& rawCommandLine);
