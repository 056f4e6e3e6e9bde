// Our JPEG functions against the bare library.

#include "SoundUtil/Jpeg.h"
#include "bench/BareJpeg.h"
#include "bench/Measurements.h"
#include "bench/Photograph.h"
#include "bench/Timing.h"

namespace {

constexpr int kTurns = 1000;
constexpr double kCompressFactor = 1.15;
constexpr double kDecompressFactor = 1.25;

/// The two take turns, so that a change in the machine's speed meets both alike.
template <typename Ours, typename Bare>
void compare(Table& table, const char* name, double factor, Ours ours, Bare bare) {
  Timings ourTimings;
  Timings bareTimings;
  for (int turn = 0; turn < kTurns; ++turn) {
    ourTimings.take(1, ours);
    bareTimings.take(1, bare);
  }
  table.addRatio(name, ourTimings.medianMs(), "bare libjpeg", bareTimings.medianMs(), factor);
}

}  // namespace

void measureCodec(Table& table) {
  const RgbPicture& picture = photograph();
  Bytes ours(picture.rgb.size());
  Bytes bare(picture.rgb.size());
  unsigned char* out = ours.data();

  compare(
      table, "compressJpegToMemory", kCompressFactor,
      [&] {
        compressJpegToMemory(out, picture.rgb.data(), picture.width, picture.height, kQuality);
      },
      [&] { compressBare(picture, kQuality, bare); });
  require(ours == bare, "the two compressions differ");

  const Bytes jpeg = picture.toJpeg(kQuality);
  compare(
      table, "decompressJpegFromMemory", kDecompressFactor,
      [&] { decompressJpegFromMemory(&out, jpeg.data(), jpeg.size()); },
      [&] { decompressBare(jpeg, bare); });
  require(ours == bare, "the two decompressions differ");
}
