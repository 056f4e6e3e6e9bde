#pragma once

#include "core/OvFunctor.h"
#include "core/OvSocket.h"
#include "net/NetBuild.h"
#include "net/OvNetPacket.h"

/// Reads the datagrams of a non-blocking UDP socket and hands each good packet, with its sender, to
/// a callback. Not thread-safe: the loop that owns the socket drives it.
class OvNetPacketReceiverUdp {
public:
  /// Gets the receiver's own packet, positioned on its data. The next datagram overwrites it.
  using Callback = OvFunctor2<OvNetPacket*, sockaddr_in*>;

  /// The socket and the callback are borrowed.
  void setSocket(OvSocket* socket) { socket_ = socket; }
  OvSocket* getSocket() const { return socket_; }
  void setProcessPacketCB(Callback* callback) { processPacketCB_ = callback; }
  Callback* getProcessPacketCB() const { return processPacketCB_; }

  /// Reads the waiting datagrams, as many as one pass may (PassBudget). Bad ones are logged and
  /// dropped. False means that the socket could not be read.
  bool receivePacket();

private:
  /// Makes a packet of the `count` bytes that have arrived, or says why not and returns false.
  bool checkDatagram(int count);

  Callback* processPacketCB_ = nullptr;
  OvSocket* socket_ = nullptr;
  OvNetPacket packet_{NetBuild::kDatagramSize};
};
