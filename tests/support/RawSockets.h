#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

#include "tests/support/RawPacket.h"
#include "tests/support/Wait.h"

// Plain loopback sockets that carry RawPackets, on POSIX and on Windows. What a test cannot go on
// from throws std::runtime_error, which fails it: a socket that cannot be made, a write to a peer
// that has gone, a malformed packet, or an `expect` that is not met.

inline constexpr const char* kLoopback = "127.0.0.1";

class RawSocket {
public:
  RawSocket(RawSocket&& other) noexcept;
  RawSocket& operator=(RawSocket&& other) noexcept;
  ~RawSocket() { close(); }

  /// The local one.
  int port() const;
  void close();

  /// Waits until one of `sockets` has something to read, or has been closed by its peer.
  static bool waitForInput(std::initializer_list<const RawSocket*> sockets,
                           std::chrono::milliseconds limit);

protected:
  using Descriptor = std::intptr_t;
  static constexpr Descriptor kNone = -1;

  explicit RawSocket(Descriptor descriptor) : descriptor_(descriptor) {}
  void bindTo(const std::string& host, int port);

  Descriptor descriptor_;
};

class RawTcp : public RawSocket {
public:
  /// Not connected.
  RawTcp() : RawSocket(kNone) {}

  /// Connects.
  explicit RawTcp(int port, const std::string& host = kLoopback);

  void send(const RawPacket& packet) { sendBytes(packet.framed()); }
  void sendBytes(const Bytes& bytes);

  /// Sends what the socket takes at once, and returns the count; 0 also when the peer has gone.
  std::size_t offerBytes(const Bytes& bytes);

  /// Nothing when the time is over, or the connection.
  std::optional<RawPacket> receive(std::chrono::milliseconds limit = kPatience);

  /// The next packet, which must have this command.
  RawPacket expect(int command);

  /// Whether a `receive` has come to the end of the connection.
  bool hasEnded() const { return ended_; }

  /// Discards what arrives until the peer closes; false when it does not.
  [[nodiscard]] bool waitForClose(std::chrono::milliseconds limit = kPatience);

  /// Closes with a reset, as a crashed peer's system does.
  void abort();

private:
  friend class RawListener;

  static RawTcp adopt(Descriptor descriptor);
  void tune();
  std::optional<RawPacket> takePacket();

  Bytes arrived_;
  bool ended_ = false;
};

class RawListener : public RawSocket {
public:
  /// Port 0 is any free one.
  explicit RawListener(int port = 0, const std::string& host = kLoopback);

  RawTcp accept();
};

class RawUdp : public RawSocket {
public:
  /// Port 0 is any free one.
  explicit RawUdp(int port = 0, const std::string& host = kLoopback);

  /// One datagram to that port of kLoopback.
  void send(int port, const RawPacket& packet) { sendBytes(port, packet.framed()); }
  void sendBytes(int port, const Bytes& bytes);

  std::optional<RawPacket> receive(std::chrono::milliseconds limit = kPatience);
  RawPacket expect(int command);

  /// Of the last packet received.
  int senderPort() const { return senderPort_; }

private:
  int senderPort_ = 0;
};

/// A point in time, for a wait that takes several steps.
class Deadline {
public:
  explicit Deadline(std::chrono::milliseconds limit)
      : end_(std::chrono::steady_clock::now() + limit) {}

  /// Never negative.
  std::chrono::milliseconds left() const;

private:
  std::chrono::steady_clock::time_point end_;
};
