#include "Download.h"

#include "platform/FileUtil.h"
#include "platform/WindowMessage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <memory>
#include <utility>

namespace {

std::atomic<int> g_stallTimeoutMs{30000};

bool IsHttpUrl(const QUrl& url)
{
    const QString scheme = url.scheme();  // QUrl keeps schemes in lower case
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Redirects stay on http and https and never go from https to http.
bool IsAllowedRedirect(const QUrl& from, const QUrl& to)
{
    return IsHttpUrl(to) &&
           !(from.scheme() == QLatin1String("https") && to.scheme() == QLatin1String("http"));
}

// The program's own pool for background downloads (not the global one), a
// child of the application object: it waits for its jobs when the
// application goes. Used on the user-interface thread only.
QThreadPool* DownloadPool(bool create)
{
    static QPointer<QThreadPool> pool;
    if (!pool && create) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QStringLiteral("CorvaneDownloads"));
    }
    return pool;
}

}  // namespace

void SetDownloadStallTimeout(int milliseconds)
{
    g_stallTimeoutMs = qMax(1, milliseconds);
}

int DownloadStallTimeout()
{
    return g_stallTimeoutMs;
}

namespace {

constexpr int kMaxRedirects = 20;

enum class FetchResult { Failed, Done, Redirect };

bool IsRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// How often a running download looks at its watch's cancel flag.
constexpr int kCancelPollMs = 20;

void SetOutcome(CDownloadWatch* watch, EDownloadOutcome outcome, const QString& error = QString())
{
    if (watch) {
        watch->outcome = outcome;
        watch->error = error;
    }
}

// The system's text for a failed reply, without the address it names.
QString ReplyErrorText(const QNetworkReply& reply)
{
    QString text = reply.errorString();
    for (const QString& address :
         {reply.url().toString(), reply.url().toString(QUrl::RemoveUserInfo),
          reply.url().toDisplayString()}) {
        if (!address.isEmpty()) {
            text.replace(address, QStringLiteral("the address"));
        }
    }
    return text;
}

// One GET of `url`, without following redirects. The body of a 2xx answer goes
// to `target` (when there is one); a redirect gives its resolved Location.
FetchResult FetchOnce(QNetworkAccessManager& manager, const QUrl& url, QIODevice* target,
                      QUrl* redirectTo, CDownloadWatch* watch)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Corvane"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Redirects are followed by DownloadUrlToFile, one checked request at a
    // time: Qt 6.4's own following (NoLessSafe or UserVerified policy) sometimes
    // repeats requests and finishes a redirect chain with status 100 and no body.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);

    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    QTimer stallTimer;
    stallTimer.setSingleShot(true);
    const int stallMs =
        watch && watch->stallTimeoutMs > 0 ? watch->stallTimeoutMs : g_stallTimeoutMs.load();
    stallTimer.setInterval(stallMs);
    QTimer cancelTimer;
    cancelTimer.setInterval(kCancelPollMs);

    bool failed = false;
    bool stalled = false;
    bool cancelled = false;
    qint64 received = 0;
    const auto fail = [&] {
        if (!failed) {
            failed = true;
            reply->abort();
            loop.quit();
        }
    };
    const auto isSuccess = [&] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return status >= 200 && status <= 299;
    };
    const auto length = [&]() -> qint64 {
        const QVariant header = reply->header(QNetworkRequest::ContentLengthHeader);
        return header.isValid() && !reply->hasRawHeader("Content-Encoding") ? header.toLongLong()
                                                                            : -1;
    };
    const auto report = [&] {
        if (watch && watch->progress && isSuccess()) {
            watch->progress(received, length());
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        stallTimer.start();
        const QByteArray data = reply->readAll();
        if (!isSuccess()) {
            return;  // the body of a redirect or an error page is dropped
        }
        received += data.size();
        if (target && target->write(data) != data.size()) {
            fail();
            return;
        }
        report();
    });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, report);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &stallTimer,
                     qOverload<>(&QTimer::start));
    QObject::connect(&stallTimer, &QTimer::timeout, &loop, [&] {
        stalled = true;
        fail();
    });
    QObject::connect(&cancelTimer, &QTimer::timeout, &loop, [&] {
        if (watch && watch->cancel.load()) {
            cancelled = true;
            fail();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    stallTimer.start();
    if (watch) {
        cancelTimer.start();
    }
    if (!reply->isFinished()) {
        // Other events of this thread (not user input) are dispatched meanwhile.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    stallTimer.stop();
    cancelTimer.stop();

    if (cancelled || (watch && watch->cancel.load())) {
        SetOutcome(watch, EDownloadOutcome::Cancelled);
        return FetchResult::Failed;
    }
    if (stalled) {
        SetOutcome(
            watch, EDownloadOutcome::Network,
            QStringLiteral("The server sent no data for %1 seconds.").arg(qMax(1, stallMs / 1000)));
        return FetchResult::Failed;
    }
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.toInt();
    if (failed) {
        SetOutcome(watch, EDownloadOutcome::WriteFailed);
        return FetchResult::Failed;
    }
    if (reply->error() != QNetworkReply::NoError) {
        if (statusAttribute.isValid() && (status < 200 || status > 299) &&
            !IsRedirectStatus(status)) {
            const QString reason =
                reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            SetOutcome(watch, EDownloadOutcome::Network,
                       QStringLiteral("HTTP %1 %2").arg(status).arg(reason).trimmed());
        } else if (isSuccess() && length() >= 0 && received < length()) {
            SetOutcome(watch, EDownloadOutcome::ShortBody);
        } else {
            SetOutcome(watch, EDownloadOutcome::Network, ReplyErrorText(*reply));
        }
        return FetchResult::Failed;
    }
    if (IsRedirectStatus(status)) {
        const QByteArray location = reply->rawHeader("Location");
        if (location.isEmpty()) {
            SetOutcome(watch, EDownloadOutcome::Network,
                       QStringLiteral("HTTP %1 without a new address").arg(status));
            return FetchResult::Failed;
        }
        *redirectTo = url.resolved(QUrl::fromEncoded(location));
        return FetchResult::Redirect;
    }
    if (status < 200 || status > 299) {
        SetOutcome(watch, EDownloadOutcome::Network, QStringLiteral("HTTP %1").arg(status));
        return FetchResult::Failed;
    }
    const QByteArray rest = reply->readAll();
    received += rest.size();
    if (target && target->write(rest) != rest.size()) {
        SetOutcome(watch, EDownloadOutcome::WriteFailed);
        return FetchResult::Failed;
    }
    // Qt reports a body cut short of its Content-Length as an error
    // (RemoteHostClosedError); check it here too where the length counts the
    // bytes we got (no content coding).
    if (length() >= 0 && length() != received) {
        SetOutcome(watch, EDownloadOutcome::ShortBody);
        return FetchResult::Failed;
    }
    report();
    SetOutcome(watch, EDownloadOutcome::Done);
    return FetchResult::Done;
}

}  // namespace

namespace {

// Fetches `address` into `target` (when given), following redirects one
// checked request at a time. True when the whole body of a 2xx answer arrived.
bool Fetch(const QString& address, QIODevice* target, CDownloadWatch* watch = nullptr)
{
    if (!address.contains(QLatin1String("://"))) {
        SetOutcome(watch, EDownloadOutcome::Refused);
        return false;
    }
    QUrl current(address, QUrl::StrictMode);
    if (!IsHttpUrl(current)) {
        SetOutcome(watch, EDownloadOutcome::Refused);
        return false;
    }
    // Its own manager (no disk cache; the default proxy is the application
    // proxy) and its own event loops, so that any thread can download.
    QNetworkAccessManager manager;
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        QUrl next;
        switch (FetchOnce(manager, current, target, &next, watch)) {
            case FetchResult::Failed:
                return false;
            case FetchResult::Done:
                return true;
            case FetchResult::Redirect:
                if (!IsAllowedRedirect(current, next)) {
                    SetOutcome(watch, EDownloadOutcome::Refused);
                    return false;
                }
                current = next;
                break;
        }
    }
    SetOutcome(watch, EDownloadOutcome::Network, QStringLiteral("Too many redirections."));
    return false;
}

}  // namespace

bool DownloadUrlToFile(const QString& file, const QString& address)
{
    return DownloadUrlToFile(file, address, nullptr);
}

bool DownloadUrlToFile(const QString& file, const QString& address, CDownloadWatch* watch)
{
    // Written next to the target and committed only on success; an uncommitted
    // QSaveFile removes its temporary file.
    std::unique_ptr<QSaveFile> target;
    if (!file.isEmpty()) {
        if (!address.contains(QLatin1String("://"))) {
            SetOutcome(watch, EDownloadOutcome::Refused);
            return false;  // refused before anything is touched
        }
        target = std::make_unique<QSaveFile>(file);
        if (!target->open(QIODevice::WriteOnly)) {
            SetOutcome(watch, EDownloadOutcome::OpenFailed);
            return false;
        }
    }
    if (!Fetch(address, target.get(), watch)) {
        return false;
    }
    if (target && !CommitSaveFile(*target)) {
        SetOutcome(watch, EDownloadOutcome::WriteFailed);
        return false;
    }
    return true;
}

bool DownloadUrlToMemory(const QString& address, QByteArray* body)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!Fetch(address, &buffer)) {
        return false;
    }
    *body = buffer.data();
    return true;
}

void DownloadToMemoryInBackground(const QString& address, QObject* receiver,
                                  std::function<void(bool ok, const QByteArray& body)> done)
{
    // Captured here, on the user-interface thread; the worker only carries it.
    QPointer<QObject> reportTo(receiver);
    DownloadPool(true)->start([address = QString(address), reportTo = std::move(reportTo),
                               done = std::move(done)]() mutable {
        QByteArray body;
        const bool ok = DownloadUrlToMemory(address, &body);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [reportTo = std::move(reportTo), done = std::move(done), ok, body] {
                if (reportTo) {
                    done(ok, body);
                }
            },
            Qt::QueuedConnection);
    });
}

void DownloadInBackground(const QString& file, const QString& address, QObject* receiver,
                          int message, qintptr wParam)
{
    // Captured here, on the user-interface thread; the worker only carries it.
    QPointer<QObject> reportTo(receiver ? receiver : MainWindowReceiver());
    DownloadPool(true)->start([file = QString(file), address = QString(address),
                               reportTo = std::move(reportTo), message, wParam]() mutable {
        const bool ok = DownloadUrlToFile(file, address);
        if (message != 0) {
            PostWindowMessage(std::move(reportTo), message, wParam, ok ? 1 : 0);
        }
    });
}

bool WaitForBackgroundDownloads(int timeoutMs)
{
    QThreadPool* pool = DownloadPool(false);
    return !pool || pool->waitForDone(timeoutMs);
}
