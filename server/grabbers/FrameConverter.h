#pragma once

#include <cstddef>
#include <vector>

/// Turns the frames of a board into packed RGB of the requested size and orientation, in one pass.
class FrameConverter {
public:
  enum class RowOrder { TopFirst, BottomFirst };

  /// A board's frame: rows without padding, of pixels that begin with B, G and R.
  struct Layout {
    int width;
    int height;
    int bytesPerPixel;
    RowOrder rowOrder;
  };

  /// `inverted` turns the image by 180 degrees.
  FrameConverter(int width, int height, bool inverted);

  /// Frames of another size than the image are scaled to it. The layout must have some pixels.
  void setLayout(const Layout& layout);

  /// Reads nothing but the frame that the layout describes.
  void convert(const unsigned char* frame);

  int width() const { return width_; }
  int height() const { return height_; }

  /// Black until the first conversion.
  unsigned char* image() { return image_.data(); }

private:
  int width_;
  int height_;
  bool inverted_;
  std::vector<unsigned char> image_;

  /// Where in a frame each row of the image begins, and where in that row each of its pixels.
  std::vector<std::size_t> rowOffsets_;
  std::vector<std::size_t> columnOffsets_;
};
