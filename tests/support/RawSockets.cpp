/*
 * Carries packets over TCP and UDP with the same code on POSIX and Windows, whose differences end
 * with the first group of functions. Connected and UDP sockets do not block; waits go through
 * waitFor, which polls until a Deadline. TCP bytes gather in arrived_ until takePacket can cut a
 * whole packet from them, while a UDP datagram must be exactly one packet. Each socket object owns
 * its descriptor and closes it when destroyed.
 */
#include "tests/support/RawSockets.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

using std::chrono::milliseconds;

namespace {

#ifdef _WIN32

constexpr int kSendFlags = 0;

// Winsock must be started before a socket is made, and may be started repeatedly. A failed call
// gives -1 after the cast, which equals kNone, as on POSIX.
std::intptr_t makeSocket(int type) {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  return static_cast<std::intptr_t>(socket(AF_INET, type, 0));
}
void closeSocket(std::intptr_t descriptor) {
  closesocket(descriptor);
}
void stopBlocking(std::intptr_t descriptor) {
  u_long on = 1;
  ioctlsocket(descriptor, FIONBIO, &on);
}
int pollSockets(std::vector<pollfd>& sockets, int timeout) {
  return WSAPoll(sockets.data(), sockets.size(), timeout);
}

#else

// Without this flag, a write to a peer that has gone would raise SIGPIPE and end the whole test
// process. With it, send just returns -1.
constexpr int kSendFlags = MSG_NOSIGNAL;

// A child process must not inherit the socket, or the connection would stay open after it is
// closed here.
std::intptr_t makeSocket(int type) {
  return socket(AF_INET, type | SOCK_CLOEXEC, 0);
}
void closeSocket(std::intptr_t descriptor) {
  ::close(descriptor);
}
void stopBlocking(std::intptr_t descriptor) {
  fcntl(descriptor, F_SETFL, O_NONBLOCK);
  // Set again for accepted sockets, which do not inherit it from their listener on Linux.
  fcntl(descriptor, F_SETFD, FD_CLOEXEC);
}
int pollSockets(std::vector<pollfd>& sockets, int timeout) {
  return poll(sockets.data(), sockets.size(), timeout);
}

#endif

// More than any UDP datagram over IPv4 can carry, so none is cut short.
constexpr std::size_t kReadSize = 65536;
constexpr int kBacklog = 16;

void require(bool holds, const std::string& failure) {
  if (!holds) {
    throw std::runtime_error(failure);
  }
}

template <typename Value>
void setOption(std::intptr_t descriptor, int level, int option, const Value& value) {
  setsockopt(descriptor, level, option, reinterpret_cast<const char*>(&value), sizeof value);
}

sockaddr_in addressOf(const std::string& host, int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = inet_addr(host.c_str());
  address.sin_port = htons(port);
  return address;
}

sockaddr* generic(sockaddr_in& address) {
  return reinterpret_cast<sockaddr*>(&address);
}

// True when at least one descriptor is ready. Poll also reports errors and hang-ups, so true does
// not promise data: the next read or write tells. A failed poll, as after a signal, is repeated
// with the time that is left.
bool waitFor(short event, const std::vector<std::intptr_t>& descriptors, milliseconds limit) {
  std::vector<pollfd> watched(descriptors.size());
  for (std::size_t index = 0; index < watched.size(); ++index) {
    watched[index].fd = descriptors[index];
    watched[index].events = event;
  }
  const Deadline deadline(limit);
  int ready = 0;
  do {
    ready = pollSockets(watched, static_cast<int>(deadline.left().count()));
  } while (ready < 0 && deadline.left().count() > 0);
  return ready > 0;
}

int sendSome(std::intptr_t descriptor, const std::uint8_t* bytes, std::size_t size) {
  return send(descriptor, reinterpret_cast<const char*>(bytes), size, kSendFlags);
}

RawPacket parseStrictly(const Bytes& bytes) {
  std::optional<RawPacket> packet = RawPacket::parse(bytes);
  require(packet.has_value(), "a malformed packet arrived");
  return std::move(*packet);
}

RawPacket requireCommand(std::optional<RawPacket> packet, int command) {
  if (packet && packet->command == command) {
    return std::move(*packet);
  }
  std::ostringstream failure;
  failure << "expected command " << command << ", got ";
  if (packet) {
    failure << *packet;
  } else {
    failure << "nothing";
  }
  throw std::runtime_error(failure.str());
}

}  // namespace

// Rounds up, so that 0.3 ms left becomes 1 and a poll sleeps instead of spinning on 0. A time
// already past gives 0, because poll takes a negative timeout as no limit.
milliseconds Deadline::left() const {
  return std::max(std::chrono::ceil<milliseconds>(end_ - std::chrono::steady_clock::now()),
                  milliseconds(0));
}

// The source is left with kNone, so its destructor does not close the descriptor that moved.
RawSocket::RawSocket(RawSocket&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, kNone)) {}

RawSocket& RawSocket::operator=(RawSocket&& other) noexcept {
  close();
  descriptor_ = std::exchange(other.descriptor_, kNone);
  return *this;
}

void RawSocket::close() {
  if (descriptor_ != kNone) {
    closeSocket(std::exchange(descriptor_, kNone));
  }
}

int RawSocket::port() const {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  getsockname(descriptor_, generic(address), &length);
  return ntohs(address.sin_port);
}

void RawSocket::bindTo(const std::string& host, int port) {
  sockaddr_in address = addressOf(host, port);
  require(bind(descriptor_, generic(address), sizeof address) == 0,
          "cannot bind to " + host + ":" + std::to_string(port));
}

// Sockets that are not open are skipped. With none left it returns false at once, without waiting
// out the limit.
bool RawSocket::waitForInput(std::initializer_list<const RawSocket*> sockets, milliseconds limit) {
  std::vector<Descriptor> descriptors;
  for (const RawSocket* const socket : sockets) {
    if (socket->descriptor_ != kNone) {
      descriptors.push_back(socket->descriptor_);
    }
  }
  return !descriptors.empty() && waitFor(POLLIN, descriptors, limit);
}

RawTcp::RawTcp(int port, const std::string& host) : RawSocket(makeSocket(SOCK_STREAM)) {
  sockaddr_in address = addressOf(host, port);
  // The socket still blocks here, so connect's result is final; tune switches that off afterwards.
  // If this throws, the base class is already built and its destructor closes the descriptor.
  require(connect(descriptor_, generic(address), sizeof address) == 0,
          "cannot connect to " + host + ":" + std::to_string(port));
  tune();
}

RawTcp RawTcp::adopt(Descriptor descriptor) {
  require(descriptor != kNone, "cannot accept");
  RawTcp connection;
  connection.descriptor_ = descriptor;
  connection.tune();
  return connection;
}

void RawTcp::tune() {
  stopBlocking(descriptor_);
  // Sends small packets at once, where Nagle's algorithm could hold them back to join them.
  setOption(descriptor_, IPPROTO_TCP, TCP_NODELAY, 1);
}

void RawTcp::sendBytes(const Bytes& bytes) {
  // A socket that does not block may take only part of the bytes, so the rest is offered again.
  // The patience starts anew with each part.
  for (std::size_t sent = 0; sent < bytes.size();) {
    require(waitFor(POLLOUT, {descriptor_}, kPatience), "the peer does not read");
    const int count = sendSome(descriptor_, bytes.data() + sent, bytes.size() - sent);
    require(count > 0, "the peer has gone");
    sent += count;
  }
}

std::size_t RawTcp::offerBytes(const Bytes& bytes) {
  return std::max(sendSome(descriptor_, bytes.data(), bytes.size()), 0);
}

std::optional<RawPacket> RawTcp::receive(milliseconds limit) {
  const Deadline deadline(limit);
  // An earlier read may have brought several packets, so the stored bytes come first. They are
  // still handed out after the connection has ended.
  std::optional<RawPacket> packet = takePacket();
  while (!packet && !ended_ && waitForInput({this}, deadline.left())) {
    char buffer[kReadSize];
    const int count = recv(descriptor_, buffer, sizeof buffer, 0);
    // 0 is an orderly close. An error, such as a reset, counts as the end too.
    ended_ = count <= 0;
    arrived_.insert(arrived_.end(), buffer, buffer + std::max(count, 0));
    packet = takePacket();
  }
  return packet;
}

// Bytes 2 and 3 hold the length of the whole packet, low byte first: 8 and 0 mean 8 bytes, the
// least there can be. A smaller length, even 0, throws in parseStrictly.
std::optional<RawPacket> RawTcp::takePacket() {
  if (arrived_.size() < 4) {
    return std::nullopt;
  }
  const std::size_t length = arrived_[2] + arrived_[3] * 256;
  if (arrived_.size() < length) {
    return std::nullopt;
  }
  const Bytes bytes = toBytes(arrived_.data(), length);
  arrived_.erase(arrived_.begin(), arrived_.begin() + length);
  return parseStrictly(bytes);
}

RawPacket RawTcp::expect(int command) {
  return requireCommand(receive(), command);
}

bool RawTcp::waitForClose(milliseconds limit) {
  const Deadline deadline(limit);
  // Nothing from receive means the end or the time limit, and ended_ tells which.
  while (receive(deadline.left()) && deadline.left().count() > 0) {
  }
  return ended_;
}

void RawTcp::abort() {
  // Lingering for 0 seconds makes close drop unsent data and send a reset in place of the usual
  // end.
  setOption(descriptor_, SOL_SOCKET, SO_LINGER, linger{1, 0});
  close();
}

RawListener::RawListener(int port, const std::string& host) : RawSocket(makeSocket(SOCK_STREAM)) {
  if (port != 0) {
    // An earlier test's connections to a fixed port may still be waiting out their end.
    setOption(descriptor_, SOL_SOCKET, SO_REUSEADDR, 1);
  }
  bindTo(host, port);
  require(listen(descriptor_, kBacklog) == 0, "cannot listen");
}

RawTcp RawListener::accept() {
  // The listener itself blocks, so without this wait a client that never comes would hang the
  // test.
  require(waitForInput({this}, kPatience), "nobody connected");
  return RawTcp::adopt(static_cast<Descriptor>(::accept(descriptor_, nullptr, nullptr)));
}

RawUdp::RawUdp(int port, const std::string& host) : RawSocket(makeSocket(SOCK_DGRAM)) {
  bindTo(host, port);
  stopBlocking(descriptor_);
}

void RawUdp::sendBytes(int port, const Bytes& bytes) {
  sockaddr_in address = addressOf(kLoopback, port);
  const int count = sendto(descriptor_, reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                           0, generic(address), sizeof address);
  require(count == static_cast<int>(bytes.size()), "cannot send a datagram");
}

std::optional<RawPacket> RawUdp::receive(milliseconds limit) {
  const Deadline deadline(limit);
  while (waitForInput({this}, deadline.left())) {
    char buffer[kReadSize];
    sockaddr_in sender{};
    socklen_t length = sizeof sender;
    // Windows fails one read after a datagram of ours was refused.
    const int count = recvfrom(descriptor_, buffer, sizeof buffer, 0, generic(sender), &length);
    // A failed read goes back to waiting for the time left. A count of 0 is an empty datagram, not
    // an end as in TCP, and throws as malformed.
    if (count >= 0) {
      senderPort_ = ntohs(sender.sin_port);
      return parseStrictly(toBytes(buffer, count));
    }
  }
  return std::nullopt;
}

RawPacket RawUdp::expect(int command) {
  return requireCommand(receive(), command);
}
