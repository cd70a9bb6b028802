#pragma once

// Unpacks a zip archive that came from outside (a skin, a toolbar) into a
// folder, refusing anything that could write elsewhere: every entry name is
// checked before anything is written, files are staged in a fresh folder
// beside the target and moved in only when the whole archive unpacked well,
// and nothing is ever written through a link.

#include <QString>

struct CUnzipLimits
{
    // The most the archive may unpack to, in bytes, all entries together.
    qint64 maxTotalBytes = qint64(256) * 1024 * 1024;
};

// Unpacks `zip` into `folder`, which must be an existing folder (not a link).
// Either every entry lands or the folder is left as it was; false with the
// reason in `why` (for the log) when the archive was refused or failed.
bool UnzipToFolder(const QString& zip, const QString& folder, const CUnzipLimits& limits = {},
                   QString* why = nullptr);

// The path an entry's stored name stands for inside the target ("\" read as
// "/"), or "" when the name is refused: empty, over 259 characters, a control
// character or NUL, a leading "/", a ":" anywhere, or an empty, "." or ".."
// component. A trailing "/" (a folder entry) stays.
QString UnzipEntryPath(const QString& storedName);
