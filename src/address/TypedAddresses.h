#pragma once

// The address bar's logic without widgets: the typed-address list kept under
// HKCU\Software\Microsoft\Internet Explorer\TypedURLs (values "url1", "url2",
// ..., url1 the newest), the word moves of Ctrl+Left and Ctrl+Right, and the
// address a drop carries.

#include <QString>
#include <QStringList>

#include <optional>

class CRegistry;
class QMimeData;

inline constexpr char kTypedUrlsKey[] = "Software\\Microsoft\\Internet Explorer\\TypedURLs";

// The list as the key holds it: N rows for N values of any name, "url<k>"
// filling row k - 1 (1 <= k <= N) with at most 256 characters, so a gap in
// the numbers leaves an empty row. No key: nullopt (the list stays as it is).
std::optional<QStringList> LoadTypedAddresses(const CRegistry& registry);
// Writes "url<i + 1>" for every row i, at most 255 characters each; values
// with higher numbers stay. False when a value could not be written.
bool SaveTypedAddresses(CRegistry& registry, const QStringList& rows);
// Deletes url1, url2, ... until a delete fails (the first gap ends it).
void CleanTypedAddresses(CRegistry& registry);
// Removes every row equal to `text` without regard to case and puts `text` on
// top. Empty text changes nothing.
void AddToAddressList(QStringList& rows, const QString& text);

// The start of the previous word before `position`, and of the next word from
// `position` (the end when there is none). Words are runs of ASCII letters and
// digits: ".", "/", ":" and the like separate them.
int PrevWordStart(const QString& text, int position);
int NextWordStart(const QString& text, int position);

// The address a drop on the address bar opens: Corvane's own link type, then
// "text/x-moz-url" (its first line), then "text/uri-list" (the first address).
// Plain text is not an address drop. A "javascript:" address is never taken:
// it would run in the active site, picked by whatever page it was dragged
// from. Empty when the drop offers nothing to open.
QString DroppedAddress(const QMimeData* data);
// Whether a drag carries a format DroppedAddress reads.
bool CanDropAddress(const QMimeData* data);
