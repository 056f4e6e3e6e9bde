// A program with the library's usual life: init, a task in a thread, a robot, and a main loop that
// lasts until a signal. A detached task outlasts `main`. Its argument is the signal mode.

#include <atomic>
#include <cstdlib>

#include "core/Orvo.h"
#include "core/OvASyncTask.h"
#include "core/OvLog.h"
#include "core/OvUtil.h"

namespace {

class Worker : public OvASyncTask {
  void* runThread(void* /*argument*/) override {
    while (isRunning()) {
      OvUtil::sleep(1);
    }
    OvLog::log(OvLog::Terse, "worker ended");
    return nullptr;
  }
};

std::atomic<bool> staticsAreGone{false};

class Straggler : public OvASyncTask {
  void* runThread(void* /*argument*/) override {
    while (!staticsAreGone) {
      OvUtil::sleep(1);
    }
    stopAllThreads();
    OvLog::log(OvLog::Terse, "straggler ended");
    return nullptr;
  }
};

Straggler* straggler = nullptr;

// Runs after the destructors of all static objects.
[[gnu::destructor]] void letTheStragglerEnd() {
  staticsAreGone = true;
  if (straggler != nullptr) {
    straggler->waitUntilEnded();
  }
}

class Robot final : public OvListedRobot {
  const char* getName() const override { return "robot"; }
  void stopCycle(bool /*doDisconnect*/) override { OvLog::log(OvLog::Terse, "robot stopped"); }
  OvRobot* asRobot() override { return nullptr; }
};

}  // namespace

int main(int /*argc*/, char** argv) {
  const int mode = std::atoi(argv[1]);
  Orvo::setInstallDirectory(".");
  Orvo::init(mode);
  Robot robot;
  Orvo::registerRobot(&robot);

  // Starting a task blocks every signal in this thread, which would leave none to take them.
  Worker worker;
  if (mode == Orvo::SignalsThreaded) {
    worker.runInNewThread();
    straggler = new Straggler();
    straggler->create(/*joinable=*/false, /*lowerPriority=*/false);
  }

  OvThread* const mainThread = OvThread::currentThread();
  OvLog::log(OvLog::Terse, "ready");
  while (mainThread->isRunning()) {
    OvUtil::sleep(1);
  }
  Orvo::shutdown();
  Orvo::unregisterRobot(&robot);
  OvLog::log(OvLog::Terse, "shut down");
  return 0;
}
