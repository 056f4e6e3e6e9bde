#include "server/OvAudioServer.h"

#include <chrono>
#include <mutex>

#include "core/OvLog.h"
#include "core/OvUtil.h"
#include "server/OvServerBase.h"
#include "server/OvServerClient.h"

namespace {

/// Recording stops after more whole seconds than this without a request.
constexpr int kRecordTimeoutSeconds = 5;
constexpr unsigned int kPassMs = 1;

/// How long an idle thread may take to notice that the task has been stopped.
constexpr std::chrono::milliseconds kIdleWait{100};

}  // namespace

OvAudioServer::OvAudioServer(OvServerBase* server, int recordDeviceNumber,
                             const char* recordDeviceName, int playDeviceNumber,
                             const char* playDeviceName)
    : recorder_(recordDeviceNumber, recordDeviceName), player_(playDeviceNumber, playDeviceName) {
  if (recorder_.open() && server != nullptr) {
    server->addData("audioRecord", "records from the robot's mic audio data gsm encoded",
                    &recordHandler_, "none", "frames of encoded data");
    server->addData("audioPlay", "audio data gsm encoded, to be played via the robot's speakers",
                    &playHandler_, "frames of encoded data", "none");
  } else {
    OvLog::log(OvLog::Normal, "Could not serve audio");
  }
  recorder_.close();
}

OvAudioServer::~OvAudioServer() {
  stopAndWait();
}

void OvAudioServer::handleAudioRecord(OvServerClient* client, OvNetPacket* /*request*/) {
  std::unique_lock guard(*this);
  lastRecordRequest_.setToNow();
  wanted_ = true;
  requested_.notify_one();
  while (const auto packet = recordedQueue_.pop()) {
    guard.unlock();
    client->sendPacketUdp(packet.get());
    guard.lock();
  }
}

void OvAudioServer::handleAudioPlay(OvServerClient* /*client*/, OvNetPacket* request) {
  std::lock_guard guard(*this);
  wanted_ = false;
  playQueue_.push(*request);
  requested_.notify_one();
}

void* OvAudioServer::runThread(void* /*argument*/) {
  while (isRunning()) {
    const Pass pass = planPass();
    if (pass.record) {
      player_.close();
      record();
    } else {
      recorder_.close();
      if (pass.toPlay) {
        player_.play(pass.toPlay.get());
      } else {
        waitForRequest();
      }
    }
    OvUtil::sleep(kPassMs);
  }
  return nullptr;
}

OvAudioServer::Pass OvAudioServer::planPass() {
  std::lock_guard guard(*this);
  if (lastRecordRequest_.secSince() > kRecordTimeoutSeconds) {
    wanted_ = false;
  }
  if (wanted_) {
    playQueue_.clear();
  } else {
    recordedQueue_.clear();
  }
  return {wanted_, playQueue_.pop()};
}

void OvAudioServer::record() {
  if (const OvNetPacket* packet = recorder_.readPacket()) {
    std::lock_guard guard(*this);
    recordedQueue_.push(*packet);
  }
}

// Waking every millisecond for nothing would cost as much processor time as the server's own loop.
void OvAudioServer::waitForRequest() {
  std::unique_lock guard(*this);
  requested_.wait_for(guard, kIdleWait,
                      [this] { return wanted_ || playQueue_.oldest() != nullptr; });
}
