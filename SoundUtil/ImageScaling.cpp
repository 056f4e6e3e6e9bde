/*
 * Halves or doubles packed RGB pictures pixel by pixel, with the loops counting rows and columns
 * of the smaller picture.
 */
#include "SoundUtil/ImageScaling.h"

#include <cstring>

void halveImage(unsigned char* dst, const unsigned char* src, int width, int height) {
  const std::size_t rowSize = packedRgbSize(width, 1);
  for (int row = 0; row < height / 2; ++row) {
    for (int column = 0; column < width / 2; ++column) {
      // With a width of 8 a row is 24 bytes; row 1, column 2 starts at 2 * (24 + 6) = 60, which is
      // pixel 4 of source row 2.
      const unsigned char* upper = src + 2 * (row * rowSize + column * kRgbBytesPerPixel);
      const unsigned char* lower = upper + rowSize;
      for (int left = 0; left < kRgbBytesPerPixel; ++left) {
        const int right = left + kRgbBytesPerPixel;
        *dst++ = (upper[left] + upper[right] + lower[left] + lower[right]) / 4;
      }
    }
  }
}

void doubleImage(unsigned char* dst, const unsigned char* src, int width, int height) {
  const std::size_t rowSize = packedRgbSize(width, 1);
  for (int row = 0; row < height / 2; ++row) {
    unsigned char* upper = dst + 2 * (row * rowSize);
    for (int column = 0; column < width / 2; ++column) {
      unsigned char* left = upper + 2 * column * kRgbBytesPerPixel;
      std::memcpy(left, src, kRgbBytesPerPixel);
      std::memcpy(left + kRgbBytesPerPixel, src, kRgbBytesPerPixel);
      src += kRgbBytesPerPixel;
    }
    // The finished upper row is copied whole, which fills the lower half of its blocks.
    std::memcpy(upper + rowSize, upper, rowSize);
  }
}
