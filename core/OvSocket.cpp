/*
 * Wraps one IPv4 socket descriptor for TCP or UDP. `open` makes the descriptor, finds the host's
 * own address, binds and, for TCP, listens; `accept` and `takeOver` instead fill an object with a
 * descriptor that exists already. `fail` prints the system's error, stores a text and returns
 * false, so callers can return its result directly. A descriptor equal to `kNoSocket` marks a
 * closed socket.
 */
#include "core/OvSocket.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "core/OvLog.h"

namespace {

constexpr int kListenBacklog = 5;
constexpr int kLastPortToTry = 64999;

// Keeps the constness of the address, so one helper serves both `sendto`, which reads it, and
// `accept`, which fills it.
template <typename Address>
auto* generic(Address* address) {
  using Generic = std::conditional_t<std::is_const_v<Address>, const sockaddr, sockaddr>;
  return reinterpret_cast<Generic*>(address);
}

}  // namespace

OvSocket::OvSocket(int port, bool doClose, Type type) : doClose_(doClose) {
  open(port, type);
}

OvSocket::~OvSocket() {
  close();
}

bool OvSocket::fail(std::string text, const char* prefix) {
  // Comes first, since later calls could overwrite the system's last error.
  printLastError(prefix);
  errorText_ = std::move(text);
  return false;
}

bool OvSocket::makeDescriptor(Type type) {
  // Lets go of an earlier socket before its descriptor is overwritten.
  close();
  type_ = type;
  acceptFailing_ = false;
  // Success without a descriptor: the object stays empty until `accept` or `takeOver` fills it.
  if (type == TypeUnknown) {
    return true;
  }
  descriptor_ = createNative(type == TypeTcp ? SOCK_STREAM : SOCK_DGRAM);
  return isOpen() ||
         fail(type == TypeTcp ? "Failure to make TCP socket" : "Failure to make UDP socket",
              "socket");
}

// When a later step fails, the new descriptor stays open until `close` or the next `open`.
bool OvSocket::open(int port, Type type) {
  if (!makeDescriptor(type) || !prepareToBind()) {
    return false;
  }
  if (!bindTo(port)) {
    return failToBind(port);
  }
  if (type == TypeTcp && ::listen(descriptor_, kListenBacklog) != 0) {
    return fail("Failure to listen on socket", "listen");
  }
  return true;
}

// Needs a descriptor made beforehand. Any bind error moves on to the next port: from 8100, with
// 8100 and 8101 taken, it binds 8102. A start above the last port fails without a try.
bool OvSocket::bindFirstFreePort(int startPort) {
  if (!prepareToBind()) {
    return false;
  }
  for (int port = startPort; port <= kLastPortToTry; ++port) {
    if (bindTo(port)) {
      return true;
    }
  }
  return failToBind(startPort);
}

// The address found here only becomes `addressText_`, as `bindTo` listens on all interfaces.
// Still, a host name that cannot be resolved stops the binding.
bool OvSocket::prepareToBind() {
  const std::string name = getLocalHostName();
  if (name.empty()) {
    return fail("Failure to locate localhost", "gethostname");
  }
  in_addr ownAddress{};
  if (!lookupHostAddress(name.c_str(), ownAddress)) {
    return false;
  }
  addressText_ = addressToText(ownAddress);
  return true;
}

bool OvSocket::bindTo(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = INADDR_ANY;
  address.sin_port = toNetworkOrder(port);
  if (::bind(descriptor_, generic(&address), sizeof address) != 0) {
    return false;
  }
  // Stored only on success, so failed tries leave the earlier address alone. For port 0 the system
  // picks the port, and this keeps 0 until `readLocalAddress` fetches the real one.
  address_ = address;
  return true;
}

bool OvSocket::failToBind(int port) {
  return fail("Failure to bind socket to port " + std::to_string(port), "socket");
}

bool OvSocket::accept(OvSocket* other) {
  other->close();
  other->type_ = type_;
  NativeAddressLength length = sizeof other->address_;
  other->descriptor_ = ::accept(descriptor_, generic(&other->address_), &length);
  if (other->isOpen()) {
    other->addressText_ = addressToText(other->getAddress());
    acceptFailing_ = false;
    return true;
  }
  // No waiting connection is not a failure on a non-blocking socket. The result is true although
  // `other` is closed, so callers must check `other->isOpen()`.
  if (nonBlocking_ && isWouldBlock(lastError())) {
    return true;
  }
  // What lasts, such as a process out of descriptors, would be printed on every pass of a loop.
  constexpr const char* kFailure = "Failed to accept on socket";
  // Sets the flag and tests its old value: the first failure goes on to `fail`, later ones only
  // store the text. An accepted connection clears the flag.
  if (std::exchange(acceptFailing_, true)) {
    errorText_ = kFailure;
    return false;
  }
  return fail(kFailure, "accept");
}

// `other` must be a different object, because this one closes its own socket first.
void OvSocket::takeOver(OvSocket* other) {
  close();
  // Leaves `other` closed, so that two objects never own the same descriptor.
  descriptor_ = std::exchange(other->descriptor_, kNoSocket);
  type_ = other->type_;
  doClose_ = other->doClose_;
  nonBlocking_ = other->nonBlocking_;
  address_ = other->address_;
  addressText_ = other->addressText_;
}

bool OvSocket::close() {
  if (!isOpen()) {
    return !doClose_;
  }
  OvLog::log(OvLog::Verbose, "Closing socket");
  // Without `doClose_` the descriptor is merely forgotten, which counts as success.
  const bool closed = !doClose_ || closeNative();
  // Forgotten even when closing failed: the system may reuse the number, and a second close would
  // hit another socket.
  descriptor_ = kNoSocket;
  // The mode belonged to the old descriptor; a new one starts out blocking.
  nonBlocking_ = false;
  return closed;
}

bool OvSocket::setLinger(int seconds) {
  linger setting{};
  // Zero turns lingering off; otherwise closing may wait up to `seconds` for unsent data.
  setting.l_onoff = seconds != 0 ? 1 : 0;
  setting.l_linger = seconds;
  return setOption(SOL_SOCKET, SO_LINGER, &setting, sizeof setting, "Failure to setsockopt LINGER");
}

bool OvSocket::setNoDelay() {
  const int on = 1;
  return setOption(IPPROTO_TCP, TCP_NODELAY, &on, sizeof on, "Failure to setsockopt NODELAY");
}

bool OvSocket::setOption(int level, int option, const void* value, NativeAddressLength size,
                         const char* failure) {
  return ::setsockopt(descriptor_, level, option, static_cast<const char*>(value), size) == 0 ||
         fail(failure, "setsockopt");
}

bool OvSocket::setNonBlock() {
  if (!setNonBlockNative()) {
    return fail("Failure to fcntl O_NONBLOCK", "fcntl");
  }
  // Set only after success, because `accept` relies on it to tell an empty queue from a failure.
  nonBlocking_ = true;
  return true;
}

bool OvSocket::readLocalAddress() {
  NativeAddressLength length = sizeof address_;
  return ::getsockname(descriptor_, generic(&address_), &length) == 0;
}

bool OvSocket::getSockName() {
  if (!isOpen()) {
    errorText_ = "Trying to get socket name on an unopened socket";
    std::fputs(errorText_.c_str(), stdout);
    return false;
  }
  constexpr const char* kFailure = "Error getting socket name";
  return readLocalAddress() || fail(kFailure, kFailure);
}

// A closed socket is not waited for, so that the call itself reports the failure.

int OvSocket::read(void* buffer, std::size_t size, unsigned int msWait) {
  // A timeout returns 0, just as recv does when a TCP peer has closed. With `msWait` 0 the call
  // goes straight to recv, which may block.
  if (msWait != 0 && isOpen() && !waitUntil(Readiness::Readable, msWait)) {
    return 0;
  }
  return static_cast<int>(
      ::recv(descriptor_, static_cast<char*>(buffer), static_cast<int>(size), 0));
}

int OvSocket::write(const void* data, std::size_t size) {
  // Asks without waiting. A result of 0 means there was no room and nothing was sent, so the
  // caller must offer the data again.
  if (isOpen() && !waitUntil(Readiness::Writable, 0)) {
    return 0;
  }
  return sendNative(data, size);
}

int OvSocket::sendTo(const void* data, std::size_t size, const sockaddr_in* address) {
  return static_cast<int>(::sendto(descriptor_, static_cast<const char*>(data),
                                   static_cast<int>(size), 0, generic(address), sizeof *address));
}

int OvSocket::recvFrom(void* buffer, std::size_t size, sockaddr_in* sender) {
  NativeAddressLength length = sizeof *sender;
  const auto count = ::recvfrom(descriptor_, static_cast<char*>(buffer), static_cast<int>(size), 0,
                                generic(sender), &length);
  // A datagram longer than the buffer may be reported as an error although the buffer was filled.
  // It counts as a full read: 1500 bytes into a buffer of 1024 give 1024.
  return count < 0 && wasDatagramCut() ? static_cast<int>(size) : static_cast<int>(count);
}

bool OvSocket::lookupHostAddress(const char* name, in_addr& address) {
  addrinfo wanted{};
  // Restricts the results to IPv4, which the cast to sockaddr_in below depends on.
  wanted.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (const int error = ::getaddrinfo(name, nullptr, &wanted, &found); error != 0) {
    std::fprintf(stderr, "gethostbyname: %s\n", gai_strerror(error));
    address = {};
    return false;
  }
  // Copies the first result before the list that holds it is freed.
  address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  ::freeaddrinfo(found);
  return true;
}

std::string OvSocket::getLocalHostName() {
  char name[kHostNameLength + 1] = "";
  // The empty text on failure is what `prepareToBind` tests for.
  return ::gethostname(name, sizeof name) == 0 ? name : "";
}

std::string OvSocket::addressToText(const in_addr& address) {
  unsigned char bytes[4];
  std::memcpy(bytes, &address, sizeof bytes);
  return formatText("%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
}

void OvSocket::addressToText(const in_addr& address, char* text) {
  // `text` must have room for 16 characters, the longest address and its terminator.
  copyText(text, sizeof "255.255.255.255", addressToText(address));
}

std::uint16_t OvSocket::toNetworkOrder(int port) {
  // The cast keeps the low 16 bits, so 65616 becomes port 80. On a little-endian host 80 (0x0050)
  // then turns into 0x5000.
  return htons(static_cast<std::uint16_t>(port));
}

std::uint16_t OvSocket::toHostOrder(int port) {
  return ntohs(static_cast<std::uint16_t>(port));
}
