// Many clients, each of which asks for a frame as soon as it has one.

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

/// The clients look for their replies, as OvClientBase does. Were they blocked, the server's
/// sending would pay for waking them, which it never does for clients on other computers.
constexpr std::chrono::microseconds kLookInterval{500};

/// The frames that each client gets in that time.
std::vector<int> countFrames(std::vector<Viewer>& viewers, Clock::duration duration) {
  std::vector<int> frames(viewers.size());
  for (const Clock::time_point end = Clock::now() + duration; Clock::now() < end;) {
    for (std::size_t index = 0; index < viewers.size(); ++index) {
      if (viewers[index].udp.receive(std::chrono::milliseconds(0))) {
        viewers[index].askForFrame();
        ++frames[index];
      }
    }
    std::this_thread::sleep_for(kLookInterval);
  }
  return frames;
}

std::vector<int> runCrowd() {
  std::vector<Viewer> viewers(kClients);
  for (Viewer& viewer : viewers) {
    viewer.askForFrame();
  }
  countFrames(viewers, kWarmUp);
  return countFrames(viewers, kDuration);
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
