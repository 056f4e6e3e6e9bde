#include <fcntl.h>

#include <cerrno>
#include <cstdio>

#include "core/OvSocket.h"
#include "core/posix/Poll.h"

namespace {

constexpr int kOn = 1;

}  // namespace

OvSocket::OvSocket(const char* host, int port, Type type) {
  connect(host, port, type);
}

bool OvSocket::init() {
  return true;
}

void OvSocket::shutdown() {}

bool OvSocket::create(Type type) {
  return makeDescriptor(type) && getSockName();
}

bool OvSocket::setPeer(const char* host, int port, Error* code) {
  const std::string name = host != nullptr ? host : getLocalHostName();
  if (host == nullptr && name.empty()) {
    if (code != nullptr) {
      *code = ErrorHost;
    }
    return fail("Failure to locate host '" + name + "'", "gethostname");
  }
  address_ = {};
  address_.sin_family = AF_INET;
  address_.sin_port = toNetworkOrder(port);
  return lookupHostAddress(name.c_str(), address_.sin_addr);
}

bool OvSocket::connect(const char* host, int port, Type type) {
  if (!setPeer(host, port, &errorCode_)) {
    return false;
  }
  if (!makeDescriptor(type)) {
    errorCode_ = ErrorNetwork;
    return false;
  }
  if (::connect(descriptor_, reinterpret_cast<const sockaddr*>(&address_), sizeof address_) == 0) {
    return true;
  }

  const int error = errno;
  errorText_ = "Failure to connect socket";
  if (error == ENETUNREACH) {
    errorText_ += "; No route to host";
    errorCode_ = ErrorNoRoute;
  } else if (error == ECONNREFUSED) {
    errorText_ += "; Connection refused";
    errorCode_ = ErrorRefused;
  } else {
    errorCode_ = ErrorNetwork;
  }
  return false;
}

bool OvSocket::connectTo(const char* host, int port) {
  return isOpen() && setPeer(host, port, nullptr) && connectToAddress(&address_);
}

bool OvSocket::connectToAddress(const sockaddr_in* address) {
  return ::connect(descriptor_, reinterpret_cast<const sockaddr*>(address), sizeof *address) == 0 ||
         fail("Failure to connect socket", "connect");
}

bool OvSocket::adoptDescriptor(NativeSocket descriptor, bool doClose) {
  if (descriptor != descriptor_) {
    close();
  }
  descriptor_ = descriptor;
  doClose_ = doClose;
  type_ = TypeUnknown;
  return readLocalAddress() || fail("Failed to getsockname on fd ", "setsockopt");
}

bool OvSocket::setBroadcast() {
  return setOption(SOL_SOCKET, SO_BROADCAST, &kOn, sizeof kOn, "Failure to setsockopt BROADCAST");
}

bool OvSocket::setReuseAddress() {
  return setOption(SOL_SOCKET, SO_REUSEADDR, &kOn, sizeof kOn, "Failure to setsockopt REUSEADDR");
}

bool OvSocket::lookupHostName(const in_addr& address, char* name) {
  sockaddr_in host{};
  host.sin_family = AF_INET;
  host.sin_addr = address;
  char found[NI_MAXHOST];
  const bool known = getnameinfo(reinterpret_cast<const sockaddr*>(&host), sizeof host, found,
                                 sizeof found, nullptr, 0, NI_NAMEREQD) == 0;
  copyText(name, maxHostNameLength(), known ? found : addressToText(address));
  return true;
}

int OvSocket::lastError() {
  return errno;
}

bool OvSocket::isWouldBlock(int error) {
  return error == EAGAIN;
}

void OvSocket::printLastError(const char* prefix) {
  std::perror(prefix);
}

// Here a datagram is cut without a failure.
bool OvSocket::wasDatagramCut() {
  return false;
}

NativeSocket OvSocket::createNative(int socketType) {
  return ::socket(AF_INET, socketType, 0);
}

bool OvSocket::closeNative() {
  return ::close(descriptor_) == 0;
}

bool OvSocket::setNonBlockNative() {
  const int flags = fcntl(descriptor_, F_GETFL);
  return flags != -1 && fcntl(descriptor_, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool OvSocket::waitUntil(Readiness readiness, unsigned int msWait) const {
  return pollFor(descriptor_, readiness == Readiness::Readable ? POLLIN : POLLOUT, msWait);
}

int OvSocket::sendNative(const void* data, std::size_t size) {
  // A peer that has gone is an error for the caller, not a reason to end the program.
  return static_cast<int>(::send(descriptor_, data, size, MSG_NOSIGNAL));
}
