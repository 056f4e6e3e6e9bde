/*
 * Stands in for the platform's sound device at link time: makePlatformSoundDriver hands out
 * drivers that keep only a direction and an open flag, and that read and write one card shared by
 * the whole process. A test sets the card's switches and microphone, lets the code under test run,
 * and then compares the events, batches and speaker. Access goes through LockedSoundCard, which
 * holds one process-wide mutex, so a test and a sound thread can use the card together. Nothing
 * resets the card, so a test that compares whole lists counts on a fresh process.
 */
#include "tests/SoundUtil/FakeSoundCard.h"

#include <algorithm>

#include "SoundUtil/SoundDriver.h"
#include "core/Format.h"
#include "core/Immortal.h"

namespace {

constexpr int kFrameSize = 33;

class FakeSoundDriver : public SoundDriver {
public:
  ~FakeSoundDriver() override { close(); }

  bool openAndSetup(int direction, int samplesPerBuffer, int numBuffers, char* errorText,
                    int deviceNumber, const char* deviceName) override {
    direction_ = direction == Record ? "record" : "play";
    card()->events.push_back(formatText("open %s %d %d %d %s", direction_.c_str(), samplesPerBuffer,
                                        numBuffers, deviceNumber, deviceName));
    open_ = card()->opens;
    copyText(errorText, kErrorTextSize, open_ ? "" : "no card");
    return open_;
  }

  // Notes the event only while open, so a second close, or the destructor after a close, adds
  // nothing.
  void close() final {
    if (open_) {
      card()->events.push_back("close " + direction_);
    }
    open_ = false;
  }

  bool isOpen() override { return open_; }
  bool isInputEmpty() override { return card()->microphone.size() < kSamplesPerBlock; }
  bool isInputFull() override { return card()->inputFull; }
  void flushInput() override { ++card()->inputFlushes; }
  bool isOutputEmpty() override { return card()->outputEmpty; }
  void flushOutput() override { ++card()->outputFlushes; }

  bool isOutputFull() override {
    // Each question starts a new batch, even when the answer is "full"; writeSound then counts
    // into the last one.
    card()->batches.push_back(0);
    return card()->outputFull;
  }

  bool readSound(void* buffer, int bytes) override {
    const LockedSoundCard held;
    const int count = bytes / kBytesPerSample;
    // The counter is compared before it drops: 2 lets two reads through and fails the third, after
    // which it is negative and reads work again. A read that finds too few samples takes none.
    if (held->readsUntilFailure-- == 0 || static_cast<int>(held->microphone.size()) < count) {
      return false;
    }
    std::copy_n(held->microphone.begin(), count, static_cast<std::int16_t*>(buffer));
    held->microphone.erase(held->microphone.begin(), held->microphone.begin() + count);
    return true;
  }

  bool writeSound(const void* data, int bytes) override {
    const LockedSoundCard held;
    if (held->writesUntilFailure-- == 0) {
      return false;
    }
    const auto* samples = static_cast<const std::int16_t*>(data);
    held->speaker.insert(held->speaker.end(), samples, samples + bytes / kBytesPerSample);
    if (!held->batches.empty()) {
      ++held->batches.back();
    }
    return true;
  }

private:
  std::string direction_;
  bool open_ = false;
};

}  // namespace

std::unique_ptr<SoundDriver> makePlatformSoundDriver() {
  ++card()->driversMade;
  return std::make_unique<FakeSoundDriver>();
}

LockedSoundCard::LockedSoundCard() : lock_(immortal<std::recursive_mutex>()) {}

FakeSoundCard* LockedSoundCard::operator->() const {
  return &immortal<FakeSoundCard>();
}

Samples makeSweep(int blocks) {
  Samples sweep;
  for (int index = 0; index < blocks; ++index) {
    // The first argument runs from 200 to 3200 and repeats only after 3001 blocks, since 37 and
    // 3001 share no factor.
    const Samples block = makeTone(200 + index * 37 % 3001, 1);
    sweep.insert(sweep.end(), block.begin(), block.end());
  }
  return sweep;
}

Bytes framesOf(const Bytes& frames, int first, int end) {
  return Bytes(frames.begin() + first * kFrameSize, frames.begin() + end * kFrameSize);
}

std::unique_ptr<OvNetPacket> receivedPacket(const Bytes& data) {
  auto packet = std::make_unique<OvNetPacket>();
  packet->writeData(data.data(), static_cast<int>(data.size()));
  packet->finalize();
  packet->rewindRead();
  return packet;
}

Bytes dataOf(const OvNetPacket& packet) {
  return toBytes(packet.getBuffer() + packet.getHeaderLength(), packet.getDataLength());
}
