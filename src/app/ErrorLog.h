#pragma once

// The diagnostic log, "Corvane.log" in the program folder (in the data folder
// when the program folder is not writable). It never grows past 100000 bytes:
// when it reaches that size it is cut to its last 60000 bytes first.

#include <QString>

enum ReportFlags {
    ReportLogOnly = 0,
    ReportShowMessage = 1,  // also show the message in a message box, first
    ReportSuppress = 2,     // do nothing at all
};

void ReportError(const QString& message, int flags = ReportLogOnly);

// The log file's path.
QString ErrorLogPath();

// When the file has at least `limit` bytes, keeps only its last
// limit * percent / 100 bytes. Smaller or missing files are left alone.
// Returns false only when a needed rewrite failed.
bool TrimFileToTail(const QString& path, qint64 limit, int percent);
