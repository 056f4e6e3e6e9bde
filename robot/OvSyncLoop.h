#pragma once

#include <atomic>
#include <thread>

#include "core/OvASyncTask.h"
#include "core/OvTime.h"

class OvRobot;

/// The thread object of a robot's cycle: it runs the robot's task tree again and again, keeps the
/// pace, and warns of passes that take too long. OvRobot starts and stops it.
class OvSyncLoop final : public OvASyncTask {
public:
  /// Tells one run of the loop from the next.
  using RunId = unsigned int;
  static constexpr RunId kNoRun = 0;

  ~OvSyncLoop() override { stopAndWait(); }

  /// Both while the loop does not run. The robot is borrowed.
  void setRobot(OvRobot* robot) { robot_ = robot; }
  void setStopWhenDisconnected(bool stop) { stopWhenDisconnected_ = stop; }

  /// Reserves the next run for the caller, who then starts it or gives it up with `endRun`. False
  /// while another run is under way.
  bool beginRun();
  void endRun();

  /// A run lasts from `beginRun` until its last pass is over, so longer than the running flag.
  RunId activeRun() const { return activeRun_; }

  /// Whether `run` has been told to stop and is still active.
  bool isStopping(RunId run) const {
    return run != kNoRun && run == stoppedRun_ && run == activeRun_;
  }

  /// Whether the calling thread is the one that makes the active run's passes.
  bool runsHere() const { return thread_ == std::this_thread::get_id(); }

  void requestStop() override {
    stoppedRun_ = activeRun();
    OvASyncTask::requestStop();
  }

  // Every virtual operation is inline, so that the server's build, which only stops the loop, needs
  // none of its source file.
  void* runThread(void* /*argument*/) override {
    runCycle();
    return nullptr;
  }

private:
  class RunScope;

  void runCycle();
  bool canRun() const;
  void runPasses();
  bool isOverdue(OvTime cycleStart) const;

  OvRobot* robot_ = nullptr;
  bool stopWhenDisconnected_ = false;
  std::atomic<RunId> lastRun_{kNoRun};
  std::atomic<RunId> activeRun_{kNoRun};
  std::atomic<RunId> stoppedRun_{kNoRun};
  std::atomic<std::thread::id> thread_{std::thread::id()};
};
