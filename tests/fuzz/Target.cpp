#include "tests/fuzz/Target.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string_view>

#include <sanitizer/common_interface_defs.h>

#include "core/OvLog.h"
#include "core/OvSocket.h"
#include "tests/support/TempDirectory.h"

namespace {

constexpr std::string_view kSeedsOption = "--seeds=";
constexpr std::string_view kStepMarker = "<>";
constexpr std::size_t kMostSteps = 64;

const TempDirectory& scratch() {
  static const TempDirectory directory;
  return directory;
}

/// Replaces the directory, because a run may have added to it.
void writeSeeds(const std::filesystem::path& directory) {
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  int number = 0;
  for (const Bytes& seed : makeSeeds()) {
    std::ofstream(directory / std::to_string(++number)) << std::string(seed.begin(), seed.end());
  }
}

/// libFuzzer looks for hangs from a timer's signal, which would make a `connect` fail now and then.
void restartInterruptedCalls() {
  struct sigaction action {};
  sigaction(SIGALRM, nullptr, &action);
  action.sa_flags |= SA_RESTART;
  sigaction(SIGALRM, &action, nullptr);
}

}  // namespace

void require(bool holds, const char* expectation) {
  if (!holds) {
    // Standard error is closed to keep the product quiet; the sanitizers' channel is not.
    __sanitizer_report_error_summary(formatText("Expected that %s", expectation).c_str());
    std::abort();
  }
}

std::string scratchPath(const std::string& name) {
  return scratch().pathOf(name);
}

std::string writeScratch(const std::string& name, const Bytes& contents) {
  // Some file systems write a file through to the disk when it is overwritten.
  std::filesystem::remove(scratchPath(name));
  return scratch().write(name, std::string(contents.begin(), contents.end()));
}

std::string readScratch(const std::string& name) {
  return scratch().read(name);
}

Bytes Step::dataFrom(std::size_t index, std::size_t most) const {
  index = std::min(index, data.size());
  return toBytes(data.data() + index, std::min(data.size() - index, most));
}

std::vector<Step> splitSteps(const Bytes& input, int kindCount) {
  std::vector<Step> steps;
  std::string_view rest(reinterpret_cast<const char*>(input.data()), input.size());
  while (!rest.empty() && steps.size() < kMostSteps) {
    const std::string_view data = rest.substr(1, rest.find(kStepMarker, 1) - 1);
    const int kind = static_cast<std::uint8_t>(rest.front()) % kindCount;
    steps.push_back({kind, toBytes(data.data(), data.size())});
    rest.remove_prefix(std::min(rest.size(), 1 + data.size() + kStepMarker.size()));
  }
  return steps;
}

Bytes joinSteps(const std::vector<Step>& steps) {
  Bytes input;
  for (const Step& step : steps) {
    input.push_back(step.kind);
    input = input + step.data + toBytes(kStepMarker.data(), kStepMarker.size());
  }
  return input;
}

// One input frees little, and reusing memory sooner makes the targets several times faster.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=16:malloc_context_size=8:allocator_release_to_os_interval_ms=-1";
}

// libFuzzer leaves options with two dashes alone, and reads its directories after this.
extern "C" int LLVMFuzzerInitialize(int* count, char*** arguments) {
  // Every message is still formatted, since outside text goes into many.
  OvLog::init(OvLog::NoOutput, OvLog::Verbose);
  OvSocket::init();
  for (const std::string_view argument : std::vector<char*>(*arguments, *arguments + *count)) {
    if (argument.substr(0, kSeedsOption.size()) == kSeedsOption) {
      writeSeeds(argument.substr(kSeedsOption.size()));
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::once_flag once;
  std::call_once(once, restartInterruptedCalls);
  try {
    fuzz(toBytes(data, size));
  } catch (const std::exception& error) {
    require(false, formatText("nothing throws, but: %s", error.what()).c_str());
  }
  return 0;
}
