#pragma once

#include <cstddef>

// Pictures travel as packed RGB: the bytes R, G and B for each pixel, rows from the top down, and
// no padding between rows.

inline constexpr int kRgbBytesPerPixel = 3;

/// The bytes of a picture; none when a side is not positive.
constexpr std::size_t packedRgbSize(int width, int height) {
  return width > 0 && height > 0 ? static_cast<std::size_t>(width) * height * kRgbBytesPerPixel : 0;
}
