/*
 * Drives one sound device through three states. open() tries the device only from Closed, so
 * Failed is final, while close() leads back to Closed and lets a later open() use the same driver
 * again. The coder borrows the driver that the chain owns, and openDevice hands it over on each
 * attempt.
 */
#include "SoundUtil/AudioChain.h"

#include <cstdio>

#include "core/Format.h"

namespace {

/// Three seconds of sound, one frame to a buffer.
constexpr int kDriverBuffers = 3 * GsmCoder::kFramesPerSecond;

}  // namespace

AudioChain::AudioChain(SoundDriver::Direction direction, int deviceNumber, const char* deviceName,
                       const char* openFailureLine)
    : direction_(direction),
      deviceNumber_(deviceNumber),
      deviceName_(orEmpty(deviceName)),
      openFailureLine_(openFailureLine),
      coder_(direction) {}

bool AudioChain::open() {
  if (state_ == State::Closed) {
    state_ = openDevice() ? State::Open : State::Failed;
  }
  return state_ == State::Open;
}

void AudioChain::close() {
  if (state_ == State::Open) {
    driver_->flushInput();
    driver_->close();
    state_ = State::Closed;
  }
}

bool AudioChain::openDevice() {
  if (!driver_) {
    driver_ = makePlatformSoundDriver();
  }
  char errorText[SoundDriver::kErrorTextSize] = "";
  const bool opened = driver_->openAndSetup(direction_, GsmCoder::kSamplesPerFrame, kDriverBuffers,
                                            errorText, deviceNumber_, deviceName_.c_str());
  if (!opened) {
    std::perror(openFailureLine_);
    // If the chain was open before, the coder still holds this pointer; the setSoundDriver call
    // below replaces it with null.
    driver_.reset();
    if (listener_ != nullptr) {
      listener_->invoke(errorText);
    }
  }
  coder_.setSoundDriver(driver_.get());
  return opened;
}
