#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/support/Bytes.h"
#include "tests/support/RawPacket.h"

// Pictures for the tests of video. Link `test_pictures`, which brings the server's build along.

using Rgb = std::array<int, 3>;

struct RgbPicture {
  int width = 0;
  int height = 0;
  Bytes rgb;  ///< packed, the top row first

  static RgbPicture solid(int width, int height, Rgb colour);

  /// Every byte at random, and the same in every run.
  static RgbPicture noise(int width, int height);

  /// Black and white at random, the hardest picture to compress.
  static RgbPicture snow(int width, int height);

  /// Both throw unless it is a good colour JPEG; in a reply, one of the size that is announced.
  static RgbPicture ofJpeg(const Bytes& jpeg);
  static RgbPicture ofVideoReply(const RawPacket& reply);

  Rgb at(int x, int y) const;
  bool isBlack() const { return rgb == Bytes(rgb.size()); }
  Bytes toJpeg(int quality) const;
  std::string toPpm() const;
};

/// Whether two colours are the same but for the losses of JPEG.
testing::AssertionResult looksLike(Rgb seen, Rgb expected);

/// Whether the sun and the three plates of the stand-ins' picture are in their places and colours.
testing::AssertionResult showsTestScene(const RgbPicture& picture, bool inverted);
