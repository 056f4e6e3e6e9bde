// Starting the cycle, and its packet task.

#include <algorithm>
#include <limits>
#include <utility>

#include "core/Orvo.h"
#include "core/OvLog.h"
#include "robot/OvRobot.h"

namespace {

/// How many cycle times a chained pass waits for its motor packet.
constexpr long long kChainedWaitCycles = 2;

bool isMotorPacket(std::uint8_t id) {
  constexpr std::uint8_t kFamilyMask = 0xF0;
  return (id & kFamilyMask) == (RobotPacketId::kMotor & kFamilyMask);
}

}  // namespace

void OvRobot::run(bool stopWhenDisconnected) {
  if (prepareRun(stopWhenDisconnected)) {
    syncLoop_.runInCallingThread();
  }
}

void OvRobot::runInNewThread(bool stopWhenDisconnected) {
  if (prepareRun(stopWhenDisconnected) &&
      syncLoop_.create(/*joinable=*/true, /*lowerPriority=*/false) != 0) {
    syncLoop_.endRun();
  }
}

bool OvRobot::prepareRun(bool stopWhenDisconnected) {
  const OvSyncLoop::RunId last = syncLoop_.activeRun();
  if (syncLoop_.isStopping(last) && !syncLoop_.runsHere()) {
    // A stopped cycle that is still in its last pass would take the new running flag for its own.
    const RobotLock::Released released(mutex_);
    awaitStoppedRun(last);
  }
  if (!syncLoop_.beginRun()) {
    OvLog::log(OvLog::Terse, "The robot is already running, cannot run it again.");
    return false;
  }
  syncLoop_.setStopWhenDisconnected(stopWhenDisconnected);
  return true;
}

void OvRobot::finishRun() {
  std::unique_lock guard(mutex_);
  const bool shutDown = std::exchange(shutdownAfterRun_, false);
  const std::unique_ptr<std::list<OvFunctor*>> callbacks = copyRunExitCallbacks();
  guard.unlock();

  // A callback may destroy the robot, so no member is used from here on.
  for (OvFunctor* callback : *callbacks) {
    if (callback != nullptr) {
      callback->invoke();
    }
  }
  if (shutDown) {
    Orvo::shutdown();
  }
}

void OvRobot::loopOnce() {
  if (syncTaskRoot_) {
    runTasks();
  }
  ++cycleCounter_;
}

void OvRobot::runTasks() {
  // The walk from task to task holds the lock, so that its other holders may change any part of the
  // tree. A task itself has only what the locker task has taken.
  lock();
  syncTaskRoot_->run([this](OvFunctor& task) {
    unlock();
    task.invoke();
    lock();
  });
  unlock();
}

void OvRobot::packetHandler() {
  const OvTime start;
  if (asyncConnectRunning_) {
    std::lock_guard guard(mutex_);
    // Whoever had the lock may have ended the connect.
    if (asyncConnectRunning_) {
      connectStep();
    }
    return;
  }
  if (!connected_) {
    return;
  }

  if (!dispatchWaitingPackets(start)) {
    awaitMotorPacket(start);
  }

  std::lock_guard guard(mutex_);
  if (connected_ && noPacketTimeout_ > 0 && lastPacketTime_.mSecSince() > noPacketTimeout_) {
    OvLog::log(OvLog::Terse,
               "Losing connection because nothing received from robot in %d milliseconds.",
               noPacketTimeout_);
    dropConnection();
  }
}

/// Says whether a motor packet was among them.
bool OvRobot::dispatchWaitingPackets(OvTime start) {
  bool gotMotorPacket = false;
  while (const std::optional<std::uint8_t> id = dispatchNextPacket(0)) {
    gotMotorPacket = gotMotorPacket || isMotorPacket(*id);

    // However much the controller sends, the other tasks get half of the period.
    std::lock_guard guard(mutex_);
    const long long periodMs = configPacketReader_->hasPacketArrived()
                                   ? configPacketReader_->getSipCycle()
                                   : getCycleTime();
    if (start.mSecSince() > periodMs / 2) {
      break;
    }
  }
  return gotMotorPacket;
}

void OvRobot::awaitMotorPacket(OvTime start) {
  while (cycleChained_ && isRunning()) {
    const long long msLeft = kChainedWaitCycles * getCycleTime() - std::max(start.mSecSince(), 0);
    const std::optional<std::uint8_t> id = dispatchNextPacket(
        static_cast<int>(std::clamp<long long>(msLeft, 0, std::numeric_limits<int>::max())));
    if (!id || isMotorPacket(*id)) {
      return;
    }
  }
}

/// The ID of the packet; nothing when none came, or when its connection has ended.
std::optional<std::uint8_t> OvRobot::dispatchNextPacket(int msWait) {
  std::unique_lock reading(readMutex_);
  const unsigned int connection = connectionNumber_;
  OvRobotPacket* const packet = connected_ ? receiver_.receivePacket(msWait) : nullptr;
  reading.unlock();
  if (packet == nullptr) {
    return std::nullopt;
  }

  std::lock_guard guard(mutex_);
  if (!connected_ || connection != connectionNumber_) {
    return std::nullopt;
  }
  const std::uint8_t id = packet->getID();
  dispatchPacket(packet);
  return id;
}

bool OvRobot::dispatchPacket(OvRobotPacket* packet) {
  std::lock_guard guard(mutex_);
  lastPacketTime_ = packet->getTimeReceived();
  if (packet->getID() == RobotPacketId::kReset) {
    OvLog::log(OvLog::Terse, "Losing connection because robot was reset.");
    dropConnection();
    return false;
  }
  const bool taken = offerToHandlers(packet);
  if (!taken) {
    OvLog::log(OvLog::Normal, "No packet handled wanted packet with ID: 0x%x", packet->getID());
  }
  return taken;
}

bool OvRobot::offerToHandlers(OvRobotPacket* packet) {
  return packetHandlers_.visitUntil([packet](PacketHandler& handler) {
    const bool taken = handler.invokeWithResult(packet);
    if (!taken) {
      packet->rewindRead();
    }
    return taken;
  });
}

void OvRobot::setNoPacketTimeout(int milliseconds) {
  noPacketTimeout_ = std::max(milliseconds, 0);
}
