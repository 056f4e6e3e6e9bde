#pragma once

#include <functional>

class OvASyncTask;

// In a fuzz target the library's clocks move only when they are read, by a microsecond, or told to.
// OvUtil::sleep and timed waits move them and return at once.

void passTime(unsigned int milliseconds);

/// While it lives, `action` runs in each sleep: that is when the far end gets its turn.
class DuringSleep {
public:
  explicit DuringSleep(std::function<void()> action);
  ~DuringSleep();
  DuringSleep(const DuringSleep&) = delete;
  DuringSleep& operator=(const DuringSleep&) = delete;

private:
  std::function<void()> outer_;
};

/// Runs the task's own loop in this thread, until it has slept that often.
void runUntilSlept(OvASyncTask& task, int times = 1);
