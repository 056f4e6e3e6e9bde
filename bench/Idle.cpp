// What the server costs while nobody asks for anything.

#include <unistd.h>

#include <thread>

#include "bench/Measurements.h"
#include "bench/Timing.h"
#include "bench/Usage.h"
#include "core/Format.h"

namespace {

constexpr std::chrono::seconds kDuration{4};
constexpr double kMostPercent = 5;
constexpr double kMostMb = 30;

}  // namespace

void measureIdleServer(Table& table, pid_t server) {
  const Usage before = Usage::of(server);
  const Usage ownBefore = Usage::of(getpid());
  const Clock::time_point start = Clock::now();
  // The server's loop wakes every millisecond, and the price of that alone depends on the machine.
  while (Clock::now() < start + kDuration) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const Usage ownAfter = Usage::of(getpid());
  const Usage after = Usage::of(server);

  const double elapsedMs = toMs(Clock::now() - start);
  const auto percentBetween = [elapsedMs](const Usage& first, const Usage& last) {
    return 100 * toMs(last.processorTime - first.processorTime) / elapsedMs;
  };
  const double percent = percentBetween(before, after);
  table.add({"idle server, video and audio on",
             formatText("%.1f %% of a core, %.1f MB", percent, after.residentMb),
             formatText("an empty 1 ms loop %.1f %%", percentBetween(ownBefore, ownAfter)),
             formatText("<= %g %%, <= %g MB", kMostPercent, kMostMb),
             percent <= kMostPercent && after.residentMb <= kMostMb});
}
