/*
 * Runs one HTTP or HTTPS download on a worker thread while a modal progress dialog shows it, then
 * decides success from three things: the dialog's result, the thread's return value and the
 * watch's outcome. The worker reports progress through queued calls to the GUI thread, and a
 * QPointer guards those calls. The thread's finished signal closes the dialog according to the
 * outcome. After the dialog's loop ends, the function waits for the thread and can reject a body
 * that holds the error-page title. With ThroughTempFile it copies the temporary file over the
 * target and then removes the temporary file.
 */
#include "view/download/DownloadWithProgress.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "app/Download.h"
#include "app/DownloadTracker.h"
#include "app/TextFile.h"
#include "platform/FileUtil.h"
#include "platform/Prompter.h"
#include "platform/TempFolder.h"
#include "view/download/HttpDownloadDlg.h"

namespace {

// Shared by all later calls: SetProgressDownloadStallTimeout changes it, and each download copies
// it into its watch when it starts.
int g_stallTimeoutMs = 15000;

// The title of the old control's own error page.
const QString& ErrorPageTitle()
{
    static const QString title = QString::fromUtf8("页面无法显示");
    return title;
}

const QRegularExpression& SchemePrefix()
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*://"));
    return scheme;
}

bool IsHttpAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Replaces `target` with the bytes of `source` through a QSaveFile in the
// target's own folder. On failure `error` gets the system's text.
bool ReplaceTarget(const QString& source, const QString& target, QString* error)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        *error = input.errorString();
        return false;
    }
    // QSaveFile writes to a temporary file beside the target and replaces the target only on
    // commit, so every earlier return leaves the target as it was.
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly)) {
        *error = output.errorString();
        return false;
    }
    // Copies in 64 KiB blocks; an empty block counts as an error only when the device reports one,
    // because a read at the end also yields nothing.
    while (!input.atEnd()) {
        const QByteArray block = input.read(1 << 16);
        if (block.isEmpty() && input.error() != QFileDevice::NoError) {
            *error = input.errorString();
            output.cancelWriting();
            return false;
        }
        if (output.write(block) != block.size()) {
            *error = output.errorString();
            output.cancelWriting();
            return false;
        }
    }
    if (!CommitSaveFile(output)) {
        *error = output.errorString();
        return false;
    }
    return true;
}

}  // namespace

void SetProgressDownloadStallTimeout(int milliseconds)
{
    // Values below 1 ms are raised to 1, so a zero or negative setting never reaches a watch.
    g_stallTimeoutMs = qMax(1, milliseconds);
}

QString DownloadAddressWithScheme(const QString& address)
{
    const QString trimmed = address.trimmed();
    return SchemePrefix().match(trimmed).hasMatch() ? trimmed : QStringLiteral("http://") + trimmed;
}

QString AddressWithoutUserInfo(const QString& address)
{
    static const QRegularExpression userInfo(
        QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*://)[^/?#]*@"));
    QString shown = address;
    return shown.replace(userInfo, QStringLiteral("\\1"));
}

bool DownloadWithProgress(const QString& address, const QString& target, const QString& caption,
                          int options)
{
    const QString url = DownloadAddressWithScheme(address);
    const bool throughTemp = options & DownloadOption::ThroughTempFile;
    // With ThroughTempFile the transfer writes to a fixed name in the temporary folder, and the
    // target is touched only by the copy at the end.
    const QString file = throughTemp ? TempFolder() + QStringLiteral("~httpdl.tmp") : target;

    CHttpDownloadDlg dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption.isEmpty() ? AddressWithoutUserInfo(address) : caption);
    dialog.ShowCentred();
    // The dialog counts as a running download for the exit step.
    CDownloadTracker::Instance().Started(&dialog);

    // The dialog is already on screen and tracked, so an invalid address still runs its loop until
    // the user closes it, and the tracker is released before false is returned.
    if (!IsHttpAddress(url)) {
        CPrompter::Current().Message(QStringLiteral("Invalid URL:") + AddressWithoutUserInfo(url));
        dialog.exec();
        CDownloadTracker::Instance().Finished(&dialog);
        return false;
    }

    // The transfer runs on its own thread; the dialog hears from it through
    // queued calls, and only while it exists.
    auto watch = std::make_shared<CDownloadWatch>();
    watch->stallTimeoutMs = g_stallTimeoutMs;
    QPointer<CHttpDownloadDlg> shown(&dialog);
    // Starts at -2 so the first report normally calls SetTotal; after that SetTotal runs only when
    // the total changes, because it also resets the bar to zero.
    qint64 lastTotal = -2;
    watch->progress = [shown, &lastTotal](qint64 received, qint64 total) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [shown, received, total, &lastTotal] {
                // Reports that arrive after the dialog is destroyed are dropped here, before
                // lastTotal is read.
                if (!shown) {
                    return;
                }
                if (total != lastTotal) {
                    lastTotal = total;
                    shown->SetTotal(total);
                }
                shown->SetReceived(received);
            },
            Qt::QueuedConnection);
    };
    bool ok = false;
    bool finished = false;
    // ok is written by the worker thread and read only after worker->wait() below.
    QThread* worker = QThread::create(
        [watch, file, url, &ok] { ok = DownloadUrlToFile(file, url, watch.get()); });
    // Runs on the GUI thread in the dialog's context; finished tells the code after exec whether
    // it still has to wait, and a dialog that is no longer visible is not closed here.
    QObject::connect(worker, &QThread::finished, &dialog, [&] {
        finished = true;
        if (!dialog.isVisible()) {
            return;
        }
        // Done accepts; Network shows the error and rejects; OpenFailed leaves the dialog open;
        // any other outcome rejects without a message.
        switch (watch->outcome) {
            case EDownloadOutcome::Done:
                dialog.done(QDialog::Accepted);
                break;
            case EDownloadOutcome::Network:
                CPrompter::Current().Message(QStringLiteral("Internet Exception:\n") +
                                             watch->error);
                dialog.done(QDialog::Rejected);
                break;
            case EDownloadOutcome::OpenFailed:
                break;  // stays open until the user cancels
            default:
                dialog.done(QDialog::Rejected);
                break;
        }
    });
    // Cancel only sets a flag for the worker to see; reject() has already closed the dialog.
    QObject::connect(&dialog, &CHttpDownloadDlg::Cancelled, &dialog,
                     [watch] { watch->cancel = true; });
    // Started only after every connection is in place, so a transfer that ends at once cannot
    // finish unheard.
    worker->start(QThread::LowPriority);
    const int result = dialog.exec();
    // After Cancel the transfer stops within moments; it must be over before
    // its temporary file is removed.
    if (!finished) {
        watch->cancel = true;
        // The local loop ends on the finished signal or after 10 s, whichever comes first, and
        // handles queued events but no user input; the isFinished check skips the wait when the
        // thread ended in between.
        QEventLoop wait;
        QObject::connect(worker, &QThread::finished, &wait, &QEventLoop::quit);
        QTimer::singleShot(10000, &wait, &QEventLoop::quit);
        if (!worker->isFinished()) {
            wait.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    // Blocks until the thread has really returned, even past the 10 s cap, so ok can be read and
    // the thread object deleted.
    worker->wait();
    delete worker;
    CDownloadTracker::Instance().Finished(&dialog);

    // All three must agree; for example, a Cancel pressed after the thread succeeded still gives
    // Rejected, and the download fails.
    bool success = result == QDialog::Accepted && ok && watch->outcome == EDownloadOutcome::Done;
    // Reads the whole downloaded file, and the title appearing anywhere in it makes the download
    // fail.
    if (success && (options & DownloadOption::RefuseErrorPage) &&
        ReadTextFile(file).contains(ErrorPageTitle())) {
        success = false;
    }
    if (success && throughTemp) {
        QString error;
        if (!ReplaceTarget(file, target, &error)) {
            CPrompter::Current().Message(error.isEmpty() ? QStringLiteral("Unknown error!") : error,
                                         PromptButtons::Ok, PromptIcon::Warning);
            success = false;
        }
    }
    // The temporary file is removed on success and on failure alike.
    if (throughTemp) {
        QFile::remove(file);
    }
    return success;
}
