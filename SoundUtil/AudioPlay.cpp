/*
 * Copies the unread bytes of a packet into a buffer that is kept between calls, and has the coder
 * play them.
 */
#include "SoundUtil/AudioPlay.h"

#include "core/OvLog.h"

AudioPlay::AudioPlay(int deviceNumber, const char* deviceName)
    : AudioChain(SoundDriver::Play, deviceNumber, deviceName, "############# Couldn't open it") {}

void AudioPlay::play(OvNetPacket* packet) {
  if (!open() || packet == nullptr) {
    return;
  }
  const int size = packet->getUnreadLength();
  // Never empty, because the coder takes a null buffer for a failure.
  frames_.resize(size + 1);
  packet->readData(frames_.data(), size);
  // The division drops a partial frame at the end: 100 bytes play as 3 frames, and the last byte
  // is ignored.
  const bool played = coder().playMultFrames(frames_.data(), size / GsmCoder::kBytesPerFrame);
  if (!played && listener() != nullptr) {
    OvLog::log(OvLog::Terse, "AudioPlay: Error paying sound");
    listener()->invoke("Error playing sound.");
  }
}
