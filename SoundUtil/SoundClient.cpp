/*
 * Runs half-duplex sound between two threads that meet in two packet queues. Replies enter
 * received_ in the client's thread and are played by the task's thread; recorded packets go the
 * other way through recorded_ and are sent by cycleCallback. Each thread compares the current
 * switches with those it last saw, and acts on the change.
 */
#include "SoundUtil/SoundClient.h"

#include <mutex>

#include "core/OvSerialConnection.h"
#include "core/OvUtil.h"
#include "net/OvClientBase.h"
#include "net/OvCommands.h"

namespace {

constexpr const char* kRecordData = "audioRecord";
constexpr const char* kPlayData = "audioPlay";
constexpr unsigned int kPassMs = 1;

}  // namespace

SoundClient::SoundClient(OvClientBase* client, OvSerialConnection* pushToTalk,
                         int recordDeviceNumber, const char* recordDeviceName, int playDeviceNumber,
                         const char* playDeviceName)
    : client_(client),
      pushToTalk_(pushToTalk),
      recorder_(recordDeviceNumber, recordDeviceName),
      player_(playDeviceNumber, playDeviceName) {}

// The thread uses this object's members, so it has to end here, before they are destroyed.
SoundClient::~SoundClient() {
  stopAndWait();
}

void SoundClient::addHandlers() {
  if (client_ != nullptr) {
    client_->addHandler(kRecordData, &replyHandler_);
    client_->addCycleCallback(&cycleHandler_);
  }
}

void SoundClient::startRecording() {
  asked_ = true;
}

void SoundClient::stopRecording() {
  asked_ = false;
}

void SoundClient::handleAudioPacket(OvNetPacket* packet) {
  std::lock_guard guard(*this);
  // Replies can still arrive between the start of recording and the stop of the request; they are
  // dropped.
  if (!isRecording()) {
    received_.push(*packet);
  }
}

void SoundClient::cycleCallback() {
  std::unique_lock guard(*this);
  // Read once: a switch while the lock is released below is left for the next cycle to see.
  const bool listening = listening_;
  const bool recording = isRecording();

  const bool recordingStarted = recording && !cycleSawRecording_;
  const bool listeningStopped = !recording && !listening && cycleSawListening_;
  if (recordingStarted || listeningStopped) {
    client_->requestStop(kRecordData);
    received_.clear();
  }
  // The popped packet belongs to this loop, so it can be sent unlocked, which lets the task's
  // thread go on queueing meanwhile.
  while (const auto packet = recorded_.pop()) {
    guard.unlock();
    client_->requestOnce(kPlayData, packet.get());
    guard.lock();
  }
  // Asks on the first cycle of listening, and again after recording, whose start had stopped the
  // request.
  if (listening && !recording && (cycleSawRecording_ || !cycleSawListening_)) {
    client_->request(kRecordData, kIntervalEveryPass);
  }
  cycleSawListening_ = listening;
  cycleSawRecording_ = recording;
}

void* SoundClient::runThread(void* /*argument*/) {
  while (isRunning()) {
    if (updateRecording()) {
      record();
    } else {
      playReceived();
    }
    OvUtil::sleep(kPassMs);
  }
  return nullptr;
}

bool SoundClient::updateRecording() {
  std::lock_guard guard(*this);
  heldByCarrier_ = pushToTalk_ != nullptr && pushToTalk_->isCarrierDetected();
  const bool recording = isRecording();
  if (recording != threadSawRecording_) {
    threadSawRecording_ = recording;
    // A half-duplex card opens in one direction only when the other is closed.
    if (recording) {
      player_.close();
    } else {
      recorder_.close();
    }
    if (recordCallback_ != nullptr) {
      recordCallback_->invoke(recording);
    }
  }
  return recording;
}

void SoundClient::record() {
  // Read without the lock, because the call may open the device, and that alone pauses for a
  // second with OSS.
  if (const OvNetPacket* packet = recorder_.readPacket()) {
    std::lock_guard guard(*this);
    recorded_.push(*packet);
  }
}

void SoundClient::playReceived() {
  combineReceived();
  if (combinedSize() > 0) {
    combined_.finalize();
    combined_.rewindRead();
    player_.play(&combined_);
  }
}

// The player drops whole packets when its output is full, so a pass gives it one. What that cannot
// hold stays queued for the next pass.
void SoundClient::combineReceived() {
  combined_.clear();
  std::lock_guard guard(*this);
  while (const OvNetPacket* reply = received_.oldest()) {
    const int size = reply->getUnreadLength();
    // A reply is never split. The first one is taken whatever its size, as otherwise one above the
    // limit would block the queue for good.
    if (combinedSize() > 0 && combinedSize() + size > OvNetPacket::kMaxDataLength) {
      return;
    }
    combined_.writeData(reply->getBuffer() + reply->getReadPosition(), size);
    received_.pop();
  }
}
