#pragma once

// Plain and background downloads: http and https only, the HTTP
// status checked, the body read to the end and the target replaced whole.

#include <QByteArray>
#include <QString>

#include <QtGlobal>
#include <atomic>
#include <functional>

class QObject;

// Downloads `address` into `file`. Returns true only when the address has a
// "://", its scheme (and that of every redirect) is http or https, no redirect
// goes from https to http, the final status is 2xx and the whole body arrived
// (a body shorter than its Content-Length or a dropped connection fails), with
// no stall longer than the stall timeout. The body goes into a QSaveFile next to
// `file`, committed only on success: the target is replaced whole or left
// untouched. An empty `file` writes nothing (the download must still succeed).
// Uses the application proxy, the user agent "Corvane" and no cache; runs its
// own event loop, so it works on any thread. Addresses are never logged.
bool DownloadUrlToFile(const QString& file, const QString& address);

// How a download that reports its progress ended.
enum class EDownloadOutcome {
    Done,
    Refused,     // not an http or https address, or a redirect that is not allowed
    OpenFailed,  // the target could not be opened for writing
    Network,     // a network error, a status outside 2xx or a stall; see `error`
    ShortBody,   // the body ended before its Content-Length
    Cancelled,
    WriteFailed,
};

// The watch a caller keeps over one download: progress reports, a cancel
// and its own stall time. `progress` runs on the downloading thread with the
// bytes so far and the Content-Length (-1 when the server sent none).
// `cancel` may be set from any thread; the download aborts within a few
// milliseconds. The outcome and, for Network, a text for the user (never
// holding the address) are filled in when the download ends.
struct CDownloadWatch
{
    std::function<void(qint64 received, qint64 total)> progress;
    std::atomic<bool> cancel{false};
    int stallTimeoutMs = 0;  // 0: DownloadStallTimeout()
    EDownloadOutcome outcome = EDownloadOutcome::Done;
    QString error;
};

// DownloadUrlToFile under `watch`.
bool DownloadUrlToFile(const QString& file, const QString& address, CDownloadWatch* watch);

// The same download into memory: `body` gets the whole body of a 2xx answer.
bool DownloadUrlToMemory(const QString& address, QByteArray* body);

// DownloadUrlToMemory as a job on the download pool. `done` runs on the
// user-interface thread, and only while `receiver` still exists.
void DownloadToMemoryInBackground(const QString& address, QObject* receiver,
                                  std::function<void(bool ok, const QByteArray& body)> done);

// The time without any progress after which a download is aborted and fails.
// Default 30000 ms; tests use a short one. Any thread.
void SetDownloadStallTimeout(int milliseconds);
int DownloadStallTimeout();

// Runs DownloadUrlToFile(file, address) as a job on the program's own download
// thread pool, with its own copies of the arguments. Call on the user-interface
// thread. After the file is committed (or the download failed) it posts
// (message, wParam, 1 on success or 0) to `receiver` through PostWindowMessage:
// delivered as a CWindowMessage on the user-interface thread only if the
// receiver still exists then. A null `receiver` is resolved to the main-window
// receiver (MainWindowReceiver()) here, when the download starts; if there is
// none, nothing is reported. Message 0 reports nothing.
void DownloadInBackground(const QString& file, const QString& address, QObject* receiver,
                          int message, qintptr wParam);

// Waits until every background download has ended, at most `timeoutMs`
// (negative: no limit). True when none is left running. For the exit path, on
// the user-interface thread; their reports are still queued for it afterwards.
bool WaitForBackgroundDownloads(int timeoutMs);
