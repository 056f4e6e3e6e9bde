// Stopping and disconnecting: the part of the robot that the server's build carries, too.

#include "core/OvLog.h"
#include "core/OvSerialConnection.h"
#include "core/OvUtil.h"
#include "robot/OvRobot.h"

namespace {

/// The time that the controller gets to receive the close command and act on it.
constexpr unsigned int kCloseDelayMs = 1000;

}  // namespace

void OvRobot::stopCycle(bool doDisconnect) {
  const RobotEvents::Visit visit(events_);
  ++stopsBegun_;
  // Only once: by the time of the destructor's stop, a program may have destroyed the handler.
  if (OvKeyHandler* const keyHandler = unrestoredKeyHandler_.exchange(nullptr)) {
    keyHandler->restoreTerminal();
  }

  // Set before the stop, so that the cycle disconnects before it reports its end: a program whose
  // `run` returns may destroy the device at once.
  if (doDisconnect) {
    disconnectAsked_ = true;
  }
  const OvSyncLoop::RunId run = syncLoop_.activeRun();
  syncLoop_.requestStop();
  blockingConnectRunning_ = false;

  if (doDisconnect) {
    if (canAwaitCycle()) {
      awaitStoppedRun(run);
    }
    std::lock_guard guard(mutex_);
    disconnectAsked_ = false;
    disconnect();
  }
  ++stopsEnded_;
  wakeAllWaiters();
}

bool OvRobot::canAwaitCycle() const {
  return !syncLoop_.runsHere() && !mutex_.isHeldHere();
}

void OvRobot::awaitStoppedRun(OvSyncLoop::RunId run) {
  events_.waitUntil(RobotEvents::RunExit, 0,
                    [&](bool /*announced*/) { return !syncLoop_.isStopping(run); });
}

void OvRobot::disconnectIfAsked() {
  std::lock_guard guard(mutex_);
  if (disconnectAsked_.exchange(false)) {
    disconnect();
  }
}

bool OvRobot::disconnect() {
  if (!connected_ && !settling_) {
    return true;
  }
  OvLog::log(OvLog::Terse, "Disconnecting from robot.");
  noTimeWarningThisCycle_ = true;

  const bool wasConnected = connected_;
  markDisconnected();
  if (wasConnected) {
    disconnectCallbacks_.invokeAll();
  } else {
    // Its next step would report a connection on the closed device.
    asyncConnectRunning_ = false;
    blockingConnectRunning_ = false;
  }

  const bool sent = sender_.sendCommandInt(RobotCommand::kClose, 1);
  OvUtil::sleep(kCloseDelayMs);
  const bool closed = closeDevice();
  if (sent) {
    restoreBaud();
  }
  if (!wasConnected) {
    connectFailed_ = true;
    wakeConnectOrFailureWaiters();
  }
  return sent && closed;
}

void OvRobot::markDisconnected() {
  connected_ = false;
  settling_ = false;
  handshake_.connectState = kStart;
}

bool OvRobot::closeDevice() {
  std::lock_guard reading(readMutex_);
  return deviceConnection_ != nullptr && deviceConnection_->close();
}

void OvRobot::restoreBaud() {
  OvSerialConnection* const port = serialConnection();
  if (port != nullptr && handshake_.baudSwitched) {
    port->setBaud(handshake_.baudBeforeSwitch);
  }
}

OvSerialConnection* OvRobot::serialConnection() const {
  return dynamic_cast<OvSerialConnection*>(deviceConnection_);
}

void OvRobot::wakeConnectWaiters() {
  events_.announce(RobotEvents::Connect);
  wakeConnectOrFailureWaiters();
}

void OvRobot::wakeConnectOrFailureWaiters() {
  events_.announce(RobotEvents::ConnectOrFailure);
}

void OvRobot::wakeRunExitWaiters() {
  events_.announce(RobotEvents::RunExit);
}

void OvRobot::wakeAllWaiters() {
  wakeConnectWaiters();
  wakeRunExitWaiters();
}
