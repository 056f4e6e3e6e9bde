#pragma once

#include <chrono>
#include <thread>

/// How long a test waits for something that should happen at once: machines may be very busy.
inline constexpr std::chrono::seconds kPatience{30};

/// Polls `condition` until it holds; false when the time ran out first.
template <typename Condition>
[[nodiscard]] bool eventually(Condition condition, std::chrono::milliseconds limit = kPatience) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
