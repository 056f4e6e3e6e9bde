/*
 * Builds replies for the video tests, a two-colour JPEG preceded by its size; the parts are
 * separate functions so that a test can announce a size which the stream does not have.
 */
#pragma once

#include <cstdint>

#include "SoundUtil/Jpeg.h"
#include "tests/support/Bytes.h"

inline constexpr std::uint32_t kRed = 0xFF0000;
inline constexpr std::uint32_t kGreen = 0x00FF00;
inline constexpr std::uint32_t kBlue = 0x0000FF;

/// A picture whose top left quarter has one colour, and the rest another.
inline Bytes jpegOf(int width, int height, std::uint32_t corner = kRed,
                    std::uint32_t rest = kBlue) {
  Bytes rgb(packedRgbSize(width, height));
  std::uint8_t* next = rgb.data();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t colour = x < width / 2 && y < height / 2 ? corner : rest;
      *next++ = colour >> 16;
      *next++ = colour >> 8;
      *next++ = colour;
    }
  }
  // The raw size is the room given to the compressor, and the returned length then cuts off the
  // unused rest.
  Bytes jpeg(rgb.size());
  jpeg.resize(compressJpegToMemory(jpeg.data(), rgb.data(), width, height, 90));
  return jpeg;
}

/// The first four bytes of a "sendVideo" reply.
inline Bytes announce(int width, int height) {
  // Low byte first: 1280 gives 0, 5 and -80 gives 176, 255.
  return {static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(width >> 8),
          static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(height >> 8)};
}

inline Bytes replyOf(int width, int height, std::uint32_t corner = kRed,
                     std::uint32_t rest = kBlue) {
  return announce(width, height) + jpegOf(width, height, corner, rest);
}
