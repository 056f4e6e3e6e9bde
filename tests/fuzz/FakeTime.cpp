#include "tests/fuzz/FakeTime.h"

#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

#include "core/OvASyncTask.h"
#include "core/OvTime.h"

using namespace std::chrono;

namespace {

microseconds now = hours(1);
std::function<void()> sleepAction;

}  // namespace

void passTime(unsigned int count) {
  now += milliseconds(count);
}

DuringSleep::DuringSleep(std::function<void()> action)
    : outer_(std::exchange(sleepAction, std::move(action))) {}

DuringSleep::~DuringSleep() {
  sleepAction = std::move(outer_);
}

void runUntilSlept(OvASyncTask& task, int times) {
  const DuringSleep stopper([&] { task.setRunning(--times > 0); });
  task.setRunning(true);
  task.runThread(nullptr);
  task.setRunning(false);
}

// The linker takes this in place of the library's.
void OvTime::setToNow() {
  ++now;
  seconds_ = static_cast<std::int32_t>(duration_cast<seconds>(now).count());
  milliseconds_ = static_cast<std::int32_t>(duration_cast<milliseconds>(now % seconds(1)).count());
}

// std::chrono::steady_clock::now
extern "C" steady_clock::rep __wrap__ZNSt6chrono3_V212steady_clock3nowEv() {
  return steady_clock::duration(++now).count();
}

// With one thread, nobody can end a timed wait early.
extern "C" int __wrap_pthread_cond_clockwait(pthread_cond_t* /*condition*/,
                                             pthread_mutex_t* /*mutex*/, clockid_t /*clock*/,
                                             const timespec* end) {
  now = std::max(now, ceil<microseconds>(seconds(end->tv_sec) + nanoseconds(end->tv_nsec)));
  return ETIMEDOUT;
}

// OvUtil::sleep
extern "C" void __wrap__ZN6OvUtil5sleepEj(unsigned int count) {
  passTime(count);
  if (sleepAction) {
    sleepAction();
  }
}
