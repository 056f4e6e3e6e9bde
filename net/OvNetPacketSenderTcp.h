#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "core/OvSocket.h"
#include "net/OvNetPacket.h"

/// Queues finalized packets and writes them to a non-blocking socket, whole and in order.
/// Not thread-safe: the loop that owns the socket drives it.
class OvNetPacketSenderTcp {
public:
  /// A peer that lets more than this pile up counts as lost.
  static constexpr std::size_t kMaxQueuedBytes = std::size_t{8} * 1024 * 1024;

  /// Borrowed. Writing needs a socket.
  void setSocket(OvSocket* socket) { socket_ = socket; }
  OvSocket* getSocket() const { return socket_; }

  /// Queues a copy; the caller keeps `packet`. False, with a log line, for a packet that is not
  /// sendable; false also once the queue has run over.
  bool sendPacket(const OvNetPacket* packet);

  /// Writes what the socket takes now. False means that the connection is unusable: a write
  /// failed, or the queue has run over.
  bool sendData();

  /// Drops what is queued and forgets a failure, for a new connection.
  void reset();

private:
  struct Queued {
    std::uint16_t command;
    std::uint16_t length;
  };

  void noteWritten(std::size_t count);

  OvSocket* socket_ = nullptr;

  // The packets lie end to end in one buffer, so that small ones cost little memory and share a
  // write.
  std::string bytes_;
  std::size_t firstUnsent_ = 0;  ///< in `bytes_`
  std::deque<Queued> queue_;     ///< the packets that are not completely written
  std::size_t bytesSent_ = 0;    ///< of the first of them
  bool ranOver_ = false;
};
