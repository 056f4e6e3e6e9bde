#pragma once

#include "SoundUtil/AudioPlay.h"
#include "SoundUtil/AudioQueue.h"
#include "SoundUtil/AudioRecord.h"
#include "core/OvASyncTask.h"
#include "core/OvFunctor.h"
#include "net/OvNetPacket.h"

class OvClientBase;
class OvSerialConnection;

/// The operator's end of the sound: plays the robot's microphone while listening, and sends the
/// local one to the robot's speakers while recording. Half duplex: recording suspends listening.
///
/// The task's thread drives the sound devices, and opens each on first use; the network client's
/// thread does the exchange. Lock order: the network client's lock, then this task's.
class SoundClient : public OvASyncTask {
public:
  /// Borrows `client`, and `pushToTalk`, which may be null: a serial port whose carrier-detect line
  /// holds recording on while it is raised.
  SoundClient(OvClientBase* client, OvSerialConnection* pushToTalk, int recordDeviceNumber,
              const char* recordDeviceName, int playDeviceNumber, const char* playDeviceName);

  /// Ends the task's thread. The callbacks stay registered, so the client's loop must have ended.
  ~SoundClient() override;

  /// Registers the two callbacks with the client: once, after it has connected and before its
  /// thread starts.
  void addHandlers();

  // The caller of these five holds the task's lock, once either thread runs.

  void startListening() { listening_ = true; }
  void stopListening() { listening_ = false; }
  void startRecording();

  /// Recording goes on for as long as the push-to-talk line holds it.
  void stopRecording();

  /// `callback`, which is borrowed, is told true when recording starts and false when it stops: in
  /// the task's thread, with its lock held.
  void setRecordCallback(OvFunctor1<bool>* callback) { recordCallback_ = callback; }

  void* runThread(void* argument) override;

  /// The client's handler for "audioRecord" replies.
  void handleAudioPacket(OvNetPacket* packet);

  /// The client's cycle callback: starts and stops the request, and sends what was recorded.
  void cycleCallback();

private:
  bool isRecording() const { return asked_ || heldByCarrier_; }

  // The steps of the task's thread.
  bool updateRecording();
  void record();
  void playReceived();
  void combineReceived();
  int combinedSize() const { return combined_.getLength() - combined_.getHeaderLength(); }

  OvClientBase* const client_;
  OvSerialConnection* const pushToTalk_;
  OvFunctor1C<SoundClient, OvNetPacket*> replyHandler_{this, &SoundClient::handleAudioPacket};
  OvFunctorC<SoundClient> cycleHandler_{this, &SoundClient::cycleCallback};

  // Guarded by the task's lock.
  bool listening_ = false;
  bool asked_ = false;
  bool heldByCarrier_ = false;
  OvFunctor1<bool>* recordCallback_ = nullptr;
  AudioQueue received_;
  AudioQueue recorded_;

  // The network client's thread only.
  bool cycleSawListening_ = false;
  bool cycleSawRecording_ = false;

  // The task's thread only.
  bool threadSawRecording_ = false;
  AudioRecord recorder_;
  AudioPlay player_;
  OvNetPacket combined_;
};
