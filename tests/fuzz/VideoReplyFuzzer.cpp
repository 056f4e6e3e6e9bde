// A "sendVideo" reply, through decoding and scaling. The input is the width of the view, and
// then the reply.

#include <cstdio>
#include <cstring>
#include <numeric>

// This needs <cstdio> first.
#include <jpeglib.h>

#include "SoundUtil/Jpeg.h"
#include "client/VideoDecoder.h"
#include "net/OvNetPacket.h"
#include "tests/fuzz/Target.h"
#include "tests/support/RawPacket.h"

namespace {

constexpr std::size_t kReplyOffset = 2;
constexpr std::size_t kStreamOffset = kReplyOffset + 4;

void decode(const Bytes& reply, int viewWidth) {
  static VideoDecoder decoder;
  if (const std::optional<VideoDecoder::Picture> picture = decoder.decode(reply, viewWidth)) {
    require(picture->width == viewWidth && picture->height > 0 &&
                picture->height <= VideoDecoder::kMaxPixels / viewWidth,
            "a picture is as wide as the view, and fits the window's pixels");
  }
}

Bytes seed(int width, int height, int viewWidth) {
  Bytes picture(packedRgbSize(width, height));
  std::iota(picture.begin(), picture.end(), 0);
  Bytes stream(picture.size());
  stream.resize(compressJpegToMemory(stream.data(), picture.data(), width, height, 10));
  return u16Field(viewWidth) + u16Field(width) + u16Field(height) + stream;
}

}  // namespace

void fuzz(const Bytes& input) {
  const Step fields{0, input};
  const int viewWidth = fields.wordAt(0);
  const Bytes reply = fields.dataFrom(kReplyOffset, OvNetPacket::kMaxDataLength);
  decode(reply, viewWidth);

  // A mutation seldom changes the announced size and the stream's own alike.
  const Bytes stream = fields.dataFrom(kStreamOffset, OvNetPacket::kMaxDataLength);
  if (const auto info = readJpegInfo(stream.data(), static_cast<int>(stream.size()))) {
    const Bytes truthful = u16Field(info->width) + u16Field(info->height) + stream;
    if (truthful != reply) {
      decode(truthful, viewWidth);
    }
  }
}

std::vector<Bytes> makeSeeds() {
  // Not what a server sends, but what libjpeg takes: progressive, and with arithmetic coding.
  const Bytes progressive =
      u16Field(80) + u16Field(80) + u16Field(60) + Bytes{0xFF, 0xD8, 0xFF, 0xDB, 0, 67, 0} +
      Bytes(64, 1) +
      Bytes{0xFF, 0xCA, 0, 17, 8, 0, 60, 0, 80, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0} +
      Bytes{0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 0, 0, 0xFF, 0xD9};
  return {progressive, seed(80, 60, 80), seed(80, 60, 1280), seed(160, 8, 80), seed(20, 15, 80)};
}

extern "C" decltype(jpeg_read_scanlines) __real_jpeg_read_scanlines;

// The sanitizer cannot see into libjpeg, so this touches what that will.
extern "C" JDIMENSION __wrap_jpeg_read_scanlines(j_decompress_ptr codec, JSAMPARRAY rows,
                                                 JDIMENSION count) {
  for (JDIMENSION row = 0; row < count; ++row) {
    std::memset(rows[row], 0, std::size_t{codec->output_width} * codec->output_components);
  }
  return __real_jpeg_read_scanlines(codec, rows, count);
}
