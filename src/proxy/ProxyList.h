#pragma once

// The user's named proxies and their file, proxy.ini in the data folder: a
// header line, then one proxy a line, its nine fields separated by ":" in the
// order of CProxy (flags "1" or "0", the password enciphered as hex). The list
// is read once at start-up and written once at exit.

#include <QList>
#include <QString>

#include <optional>

#include "platform/InternetSettings.h"

inline constexpr char kProxyListHeader[] =
    "name:address:port:authenticate:user:password:bypass:bypass_entries:apply_to_all_protocols";

// One line of the file; nothing for an empty or malformed line. Fields are
// split at every ":" by position (empty fields keep their place). Seven
// separators are the older eight-field layout, whose last field runs to the
// end of the line; a flag is set only by exactly "1"; a password that does not
// decipher reads as empty.
std::optional<CProxy> ParseProxyLine(const QString& line);
QString FormatProxyLine(const CProxy& proxy);

// The proxies of a file; the first line is skipped whatever it holds. A
// missing file gives an empty list.
QList<CProxy> ReadProxyList(const QString& path);
// Replaces the file whole (mode 0600: it holds the passwords); on failure
// shows that the proxies could not be saved, and the old file stays.
bool WriteProxyList(const QString& path, const QList<CProxy>& proxies);

// Moves a list left in the program folder by older versions into the data
// folder (an existing copy there wins), keeping proxy.ini.bak in the program
// folder.
void MoveOldProxyList(const QString& programFolder, const QString& dataFolder);

// The name the organizer proposes for a new proxy: "Proxy0", then "Proxy1" to
// "Proxy99", the first not taken ("Proxy99" when all are).
QString ProposeProxyName(const QList<CProxy>& proxies);

// The bypass box's text as stored: without ":" (the file's separator), each
// run of line breaks made one ";".
QString CleanBypassText(const QString& text);

// The password as the file holds it, and back (empty when it does not
// decipher).
QString ProxyPasswordToHex(const QString& password);
QString ProxyPasswordFromHex(const QString& hex);

// The program's proxy list for the whole run.
QList<CProxy>& TheProxyList();
// Start-up: moves an old list, then reads <data folder>proxy.ini.
void LoadProxyList();
// Exit: writes <data folder>proxy.ini.
void SaveProxyListAtExit();
