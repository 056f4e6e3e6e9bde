/*
 * Winsock calls passed on to the system's own sockets. Errors travel in `errno`, where the system
 * or `failWith` puts them; `WSAGetLastError` turns them into Winsock codes, and `FormatMessageA`
 * turns those back to find the text. `WSASocketA` works only between `WSAStartup` and the matching
 * `WSACleanup`.
 */
#include "platform/win32/Sockets.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace {

struct ErrorCode {
  int posix;
  int winsock;
};

// The order counts where two rows share a Winsock code, as the first match wins: 10038 goes back
// to ENOTSOCK, not EBADF, and WSAECONNRESET to ECONNRESET, not EPIPE.
constexpr ErrorCode kErrorCodes[] = {
    {EINTR, 10004},           {EACCES, 10013},
    {EINVAL, 10022},          {EMFILE, 10024},
    {EAGAIN, WSAEWOULDBLOCK}, {ENOTSOCK, 10038},
    {EBADF, 10038},           {EMSGSIZE, WSAEMSGSIZE},
    {EADDRINUSE, 10048},      {EADDRNOTAVAIL, 10049},
    {ENETDOWN, 10050},        {ENETUNREACH, 10051},
    {ECONNABORTED, 10053},    {ECONNRESET, WSAECONNRESET},
    {EPIPE, WSAECONNRESET},   {ENOBUFS, 10055},
    {ENOTCONN, 10057},        {ETIMEDOUT, 10060},
    {ECONNREFUSED, 10061},    {EHOSTUNREACH, 10065},
};

/// The other side of the first row that has `code` in column `from`; without one, `code` itself.
int translate(int code, int ErrorCode::*from, int ErrorCode::*to) {
  for (const ErrorCode& row : kErrorCodes) {
    if (row.*from == code) {
      return row.*to;
    }
  }
  return code;
}

std::atomic<int> startups{0};

// Also takes codes that exist only in Winsock: WSANOTINITIALISED has no row in the table, so
// `translate` hands it on unchanged.
int failWith(int error) {
  errno = error;
  return SOCKET_ERROR;
}

}  // namespace

int WSAStartup(WORD version, WSADATA* data) {
  // Any version is accepted and given back as the one in use.
  data->wVersion = version;
  ++startups;
  return 0;
}

int WSACleanup() {
  if (startups == 0) {
    return failWith(WSANOTINITIALISED);
  }
  --startups;
  return 0;
}

int WSAGetLastError() {
  return translate(errno, &ErrorCode::posix, &ErrorCode::winsock);
}

DWORD FormatMessageA(DWORD /*flags*/, const void* /*source*/, DWORD error, DWORD /*language*/,
                     char* text, DWORD size, void* /*inserts*/) {
  const std::string message = std::generic_category().message(
      translate(static_cast<int>(error), &ErrorCode::winsock, &ErrorCode::posix));
  // `size` has to cover the final null, which the result leaves out: ten characters need a size of
  // 11 and return 10.
  if (message.size() >= size) {
    return 0;
  }
  std::memcpy(text, message.c_str(), message.size() + 1);
  return message.size();
}

SOCKET WSASocketA(int family, int type, int protocol, void* /*protocolInfo*/, UINT /*group*/,
                  DWORD /*flags*/) {
  if (startups == 0) {
    return failWith(WSANOTINITIALISED);
  }
  const SOCKET created = socket(family, type | SOCK_CLOEXEC, protocol);
  // Not for UDP, where the option would let two sockets share a port.
  if (created != INVALID_SOCKET && type == SOCK_STREAM) {
    // Set at creation, because it has to be in place before the caller binds.
    const int on = 1;
    setsockopt(created, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  }
  return created;
}

int closesocket(SOCKET socket) {
  return close(socket);
}

int ioctlsocket(SOCKET socket, long command, u_long* argument) {
  if (command != FIONBIO) {
    return failWith(EINVAL);
  }
  // The system reads an `int`, while `u_long` can be wider, so the argument is reduced to 0 or 1
  // in a variable of the right size.
  int nonBlocking = *argument != 0;
  return ioctl(socket, FIONBIO, &nonBlocking);
}

int WSASend(SOCKET socket, WSABUF* buffers, DWORD bufferCount, DWORD* sent, DWORD /*flags*/,
            void* /*overlapped*/, void* /*completion*/) {
  if (bufferCount != 1) {
    return failWith(EINVAL);
  }
  // With MSG_NOSIGNAL a lost peer shows as EPIPE, which callers see as WSAECONNRESET. The count
  // can be below `len`, so they have to look at `*sent`.
  const ssize_t count = send(socket, buffers->buf, buffers->len, MSG_NOSIGNAL);
  if (count < 0) {
    return SOCKET_ERROR;
  }
  *sent = static_cast<DWORD>(count);
  return 0;
}

int WSAPoll(WSAPOLLFD* sockets, ULONG count, int milliseconds) {
  return poll(sockets, count, milliseconds);
}
