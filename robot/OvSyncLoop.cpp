/*
 * Runs the robot's task tree once per cycle until a stop is requested or, if so configured, the
 * connection is lost. A run is first claimed under a number of its own, then carried out on the
 * calling thread, and its end is announced to those waiting for it. The robot is locked only for
 * the bookkeeping at the start of each pass, not around the call that runs the tasks.
 */
#include "robot/OvSyncLoop.h"

#include <algorithm>
#include <mutex>

#include "core/OvLog.h"
#include "core/OvUtil.h"
#include "robot/OvRobot.h"

/// Ends the run however the loop is left. A cancelled thread would otherwise keep the robot locked
/// and its waiters waiting for ever.
class OvSyncLoop::RunScope {
public:
  explicit RunScope(OvSyncLoop& loop) : loop_(loop) {
    loop_.thread_ = std::this_thread::get_id();
    // Starting sets the running flag, which would undo a stop that came just before.
    if (loop_.isStopping(loop_.activeRun())) {
      loop_.setRunning(false);
    }
  }

  // The robot is unlocked before the end is announced, so that a woken waiter can lock it.
  ~RunScope() {
    loop_.thread_ = std::thread::id();
    loop_.robot_->mutex_.unlockFully();
    loop_.endRun();
  }

  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

private:
  OvSyncLoop& loop_;
};

bool OvSyncLoop::beginRun() {
  RunId none = kNoRun;
  // Succeeds only while no run is active. The number is used up even on failure: if run 4 is
  // active, a refused attempt takes 5 and the next run is 6. A waiter can thus tell its run from a
  // later one.
  return activeRun_.compare_exchange_strong(none, ++lastRun_);
}

// The run number is cleared before the waiters wake, since they test it again. The robot can be
// null here, when `canRun` has refused the run.
void OvSyncLoop::endRun() {
  requestStop();
  activeRun_ = kNoRun;
  if (robot_ != nullptr) {
    robot_->wakeRunExitWaiters();
  }
}

void OvSyncLoop::runCycle() {
  if (!canRun()) {
    endRun();
    return;
  }

  {
    const RunScope scope(*this);
    runPasses();
    // Inside the scope, so the device is closed before the run's end is announced.
    robot_->disconnectIfAsked();
  }
  robot_->finishRun();
}

bool OvSyncLoop::canRun() const {
  if (robot_ == nullptr) {
    OvLog::log(OvLog::Terse,
               "OvSyncLoop::runThread: Trying to run the synchronous loop without a robot.");
    return false;
  }
  if (robot_->getSyncTaskRoot() == nullptr) {
    OvLog::log(OvLog::Terse,
               "OvSyncLoop::runThread: Can not run the synchronous loop without a task tree");
    return false;
  }
  return true;
}

void OvSyncLoop::runPasses() {
  OvTime cycleStart;
  // False for the first pass, which has no earlier cycle to measure.
  bool watchLockWait = false;
  while (isRunning()) {
    std::unique_lock lock(*robot_);
    // `cycleStart` still belongs to the previous pass here, so this measures its tasks, its sleep
    // and the wait for the lock together.
    if (watchLockWait && isOverdue(cycleStart)) {
      OvLog::log(OvLog::Normal,
                 "Warning: OvRobot cycle took too long because the loop was waiting for lock.");
      OvLog::log(OvLog::Normal, "\tThe cycle took %u ms, (%u ms normal %u ms warning)",
                 cycleStart.mSecSince(), robot_->getCycleTime(), robot_->getCycleWarningTime());
    }
    robot_->setNoTimeWarningThisCycle(false);
    cycleStart.setToNow();
    // Read before the tasks run, so a cycle time they change takes effect from the next pass.
    const long long plannedMs = robot_->getCycleTime();
    ++robot_->cycleCounter_;
    lock.unlock();

    robot_->runTasks();

    if (stopWhenDisconnected_ && !robot_->isConnected()) {
      if (isRunning()) {
        OvLog::log(OvLog::Normal, "Exiting robot run because of lost connection.");
      }
      return;
    }

    const bool pacedByController = robot_->isCycleChained() && robot_->isConnected();
    // The wall clock may be set back, which must not lengthen the sleep.
    const long long msLeft = plannedMs - std::max(cycleStart.mSecSince(), 0);
    const bool tasksOverdue = isOverdue(cycleStart);
    if (tasksOverdue) {
      OvLog::log(OvLog::Normal,
                 "Warning: OvRobot sync tasks too long at %u ms, (%u ms normal %u ms warning)",
                 cycleStart.mSecSince(), robot_->getCycleTime(), robot_->getCycleWarningTime());
    }
    // A pass already reported for slow tasks isn't reported again as a wait for the lock.
    watchLockWait = !tasksOverdue;
    if (!pacedByController && msLeft > 0) {
      OvUtil::sleep(static_cast<unsigned int>(msLeft));
    }
  }
}

bool OvSyncLoop::isOverdue(OvTime cycleStart) const {
  // Signed, so that a negative elapsed time compares as below the budget.
  const long long budgetMs = robot_->getCycleWarningTime();
  return !robot_->skipsTimeWarnings() && cycleStart.mSecSince() > budgetMs;
}
