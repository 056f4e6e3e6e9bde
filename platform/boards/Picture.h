#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct Colour {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

/// A picture as a camera sees it, whatever order a board then stores it in.
class Picture {
public:
  /// A black picture.
  Picture(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height) {}

  /// Reads a binary PPM file; nothing when it is not one, or is cut short.
  static std::optional<Picture> readPpm(const char* path);

  int width() const { return width_; }
  int height() const { return height_; }

  /// Counted from the top left.
  Colour& at(int x, int y) { return pixels_[indexOf(x, y)]; }
  const Colour& at(int x, int y) const { return pixels_[indexOf(x, y)]; }

  /// Each new pixel is the mean of the old ones that it covers.
  Picture scaledTo(int width, int height) const;

  /// Stores row `y` as both boards do: B, G and R at the start of every `bytesPerPixel` bytes.
  void storeRowAsBgr(int y, unsigned char* destination, int bytesPerPixel) const;

private:
  std::size_t indexOf(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }
  Colour meanOf(int left, int top, int right, int bottom) const;

  int width_;
  int height_;
  std::vector<Colour> pixels_;
};
