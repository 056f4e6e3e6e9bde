// A program with the library's usual life: init, a task in a thread, a robot, and a main loop that
// lasts until a signal. Its argument is the signal mode.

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
