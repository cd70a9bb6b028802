#pragma once

// The recently closed sites: most recent first, at most 24, kept across
// restarts in RecentCloseW.ini (FF FE, then UTF-16LE "title CR LF url CR LF"
// for each entry).

#include <QByteArray>
#include <QList>
#include <QString>

#include "app/WebSite.h"

namespace RecentClosed {
constexpr int kMaxEntries = 24;
constexpr int kMaxTitleLength = 100;

// The title a closed site is listed under: the address when the title is
// empty or "(untitled)"; line breaks and tabs become blanks; a long title is
// cut to 97 characters and "...", never inside a surrogate pair.
QString ListedTitle(const QString& url, const QString& title);
// Whether a site with this address is worth listing.
bool IsRecordable(const QString& url);

// The file's bytes for a list.
QByteArray Encode(const QList<CWebSite>& entries);
// The entries of a file's bytes: whole lines, trimmed, in pairs, each pair
// kept when both lines are non-empty, at most kMaxEntries. False (and no
// entries) when the bytes do not start with the byte-order mark.
bool Decode(const QByteArray& bytes, QList<CWebSite>* entries);
}  // namespace RecentClosed

class CRecentClosedList
{
public:
    // The list's file in the data folder.
    static QString FilePath();

    // The closed sites, most recent first.
    QList<CWebSite> ClosedSites() const { return m_entries; }
    // Empties the list and removes its file.
    void ClearRecentClosed();

    // Lists a closed site at the head (nothing for an empty or about: address).
    void Record(const QString& url, const QString& title);
    // Writes the file atomically; "Can't open <path>!" and false on failure.
    bool SaveRecentClosed() const;
    // Reads the file; a missing file or one without byte-order mark leaves
    // the list as it is.
    void LoadRecentClosed();

private:
    QList<CWebSite> m_entries;
};
