// How other code hooks into the robot: callbacks, waits and tasks.

#include "core/OvLog.h"
#include "robot/OvRobot.h"

namespace {

template <typename Callback>
void addOrComplain(CallbackList<Callback>& list, Callback* callback, int position,
                   const char* complaint) {
  // The caller is not told of a refusal; the log is the only trace of it.
  if (!list.add(callback, position)) {
    OvLog::logString(OvLog::Terse, complaint);
  }
}

// False when the branch does not exist or does not accept the leaf.
bool addTask(OvSyncTask* branch, const char* name, int priority, OvFunctor* functor, int* state) {
  return branch != nullptr && branch->addLeaf(name, priority, functor, state) != nullptr;
}

// The key is a name or a functor, whichever findChild is to compare.
template <typename Key>
void removeTask(OvSyncTask* branch, Key key) {
  if (branch != nullptr) {
    // A task that is deleted takes itself out of its branch.
    delete branch->findChild(key);
  }
}

// Null when there is no tree as well as when nothing matches.
template <typename Key>
OvSyncTask* findTaskIn(OvSyncTask* tree, Key key) {
  return tree != nullptr ? tree->findTask(key) : nullptr;
}

void logTasksIn(const OvSyncTask* tree) {
  if (tree != nullptr) {
    tree->logTree(0);
  }
}

}  // namespace

// offerToHandlers stops at the first handler that takes a packet, so one that is placed ahead of
// others can keep packets from them.
void OvRobot::addPacketHandler(PacketHandler* handler, int position) {
  addOrComplain(packetHandlers_, handler, position, "OvRobot::addPacketHandler: Invalid position.");
}

// These run before the robot counts as connected. One that disconnects makes settle() report a
// failed connect.
void OvRobot::addSettlingCB(OvFunctor* callback, int position) {
  addOrComplain(settlingCallbacks_, callback, position,
                "OvRobot::addSettlingCB: Invalid position.");
}

// These run with the robot already marked as connected, but before completeConnection wakes the
// waiters.
void OvRobot::addConnectCallback(OvFunctor* callback, int position) {
  addOrComplain(connectCallbacks_, callback, position,
                "OvRobot::addConnectCallback: Invalid position.");
}

// These run before the device is closed. One may call startConnect, and the failure is then not
// recorded as final.
void OvRobot::addFailedCallback(OvFunctor* callback, int position) {
  addOrComplain(failedCallbacks_, callback, position,
                "OvRobot::addFailedCallback: Invalid position.");
}

// A connection that is lost through dropConnection does not run these, but the ones from
// addDisconnectOnErrorCB.
void OvRobot::addDisconnectNormallyCB(OvFunctor* callback, int position) {
  addOrComplain(disconnectCallbacks_, callback, position,
                "OvRobot::addDisconnectNormallyCB: Invalid position.");
}

// Run by dropConnection, after a reset of the robot or when no packet has come within the timeout.
void OvRobot::addDisconnectOnErrorCB(OvFunctor* callback, int position) {
  addOrComplain(dropCallbacks_, callback, position,
                "OvRobot::addDisconnectOnErrorCB: Invalid position");
}

void OvRobot::addRunExitCB(OvFunctor* callback, int position) {
  addOrComplain(runExitCallbacks_, callback, position, "OvRobot::addRunExitCB: Invalid position");
}

// finishRun makes this copy under the lock and walks it after letting go, when the robot's own
// list may no longer exist. Null entries are copied too and skipped there.
std::unique_ptr<std::list<OvFunctor*>> OvRobot::copyRunExitCallbacks() const {
  const std::vector<OvFunctor*>& callbacks = runExitCallbacks_.items();
  return std::make_unique<std::list<OvFunctor*>>(callbacks.begin(), callbacks.end());
}

// A robot may be destroyed as soon as its waiters have left `waitUntil`, so each wait settles its
// result in there.

int OvRobot::waitForConnect(unsigned int milliseconds) {
  // A failed connect does not end this wait; waitForConnectOrFailure is the one that notices it.
  const bool isOver = events_.waitUntil(RobotEvents::Connect, milliseconds,
                                        [&](bool announced) { return announced || connected_; });
  return isOver ? WaitConnected : WaitTimedOut;
}

int OvRobot::waitForConnectOrFailure(unsigned int milliseconds) {
  bool connected = false;
  const auto isOver = [&](bool announced) {
    // An asynchronous connect moves only when the cycle steps it. With no active run it would
    // never finish, so it counts as failed.
    const bool isStranded = asyncConnectRunning_ && syncLoop_.activeRun() == OvSyncLoop::kNoRun;
    // Kept in a local variable because the robot may be gone once the wait is over.
    connected = connected_;
    return announced || connected || connectFailed_ || isStranded;
  };
  if (!events_.waitUntil(RobotEvents::ConnectOrFailure, milliseconds, isOver)) {
    return WaitTimedOut;
  }
  return connected ? WaitConnected : WaitFailedConnect;
}

int OvRobot::waitForRunExit(unsigned int milliseconds) {
  const RobotEvents::Visit visit(events_);
  // Remembering the run lets the wait end even if another run starts before this thread wakes.
  const OvSyncLoop::RunId run = syncLoop_.activeRun();
  if (run == OvSyncLoop::kNoRun || (!isRunning() && !canAwaitCycle())) {
    return WaitRunExit;
  }
  const auto isOver = [&](bool announced) {
    // An announcement that comes while this run is still stopping is not enough; a change of the
    // active run is.
    return syncLoop_.activeRun() != run || (announced && !syncLoop_.isStopping(run));
  };
  return events_.waitUntil(RobotEvents::RunExit, milliseconds, isOver) ? WaitRunExit : WaitTimedOut;
}

// Null until the task tree exists. The helpers above accept that: adding then returns false,
// removing does nothing and finding gives null.
OvSyncTask* OvRobot::findBranch(const char* name) const {
  return syncTaskRoot_ ? syncTaskRoot_->findChild(name) : nullptr;
}

bool OvRobot::addUserTask(const char* name, int priority, OvFunctor* functor, int* state) {
  return addTask(findBranch(kUserTaskBranch), name, priority, functor, state);
}

// This also destroys the task, so pointers to it from findUserTask become invalid.
void OvRobot::remUserTask(const char* name) {
  removeTask(findBranch(kUserTaskBranch), name);
}

void OvRobot::remUserTask(const OvFunctor* functor) {
  removeTask(findBranch(kUserTaskBranch), functor);
}

bool OvRobot::addSensorInterpTask(const char* name, int priority, OvFunctor* functor, int* state) {
  return addTask(findBranch(kSensorInterpBranch), name, priority, functor, state);
}

void OvRobot::remSensorInterpTask(const char* name) {
  removeTask(findBranch(kSensorInterpBranch), name);
}

void OvRobot::remSensorInterpTask(const OvFunctor* functor) {
  removeTask(findBranch(kSensorInterpBranch), functor);
}

OvSyncTask* OvRobot::findUserTask(const char* name) {
  return findTaskIn(findBranch(kUserTaskBranch), name);
}

OvSyncTask* OvRobot::findUserTask(const OvFunctor* functor) {
  return findTaskIn(findBranch(kUserTaskBranch), functor);
}

// Searches from the root, while findUserTask looks only in the branch of user tasks.
OvSyncTask* OvRobot::findTask(const char* name) {
  return findTaskIn(getSyncTaskRoot(), name);
}

OvSyncTask* OvRobot::findTask(const OvFunctor* functor) {
  return findTaskIn(getSyncTaskRoot(), functor);
}

void OvRobot::logUserTasks() const {
  logTasksIn(findBranch(kUserTaskBranch));
}

void OvRobot::logAllTasks() const {
  logTasksIn(getSyncTaskRoot());
}
