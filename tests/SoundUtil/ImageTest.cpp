/*
 * Checks JPEG compression, header reading and decoding, and the halving and doubling of packed RGB
 * pictures. Expected streams come from the bare JPEG library, called directly in the same process;
 * the streams to be refused are made by cutting, splicing or damaging such a stream, or are put
 * together from bytes. Tests of failures capture stderr, because the messages are part of what
 * they compare.
 */
#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

// Needs <cstdio> first.
#include <jpeglib.h>

#include "SoundUtil/ImageScaling.h"
#include "SoundUtil/Jpeg.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Pictures.h"

using testing::Each;
using testing::StartsWith;

namespace {

/// The stream that the bare library makes of packed RGB, or of grey values.
Bytes referenceJpeg(Bytes samples, int width, int height, int quality) {
  jpeg_error_mgr errors;
  jpeg_compress_struct codec;
  // The error handler is set before the codec is created, because creation can already report
  // errors through it. It must live as long as the codec, which keeps the pointer.
  codec.err = jpeg_std_error(&errors);
  jpeg_create_compress(&codec);
  unsigned char* stream = nullptr;
  unsigned long length = 0;
  // With a null stream and a zero length the library allocates the buffer itself and enlarges it
  // as needed. Pointer and length are final only after jpeg_finish_compress, and the buffer is
  // released with free, not delete.
  jpeg_mem_dest(&codec, &stream, &length);
  codec.image_width = width;
  codec.image_height = height;
  // The number of components follows from the bytes per pixel: 14400 bytes for 80 by 60 give 3,
  // and 200 bytes for 20 by 10 give 1.
  codec.input_components = samples.size() / (width * height);
  codec.in_color_space = codec.input_components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&codec);
  jpeg_set_quality(&codec, quality, TRUE);
  jpeg_start_compress(&codec, TRUE);
  for (int y = 0; y < height; ++y) {
    JSAMPROW row = &samples[y * width * codec.input_components];
    jpeg_write_scanlines(&codec, &row, 1);
  }
  jpeg_finish_compress(&codec);
  jpeg_destroy_compress(&codec);
  const Bytes jpeg = toBytes(stream, length);
  std::free(stream);
  return jpeg;
}

/// Red above blue.
Bytes twoColourJpeg() {
  // Rows are stored from the top down, so joining two pictures of equal width stacks them. The
  // seam at row 16 lies on a block boundary, so no 8 by 8 block mixes the two colours.
  return referenceJpeg(
      RgbPicture::solid(48, 16, {200, 40, 10}).rgb + RgbPicture::solid(48, 16, {10, 40, 200}).rgb,
      48, 32, 90);
}

/// Decodes from a buffer of the exact size, so that a read past its end is caught.
bool decodes(const Bytes& jpeg) {
  const Bytes exact(jpeg);
  unsigned char* picture = nullptr;
  const bool decoded =
      decompressJpegFromMemory(&picture, exact.data(), exact.size(), nullptr, nullptr, true);
  // A failed call must leave the pointer null, so a caller has something to delete only after a
  // success.
  EXPECT_EQ(picture != nullptr, decoded);
  delete[] picture;
  return decoded;
}

}  // namespace

TEST(Jpeg, CompressesAsTheBareLibraryDoesWithTheQualityLimited) {
  const RgbPicture picture = RgbPicture::noise(80, 60);
  for (const auto& [asked, used] : {std::pair{90, 90}, {1, 1}, {0, 1}, {-7, 1}, {101, 100}}) {
    EXPECT_EQ(picture.toJpeg(asked), referenceJpeg(picture.rgb, 80, 60, used)) << asked;
  }
}

TEST(Jpeg, CompressionThatCannotBeDoneFailsInsideItsBuffer) {
  const struct {
    int width;
    int height;
    const char* why;
  } cases[] = {
      {8, 8, "no room for the tables"}, {16, 16, "no room for the picture"}, {0, 16, "no pixels"},
      {-4, -4, "negative sides"},       {70000, 1, "too wide for JPEG"},
  };
  // One source serves all cases, so it has to cover the largest, 70000 pixels in a row.
  const Bytes rgb = RgbPicture::noise(70000, 1).rgb;
  CapturedOutput errors(stderr);
  for (const auto& [width, height, why] : cases) {
    const std::size_t room = packedRgbSize(width, height);
    // The bytes after the room for the picture are a guard: a write past the room changes some
    // 0xAA. An 8 by 8 picture has 192 bytes of RGB, fewer than a JPEG header with its tables
    // takes; at 16 by 16 the 768 bytes hold the header but not the noise at quality 100.
    Bytes out(room + 4096, 0xAA);
    EXPECT_EQ(compressJpegToMemory(out.data(), rgb.data(), width, height, 100), 0) << why;
    EXPECT_THAT(Bytes(out.begin() + room, out.end()), Each(0xAA)) << why;
    EXPECT_EQ(countOf(errors.take(), "\n"), 1) << why;
  }
}

TEST(Jpeg, DecodesIntoTheCallersBufferOrANewOne) {
  const Bytes jpeg = twoColourJpeg();
  RgbPicture picture = RgbPicture::solid(48, 32, {});
  unsigned char* out = picture.rgb.data();
  // The last argument chooses the buffer: false decodes into the one that `out` points to, true
  // puts a new one there. The caller owns the new one and frees it with delete[].
  ASSERT_TRUE(decompressJpegFromMemory(&out, jpeg.data(), jpeg.size(), nullptr, nullptr, false));
  EXPECT_EQ(out, picture.rgb.data());
  EXPECT_TRUE(looksLike(picture.at(0, 0), {200, 40, 10}));
  EXPECT_TRUE(looksLike(picture.at(47, 31), {10, 40, 200}));

  int width = 0;
  int height = 0;
  ASSERT_TRUE(decompressJpegFromMemory(&out, jpeg.data(), jpeg.size(), &width, &height, true));
  const std::unique_ptr<unsigned char[]> allocated(out);
  ASSERT_EQ(std::pair(width, height), std::pair(48, 32));
  EXPECT_EQ(toBytes(out, 48 * 32 * 3), picture.rgb);
}

TEST(Jpeg, TellsTheSizeAndComponentsBeforeDecoding) {
  const Bytes grey = referenceJpeg(Bytes(20 * 10, 128), 20, 10, 90);
  const std::optional<JpegInfo> info = readJpegInfo(grey.data(), grey.size());
  ASSERT_TRUE(info);
  EXPECT_EQ(std::tuple(info->width, info->height, info->components), std::tuple(20, 10, 1));
  EXPECT_TRUE(decodes(grey));

  CapturedOutput errors(stderr);
  // Forty bytes end inside the quantization table, before the frame header that holds the size.
  EXPECT_FALSE(readJpegInfo(grey.data(), 40));
  EXPECT_FALSE(readJpegInfo(grey.data(), -1));
  EXPECT_FALSE(readJpegInfo(nullptr, 0));
}

TEST(Jpeg, RefusesAStreamThatIsCutShortAnywhere) {
  const Bytes jpeg = twoColourJpeg();
  CapturedOutput errors(stderr);
  // Covers each length from zero to one byte short of the whole, and the count below demands
  // exactly one message for each cut.
  for (auto end = jpeg.begin(); end != jpeg.end(); ++end) {
    EXPECT_FALSE(decodes(Bytes(jpeg.begin(), end))) << end - jpeg.begin();
  }
  EXPECT_EQ(countOf(errors.text(), "Badly Premature end of input file"), int(jpeg.size()));
}

TEST(Jpeg, RefusesAStreamOfEndlessScans) {
  // Progressive, grey and 8 by 8, with arithmetic coding, which needs no further tables.
  Bytes jpeg = Bytes{0xFF, 0xD8, 0xFF, 0xDB, 0, 67, 0} + Bytes(64, 1) +
               Bytes{0xFF, 0xCA, 0, 11, 8, 0, 8, 0, 8, 1, 1, 0x11, 0};
  const Bytes emptyScan{0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 0, 0};
  const Bytes end{0xFF, 0xD9};
  for (int scans = 0; scans < 64; ++scans) {
    jpeg = jpeg + emptyScan;
  }
  CapturedOutput errors(stderr);
  // The stream holds 64 scans here and still decodes; the 65th makes it fail.
  EXPECT_TRUE(decodes(jpeg + end));
  EXPECT_FALSE(decodes(jpeg + emptyScan + end));
}

TEST(Jpeg, SurvivesCorruptStreams) {
  const Bytes jpeg = twoColourJpeg();
  // Extra bytes are spliced in behind the two-byte start marker, so the stream still begins as a
  // JPEG.
  const Bytes start(jpeg.begin(), jpeg.begin() + 2);
  const Bytes rest(jpeg.begin() + 2, jpeg.end());
  CapturedOutput errors(stderr);

  EXPECT_FALSE(decodes({'G', 'I', 'F', '8'}));
  EXPECT_THAT(errors.take(), StartsWith("Badly Not a JPEG file"));

  // A comment is skipped; one that claims more bytes than there are ends the stream.
  EXPECT_TRUE(decodes(start + Bytes{0xFF, 0xFE, 0, 4, 'h', 'i'} + rest));
  EXPECT_FALSE(decodes(start + Bytes{0xFF, 0xFE, 0xFF, 0xFF} + rest));
  errors.take();

  // A warning is no failure.
  EXPECT_TRUE(decodes(start + Bytes{1, 2, 3} + rest));
  EXPECT_THAT(errors.take(), StartsWith("Corrupt JPEG data"));

  // Either result will do, as long as the call stays inside its buffers and returns.
  for (std::size_t index = 0; index < jpeg.size(); ++index) {
    Bytes damaged = jpeg;
    // XOR with a value other than zero changes the byte whatever it was, so no round tests the
    // intact stream.
    damaged[index] ^= 0x13;
    decodes(damaged);
  }
}

TEST(ImageScaling, HalvingTakesTheMeanOfEachBlockRoundedDown) {
  // clang-format off
  const Bytes large = {10, 255, 0,  11, 255, 0,    1, 2, 3,  1, 2, 3,
                       12, 255, 0,  13, 255, 3,    1, 2, 3,  1, 2, 3,
                       40, 0,   0,  0,  80,  0,    9, 8, 7,  9, 8, 7,
                       0,  0,   120, 0, 0,   0,    9, 8, 7,  9, 8, 7};
  // clang-format on
  Bytes small(12);
  halveImage(small.data(), large.data(), 4, 4);
  // The reds of the first block add up to 46, and 46 / 4 is rounded down to 11; its blues 0, 0, 0
  // and 3 give 0. In the third block 40, 80 and 120 stand in one pixel each and give 10, 20 and
  // 30.
  EXPECT_EQ(small, (Bytes{11, 255, 0, 1, 2, 3, 10, 20, 30, 9, 8, 7}));
}

TEST(ImageScaling, DoublingRepeatsEachPixelAndHalvingUndoesIt) {
  const RgbPicture small = RgbPicture::noise(5, 3);
  RgbPicture large = RgbPicture::solid(10, 6, {});
  // Both functions take the size of the large picture, whichever side it is on.
  doubleImage(large.rgb.data(), small.rgb.data(), 10, 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 10; ++x) {
      EXPECT_EQ(large.at(x, y), small.at(x / 2, y / 2)) << x << ", " << y;
    }
  }

  Bytes again(small.rgb.size());
  // The four pixels of each block are equal, so their mean is exact and rounding loses nothing.
  halveImage(again.data(), large.rgb.data(), 10, 6);
  EXPECT_EQ(again, small.rgb);
}
