// A minute of kestrane with Listen on: how late the sound is, and whether the program grows.

#include "bench/BeepListener.h"
#include "bench/Measurements.h"
#include "bench/Photograph.h"
#include "bench/Usage.h"
#include "core/Format.h"
#include "tests/support/RawSockets.h"
#include "tests/support/VirtualDisplay.h"

namespace {

// There is a beep a second. The delay at a time is the median of that beep and its neighbours.
constexpr int kNeighbours = 2;
constexpr int kEarlySecond = 5;
constexpr int kLateSecond = 60;
constexpr int kBeeps = kLateSecond + kNeighbours;

constexpr int kOpeningToneHertz = 500;
constexpr double kMostDelayMs = 200;

/// How far two readings of one delay lie apart. A real delay grows by blocks of 20 ms.
constexpr double kNoiseMs = 5;

/// By points along the diagonal.
bool isPhotograph(const VirtualDisplay::Screenshot& view) {
  constexpr int kPoints = 10;
  const RgbPicture& picture = photograph();
  for (int point = 0; point < kPoints; ++point) {
    const auto [red, green, blue] =
        picture.at(picture.width * point / kPoints, picture.height * point / kPoints);
    const double place = static_cast<double>(point) / kPoints;
    if (!view.shows(place, place, red << 16 | green << 8 | blue)) {
      return false;
    }
  }
  return true;
}

/// The operator's computer, with kestrane connected to the robot.
class Workstation {
public:
  Workstation() {
    require(eventually([&] { return showsPhotograph(); }), "kestrane shows no video");
  }

  PulseAudio& card() { return card_; }
  Usage usage() const { return Usage::of(kestrane_.pid()); }
  void clickListen() const { display_.click(widgets().at(kListen)); }

  bool showsPhotograph() const {
    const std::vector<VirtualDisplay::Area> found = widgets();
    return found.size() > kListen && isPhotograph(display_.capture(found[kView].id));
  }

private:
  enum Widget { kMenuBar, kView, kListen };

  ChildProcess::Options options() const {
    ChildProcess::Options options;
    options.environment = card_.ossEnvironment();
    options.environment.push_back("DISPLAY=" + display_.name());
    options.environment.push_back("HOME=" + home_.path());
    return options;
  }

  std::vector<VirtualDisplay::Area> widgets() const {
    const std::optional<VirtualDisplay::Area> window = display_.findWindow("Kestrane");
    const auto frames =
        window ? display_.childrenOf(window->id) : std::vector<VirtualDisplay::Area>();
    return frames.empty() ? frames : display_.childrenOf(frames[0].id);
  }

  PulseAudio card_;
  VirtualDisplay display_;
  TempDirectory home_;
  ChildProcess kestrane_{{KESTRANE_PROGRAM, kLoopback}, options()};
};

/// Beeps on their way from the robot's microphone to the operator's speaker.
class SoundPath {
public:
  SoundPath(const PulseAudio& robot, const PulseAudio& workstation)
      : microphone_(robot, BeepListener::Device::Microphone),
        speaker_(workstation, BeepListener::Device::Speaker) {}

  void forgetBeeps() {
    poll();
    microphone_.forgetBeeps();
    speaker_.forgetBeeps();
  }

  /// Beeps are paired by their count, so a lost one shows as a second more of delay.
  void followUntil(int beeps) {
    const auto heard = [&] {
      poll();
      return static_cast<int>(std::min(microphone_.beeps().size(), speaker_.beeps().size())) >=
             beeps;
    };
    require(eventually(heard, std::chrono::seconds(beeps + kEarlySecond)), "the sound has stopped");
  }

  /// Of the beeps from `first` to `last`, counted from 1.
  Timings delays(int first, int last) const {
    Timings delays;
    for (int index = first - 1; index < last; ++index) {
      delays.add(speaker_.beeps().at(index) - microphone_.beeps().at(index));
    }
    return delays;
  }

  double delayMsAt(int second) const {
    return delays(second - kNeighbours, second + kNeighbours).medianMs();
  }

private:
  void poll() {
    microphone_.poll();
    speaker_.poll();
  }

  BeepListener microphone_;
  BeepListener speaker_;
};

/// Returns when both devices are open and no beep is on its way.
void startListening(Workstation& workstation, PulseAudio& robot) {
  robot.playToneIntoMicrophone(kOpeningToneHertz);
  workstation.clickListen();
  require(workstation.card().waitForTone(kOpeningToneHertz, 1), "kestrane plays no sound");
  robot.playIntoMicrophone({});
  require(workstation.card().waitForSilence(kBlocksPerSecond / 2), "the tone does not end");
}

}  // namespace

void measureListening(Table& table, PulseAudio& robot) {
  Workstation workstation;
  SoundPath path(robot, workstation.card());
  startListening(workstation, robot);
  path.forgetBeeps();
  robot.playIntoMicrophone(makeBeeps(kBeeps + kEarlySecond));
  path.followUntil(kEarlySecond);
  const Usage warm = workstation.usage();
  path.followUntil(kBeeps);
  const Usage last = workstation.usage();
  require(workstation.showsPhotograph(), "kestrane no longer shows video");

  const Timings all = path.delays(1, kBeeps);
  require(all.percentileMs(0) > 0, "the speaker has made a beep of its own");
  table.add({"microphone to speaker, slowest of a minute",
             formatText("%.0f ms, median %.0f ms", all.percentileMs(100), all.medianMs()), "",
             formatText("<= %g ms", kMostDelayMs), all.percentileMs(100) <= kMostDelayMs});
  const double earlyMs = path.delayMsAt(kEarlySecond);
  const double lateMs = path.delayMsAt(kLateSecond);
  table.add({formatText("  after %d s", kLateSecond), formatText("%.0f ms", lateMs),
             formatText("after %d s %.0f ms", kEarlySecond, earlyMs),
             formatText("no more (+ %g ms of noise)", kNoiseMs), lateMs <= earlyMs + kNoiseMs});
  table.add(growthRow("kestrane showing video and listening", warm, last));
}
