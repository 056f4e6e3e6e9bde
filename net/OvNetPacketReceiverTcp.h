#pragma once

#include <optional>

#include "core/OvFunctor.h"
#include "core/OvSocket.h"
#include "net/OvNetPacket.h"

/// Finds the packets in the stream of a non-blocking TCP socket and hands each good one to a
/// callback. A packet may arrive over any number of calls; none of them waits.
/// Not thread-safe: the loop that owns the socket drives it.
class OvNetPacketReceiverTcp {
public:
  /// Gets the receiver's own packet, positioned on its data. The next packet overwrites it.
  using Callback = OvFunctor1<OvNetPacket*>;

  enum ReadResult : int {
    READ_CLOSED,     ///< the peer has closed the connection
    READ_PACKET,     ///< a good packet is complete
    READ_BAD,        ///< a byte or a packet was logged and dropped
    READ_FAILED,     ///< see OvSocket::lastError; would-block when no byte is waiting
    READ_TIMED_OUT,  ///< a packet keeps trickling in
  };

  /// The socket and the callback are borrowed. Reading needs a socket.
  void setSocket(OvSocket* socket) { socket_ = socket; }
  OvSocket* getSocket() const { return socket_; }
  void setProcessPacketCB(Callback* callback) { processPacketCB_ = callback; }
  Callback* getProcessPacketCB() const { return processPacketCB_; }

  /// Hands on the packets that are waiting, as many as one pass may (PassBudget). False
  /// means that the connection is closed or broken.
  bool readData();

  /// Reads on to the next result, for about `msWait` ms at most, without invoking the callback.
  ReadResult readPacket(int msWait);

  /// Forgets a packet that has partly arrived, for a new connection.
  void reset() { state_ = STATE_SYNC1; }

private:
  /// In the order of the bytes that they wait for.
  enum State { STATE_SYNC1, STATE_SYNC2, STATE_LENGTH_LOW, STATE_LENGTH_HIGH, STATE_BODY };

  // One step each. No result means that the packet is not complete yet.
  std::optional<ReadResult> readHeaderByte();
  std::optional<ReadResult> readBody();

  ReadResult finishPacket();

  State state_ = STATE_SYNC1;
  Callback* processPacketCB_ = nullptr;
  OvSocket* socket_ = nullptr;
  OvNetPacket packet_;  ///< the bytes that have arrived, from the first sync byte on
};
