/*
 * Reads what a process holds from its /proc directory and its processor clock, and judges the
 * growth between two such readings. Usage::of gathers the figures one after another, so they are
 * not one atomic snapshot. A process that has gone ends in an exception instead of a zero, and
 * growthRow turns a warm and a later reading into a table row.
 */
#include "bench/Usage.h"

#include <ctime>
#include <filesystem>
#include <fstream>

#include "bench/Timing.h"
#include "core/Format.h"

namespace {

constexpr double kMostGrowthMb = 1;

int countEntries(const std::filesystem::path& directory) {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator(directory), {}));
}

/// From smaps_rollup, which counts the pages; the figure in `status` is an estimate.
double residentMbOf(const std::filesystem::path& directory) {
  std::ifstream file(directory / "smaps_rollup");
  std::string word;
  // Stops at the label, which leaves the number as the next word. If the label never comes, the
  // stream has failed by then, so the read below fails as well and `require` throws.
  while (file >> word && word != "Rss:") {
  }
  double kibibytes = 0;
  require(static_cast<bool>(file >> kibibytes), "a measured program has ended");
  // The file counts in units of 1024 bytes, the result in millions of bytes: 50000 becomes 51.2.
  return kibibytes * 1024 / 1e6;
}

std::chrono::nanoseconds processorTimeOf(pid_t process) {
  clockid_t clock = 0;
  timespec time{};
  require(clock_getcpuclockid(process, &clock) == 0 && clock_gettime(clock, &time) == 0,
          "cannot read a program's processor time");
  return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

}  // namespace

Usage Usage::of(pid_t process) {
  const std::filesystem::path directory = "/proc/" + std::to_string(process);
  return {countEntries(directory / "fd"), countEntries(directory / "task"), residentMbOf(directory),
          processorTimeOf(process)};
}

// Shrinking counts as met, and the memory limit is exclusive: +0.99 MB passes, +1 MB does not.
Table::Row growthRow(const std::string& what, const Usage& warm, const Usage& last) {
  const int descriptors = last.descriptors - warm.descriptors;
  const int threads = last.threads - warm.threads;
  const double mb = last.residentMb - warm.residentMb;
  return {what, formatText("%+d fds, %+d threads, %+.2f MB", descriptors, threads, mb),
          formatText("warm: %d fds, %d threads, %.1f MB", warm.descriptors, warm.threads,
                     warm.residentMb),
          formatText("+0, +0, < %g MB", kMostGrowthMb),
          descriptors <= 0 && threads <= 0 && mb < kMostGrowthMb};
}
