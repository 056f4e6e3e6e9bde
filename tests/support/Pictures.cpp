/*
 * Makes, decodes and judges RGB pictures. They come from a generator or from a JPEG, alone or
 * within a video reply, and can be written as JPEG or PPM. All have three bytes to a pixel, row
 * after row. Unusable JPEGs throw, whereas the judging functions return an assertion result that
 * tells what was seen and expected.
 */
#include "tests/support/Pictures.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <stdexcept>

#include "SoundUtil/Jpeg.h"

RgbPicture RgbPicture::solid(int width, int height, Rgb colour) {
  RgbPicture picture{width, height, Bytes(width * height * 3)};
  for (std::size_t index = 0; index < picture.rgb.size(); ++index) {
    picture.rgb[index] = colour[index % 3];
  }
  return picture;
}

RgbPicture RgbPicture::noise(int width, int height) {
  RgbPicture picture{width, height, Bytes(width * height * 3)};
  // A generator without a seed starts from the same default each time, which makes the noise
  // repeatable.
  std::generate(picture.rgb.begin(), picture.rgb.end(), std::mt19937());
  return picture;
}

RgbPicture RgbPicture::snow(int width, int height) {
  RgbPicture picture = noise(width, height);
  for (auto pixel = picture.rgb.begin(); pixel != picture.rgb.end(); pixel += 3) {
    // The pixel's first byte decides for all three: 100 makes it black, 200 white.
    std::fill_n(pixel, 3, *pixel < 128 ? 0 : 255);
  }
  return picture;
}

RgbPicture RgbPicture::ofJpeg(const Bytes& jpeg) {
  const std::optional<JpegInfo> info = readJpegInfo(jpeg.data(), jpeg.size());
  // The buffer below has room for three components a pixel, so a grey JPEG is refused before
  // decoding.
  if (!info || info->components != 3) {
    throw std::runtime_error("not a colour JPEG");
  }
  RgbPicture picture{info->width, info->height, Bytes(info->width * info->height * 3)};
  unsigned char* out = picture.rgb.data();
  if (!decompressJpegFromMemory(&out, jpeg.data(), jpeg.size())) {
    throw std::runtime_error("a broken JPEG");
  }
  return picture;
}

RgbPicture RgbPicture::ofVideoReply(const RawPacket& reply) {
  // The reply starts with the width and height, two bytes each; the JPEG follows from byte 4.
  const int width = reply.u16At(0);
  const int height = reply.u16At(2);
  RgbPicture picture = ofJpeg(Bytes(reply.data.begin() + 4, reply.data.end()));
  if (picture.width != width || picture.height != height) {
    throw std::runtime_error("the JPEG has another size than the reply announces");
  }
  return picture;
}

Rgb RgbPicture::at(int x, int y) const {
  // In a picture 640 wide, x 2 and y 1 give pixel 642, which starts at byte 1926.
  const int first = (y * width + x) * 3;
  return {rgb.at(first), rgb.at(first + 1), rgb.at(first + 2)};
}

Bytes RgbPicture::toJpeg(int quality) const {
  Bytes jpeg(rgb.size());
  jpeg.resize(compressJpegToMemory(jpeg.data(), rgb.data(), width, height, quality));
  return jpeg;
}

std::string RgbPicture::toPpm() const {
  return "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" +
         std::string(rgb.begin(), rgb.end());
}

testing::AssertionResult looksLike(Rgb seen, Rgb expected) {
  constexpr int kTolerance = 30;
  // Each channel is judged by itself: for an expected 255, 225 still passes and 224 does not.
  const auto isNear = [](int a, int b) { return std::abs(a - b) <= kTolerance; };
  if (std::equal(seen.begin(), seen.end(), expected.begin(), isNear)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << testing::PrintToString(seen) << " is not " << testing::PrintToString(expected);
}

testing::AssertionResult showsTestScene(const RgbPicture& picture, bool inverted) {
  // Places are those in a picture of 640 by 480.
  const struct {
    const char* name;
    int x;
    int y;
    Rgb colour;
  } landmarks[] = {
      {"sun", 100, 88, {255, 212, 56}},        {"sky", 600, 20, {64, 130, 219}},
      {"red plate", 96, 440, {230, 30, 30}},   {"green plate", 274, 440, {30, 200, 30}},
      {"blue plate", 544, 440, {30, 60, 230}},
  };
  for (const auto& landmark : landmarks) {
    // Scales the place to the picture's size: at 160 by 120 the sun moves from (100, 88) to (25,
    // 22). Inverted means turned by 180 degrees, which puts it at (134, 97).
    const int x = landmark.x * picture.width / 640;
    const int y = landmark.y * picture.height / 480;
    const Rgb seen =
        inverted ? picture.at(picture.width - 1 - x, picture.height - 1 - y) : picture.at(x, y);
    if (testing::AssertionResult result = looksLike(seen, landmark.colour); !result) {
      return result << " at the " << landmark.name;
    }
  }
  return testing::AssertionSuccess();
}
