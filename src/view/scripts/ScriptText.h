#pragma once

// What the page script toolkit decides without a page: which file a script
// name means and in which language, how enciphered scripts are read, the
// first-line directives, and the texts of the calls it generates. Every text
// inserted into generated script goes through JsStringLiteral.

#include <QByteArray>
#include <QString>
#include <QStringList>

// A script file ready to run.
struct CScriptFile
{
    QString path;
    QString language;         // "javascript" or "vbscript"
    bool enciphered = false;  // a .jsc or .vbsc file
};

// The program's script `name` from biscripts/ of the program folder; the
// enciphered file of the same name (name + "c": Highlight.js -> Highlight.jsc)
// when it exists.
QString PageScriptPath(const QString& name);

// `path` as it runs: a file name without extension takes the first of .jsc,
// .vbsc, .js and .vbs that exists (else stays as it is); .vbs and .vbsc
// (any case) are VBScript, everything else JavaScript.
CScriptFile ResolveScriptFile(const QString& path);

// The key of the program's enciphered scripts: from the password built with
// the seed of the setting "ScriptCipherSeed".
QByteArray ScriptCipherKey();
QByteArray ScriptCipherKey(quint32 seed);

// The text of a script file: enciphered files are deciphered and decoded as
// text files are; others are read as text files. False when unreadable.
bool ReadScriptText(const CScriptFile& file, QString* text);

// A directive in the first line of a script (up to the first CR LF).
enum class EScriptDirective { None, AllFrames, LocalAccess };
EScriptDirective FirstLineDirective(const QString& code);

// The text change for scripts written for the old context-menu extensions:
// every "external.menuArguments" reads "window.dialogArguments".
QString LocalAccessText(const QString& code);

// A frame window as a path from the top document ("window",
// "window.frames[1].frames[0]"); anything else is refused.
bool IsFrameWindowPath(const QString& window);

// The find call run in the active frame; flags = 2 x whole word + 4 x case.
QString FindNextKeywordCall(const QString& keyword, bool backward, bool wholeWord, bool matchCase);

// Keywords split at white space, a "quoted phrase" counting as one.
QStringList SplitKeywords(const QString& text);
// The colour of the i-th keyword.
QString HighlightColour(int index);
// "document.body.cvArgumentIO=false;" and one Highlight call per keyword.
QString HighlightScript(const QStringList& keywords);

// The link extractor's call for `pattern`.
QString ExtractAllLinksCall(const QString& pattern);
// The extracted text with "%3A//" read as "://" and then "%25" as "%".
QString DecodeExtractedLinks(const QString& text);
// The link dump's bytes: UTF-16LE without a byte-order mark.
QByteArray LinkDumpBytes(const QString& text);
// Writes (or appends) `text` to the dump file `path` atomically. On failure
// `error` gets the system's reason.
bool WriteLinkDump(const QString& path, const QString& text, bool append, QString* error);

// The script files named by autoscript.ini of the data folder: blank lines
// skipped, "\" read as "/", relative names taken from the program folder.
QStringList AutoScriptPaths();
