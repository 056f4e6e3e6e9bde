#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/Tone.h"

/// A private PulseAudio that stands for one computer's sound card: the test speaks into its
/// microphone and hears its speaker, both in real time. Make it before the programs that use it.
/// Link `test_sound`.
class PulseAudio {
public:
  /// As ChildProcess::Options takes it.
  using Environment = std::vector<std::string>;

  PulseAudio();

  /// For a program that finds the card as ALSA's default device, or through Wine: zulserver.
  Environment alsaEnvironment() const;

  /// For a program that finds the card as /dev/audio: kestrane.
  Environment ossEnvironment() const;

  /// Gives the card to the test's own process, through ALSA and, where the test is linked with
  /// `test_oss_emulation`, through OSS. Call it before any thread starts.
  void useInThisProcess() const;

  /// Starts `sound` at the microphone, in place of what it had. Silence follows.
  void playIntoMicrophone(const Samples& sound);

  /// A tone at the microphone that outlasts any test. See `makeTone`.
  void playToneIntoMicrophone(int hertz);

  /// What has come out of the speaker, silence included, since the start or `forgetSpeakerSound`.
  Samples speakerSound() const;
  void forgetSpeakerSound();

  /// Waits until `speakerSound` holds that many blocks of the tone.
  [[nodiscard]] bool waitForTone(int hertz, int blocks = kBlocksPerSecond / 2) const;

  /// Waits until `speakerSound` ends in that many silent blocks.
  [[nodiscard]] bool waitForSilence(int blocks = kBlocksPerSecond) const;

  /// Starts "paplay" or "parec" on a raw file. The devices are "microphone" and "speaker" for the
  /// first, and those names with ".monitor" for the second.
  std::unique_ptr<ChildProcess> startStream(const std::string& program, const std::string& device,
                                            const std::string& file) const;

private:
  Environment clientEnvironment() const;
  std::unique_ptr<ChildProcess> start(const std::vector<std::string>& command) const;

  TempDirectory directory_;
  std::unique_ptr<ChildProcess> daemon_;
  std::unique_ptr<ChildProcess> speaker_;
  std::unique_ptr<ChildProcess> microphone_;
  std::size_t forgottenSamples_ = 0;
};
