/*
 * Reads and writes the popup lists' file. ParseFilterFile turns lines into the two lists part by
 * part, and FilterFileText builds the text back from them. LoadPopupLists and SavePopupLists wrap
 * these with the file access, and the changed flag decides whether a save happens at all. The
 * parser's two lambdas share one index, so each read picks up where the last one stopped.
 */
#include "filter/popup/PopupFilterFile.h"

#include <QFile>
#include <QFileInfo>

#include "filter/popup/PopupLists.h"
#include "platform/TextCodec.h"

CFilterFileContents ParseFilterFile(const QStringList& lines)
{
    CFilterFileContents contents;
    qsizetype i = 0;
    // Skips blank lines and returns the next line trimmed, or an empty string once the lines run
    // out.
    const auto nextNonEmpty = [&]() -> QString {
        while (i < lines.size()) {
            const QString line = lines.at(i++).trimmed();
            if (!line.isEmpty()) {
                return line;
            }
        }
        return QString();
    };
    // A list runs up to an empty line or the end.
    const auto readList = [&](QStringList& list) {
        while (i < lines.size()) {
            const QString line = lines.at(i++).trimmed();
            if (line.isEmpty()) {
                return;
            }
            list.append(line);
        }
    };
    // Without the header, neither part is read, and LoadPopupLists leaves both lists alone.
    if (nextNonEmpty() != QLatin1String("[include]")) {
        return contents;
    }
    // The flag is set as soon as the header is found. Lines "[include]", "", "[exclude]", "a.com"
    // give an empty black list that still counts as read, and a white list of "a.com".
    contents.blackRead = true;
    readList(contents.black);
    if (nextNonEmpty() != QLatin1String("[exclude]")) {
        return contents;
    }
    contents.whiteRead = true;
    readList(contents.white);
    return contents;
}

QString FilterFileText(const QStringList& black, const QStringList& white)
{
    QString text = QStringLiteral("[include]\r\n");
    for (const QString& entry : black) {
        text += entry + QLatin1String("\r\n");
    }
    // The empty line ends the black part. Without it, the parser would take "[exclude]" as a black
    // entry.
    text += QLatin1String("\r\n[exclude]\r\n");
    for (const QString& entry : white) {
        text += entry + QLatin1String("\r\n");
    }
    return text;
}

void LoadPopupLists(CPopupLists& lists, const QString& dataFolder, const QString& programFolder)
{
    const QString path = dataFolder + QLatin1String(kFilterFileName);
    const QString shipped = programFolder + QLatin1String(kFilterFileName);
    // The copy happens only when nothing exists at the data path and the shipped file is a regular
    // file.
    if (!QFileInfo::exists(path) && QFileInfo(shipped).isFile()) {
        QFile::copy(shipped, path);
    }
    bool ok = false;
    const QStringList lines = ReadTextLines(path, 0, &ok);
    // A missing or unreadable file leaves both lists as they were.
    if (!ok) {
        return;
    }
    const CFilterFileContents contents = ParseFilterFile(lines);
    if (contents.blackRead) {
        lists.LoadBlackList(contents.black);
    }
    if (contents.whiteRead) {
        lists.LoadWhiteList(contents.white);
    }
}

bool SavePopupLists(CPopupLists& lists, const QString& dataFolder)
{
    // A run with no changes writes nothing and returns false.
    if (!lists.IsChanged()) {
        return false;
    }
    const QString path = dataFolder + QLatin1String(kFilterFileName);
    if (!WriteTextFile8(path, FilterFileText(lists.BlackList(), lists.WhiteList()))) {
        return false;
    }
    // The flag is cleared only after a successful write, so a failed save is tried again on the
    // next call.
    lists.SetChanged(false);
    return true;
}
