/*
 * Moves recorded GSM frames from the coder through a fixed buffer into one packet that each
 * successful call fills anew.
 */
#include "SoundUtil/AudioRecord.h"

#include "core/OvLog.h"

namespace {

// Rounded down, so that a full buffer of whole frames still fits in one packet's data.
constexpr int kMaxFrames = OvNetPacket::kMaxDataLength / GsmCoder::kBytesPerFrame;

}  // namespace

AudioRecord::AudioRecord(int deviceNumber, const char* deviceName)
    : AudioChain(SoundDriver::Record, deviceNumber, deviceName,
                 "############ Failed to open audio"),
      frames_(kMaxFrames * GsmCoder::kBytesPerFrame) {}

OvNetPacket* AudioRecord::readPacket() {
  if (!open()) {
    OvLog::log(OvLog::Normal, "myEncoder or mySoundDriver == NULL");
    return nullptr;
  }
  const int count = coder().recordMultFrames(frames_.data(), kMaxFrames);
  if (count <= 0) {
    return nullptr;
  }
  packet_.clear();
  packet_.writeData(frames_.data(), count * GsmCoder::kBytesPerFrame);
  packet_.finalize();
  packet_.rewindRead();
  return &packet_;
}
