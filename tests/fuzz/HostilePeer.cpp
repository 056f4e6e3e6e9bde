#include "tests/fuzz/HostilePeer.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <set>
#include <utility>

#include "tests/fuzz/FakeTime.h"

namespace {

constexpr std::size_t kLongestDatagram = 65507;

/// Beyond what the protocol allows, and within what its length field and a datagram can carry.
constexpr std::size_t kLongestPayload = 40000;

constexpr std::chrono::milliseconds kNoWait{0};

std::set<int> reachablePorts;

Bytes framed(const Step& step) {
  return RawPacket{step.wordAt(0), step.dataFrom(2, kLongestPayload)}.framed();
}

}  // namespace

HostilePeer::HostilePeer(RawTcp connection) : tcp_(std::move(connection)) {
  reachablePorts = {udp_.port(), stranger_.port()};
}

HostilePeer::~HostilePeer() {
  // An orderly close would keep a port for a minute, and a fuzzer would soon have them all.
  tcp_.abort();
  reachablePorts.clear();
}

void HostilePeer::setProductsUdpPort(int port) {
  productsUdpPort_ = port;
  reachablePorts.insert(port);
}

void HostilePeer::perform(const Step& step) {
  std::size_t heldBack = 0;
  switch (step.kind) {
    case kTcpPacketInTwo:
      heldBack = framed(step).size() / 2;
      [[fallthrough]];
    case kTcpPacket:
      unsent_ = std::move(unsent_) + framed(step);
      break;
    case kTcpBytes:
      unsent_ = std::move(unsent_) + step.data;
      break;
    case kUdpPacket:
      sendDatagram(udp_, framed(step));
      break;
    case kUdpBytes:
      sendDatagram(udp_, step.dataFrom(0, kLongestDatagram));
      break;
    case kStrangersPacket:
      sendDatagram(stranger_, framed(step));
      break;
    case kWait:
      passTime(step.byteAt(0) * 100);
      break;
    case kHangUp:
      tcp_.abort();
      break;
    default:
      break;
  }
  if (unsent_.size() > heldBack) {
    const std::size_t sent = tcp_.offerBytes(toBytes(unsent_.data(), unsent_.size() - heldBack));
    unsent_.erase(unsent_.begin(), unsent_.begin() + sent);
  }
}

void HostilePeer::sendDatagram(RawUdp& socket, const Bytes& bytes) {
  if (productsUdpPort_ != 0) {
    socket.sendBytes(productsUdpPort_, bytes);
  }
}

void HostilePeer::listen() {
  while (const std::optional<RawPacket> packet = tcp_.receive(kNoWait)) {
    heard_.emplace(packet->command, *packet);
  }
  while (udp_.receive(kNoWait)) {
  }
}

std::optional<RawPacket> HostilePeer::heard(int command) const {
  const auto found = heard_.find(command);
  return found != heard_.end() ? std::optional(found->second) : std::nullopt;
}

extern "C" decltype(sendto) __real_sendto;

extern "C" ssize_t __wrap_sendto(int socket, const void* data, std::size_t size, int flags,
                                 const sockaddr* address, socklen_t length) {
  const auto& destination = *reinterpret_cast<const sockaddr_in*>(address);
  if (reachablePorts.count(ntohs(destination.sin_port)) == 0) {
    return static_cast<ssize_t>(size);
  }
  require(ntohl(destination.sin_addr.s_addr) == INADDR_LOOPBACK, "datagrams go to the peer's host");
  return __real_sendto(socket, data, size, flags, address, length);
}
