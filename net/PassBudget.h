#pragma once

#include <chrono>

/// How much one socket may be read in one pass of its owner's loop, so that a peer that floods it
/// cannot starve the others. What is left stays in the socket until the next pass.
///
/// The bound is a time, because one packet may cost a microsecond and another a whole JPEG
/// compression. A few are always allowed, so that a busy machine still makes headway.
class PassBudget {
public:
  void notePacket() { ++packets_; }

  /// A byte or a packet that was logged and dropped.
  void noteDropped() { ++dropped_; }

  bool isSpent() const {
    return (packets_ >= kSurePackets || dropped_ >= kSureDropped) && Clock::now() > end_;
  }

private:
  using Clock = std::chrono::steady_clock;

  static constexpr std::chrono::microseconds kTime{500};
  static constexpr int kSurePackets = 2;
  static constexpr int kSureDropped = 16;

  Clock::time_point end_ = Clock::now() + kTime;
  int packets_ = 0;
  int dropped_ = 0;
};
