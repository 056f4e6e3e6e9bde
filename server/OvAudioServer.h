#pragma once

#include <condition_variable>
#include <memory>

#include "SoundUtil/AudioPlay.h"
#include "SoundUtil/AudioQueue.h"
#include "SoundUtil/AudioRecord.h"
#include "core/OvASyncTask.h"
#include "core/OvFunctor.h"
#include "core/OvTime.h"
#include "net/OvNetPacket.h"

class OvServerBase;
class OvServerClient;

/// Serves the robot's microphone as "audioRecord" and its speakers as "audioPlay", both in whole
/// GSM frames. The task's thread drives the sound card; the handlers run in the server's loop.
///
/// Half duplex: it records while "audioRecord" keeps being asked for, and drops sound to play
/// meanwhile. There is one recording, so several listeners each get a part of it.
class OvAudioServer : public OvASyncTask {
public:
  /// Registers both data with `server` if the sound card can record. The thread is not started.
  OvAudioServer(OvServerBase* server, int recordDeviceNumber, const char* recordDeviceName,
                int playDeviceNumber, const char* playDeviceName);

  /// Ends the task's thread. The handlers stay registered, so the server's loop must have ended.
  ~OvAudioServer() override;

  /// Keeps recording on for another 6 s, and replies with each packet recorded since the last run.
  void handleAudioRecord(OvServerClient* client, OvNetPacket* request);

  /// Ends recording, and queues the request's frames for playing.
  void handleAudioPlay(OvServerClient* client, OvNetPacket* request);

  void* runThread(void* argument) override;

private:
  using Handler = OvFunctor2C<OvAudioServer, OvServerClient*, OvNetPacket*>;

  /// What one pass of the thread does with the sound card, decided under the lock.
  struct Pass {
    bool record = false;
    std::unique_ptr<OvNetPacket> toPlay;
  };

  Pass planPass();
  void record();
  void waitForRequest();

  Handler recordHandler_{this, &OvAudioServer::handleAudioRecord};
  Handler playHandler_{this, &OvAudioServer::handleAudioPlay};

  // Guarded by the task's lock.
  bool wanted_ = false;
  OvTime lastRecordRequest_;
  AudioQueue playQueue_;
  AudioQueue recordedQueue_;
  std::condition_variable_any requested_;

  // The task's thread only.
  AudioRecord recorder_;
  AudioPlay player_;
};
