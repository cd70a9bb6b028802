#pragma once

// The one ordering rule of every list built from a folder (favorites, search
// engines, groups, utilities, link bars), and the per-folder order file
// "MenuOrderW.ini" that keeps the order the user gave a folder's items.
//
// Order file: FF FE + UTF-16LE when written, one item name per line, each
// followed by CR LF. Read through the text codec (FF FE, valid UTF-8, else the
// legacy code page); lines are trimmed, empty lines skipped, lines longer than
// 1023 characters ignored. Files copied from Windows may spell the name in any
// letter case; an older "menuorder.ini" beside no "MenuOrderW.ini" is copied
// to "MenuOrderW.ini" before the order is read.
//
// Nothing is cached: every menu, bar and tree lists its folder again.

#include <QString>
#include <QStringList>

constexpr int kMenuOrderMaxLine = 1023;

// Whether `name` is one of the two order-file names, in any letter case. These
// never show as items.
bool IsMenuOrderFileName(const QString& name);

// The default order of item names: UTF-16 units compared after QChar::toLower
// of each, the first difference decides, a prefix comes first; names that
// are equal that way fall back to an exact compare. Negative, 0 or positive.
int CompareItemNames(const QString& a, const QString& b);

// The order file of `folder` that is read and written: the one spelled exactly
// "MenuOrderW.ini", else another letter-case variant, else "" when none exists.
QString FindMenuOrderFile(const QString& folder);

// The legacy copy: when `folder` has "menuorder.ini" (any letter case) but no
// "MenuOrderW.ini" (any letter case), its bytes become "MenuOrderW.ini",
// written atomically and never over an existing file. True when a copy was made.
bool CopyLegacyMenuOrder(const QString& folder);

// The names of the folder's order file after the legacy copy, in file order
// (duplicates kept); empty when there is no order file or it is unreadable.
QStringList ReadMenuOrder(const QString& folder);

// The order lines of decoded order-file text.
QStringList MenuOrderLines(const QString& text);

// `items` (in default order) with the names listed in `order` first, in the
// order of their first occurrence there (exact compare), then the rest as
// they were. Runs in linear time.
QStringList ApplyMenuOrder(const QStringList& items, const QStringList& order);

// Writes the folder's order file with `names` in this order (a name holding
// CR or LF is left out): to the existing order file's own name, else to
// "MenuOrderW.ini", replacing it whole. On failure the user is told "Can't
// open menu order file!" and the old file stays.
bool WriteMenuOrder(const QString& folder, const QStringList& names);

// Removes every letter-case variant of "MenuOrderW.ini" and "menuorder.ini"
// (Sort By Name). True when none is left.
bool ResetMenuOrder(const QString& folder);

// The order file's lines that name `oldName` now name `newName`, so a renamed
// item keeps its place. Without a line naming `oldName` nothing is written.
bool RenameInMenuOrder(const QString& folder, const QString& oldName, const QString& newName);

// The folder's items, ordered: with `withSubfolders` first the subfolders,
// then the files matching `pattern` ("*.*" all files, "*.url" shortcuts, or
// another wildcard, matched without regard to case), each group in default
// order; then the order file moves the names it lists to the front. Hidden
// items (a leading ".") and the order files never list. A folder that cannot
// be read lists nothing.
QStringList ListFolder(const QString& folder, const QString& pattern = QStringLiteral("*.*"),
                       bool withSubfolders = true);
