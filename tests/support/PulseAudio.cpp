#include "tests/support/PulseAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

constexpr int kEndlessToneSeconds = 180;

// The socket comes last, so that whoever finds it finds the devices too. Without rewinds a monitor
// hears exactly what its sink plays.
constexpr const char* kDevices =
    "load-module module-null-sink sink_name=microphone rate=8000 channels=1 norewinds=1\n"
    "load-module module-null-sink sink_name=speaker rate=8000 channels=1 norewinds=1\n"
    "set-default-source microphone.monitor\n"
    "set-default-sink speaker\n"
    "load-module module-native-protocol-unix auth-anonymous=1 socket=";

// PulseAudio's libraries synchronise with atomic operations, which ThreadSanitizer cannot see in
// code built without it. They call nothing of ours. Suppressing their reports by name is not
// enough: looking a name up opens files through the OSS emulation, which now and then crashes the
// sanitizer.
constexpr const char* kTsanSuppressions =
    "called_from_lib:libpulse.so\n"
    "called_from_lib:libpulsecommon-\n"
    "called_from_lib:libpulsedsp.so\n"
    "called_from_lib:libasound_module_pcm_pulse.so\n";

/// `eventually`, for a condition that reads and judges seconds of sound.
template <typename Condition>
bool eventuallyHeard(Condition condition) {
  return eventually([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return condition();
  });
}

}  // namespace

extern "C" const char* __tsan_default_suppressions() {
  return kTsanSuppressions;
}

PulseAudio::PulseAudio() {
  directory_.write("tsan.supp", kTsanSuppressions);
  directory_.write("alsa.conf", "pcm.!default { type pulse }\n");
  directory_.write("client.conf", "autospawn = no\nenable-shm = no\ncookie-file = " +
                                      directory_.pathOf("cookie") + "\n");
  const std::string socket = directory_.pathOf("socket");
  const std::string script = directory_.write("devices.pa", kDevices + socket + "\n");

  daemon_ = start({"pulseaudio", "-n", "--file=" + script, "--daemonize=no", "--use-pid-file=no",
                   "--exit-idle-time=-1", "--disable-shm", "--realtime=no", "--high-priority=no"});
  const auto listens = [&] { return std::filesystem::exists(socket); };
  if (!eventually([&] { return listens() || !daemon_->isRunning(); }) || !listens()) {
    ADD_FAILURE() << "PulseAudio did not start";
    return;
  }
  speaker_ = startStream("parec", "speaker.monitor", directory_.write("speaker.raw", ""));
  EXPECT_TRUE(eventually([&] { return !speakerSound().empty(); })) << "the speaker does not run";
}

PulseAudio::Environment PulseAudio::clientEnvironment() const {
  return {"PULSE_SERVER=unix:" + directory_.pathOf("socket"),
          "PULSE_CLIENTCONFIG=" + directory_.pathOf("client.conf"),
          "TSAN_OPTIONS=suppressions=" + directory_.pathOf("tsan.supp")};
}

PulseAudio::Environment PulseAudio::alsaEnvironment() const {
  Environment environment = clientEnvironment();
  environment.push_back("ALSA_CONFIG_PATH=" + directory_.pathOf("alsa.conf"));
  return environment;
}

PulseAudio::Environment PulseAudio::ossEnvironment() const {
  Environment environment = clientEnvironment();
  environment.push_back("LD_PRELOAD=" OSS_EMULATION);
  // AddressSanitizer otherwise insists on being the first library.
  environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
  return environment;
}

void PulseAudio::useInThisProcess() const {
  for (const std::string& setting : alsaEnvironment()) {
    const std::size_t equals = setting.find('=');
    setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
  }
}

void PulseAudio::playIntoMicrophone(const Samples& sound) {
  microphone_.reset();
  const std::string bytes(reinterpret_cast<const char*>(sound.data()),
                          sound.size() * sizeof(Samples::value_type));
  microphone_ = startStream("paplay", "microphone", directory_.write("microphone.raw", bytes));
}

void PulseAudio::playToneIntoMicrophone(int hertz) {
  const Samples second = makeTone(hertz, kBlocksPerSecond);
  Samples tone;
  for (int count = 0; count < kEndlessToneSeconds; ++count) {
    tone.insert(tone.end(), second.begin(), second.end());
  }
  playIntoMicrophone(tone);
}

Samples PulseAudio::speakerSound() const {
  const std::string bytes = directory_.read("speaker.raw");
  Samples sound(bytes.size() / sizeof(Samples::value_type));
  std::copy_n(bytes.data(), sound.size() * sizeof(Samples::value_type),
              reinterpret_cast<char*>(sound.data()));
  return Samples(sound.begin() + forgottenSamples_, sound.end());
}

void PulseAudio::forgetSpeakerSound() {
  forgottenSamples_ += speakerSound().size();
}

bool PulseAudio::waitForTone(int hertz, int blocks) const {
  return eventuallyHeard([&] { return countToneBlocks(speakerSound(), hertz) >= blocks; });
}

bool PulseAudio::waitForSilence(int blocks) const {
  return eventuallyHeard([&] { return countTrailingSilentBlocks(speakerSound()) >= blocks; });
}

std::unique_ptr<ChildProcess> PulseAudio::start(const std::vector<std::string>& command) const {
  ChildProcess::Options options;
  options.environment = clientEnvironment();
  // Nothing of the user's own sound setup is read or touched.
  for (const char* name : {"HOME=", "XDG_CONFIG_HOME=", "XDG_RUNTIME_DIR="}) {
    options.environment.push_back(name + directory_.path());
  }
  options.environment.push_back("DBUS_SESSION_BUS_ADDRESS=disabled:");
  options.environment.push_back("DISPLAY");
  return std::make_unique<ChildProcess>(command, options);
}

std::unique_ptr<ChildProcess> PulseAudio::startStream(const std::string& program,
                                                      const std::string& device,
                                                      const std::string& file) const {
  std::vector<std::string> command{program,       "--raw",        "--format=s16le",
                                   "--rate=8000", "--channels=1", "--device=" + device};
  // A recording is wanted promptly; a player keeps its long buffer, which a busy machine needs.
  if (program == "parec") {
    command.emplace_back("--latency-msec=20");
  }
  command.push_back(file);
  return start(command);
}
