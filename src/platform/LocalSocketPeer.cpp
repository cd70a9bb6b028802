/*
 * Asks the kernel through SO_PEERCRED which user runs the connected peer and compares it with this
 * process's effective user id.
 */
#include "platform/LocalSocketPeer.h"

#include <sys/socket.h>
#include <unistd.h>

bool PeerIsSameUser(qintptr descriptor)
{
    if (descriptor < 0) {
        return false;
    }
    struct ucred credentials = {};
    socklen_t size = sizeof credentials;
    if (getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) !=
            0 ||
        size != sizeof credentials) {
        return false;
    }
    return credentials.uid == geteuid();
}
