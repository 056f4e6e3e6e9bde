#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>

#include "core/OvSocket.h"

namespace {

std::atomic<bool> winsockStarted{false};

}  // namespace

bool OvSocket::init() {
  // Winsock counts its starts, and one `shutdown` must end it.
  if (!winsockStarted) {
    WSADATA data;
    winsockStarted = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  return winsockStarted;
}

void OvSocket::shutdown() {
  if (winsockStarted.exchange(false)) {
    WSACleanup();
  }
}

bool OvSocket::create(Type type) {
  return makeDescriptor(type);
}

int OvSocket::lastError() {
  return WSAGetLastError();
}

bool OvSocket::isWouldBlock(int error) {
  return error == WSAEWOULDBLOCK;
}

void OvSocket::printLastError(const char* prefix) {
  constexpr DWORD kOneLine =
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK;
  const int error = lastError();
  char text[kMessageSize];
  if (FormatMessageA(kOneLine, nullptr, error, 0, text, sizeof text, nullptr) != 0) {
    std::fprintf(stderr, "%s: %s\n", prefix, text);
  } else {
    std::fprintf(stderr, "%s: error %d\n", prefix, error);
  }
}

bool OvSocket::wasDatagramCut() {
  return lastError() == WSAEMSGSIZE;
}

NativeSocket OvSocket::createNative(int socketType) {
  return WSASocketA(AF_INET, socketType, 0, nullptr, 0, 0);
}

bool OvSocket::closeNative() {
  ::shutdown(descriptor_, SD_BOTH);
  return closesocket(descriptor_) == 0;
}

bool OvSocket::setNonBlockNative() {
  u_long on = 1;
  return ioctlsocket(descriptor_, FIONBIO, &on) == 0;
}

bool OvSocket::waitUntil(Readiness readiness, unsigned int msWait) const {
  WSAPOLLFD wanted{};
  wanted.fd = descriptor_;
  wanted.events = readiness == Readiness::Readable ? POLLIN : POLLOUT;
  // A negative limit would mean none.
  return WSAPoll(&wanted, 1, static_cast<int>(std::min<unsigned int>(msWait, INT_MAX))) > 0;
}

int OvSocket::sendNative(const void* data, std::size_t size) {
  WSABUF buffer{static_cast<ULONG>(size), const_cast<char*>(static_cast<const char*>(data))};
  DWORD sent = 0;
  return WSASend(descriptor_, &buffer, 1, &sent, 0, nullptr, nullptr) == 0 ? static_cast<int>(sent)
                                                                           : SOCKET_ERROR;
}
