// Construction, set-up, the name and the keyboard.

#include "robot/OvRobot.h"

#include <algorithm>

#include "core/Orvo.h"
#include "core/OvLog.h"
#include "robot/OvPriorityResolver.h"
#include "robot/OvRobotModels.h"

namespace {

constexpr int kKeyHandlerPriority = 50;

}  // namespace

OvRobot::OvRobot(const char* name, bool addToLibraryList, bool doStandardSetup)
    : params_(std::make_unique<OvRobotGeneric>()) {
  setName(name);
  reset();
  if (doStandardSetup) {
    initStandardParts();
  }
  syncLoop_.setRobot(this);
  if (addToLibraryList) {
    // Registered last, so that whoever finds the robot through the list meets one that is set up.
    Orvo::registerRobot(this);
  }
}

OvRobot::~OvRobot() {
  // The cycle needs the lock to end, and nobody can unlock the robot afterwards.
  mutex_.unlockFully();
  stopCycle(/*doDisconnect=*/true);
  syncLoop_.stopAndWait();
  // Leaving the list before the visitors are dismissed keeps new ones from finding the robot
  // there.
  Orvo::unregisterRobot(this);
  events_.dismissVisitors();
  // Actions are borrowed and may outlive the robot, so their pointers back to it are cleared.
  for (const auto& [priority, action] : actions_) {
    action->setRobot(nullptr);
  }
}

void OvRobot::initStandardParts() {
  addStandardPacketHandlers();
  buildSyncTaskTree();
  ownResolver_ = std::make_unique<OvPriorityResolver>();
  // `resolver_` is the one in use and may point to a borrowed resolver; `ownResolver_` only keeps
  // the standard one alive.
  resolver_ = ownResolver_.get();
}

void OvRobot::addStandardPacketHandlers() {
  // Handlers are tried in order until one accepts, so the front place lets motor packets skip the
  // others.
  addPacketHandler(&motorHandler_, kListFront);
  addPacketHandler(&encoderHandler_, kListBack);
  addPacketHandler(&ioHandler_, kListBack);
}

// Priorities set the running order: packets are read at 85 without the lock, which is then held
// from 70 down to 20. A task that needs the lock must lie between these. The entries without a
// body are branches for tasks added later. Building again replaces the whole tree, and tasks added
// to the old one are gone.
void OvRobot::buildSyncTaskTree() {
  const struct {
    const char* name;
    int priority;
    OvFunctor* body;
  } tasks[] = {
      {"Packet Handler", 85, &packetTask_},     {"Robot Locker", 70, &lockerTask_},
      {kSensorInterpBranch, 65, nullptr},       {"Action Handler", 55, &actionTask_},
      {"State Reflector", 45, &reflectorTask_}, {kUserTaskBranch, 25, nullptr},
      {"Robot Unlocker", 20, &unlockerTask_},
  };
  syncTaskRoot_ = std::make_unique<OvSyncTask>("SyncTasks");
  syncTaskRoot_->setWarningTimeCallback(&warningTimeCallback_);
  syncTaskRoot_->setSkipWarningCallback(&skipWarningCallback_);
  for (const auto& task : tasks) {
    syncTaskRoot_->addLeaf(task.name, task.priority, task.body);
  }
}

void OvRobot::reset() {
  markDisconnected();
  {
    // From here on the cycle does not read, and drops a packet that it has already read.
    std::lock_guard reading(readMutex_);
    ++connectionNumber_;
  }
  configPacketReader_ = std::make_unique<OvRobotConfigPacketReader>(this, /*onlyOneRequest=*/true);

  poseHistory_.reset();
  odometry_.restart();
  motor_ = {};
  batteryAverage_.clear();
  // Seeds the emptied average with the assumed voltage, so it reads 13 until packets arrive.
  // `motor_` must have been reset before this.
  batteryAverage_.add(motor_.batteryVoltage);
  digitalInputs_.clear();
  digitalOutputs_.clear();
  analogInputs_.clear();
  lastIOPacketTime_.setSec(0);
  lastIOPacketTime_.setMSec(0);
  motorPackets_ = {};
  sonarUpdates_ = {};

  motion_.reset();
  actionDesired_.reset();
}

void OvRobot::setName(const char* name) {
  if (name != nullptr) {
    robotName_ = name;
    return;
  }
  const std::vector<OvRobot*> robots = Orvo::robotList();
  const auto found = std::find(robots.begin(), robots.end(), this);
  if (found == robots.end()) {
    robotName_ = "robot" + std::to_string(robots.size());
  } else if (found == robots.begin()) {
    robotName_ = "robot";
  } else {
    // The place counts from one: index 2 in the list gives "robot3".
    robotName_ = "robot" + std::to_string(found - robots.begin() + 1);
  }
}

void OvRobot::attachKeyHandler(OvKeyHandler* handler, bool exitOnEscape) {
  // The one task object serves every handler, so it leaves the tree before it is pointed at
  // another. This also keeps it from being listed twice, and for null it is all that is needed to
  // end the polling.
  remSensorInterpTask(&keyHandlerTask_);
  keyHandler_ = handler;
  // A second, atomic pointer, because `stopCycle` restores the terminal without holding the lock.
  unrestoredKeyHandler_ = handler;
  if (handler == nullptr) {
    return;
  }
  keyHandlerTask_.setObject(handler);
  addSensorInterpTask("Key Handler", kKeyHandlerPriority, &keyHandlerTask_);
  if (exitOnEscape) {
    handler->bindKey(OvKeyHandler::KeyEscape, &escapeCallback_);
  }
}

void OvRobot::exitOnEscape() {
  OvLog::log(OvLog::Terse, "Escape was pressed, program is exiting.");
  stopCycle(/*doDisconnect=*/true);
  // Inside the cycle's thread the stop only takes effect after the present pass, so the shutdown
  // is left to the end of the run. Any other thread carries on and shuts down here.
  if (syncLoop_.runsHere()) {
    // A program that sees the library end tears down what the rest of this pass still uses.
    shutdownAfterRun_ = true;
    return;
  }
  // The threads that the shutdown joins may need the lock to end.
  const RobotLock::Released released(mutex_);
  Orvo::shutdown();
}
