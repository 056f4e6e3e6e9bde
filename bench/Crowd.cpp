// Many clients, each of which asks for a frame as soon as it has one.

#include <future>
#include <numeric>
#include <thread>

#include "bench/BareJpeg.h"
#include "bench/Measurements.h"
#include "bench/Timing.h"
#include "bench/Viewer.h"
#include "core/Format.h"

namespace {

constexpr int kClients = 32;
constexpr std::chrono::milliseconds kWarmUp{200};
constexpr std::chrono::seconds kDuration{4};
constexpr int kReferences = 1000;
constexpr double kLeastRatePercent = 60;
constexpr double kLeastSharePercent = 90;

int countFrames(Viewer& viewer, Clock::time_point start) {
  int frames = 0;
  for (Clock::time_point now = Clock::now(); now < start + kDuration; now = Clock::now()) {
    viewer.fetchFrame();
    frames += now >= start ? 1 : 0;
  }
  return frames;
}

/// The frames that each client got.
std::vector<int> runCrowd() {
  std::vector<Viewer> viewers(kClients);
  const Clock::time_point start = Clock::now() + kWarmUp;
  std::vector<std::future<int>> running;
  for (Viewer& viewer : viewers) {
    running.push_back(std::async(std::launch::async, countFrames, std::ref(viewer), start));
  }
  std::vector<int> frames;
  for (std::future<int>& count : running) {
    frames.push_back(count.get());
  }
  return frames;
}

}  // namespace

void measureCrowd(Table& table) {
  Bytes jpeg(photograph().rgb.size());
  const auto compress = [&] { compressBare(photograph(), kQuality, jpeg); };
  Timings compressions;
  compressions.take(kReferences, compress);
  const std::vector<int> frames = runCrowd();
  compressions.take(kReferences, compress);

  const double bareRate = 1000 / compressions.medianMs();
  const double rate = std::accumulate(frames.begin(), frames.end(), 0.0) / kDuration.count();
  const double ratePercent = 100 * rate / bareRate;
  table.add({formatText("%d clients flat out, together", kClients),
             formatText("%.0f frames/s = %.0f %%", rate, ratePercent),
             formatText("bare libjpeg %.0f frames/s", bareRate),
             formatText(">= %g %%", kLeastRatePercent), ratePercent >= kLeastRatePercent});

  const auto [slowest, fastest] = std::minmax_element(frames.begin(), frames.end());
  const double sharePercent = 100.0 * *slowest / *fastest;
  table.add({"  the slowest of them", formatText("%d frames = %.0f %%", *slowest, sharePercent),
             formatText("the fastest %d frames", *fastest),
             formatText(">= %g %%", kLeastSharePercent), sharePercent >= kLeastSharePercent});
}
