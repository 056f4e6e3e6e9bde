/*
 * Encodes samples from the driver into GSM frames, or decodes frames into samples for it, one
 * frame at a time through the shared samples_ buffer. The batch methods call the single-frame
 * ones, and each checks direction, driver and buffer first. The one libgsm state carries over from
 * frame to frame, so frames must pass in order.
 */
#include "SoundUtil/GsmCoder.h"

#include <gsm.h>

#include "core/OvLog.h"

namespace {

constexpr int kStalledInputMs = 100;

}  // namespace

GsmCoder::GsmCoder(int direction) : direction_(direction), codec_(gsm_create()) {}

GsmCoder::~GsmCoder() {
  gsm_destroy(codec_);
}

int GsmCoder::recordMultFrames(std::uint8_t* buffer, int maxFrames) {
  if (!isReadyTo(SoundDriver::Record, buffer)) {
    return 0;
  }
  if (driver_->isInputFull()) {
    OvLog::log(OvLog::Normal, "input full!");
  }
  int count = 0;
  // Asks before each frame, because recordFrame waits for samples that are not there yet.
  for (; count < maxFrames && !driver_->isInputEmpty(); ++count) {
    if (!recordFrame(buffer + count * kBytesPerFrame)) {
      return -1;
    }
    lastInput_.setToNow();
  }
  // Frames recorded above have just reset the clock, so this catches calls that found the input
  // empty.
  if (lastInput_.mSecSince() > kStalledInputMs) {
    driver_->flushInput();
    // A flush leaves the input empty. Without time to fill, every later call would flush it again.
    lastInput_.setToNow();
  }
  return count;
}

bool GsmCoder::recordFrame(std::uint8_t* frame) {
  if (!isReadyTo(SoundDriver::Record, frame) ||
      !driver_->readSound(samples_.data(), sizeof samples_)) {
    return false;
  }
  gsm_encode(codec_, samples_.data(), frame);
  return true;
}

bool GsmCoder::playMultFrames(const std::uint8_t* frames, int count) {
  if (!isReadyTo(SoundDriver::Play, frames)) {
    return false;
  }
  if (!outputTakesMore()) {
    return true;
  }
  for (int index = 0; index < count; ++index) {
    if (!playFrame(frames + index * kBytesPerFrame)) {
      return false;
    }
  }
  return true;
}

bool GsmCoder::playFrame(const std::uint8_t* frame) {
  if (!isReadyTo(SoundDriver::Play, frame)) {
    return false;
  }
  // libgsm only reads the frame, but declares nothing const.
  if (gsm_decode(codec_, const_cast<gsm_byte*>(frame), samples_.data()) != 0) {
    return true;
  }
  return driver_->writeSound(samples_.data(), sizeof samples_);
}

bool GsmCoder::isReadyTo(SoundDriver::Direction direction, const std::uint8_t* frames) const {
  return direction_ == direction && driver_ != nullptr && frames != nullptr;
}

// outputFull_ latches. The call that finds the output full drops its batch; later ones discard
// what is still queued and drop theirs too, until one finds the output empty, clears the latch and
// plays.
bool GsmCoder::outputTakesMore() {
  if (!outputFull_) {
    outputFull_ = driver_->isOutputFull();
    if (outputFull_) {
      OvLog::log(OvLog::Verbose, "GsmCoder::playMultFrames: Output filled up");
    }
  } else if (!driver_->isOutputEmpty()) {
    driver_->flushOutput();
    OvLog::log(OvLog::Verbose, "GsmCoder::playMultFrames: Output still full");
  } else {
    OvLog::log(OvLog::Verbose, "GsmCoder::playMultFrames: Output nolonger full");
    outputFull_ = false;
  }
  return !outputFull_;
}
