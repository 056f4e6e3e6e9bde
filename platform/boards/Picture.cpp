/*
 * Turns a binary PPM file into 8-bit colours, and gives them out resized or as rows of blue, green
 * and red bytes. A header or pixel that fails to read gives up the whole picture. Pixels lie row
 * by row from the top left, in the file as in memory, so reading just fills them in order.
 */
#include "platform/boards/Picture.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>

namespace {

constexpr int kLongestSide = 16384;
constexpr int kLargestByte = 255;
constexpr int kLargestSample = 65535;

/// The next number of a PPM header; 0 unless it lies in 1..largest.
int readHeaderNumber(std::istream& file, int largest) {
  while ((file >> std::ws).peek() == '#') {
    file.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  int number = 0;
  return file >> number && number > 0 && number <= largest ? number : 0;
}

std::uint8_t readSample(std::istream& file, int white) {
  int sample = file.get();
  // Samples above one byte come high byte first: with a white of 1023, the bytes 2 and 0 make 512,
  // which scales to 127. At the end of the file get() gives -1, which the clamp turns into 0 until
  // readPpm sees the failed stream.
  if (white > kLargestByte) {
    sample = sample * (kLargestByte + 1) + file.get();
  }
  return std::clamp(sample, 0, white) * kLargestByte / white;
}

}  // namespace

std::optional<Picture> Picture::readPpm(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (file.get() != 'P' || file.get() != '6') {
    return std::nullopt;
  }
  const int width = readHeaderNumber(file, kLongestSide);
  const int height = readHeaderNumber(file, kLongestSide);
  const int white = readHeaderNumber(file, kLargestSample);
  if (width == 0 || height == 0 || white == 0) {
    return std::nullopt;
  }
  file.ignore();  // exactly one blank ends the header: the next byte may look like another

  Picture picture(width, height);
  for (Colour& pixel : picture.pixels_) {
    // Braces evaluate from left to right, which keeps red, green and blue in the file's order.
    pixel = {readSample(file, white), readSample(file, white), readSample(file, white)};
    if (!file) {
      return std::nullopt;
    }
  }
  return picture;
}

Picture Picture::scaledTo(int width, int height) const {
  Picture scaled(width, height);
  for (int y = 0; y < height; ++y) {
    const int top = y * height_ / height;
    // At least one old row, or meanOf would divide by zero: enlarging 2 rows to 4, row 0 would end
    // at 1 * 2 / 4 = 0, so it ends at 1 instead.
    const int bottom = std::max(top + 1, (y + 1) * height_ / height);
    for (int x = 0; x < width; ++x) {
      const int left = x * width_ / width;
      const int right = std::max(left + 1, (x + 1) * width_ / width);
      scaled.at(x, y) = meanOf(left, top, right, bottom);
    }
  }
  return scaled;
}

Colour Picture::meanOf(int left, int top, int right, int bottom) const {
  // 32 bits are too few: 16384 by 16384 pixels of 255 add up to about 68 billion.
  std::int64_t red = 0;
  std::int64_t green = 0;
  std::int64_t blue = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      red += at(x, y).red;
      green += at(x, y).green;
      blue += at(x, y).blue;
    }
  }
  const int count = (right - left) * (bottom - top);
  const auto mean = [count](std::int64_t sum) { return static_cast<std::uint8_t>(sum / count); };
  return {mean(red), mean(green), mean(blue)};
}

void Picture::storeRowAsBgr(int y, unsigned char* destination, int bytesPerPixel) const {
  const Colour* const end = &at(0, y) + width_;
  for (const Colour* pixel = &at(0, y); pixel != end; ++pixel) {
    destination[0] = pixel->blue;
    destination[1] = pixel->green;
    destination[2] = pixel->red;
    destination += bytesPerPixel;
  }
}
