/*
 * Holds the page toolkit's page-free rules: where a script name or path leads, its language and
 * whether it is enciphered, how its text is read, and the exact script texts sent for finding,
 * highlighting and link extraction. User text enters the generated calls through JsStringLiteral.
 * The find and highlight scripts store their outcome in document.body.cvArgumentIO. The link dump
 * side decodes the extractor's escaped text and writes it as raw UTF-16LE, appending by rewriting
 * the whole file.
 */
#include "view/scripts/ScriptText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "app/Settings.h"
#include "app/TextFile.h"
#include "platform/FileUtil.h"
#include "platform/Folders.h"
#include "platform/JsString.h"
#include "platform/Rc4Cipher.h"
#include "platform/TextCodec.h"

QString PageScriptPath(const QString& name)
{
    // The plain path is returned when no enciphered file exists, even if the plain one is missing
    // too; only existence is checked, not readability.
    const QString path = GetProgramFolder() + QStringLiteral("biscripts/") + name;
    const QString enciphered = path + QLatin1Char('c');
    return QFileInfo::exists(enciphered) ? enciphered : path;
}

CScriptFile ResolveScriptFile(const QString& path)
{
    CScriptFile file;
    file.path = path;
    // Only a path with no suffix is extended; 'tools/my.script' keeps its own suffix and, as that
    // is neither vbs nor vbsc, runs as JavaScript.
    if (QFileInfo(path).suffix().isEmpty()) {
        // Enciphered forms come first: with both run.js and run.jsc present, 'run' resolves to
        // run.jsc.
        for (const char* extension : {".jsc", ".vbsc", ".js", ".vbs"}) {
            const QString candidate = path + QLatin1String(extension);
            // isFile skips a directory with the candidate's name; with no match the path stays
            // without extension and is read as plain JavaScript.
            if (QFileInfo(candidate).isFile()) {
                file.path = candidate;
                break;
            }
        }
    }
    // Compared in lower case: 'A.VBSC' gives vbsc, so the file is both VBScript and enciphered.
    const QString suffix = QFileInfo(file.path).suffix().toLower();
    file.language = suffix == QLatin1String("vbs") || suffix == QLatin1String("vbsc")
                        ? QStringLiteral("vbscript")
                        : QStringLiteral("javascript");
    file.enciphered = suffix == QLatin1String("jsc") || suffix == QLatin1String("vbsc");
    return file;
}

QByteArray ScriptCipherKey(quint32 seed)
{
    return DeriveRc4Key(BuildCipherPassword(seed).toUtf8());
}

QByteArray ScriptCipherKey()
{
    // The stored int is cast to quint32, so a negative setting wraps to a large seed instead of
    // failing.
    return ScriptCipherKey(
        static_cast<quint32>(AppSettings().Int(QStringLiteral("ScriptCipherSeed"))));
}

bool ReadScriptText(const CScriptFile& file, QString* text)
{
    if (!file.enciphered) {
        bool ok = false;
        *text = ReadTextFile(file.path, QString(), &ok);
        return ok;
    }
    QFile input(file.path);
    if (!input.open(QIODevice::ReadOnly)) {
        text->clear();
        return false;
    }
    *text = DecodeText(Rc4Transform(ScriptCipherKey(), input.readAll()));
    return true;
}

EScriptDirective FirstLineDirective(const QString& code)
{
    // Only CR LF ends the first line; with LF-only endings the whole text counts as the first
    // line, so a directive anywhere in it is found.
    const qsizetype end = code.indexOf(QLatin1String("\r\n"));
    const QString first = end < 0 ? code : code.left(end);
    // AllFrames is checked first, so a line carrying both directives counts as AllFrames.
    if (first.contains(QLatin1String("//AllFrames"))) {
        return EScriptDirective::AllFrames;
    }
    if (first.contains(QLatin1String("//LocalAccess"))) {
        return EScriptDirective::LocalAccess;
    }
    return EScriptDirective::None;
}

QString LocalAccessText(const QString& code)
{
    QString text = code;
    return text.replace(QLatin1String("external.menuArguments"),
                        QLatin1String("window.dialogArguments"));
}

bool IsFrameWindowPath(const QString& window)
{
    // Anchored at both ends, with indices of one to four digits: 'window.frames[2].frames[10]'
    // passes, while 'window.frames[12345]', 'top' and 'window.frames[1];x' are refused.
    static const QRegularExpression path(QStringLiteral(R"(^window(\.frames\[\d{1,4}\])*$)"));
    return path.match(window).hasMatch();
}

QString FindNextKeywordCall(const QString& keyword, bool backward, bool wholeWord, bool matchCase)
{
    // Whole word adds 2 and match case adds 4, so both give 6 and neither gives 0; the direction
    // is -1 backward and 1 forward.
    const int flags = 2 * (wholeWord ? 1 : 0) + 4 * (matchCase ? 1 : 0);
    return QStringLiteral("top.document.body.cvArgumentIO=FindNextKeyword(%1,%2,%3);")
        .arg(JsStringLiteral(keyword))
        .arg(backward ? -1 : 1)
        .arg(flags);
}

QStringList SplitKeywords(const QString& text)
{
    QStringList keywords;
    QString current;
    bool quoted = false;
    const auto flush = [&] {
        if (!current.isEmpty()) {
            keywords.append(current);
            current.clear();
        }
    };
    // A quote both ends the current word and toggles quoting, so 'ab"cd ef"gh' gives ab, 'cd ef'
    // and gh; an unclosed quote runs to the end with its spaces kept, and empty quotes add
    // nothing.
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            flush();
            quoted = !quoted;
        } else if (c.isSpace() && !quoted) {
            flush();
        } else {
            current.append(c);
        }
    }
    flush();
    return keywords;
}

QString HighlightColour(int index)
{
    static const char* const colours[] = {"#FFFF00", "#00FFFF", "#FF00FF", "#00FF00", "#0080FF"};
    // The five colours repeat: index 7 takes 7 % 5 = 2, the third entry.
    return QLatin1String(colours[index % 5]);
}

QString HighlightScript(const QStringList& keywords)
{
    // The flag is set to false before any Highlight call runs; each call goes on its own CR LF
    // line with its colour between single quotes, which the fixed colour strings allow.
    QString script = QStringLiteral("document.body.cvArgumentIO=false;");
    for (int i = 0; i < keywords.size(); ++i) {
        script += QStringLiteral("\r\nHighlight(%1,'%2');")
                      .arg(JsStringLiteral(keywords.at(i)), HighlightColour(i));
    }
    return script;
}

QString ExtractAllLinksCall(const QString& pattern)
{
    return QStringLiteral("ExtractAllLinks(%1);").arg(JsStringLiteral(pattern));
}

QString DecodeExtractedLinks(const QString& text)
{
    // The extractor writes "%" as "%25" first and then ":" as "%3A", so every
    // "%3A" left is a colon (an encoded one would read "%253A"). Turning back
    // only "%3A//" would leave ports and mailto: addresses broken.
    QString decoded = text;
    decoded.replace(QLatin1String("%3A"), QLatin1String(":"));
    decoded.replace(QLatin1String("%25"), QLatin1String("%"));
    return decoded;
}

QByteArray LinkDumpBytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        // Each UTF-16 code unit becomes its low byte then its high byte, so 'A' gives 0x41 0x00
        // and a character beyond the basic plane gives its two surrogate units.
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

bool WriteLinkDump(const QString& path, const QString& text, bool append, QString* error)
{
    QByteArray bytes;
    // Appending reads the existing file and rewrites it whole, so the atomic write covers old and
    // new text; a missing file is simply started.
    if (append) {
        QFile existing(path);
        if (existing.exists()) {
            if (!existing.open(QIODevice::ReadOnly)) {
                *error = existing.errorString();
                return false;
            }
            bytes = existing.readAll();
        }
    }
    bytes += LinkDumpBytes(text);
    // error is set only on failure, either from the open above or from this write.
    if (!WriteFileAtomically(path, bytes)) {
        *error = LastFileWriteError();
        return false;
    }
    return true;
}

QStringList AutoScriptPaths()
{
    bool ok = false;
    const QStringList lines =
        ReadTextLines(GetDataFolder() + QStringLiteral("autoscript.ini"), 0, &ok);
    QStringList paths;
    // A missing or unreadable autoscript.ini gives an empty list.
    if (!ok) {
        return paths;
    }
    for (const QString& line : lines) {
        // Whitespace-only lines are skipped, but the lines kept keep any spaces around them.
        if (line.trimmed().isEmpty()) {
            continue;
        }
        const QString path = FromStoredPath(line);
        // Relative paths are joined to the program folder by plain concatenation, as
        // PageScriptPath does.
        paths.append(QDir::isAbsolutePath(path) ? path : GetProgramFolder() + path);
    }
    return paths;
}
