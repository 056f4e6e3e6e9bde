#pragma once

#include <cstddef>
#include <deque>
#include <memory>

#include "net/OvNetPacket.h"

/// Packets of sound on their way from one thread to another, oldest first. It holds copies, in
/// bounded memory, because a peer can send sound faster than a device plays it. The owner locks.
class AudioQueue {
public:
  static constexpr std::size_t kMaxMemory = 8 * 1024 * 1024;

  /// Appends a copy of `packet`, unless that would take the queue beyond kMaxMemory.
  void push(const OvNetPacket& packet);

  /// Both give null when the queue is empty.
  const OvNetPacket* oldest() const { return packets_.empty() ? nullptr : packets_.front().get(); }
  std::unique_ptr<OvNetPacket> pop();

  void clear();

private:
  std::deque<std::unique_ptr<OvNetPacket>> packets_;
  std::size_t memory_ = 0;
};
