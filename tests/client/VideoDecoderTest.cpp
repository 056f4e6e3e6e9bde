/*
 * Checks how VideoDecoder turns a "sendVideo" reply, four size bytes and a JPEG stream, into
 * packed RGB of a requested width. One test walks through frame and view sizes in steps of two and
 * samples the colours around the middle. The other gives one decoder the replies it must refuse,
 * then checks that it still accepts good ones.
 */
#include "client/VideoDecoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/client/VideoReplies.h"

namespace {

using testing::ElementsAre;
using testing::Gt;
using testing::Lt;

// Rows follow one another without padding, three bytes a pixel: in an 80 wide picture, x 32 and y
// 24 start at byte (24 * 80 + 32) * 3 = 5856.
Bytes pixelAt(const VideoDecoder::Picture& picture, int x, int y) {
  return toBytes(picture.rgb + (y * picture.width + x) * 3, 3);
}

/// A valid stream of 80 x 60 grey pixels with one component.
Bytes greyJpeg() {
  const Bytes start{0xFF, 0xD8};
  const Bytes quantization = Bytes{0xFF, 0xDB, 0, 67, 0} + Bytes(64, 1);
  const Bytes frame{0xFF, 0xC0, 0, 11, 8, 0, 60, 0, 80, 1, 1, 0x11, 0};
  // Each table has the one code 0, for "no difference" and for "end of block".
  const Bytes dcTable = Bytes{0xFF, 0xC4, 0, 20, 0x00, 1} + Bytes(16, 0);
  const Bytes acTable = Bytes{0xFF, 0xC4, 0, 20, 0x10, 1} + Bytes(16, 0);
  // 80 x 60 pixels take 10 x 8 blocks, and a block needs two one-bit codes, so the scan is 160
  // zero bits, or 20 bytes.
  const Bytes scan = Bytes{0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0} + Bytes(20, 0);
  return start + quantization + frame + dcTable + acTable + scan + Bytes{0xFF, 0xD9};
}

TEST(VideoDecoder, ScalesEveryFrameSizeToEveryViewSize) {
  VideoDecoder decoder;
  for (int frameWidth = 80; frameWidth <= 1280; frameWidth *= 2) {
    const Bytes reply = replyOf(frameWidth, frameWidth * 3 / 4);
    for (int width = 80; width <= 1280; width *= 2) {
      SCOPED_TRACE(testing::Message() << frameWidth << " to " << width);
      const int height = width * 3 / 4;
      const auto picture = decoder.decode(reply, width);
      ASSERT_TRUE(picture);
      ASSERT_EQ(picture->width, width);
      ASSERT_EQ(picture->height, height);

      // Bounds instead of exact values, because JPEG is lossy. The samples keep clear of the
      // colour edge: at width 80 they lie at 32 and 48, the edge at 40.
      const auto red = ElementsAre(Gt(220), Lt(35), Lt(35));
      const auto blue = ElementsAre(Lt(35), Lt(35), Gt(220));
      EXPECT_THAT(pixelAt(*picture, width * 4 / 10, height * 4 / 10), red);
      EXPECT_THAT(pixelAt(*picture, width * 6 / 10, height * 4 / 10), blue);
      EXPECT_THAT(pixelAt(*picture, width * 4 / 10, height * 6 / 10), blue);
      EXPECT_THAT(pixelAt(*picture, width - 1, height - 1), blue);
    }
  }
}

TEST(VideoDecoder, RefusesRepliesThatCannotBeShown) {
  const Bytes good = replyOf(80, 60);
  const Bytes grey = greyJpeg();
  unsigned char greyPixels[80 * 60];
  unsigned char* greyOut = greyPixels;
  // Shows that the grey stream can be decompressed, so that its refusal below comes from the
  // single component and not from damage.
  ASSERT_TRUE(decompressJpegFromMemory(&greyOut, grey.data(), grey.size()));

  // The scaling cases turn on the row count: 80 x 61 doubled four times would need 976 rows, while
  // 320 x 242 halves to 121 rows, which cannot be halved again.
  const struct {
    const char* what;
    Bytes reply;
    int viewWidth;
  } cases[] = {
      {"empty", {}, 80},
      {"three size bytes", {80, 0, 60}, 80},
      {"no stream", announce(80, 60), 80},
      {"not a JPEG", announce(80, 60) + Bytes(100, 7), 80},
      {"cut short", Bytes(good.begin(), good.end() - 40), 80},
      {"one component", announce(80, 60) + grey, 80},
      {"wider than announced", announce(80, 60) + jpegOf(160, 60), 80},
      {"taller than announced and than the buffers", announce(1280, 960) + jpegOf(1280, 976), 1280},
      {"smaller than announced", announce(160, 120) + jpegOf(80, 60), 160},
      {"no size", announce(0, 0) + jpegOf(80, 60), 80},
      {"negative size", announce(-80, -60) + jpegOf(80, 60), 80},
      {"larger than the buffers", replyOf(1280, 962), 640},
      {"outgrows the buffers when doubled", replyOf(80, 61), 1280},
      {"odd width", replyOf(161, 120), 80},
      {"odd height at the second halving", replyOf(320, 242), 80},
      {"no power of two", replyOf(384, 288), 640},
      {"five doublings", replyOf(40, 30), 1280},
      {"five halvings", replyOf(2560, 32), 80},
  };
  VideoDecoder decoder;
  for (const auto& each : cases) {
    EXPECT_FALSE(decoder.decode(each.reply, each.viewWidth)) << each.what;
  }
  EXPECT_TRUE(decoder.decode(good, 80));
  EXPECT_TRUE(decoder.decode(replyOf(80, 61), 160)) << "an odd size may be doubled";
}

}  // namespace
