#pragma once

// Quick-search engine files (".qseg") and the requests built from them.
//
// An engine file is an INI file with section "General": `url` is the address
// template with the placeholders $key (the keyword), $site (the host of the
// active page) and $location (the user's address); `method` "post" (any case)
// submits a form post, anything else is GET; `encoding` "utf-8" (any case)
// sends the keyword as UTF-8, anything else in the legacy code page that the
// server is assumed to speak; `suggestion_url` is kept for search suggestions.

#include <QByteArray>
#include <QString>

struct CSearchEngine
{
    QString path;
    QString name;  // file name without folder and last extension
    QString url;
    bool post = false;
    bool utf8 = false;
    QString suggestionUrl;

    // Reads the engine file at `path` (already resolved). False when the file
    // does not exist.
    static bool Read(const QString& path, CSearchEngine* engine);
};

// The display name of an engine file: its name without folder and last
// extension ("Google (this site).qseg" -> "Google (this site)").
QString EngineDisplayName(const QString& path);

// An engine path as stored or typed: "\" reads as "/"; a path not starting
// with "/" lies in the quicksearch folder; a name without extension gets
// ".qseg" ("my.engine" stays as it is).
QString ResolveEnginePath(const QString& path);

// Writes "[General]\r\nurl=<template>\r\nmethod=get|post" (plus
// "\r\nencoding=utf-8" when asked), UTF-8, no final line break, replacing the
// file atomically. Line breaks in the template are dropped: they would end
// the value and start keys of their own.
bool WriteEngineFile(const QString& path, const QString& urlTemplate, bool post,
                     bool utf8Line = false);

// The keyword as the engine sends it: its bytes in UTF-8 or the legacy code
// page, cut to at most 1023 bytes without splitting a character; ASCII
// letters, digits and "_" stay, every other byte becomes "%" and two
// upper-case hex digits.
QString EncodeSearchKeyword(const QString& keyword, bool utf8);

struct CSearchRequest
{
    QString url;      // the address to open (GET) or post to (POST)
    QByteArray body;  // the form data of a POST, in the engine's charset
};

// Builds the request for an engine template, without side effects.
// `siteHost` is the active page's host, `location` the user's address text
// ("street,city,state zip"); both are escaped here.
CSearchRequest BuildSearchRequest(const QString& urlTemplate, const QString& keyword, bool post,
                                  bool utf8, const QString& siteHost, const QString& location);

// Whether a search result may be opened: only http and https addresses (any
// case). A search never runs commands, scripts or local files.
bool IsWebSearchAddress(const QString& url);

// The file name an engine downloaded from `url` is offered under: the last
// component of the address without its last extension, "+" as a space, each
// %XX as the character of that code (no UTF-8 decoding), control characters
// dropped, made a safe single file name ("engine" when nothing is left), plus
// ".qseg".
QString EngineFileNameFromUrl(const QString& url);

// Converts the program folder's old engine list englist.ini once (while
// "ConvertEngList" is 1): each line after the header is "name;template;method"
// (a run of ";" is one separator); name + ".qseg" is written into the
// quicksearch folder unless it exists. Names pass SafeFileName and must stay a
// single file name. Returns the number of files written.
int ConvertEngineList();

// An engine template from a captured test submission: the address, plus "?"
// and the form data when there is any, with the test keyword ("cvTestKeyword"
// as set, or lower-cased by the page) as $key. `method` is the form's method;
// anything but "get" (any case) makes a POST engine.
struct CCapturedEngine
{
    QString url;
    bool post = true;
};
CCapturedEngine EngineFromSubmission(const QString& url, const QString& postData,
                                     const QString& method);

// The engine the quick-search bar starts with: the first file of the
// quicksearch folder in menu order (folders skipped), after the folder's old
// "menuorder.ini" is copied to "MenuOrderW.ini" when only the old one exists.
// Once per profile ("Google2HV", looked at with the first engine found), a
// first "Google.qseg" gives way to "Google (HV).qseg" when that exists, in
// the order file too. "" when the folder holds no engine.
QString InitialEnginePath();
