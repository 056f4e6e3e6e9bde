// The sound card of the fuzz targets. It records silence and plays at the pace of the fake clock.

#include <algorithm>
#include <array>
#include <cstring>

#include <gsm.h>

#include "SoundUtil/GsmCoder.h"
#include "SoundUtil/SoundDriver.h"
#include "core/OvTime.h"
#include "tests/fuzz/Target.h"

namespace {

constexpr int kBlockMs = 1000 / GsmCoder::kFramesPerSecond;
constexpr int kBlockBytes = GsmCoder::kSamplesPerFrame * SoundDriver::kBytesPerSample;
constexpr int kBufferMs = 200;

class PacedDriver : public SoundDriver {
public:
  bool openAndSetup(int, int, int, char*, int, const char*) override {
    position_.setToNow();
    return open_ = true;
  }
  void close() override { open_ = false; }
  bool isOpen() override { return open_; }

  bool isInputEmpty() override { return position_.mSecSince() < kBlockMs; }
  bool isInputFull() override { return position_.mSecSince() > kBufferMs; }
  void flushInput() override { position_.setToNow(); }
  bool isOutputEmpty() override { return position_.mSecFromNow() < kBlockMs; }
  bool isOutputFull() override { return position_.mSecFromNow() > kBufferMs; }
  void flushOutput() override { position_.setToNow(); }

  bool readSound(void* buffer, int bytes) override {
    std::memset(buffer, 0, bytes);
    position_.addMsec(std::max(position_.mSecSince() - kBufferMs, 0));
    return advance(bytes);
  }

  bool writeSound(const void* /*data*/, int bytes) override {
    position_.addMsec(std::max(position_.mSecSince(), 0));
    return advance(bytes);
  }

private:
  bool advance(int bytes) {
    require(open_ && bytes == kBlockBytes, "sound moves in whole blocks, on an open card");
    position_.addMsec(kBlockMs);
    return true;
  }

  bool open_ = false;
  OvTime position_;  ///< up to where sound has been read, or written
};

}  // namespace

std::unique_ptr<SoundDriver> makePlatformSoundDriver() {
  return std::make_unique<PacedDriver>();
}

extern "C" int __real_gsm_decode(gsm codec, gsm_byte* frame, gsm_signal* samples);

// The sanitizer cannot see into libgsm, so this touches what that will.
extern "C" int __wrap_gsm_decode(gsm codec, gsm_byte* frame, gsm_signal* samples) {
  std::array<gsm_byte, sizeof(gsm_frame)> copy;
  std::memcpy(copy.data(), frame, copy.size());
  std::memset(samples, 0, kBlockBytes);
  return __real_gsm_decode(codec, copy.data(), samples);
}
