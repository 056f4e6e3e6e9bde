#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <vector>

/// Passes frames from one writing thread to one reading thread, which gets the newest whole one.
///
/// Neither ever waits for the other. The camera's thread has idle priority, so on a busy machine a
/// lock that it held could stall the server's loop for as long as other programs want the
/// processor.
class LatestFrame {
public:
  /// Frames have `size` bytes, all zero until the first `store`.
  explicit LatestFrame(std::size_t size);

  /// For the writer: copies a frame in.
  void store(const unsigned char* frame);

  /// For the reader: the newest frame, which stays unchanged until the next call.
  const unsigned char* newest();

private:
  /// Added to the spare buffer's index while it holds a frame that the reader has not had.
  static constexpr unsigned int kUnread = 4;

  // Each thread has one buffer to itself, and they trade through the spare one.
  std::array<std::vector<unsigned char>, 3> buffers_;
  unsigned int writing_ = 0;
  unsigned int reading_ = 1;
  std::atomic<unsigned int> spare_{2};
};
