#pragma once

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/win32/Types.h"

// Winsock. What it shares with BSD sockets (bind, listen, accept, recv and so on) is the C
// library's own. `socket` and `send` differ where it matters and their names are taken, so the
// server calls WSASocketA and WSASend in their place.

using SOCKET = int;
inline constexpr SOCKET INVALID_SOCKET = -1;
inline constexpr int SOCKET_ERROR = -1;

inline constexpr int SD_BOTH = SHUT_RDWR;

inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEMSGSIZE = 10040;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSANOTINITIALISED = 10093;

inline constexpr DWORD FORMAT_MESSAGE_MAX_WIDTH_MASK = 0xFF;
inline constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x200;
inline constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;

constexpr WORD MAKEWORD(BYTE low, BYTE high) {
  return static_cast<WORD>(high << 8 | low);
}

struct WSADATA {
  WORD wVersion;
};

struct WSABUF {
  ULONG len;
  char* buf;
};

using WSAPOLLFD = pollfd;

extern "C" {

/// Sockets can be made while there have been more start-ups than clean-ups.
int WSAStartup(WORD version, WSADATA* data);
int WSACleanup();

/// The calling thread's `errno` as a Winsock code, or as it stands where Winsock has none.
int WSAGetLastError();

/// Writes the text for a result of `WSAGetLastError`, and returns its length.
DWORD FormatMessageA(DWORD flags, const void* source, DWORD error, DWORD language, char* text,
                     DWORD size, void* inserts);

/// As on Windows, a TCP socket can take a port that only closed connections still hold, and none
/// can take one that is in use.
SOCKET WSASocketA(int family, int type, int protocol, void* protocolInfo, UINT group, DWORD flags);

int closesocket(SOCKET socket);

/// For FIONBIO only.
int ioctlsocket(SOCKET socket, long command, u_long* argument);

/// For one buffer only. A peer that has gone gives an error, never a signal.
int WSASend(SOCKET socket, WSABUF* buffers, DWORD bufferCount, DWORD* sent, DWORD flags,
            void* overlapped, void* completion);

int WSAPoll(WSAPOLLFD* sockets, ULONG count, int milliseconds);

}  // extern "C"
