// What the server costs while nobody asks for anything.

#include <unistd.h>

#include <thread>

#include "bench/Measurements.h"
#include "bench/Timing.h"
#include "bench/Usage.h"
#include "core/Format.h"

namespace {

constexpr std::chrono::seconds kDuration{3};
constexpr double kMostPercent = 5;
constexpr double kMostMb = 30;

/// How much of one core `process` takes, while this thread runs an empty loop with such pauses.
double percentOfCore(pid_t process, Clock::duration pause) {
  const Usage before = Usage::of(process);
  const Clock::time_point start = Clock::now();
  while (Clock::now() < start + kDuration) {
    std::this_thread::sleep_for(pause);
  }
  return 100 * toMs(Usage::of(process).processorTime - before.processorTime) /
         toMs(Clock::now() - start);
}

}  // namespace

void measureIdleServer(Table& table, pid_t server) {
  const double percent = percentOfCore(server, kDuration);
  const double mb = Usage::of(server).residentMb;
  // The server wakes every millisecond, and the price of that alone depends on the machine.
  const double loopPercent = percentOfCore(getpid(), std::chrono::milliseconds(1));
  table.add({"idle server, video and audio on",
             formatText("%.1f %% of a core, %.1f MB", percent, mb),
             formatText("an empty 1 ms loop %.1f %%", loopPercent),
             formatText("<= %g %%, <= %g MB", kMostPercent, kMostMb),
             percent <= kMostPercent && mb <= kMostMb});
}
