/*
 * Splits and inspects the program's command line and runs the "-cp" copy switch. Parse separates
 * the address part from the switch part with two small scanning helpers. DetectEarlySwitch and
 * IsPlainNewInstance classify the raw line before anything else starts. RunCopySwitch parses its
 * own two paths and passes them to CopyFileThroughTemporary, which writes a temporary file in the
 * target folder and renames it over the target. RawCommandLineFromArguments rebuilds, from the
 * argument list, the single raw string that all of these read.
 */
#include "app/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <unistd.h>
#include <cstdio>

namespace {

// Index of the last "-" that starts a word, or -1.
qsizetype LastSwitchHyphen(const QString& text)
{
    // The scan runs backwards, so the last qualifying hyphen wins: for "-ni -nosp x" it returns 4.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text.at(i) == QLatin1Char('-') && (i == 0 || text.at(i - 1).isSpace())) {
            return i;
        }
    }
    return -1;
}

qsizetype FirstSpaceFrom(const QString& text, qsizetype from)
{
    // The result is -1 when no white space follows, and Parse then treats the whole line as
    // switches.
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text.at(i).isSpace()) {
            return i;
        }
    }
    return -1;
}

// One leading and one trailing double quote removed, each when present.
QString StripQuotes(QString text)
{
    // The first trim lets quotes that follow outer blanks be found, and the second trim removes
    // blanks that were inside the quotes: ' "a b " ' becomes "a b".
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('"'))) {
        text.remove(0, 1);
    }
    if (text.endsWith(QLatin1Char('"'))) {
        text.chop(1);
    }
    return text.trimmed();
}

bool CopyFileThroughTemporary(const QString& source, const QString& destination)
{
    QFile input(source);
    const QFileInfo sourceInfo(source);
    // A missing source, or a source that is a folder, fails before anything is created.
    if (!sourceInfo.isFile() || !input.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QFileInfo target(destination);
    if (target.isDir()) {
        return false;
    }
    const QString folder = target.absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        return false;
    }

    // The temporary file sits in the target's folder, so the final rename stays on one file
    // system. QTemporaryFile replaces the XXXXXX with random characters, which keeps the name
    // unique.
    QTemporaryFile output(folder + QStringLiteral("/.") + target.fileName() +
                          QStringLiteral(".XXXXXX"));
    if (!output.open()) {
        return false;
    }
    QByteArray chunk;
    while (!input.atEnd()) {
        // Data is read 64 KiB at a time. An empty chunk together with an error means a read
        // failure rather than the end of the file.
        chunk = input.read(1 << 16);
        if (chunk.isEmpty() && input.error() != QFileDevice::NoError) {
            return false;
        }
        // Every early return leaves auto-removal on, so QTemporaryFile deletes the partial file
        // and the target stays as it was.
        if (output.write(chunk) != chunk.size()) {
            return false;
        }
    }
    // The data is flushed and synced to disk before the rename, so the target never names a file
    // whose contents are still unwritten.
    if (input.error() != QFileDevice::NoError || !output.flush() || fsync(output.handle()) != 0) {
        return false;
    }
    // The copy takes the source's permissions rather than those the temporary file was created
    // with.
    output.setPermissions(sourceInfo.permissions());
    output.close();

    // rename() replaces the target in one step; QFile::rename refuses to.
    const QByteArray from = QFile::encodeName(output.fileName());
    const QByteArray to = QFile::encodeName(target.absoluteFilePath());
    if (std::rename(from.constData(), to.constData()) != 0) {
        return false;
    }
    // After the rename the temporary name no longer exists, so auto-removal is switched off.
    output.setAutoRemove(false);
    return true;
}

}  // namespace

ParsedCommandLine ParsedCommandLine::Parse(const QString& rawCommandLine)
{
    ParsedCommandLine parsed;
    parsed.whole = rawCommandLine.trimmed();
    const QString& whole = parsed.whole;

    QString url;
    QString options;
    // In the quoted form, '-ni "a b"' gives quote 4 and last 8, so the address is "a b" and the
    // options are "-ni ".
    if (whole.endsWith(QLatin1Char('"'))) {
        const qsizetype quote = whole.indexOf(QLatin1Char('"'));
        const qsizetype last = whole.size() - 1;
        // A single quote at the very end (quote equals last) leaves the address empty.
        if (quote < last) {
            url = whole.mid(quote + 1, last - quote - 1);
        }
        options = whole.left(quote);
    } else {
        const qsizetype hyphen = LastSwitchHyphen(whole);
        if (hyphen < 0) {
            url = whole;
        } else {
            const qsizetype blank = FirstSpaceFrom(whole, hyphen);
            if (blank < 0) {
                // When a switch ends the line with no blank after it, the whole line is switches
                // and the address is empty.
                options = whole;
            } else {
                options = whole.left(blank);
                url = whole.mid(blank + 1);
            }
        }
    }
    parsed.url = url.trimmed();
    parsed.options = options.trimmed().toLower();
    return parsed;
}

bool ParsedCommandLine::HasOption(const QString& option) const
{
    return options.contains(option, Qt::CaseInsensitive);
}

QString HandedOverCommand(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The quotes come off only when exactly two are present, one at each end: '"a b"' becomes "a
    // b". Any other text, such as '"a" "b"', is returned as given, without trimming.
    if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('"')) &&
        trimmed.endsWith(QLatin1Char('"')) && trimmed.count(QLatin1Char('"')) == 2) {
        return trimmed.mid(1, trimmed.size() - 2);
    }
    return text;
}

QString RawCommandLineFromArguments(const QStringList& arguments)
{
    QStringList parts;
    parts.reserve(arguments.size());
    for (const QString& argument : arguments) {
        bool hasSpace = false;
        for (const QChar c : argument) {
            if (c.isSpace()) {
                hasSpace = true;
                break;
            }
        }
        // The arguments -ni and "a b" give '-ni "a b"', which Parse then splits back apart.
        parts.append(hasSpace ? QLatin1Char('"') + argument + QLatin1Char('"') : argument);
    }
    return parts.join(QLatin1Char(' '));
}

bool IsPlainNewInstance(const QString& rawCommandLine)
{
    return rawCommandLine.trimmed().compare(QLatin1String("-ni"), Qt::CaseInsensitive) == 0;
}

EarlySwitch DetectEarlySwitch(const QString& rawCommandLine)
{
    const QString line = rawCommandLine.trimmed();
    // Only the first three characters are compared, so "-sdx" also counts as "-sd".
    const QString head = line.left(3);
    if (head.compare(QLatin1String("-sd"), Qt::CaseInsensitive) == 0) {
        return EarlySwitch::SetDefaultBrowser;
    }
    if (head.compare(QLatin1String("-cp"), Qt::CaseInsensitive) == 0) {
        return EarlySwitch::Copy;
    }

    bool embedding = false;
    static const QRegularExpression kWhiteSpace(QStringLiteral("\\s+"));
    const QStringList words = line.split(kWhiteSpace, Qt::SkipEmptyParts);
    for (const QString& word : words) {
        // Words shorter than two characters, or not starting with "-" or "/", are skipped.
        if (word.size() < 2 || (word.at(0) != QLatin1Char('-') && word.at(0) != QLatin1Char('/'))) {
            continue;
        }
        const QString name = word.mid(1);
        // Registration switches return at once. Embedding and Automation are only noted, so a
        // registration switch later in the line still wins.
        if (name.compare(QLatin1String("RegServer"), Qt::CaseInsensitive) == 0) {
            return EarlySwitch::RegServer;
        }
        if (name.compare(QLatin1String("UnregServer"), Qt::CaseInsensitive) == 0) {
            return EarlySwitch::UnregServer;
        }
        if (name.compare(QLatin1String("Embedding"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("Automation"), Qt::CaseInsensitive) == 0) {
            embedding = true;
        }
    }
    return embedding ? EarlySwitch::Embedding : EarlySwitch::None;
}

int RunCopySwitch(const QString& rawCommandLine)
{
    const QString line = rawCommandLine.trimmed();
    // The line needs at least five characters: "-cp", a blank and something after it. For "-cp
    // a,b" the paths part is "a,b".
    if (line.size() < 5 || !line.startsWith(QLatin1String("-cp"), Qt::CaseInsensitive) ||
        !line.at(3).isSpace()) {
        return 0;
    }
    const QString paths = line.mid(4);
    // The paths are split at the first comma, so everything after it, including any further
    // commas, belongs to the destination.
    const qsizetype comma = paths.indexOf(QLatin1Char(','));
    if (comma < 0) {
        return 0;
    }
    const QString source = StripQuotes(paths.left(comma));
    const QString destination = StripQuotes(paths.mid(comma + 1));
    if (source.isEmpty() || destination.isEmpty()) {
        return 0;
    }
    // The exit code is 1 only when the copy succeeds; every parse failure returns 0.
    return CopyFileThroughTemporary(source, destination) ? 1 : 0;
}

QString InformationRequestText(const QStringList& arguments, const QString& version)
{
    // Whichever of the two switches comes first in argument order wins. Matches are exact and
    // case-sensitive.
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--version")) {
            return QStringLiteral("Corvane %1\n").arg(version);
        }
        if (argument == QLatin1String("--help")) {
            return QStringLiteral(
                "Usage: corvane [switches] [address | command file | commands]\n"
                "\n"
                "Opens the address, or runs the command lines, in the Corvane already\n"
                "running for this user, or starts Corvane with them.\n"
                "\n"
                "  -ni        start a new browser even when one is running\n"
                "  -nosp      do not open the start-up pages\n"
                "  --help     show this text and end\n"
                "  --version  show the version and end\n");
        }
    }
    return QString();
}
