/*
 * Turns a reply into an RGB picture of the view's width. `decode` has `canScale` prove that the
 * announced size can be scaled, compares it with the JPEG header, decompresses into one buffer and
 * then scales back and forth between two.
 */
#include "client/VideoDecoder.h"

#include "SoundUtil/ImageScaling.h"
#include "SoundUtil/Jpeg.h"

namespace {

/// The width and the height stand before the stream, two bytes each.
constexpr int kWidthOffset = 0;
constexpr int kHeightOffset = 2;
constexpr int kStreamOffset = 4;

constexpr int kMaxScalingSteps = 4;

// Low byte first: 0x80, 0x02 give 0x0280, or 640. A high byte of 0x80 or more comes out negative,
// which `canScale` refuses.
int readSide(const std::vector<std::uint8_t>& reply, int offset) {
  return static_cast<std::int16_t>(reply[offset] | reply[offset + 1] << 8);
}

/// Whether the steps from this size to `viewWidth` are few enough, and all of them possible.
bool canScale(int width, int height, int viewWidth) {
  // Five passes check the start and up to four steps: 80 reaches 1280 through 160, 320 and 640,
  // while 40 gets no further than 640 and fails.
  for (int steps = 0; steps <= kMaxScalingSteps; ++steps) {
    if (width <= 0 || height <= 0 || width * height > VideoDecoder::kMaxPixels) {
      return false;
    }
    if (width == viewWidth) {
      return true;
    }
    if (width < viewWidth) {
      width *= 2;
      height *= 2;
    } else if (width % 2 == 0 && height % 2 == 0) {
      width /= 2;
      height /= 2;
    } else {
      return false;
    }
  }
  return false;
}

}  // namespace

std::optional<VideoDecoder::Picture> VideoDecoder::decode(const std::vector<std::uint8_t>& reply,
                                                          int viewWidth) {
  if (reply.size() <= kStreamOffset) {
    return std::nullopt;
  }
  int width = readSide(reply, kWidthOffset);
  int height = readSide(reply, kHeightOffset);
  if (!canScale(width, height, viewWidth)) {
    return std::nullopt;
  }

  const std::uint8_t* stream = &reply[kStreamOffset];
  const int streamLength = static_cast<int>(reply.size()) - kStreamOffset;
  const std::optional<JpegInfo> info = readJpegInfo(stream, streamLength);
  // `canScale` vouched for the announced size only, so a stream of another size could overrun
  // `current_`.
  if (!info || info->width != width || info->height != height ||
      info->components != kRgbBytesPerPixel) {
    return std::nullopt;
  }
  std::uint8_t* decoded = current_.data();
  if (!decompressJpegFromMemory(&decoded, stream, streamLength)) {
    return std::nullopt;
  }

  while (width != viewWidth) {
    if (width < viewWidth) {
      width *= 2;
      height *= 2;
      // The size passed is the doubled one here, but the one before halving below.
      doubleImage(spare_.data(), current_.data(), width, height);
    } else {
      halveImage(spare_.data(), current_.data(), width, height);
      width /= 2;
      height /= 2;
    }
    current_.swap(spare_);
  }
  return Picture{current_.data(), width, height};
}
