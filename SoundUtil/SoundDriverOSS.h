#pragma once

#include <list>
#include <string>

#include "SoundUtil/SoundDriver.h"

/// A device that a user could choose.
struct SoundDeviceEntry {
  int number;  ///< -1 for "none", 0 for a device file
  std::string name;
  std::string description;
};

/// The sound driver over an OSS device file. A failed read or write is printed on standard error.
class SoundDriverOSS : public SoundDriver {
public:
  ~SoundDriverOSS() override;

  /// Opens the file `deviceName`, which takes a second. No name, an empty one and "none" mean no
  /// device: the call succeeds and the driver stays closed.
  bool openAndSetup(int direction, int samplesPerBuffer, int numBuffers, char* errorText,
                    int deviceNumber, const char* deviceName) override;
  void close() final;
  bool isOpen() final { return descriptor_ != kNoDescriptor; }

  /// Also true, once, after a read that had to wait.
  bool isInputEmpty() override;

  /// Also true when not open.
  bool isInputFull() override;

  /// Resets an input that is full; waits for one that is empty to deliver, and drops that sound.
  void flushInput() override;

  bool isOutputEmpty() override;
  bool isOutputFull() override;
  void flushOutput() final;
  bool readSound(void* buffer, int bytes) override;
  bool writeSound(const void* data, int bytes) override;

  /// "none", and then those of /dev/dsp and /dev/dsp1 to /dev/dsp4 that exist.
  static std::list<SoundDeviceEntry> getDeviceList();

private:
  static constexpr int kNoDescriptor = -1;

  /// The size of all the buffers that were asked for, in bytes.
  int bufferedBytes_ = 0;
  int descriptor_ = kNoDescriptor;
  int direction_ = -1;
  bool readHadToWait_ = false;
};
