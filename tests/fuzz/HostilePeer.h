#pragma once

#include <map>
#include <optional>

#include "tests/fuzz/Target.h"
#include "tests/support/RawSockets.h"

/// The far end of the request protocol, on loopback, doing what the steps of an input say. What the
/// product sends back must be well-formed.
///
/// An input can name any port, and other tests may be running. So the process's datagrams go to a
/// peer or to its product, and all others vanish.
class HostilePeer {
public:
  /// The data of a packet step is the command and the payload; the framing is added.
  enum Kind : int {
    kTcpPacket,
    kTcpPacketInTwo,  ///< the second half goes with the next step
    kTcpBytes,
    kUdpPacket,
    kUdpBytes,
    kStrangersPacket,  ///< a datagram from another port
    kWait,             ///< tenths of a second
    kHangUp,
    kTargetsOwn,  ///< left to the target
    kKindCount,
  };

  static Step packetStep(Kind kind, int command, const Bytes& payload = {}) {
    return {kind, u16Field(command) + payload};
  }

  explicit HostilePeer(RawTcp connection);
  ~HostilePeer();

  /// Until this is called, the datagram steps do nothing.
  void setProductsUdpPort(int port);

  void perform(const Step& step);

  /// Reads what the product has sent so far.
  void listen();

  /// The first packet with that command that has come by TCP.
  std::optional<RawPacket> heard(int command) const;

private:
  void sendDatagram(RawUdp& socket, const Bytes& bytes);

  RawTcp tcp_;
  RawUdp udp_;
  RawUdp stranger_;
  int productsUdpPort_ = 0;
  Bytes unsent_;
  std::map<int, RawPacket> heard_;
};
