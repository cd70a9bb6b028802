#pragma once

// Checks on the other end of a local socket, shared by the single-instance
// socket and the download manager's connection.

#include <QtGlobal>

// sockaddr_un::sun_path holds 108 bytes with the terminating zero.
constexpr qsizetype kMaxLocalSocketPathBytes = 107;

// The process at the other end of a connected local socket runs as this user.
bool PeerIsSameUser(qintptr descriptor);
