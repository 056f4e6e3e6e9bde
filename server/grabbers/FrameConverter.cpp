/*
 * Turns a board's frame into the image by table lookup. setLayout works out once where each image
 * row and column lies in the frame, and convert adds one offset of each kind per pixel. Before
 * setLayout has run both tables are empty, and convert writes nothing.
 */
#include "server/grabbers/FrameConverter.h"

#include <algorithm>

#include "SoundUtil/PackedRgb.h"

namespace {

/// Spreads `count` positions evenly over `sourceCount` items of `itemSize` bytes.
std::vector<std::size_t> spreadOffsets(int count, std::size_t sourceCount, std::size_t itemSize,
                                       bool reversed) {
  std::vector<std::size_t> offsets(std::max(count, 0));
  for (std::size_t index = 0; index < offsets.size(); ++index) {
    // Multiplying before dividing keeps the spread even: 4 positions over 6 items pick items 0, 1,
    // 3 and 4.
    offsets[index] = index * sourceCount / offsets.size() * itemSize;
  }
  if (reversed) {
    std::reverse(offsets.begin(), offsets.end());
  }
  return offsets;
}

}  // namespace

FrameConverter::FrameConverter(int width, int height, bool inverted)
    : width_(width), height_(height), inverted_(inverted), image_(packedRgbSize(width, height)) {}

void FrameConverter::setLayout(const Layout& layout) {
  const bool bottomFirst = layout.rowOrder == RowOrder::BottomFirst;
  // A bottom-first frame and an inverted image cancel out for the rows; the columns depend on
  // inversion alone.
  rowOffsets_ = spreadOffsets(height_, layout.height, layout.width * layout.bytesPerPixel,
                              bottomFirst != inverted_);
  columnOffsets_ = spreadOffsets(width_, layout.width, layout.bytesPerPixel, inverted_);
}

void FrameConverter::convert(const unsigned char* frame) {
  unsigned char* rgb = image_.data();
  for (const std::size_t rowOffset : rowOffsets_) {
    for (const std::size_t columnOffset : columnOffsets_) {
      const unsigned char* bgr = frame + rowOffset + columnOffset;
      *rgb++ = bgr[2];
      *rgb++ = bgr[1];
      *rgb++ = bgr[0];
    }
  }
}
