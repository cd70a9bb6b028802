#pragma once

// Downloads a file the user waits for (a skin, a language file, a toolbar, an
// engine file) with the progress dialog 301, over the program's one HTTP
// download core (app/Download.h).

#include <QString>

namespace DownloadOption {
constexpr int ThroughTempFile = 1;  // download into ~httpdl.tmp, then replace the target
constexpr int RefuseErrorPage = 2;  // fail when the file holds the engine's error-page title
}  // namespace DownloadOption

// The address made ready: "http://" in front when it has no scheme.
QString DownloadAddressWithScheme(const QString& address);
// The address as shown to the user: without its user name and password.
QString AddressWithoutUserInfo(const QString& address);

// Downloads `address` into `target` while dialog 301 shows the progress
// (caption: `caption`, else the address without user info). Only http and
// https; the status is checked and the body read to the end; 15 s without
// data fails. Success replaces the target whole; any failure or Cancel
// leaves it untouched. Messages: "Invalid URL:" (the dialog then stays until
// Cancel), "Internet Exception:" with the error. While it runs it counts as a
// running download for the exit step.
bool DownloadWithProgress(const QString& address, const QString& target, const QString& caption,
                          int options);

// The stall time of this dialog's downloads (15 s); tests shorten it.
void SetProgressDownloadStallTimeout(int milliseconds);
