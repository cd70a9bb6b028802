#pragma once

// filter.dat in the data folder: the popup black list and white list.
//
//   [include]
//   <black-list entries, one a line>
//   <empty line>
//   [exclude]
//   <white-list entries, one a line>
//
// Written as UTF-8 with CR LF line ends; read in any encoding the text
// reader knows, with CR LF or LF.

#include <QString>
#include <QStringList>

class CPopupLists;

inline constexpr char kFilterFileName[] = "filter.dat";

// How far a reading of filter.dat got.
struct CFilterFileContents
{
    bool blackRead = false;  // the "[include]" part was found and read
    bool whiteRead = false;  // the "[exclude]" part was found and read
    QStringList black;
    QStringList white;
};

// Reads the lines of filter.dat: the first non-empty line (trimmed) must be
// "[include]"; black entries follow up to an empty line; the next non-empty
// line must be "[exclude]"; white entries follow up to an empty line or the
// end. Entries are trimmed. Reading stops at the first mismatch.
CFilterFileContents ParseFilterFile(const QStringList& lines);

// The text of filter.dat for these lists.
QString FilterFileText(const QStringList& black, const QStringList& white);

// At start-up: copies the program folder's filter.dat into the data folder
// when the data folder has none (an existing file is never overwritten),
// then reads the data folder's file into `lists`. A list the reading did not
// reach keeps its entries. Folders end with "/".
void LoadPopupLists(CPopupLists& lists, const QString& dataFolder, const QString& programFolder);

// At exit: writes the data folder's filter.dat, only when a list changed
// during the run, so that a file the loader could not read stays as the user
// left it. A file that cannot be written is left alone, without a message.
// True when the file was written.
bool SavePopupLists(CPopupLists& lists, const QString& dataFolder);
