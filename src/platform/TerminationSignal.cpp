/*
 * Turns SIGTERM, SIGINT and SIGHUP into the Qt signal Terminated. The handler writes each signal
 * number as one byte into a socket pair. A notifier on the other end wakes the event loop, and
 * ReadSignals emits one signal per byte. Only the active instance installs handlers, and it
 * restores the previous ones when it is destroyed.
 */
#include "platform/TerminationSignal.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// [0] written by the signal handler, [1] read by the notifier.
int g_fds[2] = {-1, -1};
struct sigaction g_previous[kSignalCount];
CTerminationSignal* g_active = nullptr;

void OnSignal(int signalNumber)
{
    // Only async-signal-safe calls here.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // The socket is non-blocking, so a full buffer drops the byte instead of blocking the handler;
    // the result is ignored because the handler cannot report a failure.
    [[maybe_unused]] const ssize_t written = write(g_fds[0], &number, 1);
    errno = savedErrno;
}

}  // namespace

CTerminationSignal::CTerminationSignal(QObject* parent) : QObject(parent)
{
    // A second instance made while one is active does nothing, because the globals belong to the
    // first.
    if (g_active) {
        return;
    }
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_fds) != 0) {
        g_fds[0] = g_fds[1] = -1;
        return;
    }
    g_active = this;
    m_pNotifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CTerminationSignal::ReadSignals);

    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupts instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kSignalCount; ++i) {
        sigaction(kSignals[i], &action, &g_previous[i]);
    }
}

CTerminationSignal::~CTerminationSignal()
{
    if (g_active != this) {
        return;
    }
    for (int i = 0; i < kSignalCount; ++i) {
        sigaction(kSignals[i], &g_previous[i], nullptr);
    }
    delete m_pNotifier;
    m_pNotifier = nullptr;
    close(g_fds[0]);
    close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
    g_active = nullptr;
}

void CTerminationSignal::ReadSignals()
{
    unsigned char numbers[64];
    for (;;) {
        // Reads until the non-blocking end has no more data, so the bytes of several signals that
        // arrived together are all emitted.
        const ssize_t count = read(g_fds[1], numbers, sizeof numbers);
        if (count <= 0) {
            break;
        }
        for (ssize_t i = 0; i < count; ++i) {
            emit Terminated(numbers[i]);
        }
    }
}
