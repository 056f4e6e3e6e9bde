#include "bench/Photograph.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr double kGrey = 128;

/// Random colours on a grid, blended between its points.
struct Layer {
  int spacing;
  double brightness;  ///< how much of the random brightness shows
  double colour;      ///< and of the random colour
};

// As in nature, the finer the detail, the fainter and the less colourful it is.
constexpr Layer kLayers[] = {
    {64, 0.5, 0.3}, {32, 0.3, 0.15}, {16, 0.2, 0.08}, {8, 0.12, 0.03},
    {4, 0.06, 0},   {2, 0.03, 0},    {1, 0.012, 0},
};

double blend(const RgbPicture& grid, double x, double y, int channel) {
  const int left = static_cast<int>(x);
  const int top = static_cast<int>(y);
  double sum = 0;
  for (const int column : {left, left + 1}) {
    for (const int row : {top, top + 1}) {
      sum += grid.at(column, row)[channel] * (1 - std::abs(x - column)) * (1 - std::abs(y - row));
    }
  }
  return sum - kGrey;
}

double valueAt(const RgbPicture& grid, double x, double y, int channel) {
  double value = kGrey;
  for (const Layer& layer : kLayers) {
    const double gridX = x / layer.spacing;
    const double gridY = y / layer.spacing;
    value += layer.brightness * blend(grid, gridX, gridY + kHeight, 0) +
             layer.colour * blend(grid, gridX, gridY, channel);
  }
  return std::clamp(value, 0.0, 255.0);
}

RgbPicture makePhotograph() {
  // The upper half gives the colours, and the lower one the brightness.
  const RgbPicture grid = RgbPicture::noise(kWidth + 1, 2 * kHeight + 1);
  RgbPicture picture{kWidth, kHeight, {}};
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      for (const int channel : {0, 1, 2}) {
        picture.rgb.push_back(static_cast<std::uint8_t>(valueAt(grid, x, y, channel)));
      }
    }
  }
  return picture;
}

}  // namespace

const RgbPicture& photograph() {
  static const RgbPicture picture = makePhotograph();
  return picture;
}
