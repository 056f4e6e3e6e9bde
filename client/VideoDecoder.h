#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "SoundUtil/PackedRgb.h"

/// Checks, decodes and scales "sendVideo" replies, whatever bytes they hold. Its two work buffers
/// are allocated once. Not thread-safe.
class VideoDecoder {
public:
  /// What a work buffer holds.
  static constexpr int kMaxPixels = 1280 * 960;

  /// Packed RGB, top row first, of at most kMaxPixels.
  struct Picture {
    const std::uint8_t* rgb;
    int width;
    int height;
  };

  /// The frame in a reply's data (width, height, JPEG stream), doubled or halved up to four times
  /// until it is `viewWidth` wide. The picture is valid until the next call.
  ///
  /// Nothing when the stream is not a colour JPEG of the announced size, when no such scaling leads
  /// to that width, or when a step would overrun a buffer or halve an odd size.
  std::optional<Picture> decode(const std::vector<std::uint8_t>& reply, int viewWidth);

private:
  using Buffer = std::vector<std::uint8_t>;

  Buffer current_ = Buffer(kMaxPixels * kRgbBytesPerPixel);
  Buffer spare_ = Buffer(kMaxPixels * kRgbBytesPerPixel);
};
