#pragma once

// The Universal URL Filter: the black and white lists, their files, whether
// the filter is on, and the decision for each request a page makes. All of it
// is engine-free; the engine asks through the interceptor
// (UrlFilterInterceptor.h).

#include <QString>
#include <QStringList>
#include <QStringView>

#include "filter/urlfilter/UrlFilterList.h"

class QUrl;

enum class UrlFilterListKind { Black, White };

// What a request gets.
enum class UrlFilterAnswer {
    Pass,     // it loads as usual
    Empty,    // blocked: an empty answer
    Picture,  // blocked: the "blocked" picture
};

// The decision for one request, from its parts alone. `urlText` is the
// address in encoded form and `host` its host name, in any case (both are
// lower-cased here). Only http and https are filtered; a host in
// `exemptHosts` (lower case) passes. A blocked address that holds "gif",
// "jpg" or "bmp" anywhere gets the picture when `replaceImage` is set and the
// picture is there.
UrlFilterAnswer DecideUrlRequest(QStringView scheme, const QString& urlText, const QString& host,
                                 const CUrlFilterList& black, const CUrlFilterList& white,
                                 bool replaceImage, bool picturePresent,
                                 const QStringList& exemptHosts);

// The patterns of a list file: each line trimmed and lower-cased; empty lines
// and lines beginning with "#" or "[" are left out. A missing or unreadable
// file gives none.
QStringList ReadUrlFilterFile(const QString& path);
// Each pattern and CR LF, UTF-8 without a byte-order mark, replaced whole.
bool WriteUrlFilterFile(const QString& path, const QStringList& patterns);

class CUrlFilter
{
public:
    static CUrlFilter& Instance();

    // Reads ufblack.ini and ufwhite.ini of `dataFolder` (ending in "/").
    void Load(const QString& dataFolder);
    const CUrlFilterList& List(UrlFilterListKind kind) const;
    // Replaces a list whole (its file stays the same) and marks it changed.
    void SetPatterns(UrlFilterListKind kind, QStringList patterns);
    bool IsChanged(UrlFilterListKind kind) const;
    // Writes a list to its file; a list that was written is unchanged again.
    bool Save(UrlFilterListKind kind);
    // Writes each list that changed since it was loaded or last written.
    void SaveChanged();

    // The black list matches and the white list does not (`url` lower-case).
    bool IsBlocked(QStringView url) const;

    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }

    // The request decision with the program's state: off -> pass; the
    // setting ReplaceBlockedImg, the picture in the program folder and the
    // built-in service hosts.
    UrlFilterAnswer Decide(const QUrl& url) const;

    // Where the picture for blocked images is.
    static QString PicturePath();

    // Empty lists, off, nothing changed (tests).
    void Reset();

private:
    CUrlFilterList m_lists[2];
    bool m_bChanged[2] = {false, false};
    bool m_bEnabled = false;
};

// The program's entry points.
void LoadUrlFilterLists();
void SaveUrlFilterListsAtExit();
// Whether the program's lists block `url` (any case), whether or not the
// filter is on.
bool IsUrlBlocked(const QString& url);
void SetUrlFilterEnabled(bool enabled);
