// The handshake, and the ends of a connection that the robot finds itself.

#include <algorithm>
#include <iterator>
#include <string_view>

#include "core/OvLog.h"
#include "core/OvSerialConnection.h"
#include "core/OvUtil.h"
#include "core/Words.h"
#include "robot/OvLogFileConnection.h"
#include "robot/OvRobot.h"
#include "robot/OvRobotParams.h"
#include "robot/PacketText.h"

namespace {

/// For equipment on a serial line, before the sync.
constexpr std::string_view kSerialGreeting = "WMS2\r";

/// The share of a cycle time that a blocking connect sleeps between steps.
constexpr double kStepPause = 0.8;

constexpr int kSyncReplyMs = 1000;
// Attempts are counted across restarts of the sequence, and the limit must be exceeded, so it is
// the 51st attempt that gives up.
constexpr int kMostSyncAttempts = 50;

// Counts of missing replies.
constexpr int kCloseAtEveryRateAt = 2;
constexpr int kDislodgeAbove = 3;
constexpr int kGiveUpUnansweredAbove = 5;
constexpr int kGiveUpAbove = 10;

constexpr int kConfigWaitMs = 1000;

/// By the index that the controller knows them by.
constexpr int kSwitchableRates[] = {9600, 19200, 38400, 57600, 115200};
// Here the order is only the order of trying, while a position in kSwitchableRates is sent to the
// controller, so the two lists cannot be merged.
constexpr int kRatesOfOldConnections[] = {9600, 38400, 115200, 19200, 57600};
constexpr unsigned int kRateChangePauseMs = 3;
constexpr int kBaudReplyMs = 100;
constexpr int kBaudConfirmMs = 900;

/// A limit this small in the parameters means "as the controller has it".
bool isOverride(int limit) {
  // So -1, 0 and 1 leave the limit alone, while 2 or -2 replaces it.
  return limit < -1 || limit > 1;
}

}  // namespace

void OvRobot::setDeviceConnection(OvDeviceConnection* connection) {
  // dispatchNextPacket holds this lock while it receives, so the connection cannot be exchanged in
  // the middle of that read.
  std::lock_guard reading(readMutex_);
  deviceConnection_ = connection;
  sender_.setDeviceConnection(connection);
  receiver_.setDeviceConnection(connection);
  handshakeReceiver_.setDeviceConnection(connection);
}

// With zero, which is also what a negative time becomes, settle() can finish in the same step that
// runs the settling callbacks.
void OvRobot::setSettlingTime(int milliseconds) {
  settlingTime_ = std::max(milliseconds, 0);
}

// Only arms the connect: packetHandler then makes one connectStep in each pass of the cycle, which
// is why the cycle must be running.
bool OvRobot::startConnect() {
  if (!isRunning() || connected_) {
    return false;
  }
  connectFailed_ = false;
  handshake_.connectState = kStart;
  blockingConnectRunning_ = false;
  asyncConnectRunning_ = true;
  return true;
}

bool OvRobot::blockingConnect() {
  const RobotEvents::Visit visit(events_);
  const unsigned int stops = stopsBegun_;
  if (canAwaitCycle()) {
    // A stop needs the lock, and connects that follow one another would never let it in.
    events_.waitUntil(RobotEvents::Connect, 0,
                      [&](bool announced) { return announced || stopsEnded_ >= stops; });
  }

  std::lock_guard guard(mutex_);
  // Set before the test and the disconnect, so that a stop during either is not lost.
  blockingConnectRunning_ = true;
  // The count was read on entry, so a difference means that a stop has begun during this call.
  if (stopsBegun_ != stops) {
    return false;
  }
  if (connected_) {
    disconnect();
  }
  connectFailed_ = false;
  handshake_.connectState = kStart;
  // Otherwise packetHandler would go on stepping the same handshake from the cycle.
  asyncConnectRunning_ = false;

  int result = connectStep();
  // Clearing the flag ends the loop too; the result is then still "in progress", so the caller
  // gets false.
  while (result == kConnectInProgress && blockingConnectRunning_) {
    // With a cycle time of 100 ms the pause is 80 ms.
    OvUtil::sleep(OvMathUtil::roundToInt(kStepPause * getCycleTime()));
    result = connectStep();
  }
  return result == kConnectSucceeded;
}

// Moves the handshake on by one step and resumes from handshake_.connectState at the next call.
// The stages are sync, configuration, baud switch and settling. A stage that ends can let the next
// one begin in the same call, so a single step may pass through several.
int OvRobot::connectStep() {
  noTimeWarningThisCycle_ = true;
  OvTime deadline;
  deadline.addMsec(
      OvMathUtil::roundToInt(static_cast<double>(getCycleTime()) * connectWaitCycles_));

  int& state = handshake_.connectState;
  if (state == kStart) {
    return startHandshake(deadline);
  }
  // Relies on the order of the states: the sync states come before kConfig, the later stages after
  // it.
  if (state < kConfig) {
    const ConnectResult result = syncStep(deadline);
    if (result != kConnectInProgress || state != kConfig) {
      return result;
    }
  }

  // Packets go straight to the handlers here, not through dispatchPacket, so a reset packet among
  // them does not count as a lost connection.
  while (OvRobotPacket* const packet = handshakeReceiver_.receivePacket(0)) {
    offerToHandlers(packet);
  }
  if (state == kConfig && awaitConfig()) {
    applyLimits();
    state = kBaudSwitch;
  }
  if (state == kBaudSwitch) {
    // For a rate that cannot be switched to, beginBaudSwitch has already set the state to kSettle,
    // and the next step goes on from there.
    if (!switchBaud()) {
      return kConnectInProgress;
    }
    state = kSettle;
  }
  return state == kSettle ? settle() : kConnectInProgress;
}

OvRobot::ConnectResult OvRobot::startHandshake(OvTime deadline) {
  // Counts left from an earlier attempt would make handleMissingReply give up too soon.
  handshake_ = Handshake();
  reset();
  if (deviceConnection_ == nullptr) {
    return failWith("Cannot connect, no connection has been set.");
  }
  if (deviceConnection_->getStatus() != OvDeviceConnection::StatusOpen &&
      !deviceConnection_->openConnection()) {
    return failWith("Could not connect, because open on the device connection failed.");
  }

  // A log cannot answer a handshake, so its recorded identity is taken over and the sync,
  // configuration and settling stages are skipped.
  if (const auto* const log = dynamic_cast<OvLogFileConnection*>(deviceConnection_)) {
    reportedName_ = log->getRobotName();
    reportedType_ = log->getRobotType();
    reportedSubtype_ = log->getRobotSubtype();
    if (log->hasRobotPosition()) {
      setCurrentPose(log->getRobotPosition(), true);
    }
    // A log never makes the cycle wait, so it cannot pace it.
    cycleChained_ = false;
    selectParams();
    completeConnection();
    return kConnectSucceeded;
  }

  if (OvSerialConnection* const port = serialConnection()) {
    port->write(kSerialGreeting.data(), kSerialGreeting.size());
  }
  // The deadline ends this even when the line never falls silent.
  while (deadline.mSecFromNow() >= 0 && handshakeReceiver_.receivePacket(0) != nullptr) {
    // Whatever is on the line now answers nothing that this connect asked.
  }
  handshake_.connectState = kSync0;
  return kConnectInProgress;
}

// Sends the number of the current sync state as a command and expects a packet with the same ID
// back. A match leads to the next state, and most other outcomes start again at kSync0. The reply
// to the last sync also carries the robot's identity.
OvRobot::ConnectResult OvRobot::syncStep(OvTime deadline) {
  int& state = handshake_.connectState;
  ++handshake_.syncAttempts;
  OvLog::log(OvLog::Normal, "Syncing %d", state);
  sendCommand(static_cast<std::uint8_t>(state));

  OvRobotPacket* const reply = handshakeReceiver_.receivePacket(kSyncReplyMs);
  if (reply == nullptr) {
    if (!handleMissingReply()) {
      return failWith("Could not connect, no robot responding.");
    }
    state = kSync0;
  } else if (reply->getID() == RobotPacketId::kMotor) {
    closePreviousConnection(deadline);
    state = kSync0;
  } else if (reply->getID() == RobotPacketId::kReset) {
    OvLog::log(OvLog::Normal, "Attempting to correct syncCount");
    // The echo of the first sync may have come in behind the reset packet. If it is the last
    // packet waiting, that sync is already answered and the second can follow; with nothing
    // waiting, the empty optional compares unequal and the sequence restarts.
    state = dropWaitingPackets() == RobotCommand::kSync0 ? kSync1 : kSync0;
  } else {
    // Stepping by one needs the sync states to be consecutive and equal to the command numbers,
    // with kConfig right after them.
    state = reply->getID() == state ? state + 1 : kSync0;
    if (state == kConfig) {
      openController(*reply);
      return kConnectInProgress;
    }
  }

  // The attempt that completes the sync has returned above, so this limit cannot reject it.
  if (handshake_.syncAttempts > kMostSyncAttempts) {
    failConnection();
    return kConnectFailed;
  }
  return kConnectInProgress;
}

// Keeps listening until the deadline even if the controller falls quiet, and repeats the close for
// each further motor packet. When the wait for the sync reply has used up the deadline, only the
// first close is sent.
void OvRobot::closePreviousConnection(OvTime deadline) {
  OvLog::log(OvLog::Normal, "Attempting to close previous connection.");
  sendCommandInt(RobotCommand::kClose, 1);
  while (deadline.mSecFromNow() > 0) {
    const OvRobotPacket* const packet = handshakeReceiver_.receivePacket(deadline.mSecFromNow());
    if (packet != nullptr) {
      OvLog::log(OvLog::Verbose, "Got in another packet!");
      if (packet->getID() == RobotPacketId::kMotor) {
        sendCommandInt(RobotCommand::kClose, 1);
      }
    }
  }
}

/// False when it is time to give up.
bool OvRobot::handleMissingReply() {
  OvLog::log(OvLog::Normal, "No packet.");
  // This is a total, not a run of misses: an answer in between does not reset it.
  const int missing = ++handshake_.noPacketCount;
  // Both counts grow by one with each silent attempt, so they stay equal until the first answer.
  const bool neverAnswered = missing >= handshake_.syncAttempts;
  // A line that was silent from the start is given up at the 6th missing reply; one that has
  // answered at least once is given up at the 11th.
  if (missing > (neverAnswered ? kGiveUpUnansweredAbove : kGiveUpAbove)) {
    return false;
  }
  OvSerialConnection* const port = serialConnection();
  // The test for equality makes this slow round of rates happen once per handshake.
  if (missing == kCloseAtEveryRateAt && neverAnswered && port != nullptr) {
    closeAtEveryRate(*port);
  }
  if (missing > kDislodgeAbove) {
    OvLog::log(OvLog::Normal, " Robot may be connected but not open, trying to dislodge.");
    sendCommandInt(RobotCommand::kOpen, 1);
  }
  return true;
}

void OvRobot::closeAtEveryRate(OvSerialConnection& port) {
  OvLog::log(OvLog::Normal, "Trying to close possible old connection");
  // The loop ends at 57600 baud, so without restoring this rate the next sync would be sent at the
  // wrong one.
  const int ownRate = port.getBaud();
  for (const int rate : kRatesOfOldConnections) {
    port.setBaud(rate);
    sendCommandInt(RobotCommand::kClose, 1);
    OvUtil::sleep(kRateChangePauseMs);
  }
  port.setBaud(ownRate);
}

void OvRobot::openController(OvRobotPacket& identity) {
  OvLog::log(OvLog::Terse, "Connected to robot.");
  // Each readText goes on where the one before stopped, so the order of these three reads is the
  // order in the packet.
  reportedName_ = readText(identity);
  reportedType_ = readText(identity);
  // OvRobotModel::create compares subtypes letter for letter with names in lower case.
  reportedSubtype_ = inLowerCase(readText(identity));
  OvLog::log(OvLog::Normal, "Name: %s", getReportedName());
  OvLog::log(OvLog::Normal, "Type: %s", getReportedType());
  OvLog::log(OvLog::Normal, "Subtype: %s", getReportedSubtype());

  OvUtil::sleep(getCycleTime());
  sendCommandInt(RobotCommand::kOpen, 1);
  selectParams();
  // The time limit in awaitConfig runs from here, after the open command and the choice of
  // parameters.
  handshake_.configRequestStart.setToNow();
}

/// True when the configuration packet has come, or is not worth waiting for any longer.
bool OvRobot::awaitConfig() {
  if (configPacketReader_->hasPacketArrived()) {
    return true;
  }
  // Asked again in each step until the packet comes or more than a second has passed; applyLimits
  // then has to manage without it.
  configPacketReader_->requestPacket();
  return handshake_.configRequestStart.mSecSince() > kConfigWaitMs;
}

// Sets the limits from the weakest source to the strongest: the controller's configuration first,
// then the overrides from the parameters. With a parameter of 400 the robot gets 400 whatever the
// controller reports; with 0 it keeps the controller's value, or the model's top speed if no
// configuration came.
void OvRobot::applyLimits() {
  const OvRobotConfigPacketReader& config = *configPacketReader_;
  const bool hasConfig = config.hasPacketArrived();
  setAbsoluteMaxTransVel(hasConfig ? config.getTransVelTop() : params_->getMaxVelocity());
  setAbsoluteMaxRotVel(hasConfig ? config.getRotVelTop() : params_->getMaxRVelocity());
  if (hasConfig) {
    setTransVelMax(config.getTransVelMax());
    setTransAccel(config.getTransAccel());
    setTransDecel(config.getTransDecel());
    setRotVelMax(config.getRotVelMax());
    setRotAccel(config.getRotAccel());
    setRotDecel(config.getRotDecel());
  }

  if (isOverride(params_->getTransVelMax())) {
    setTransVelMax(params_->getTransVelMax());
  } else if (!hasConfig) {
    setTransVelMax(params_->getMaxVelocity());
  }
  if (isOverride(params_->getRotVelMax())) {
    setRotVelMax(params_->getRotVelMax());
  } else if (!hasConfig) {
    setRotVelMax(params_->getMaxRVelocity());
  }

  const struct {
    int value;
    void (OvRobot::*set)(double);
  } accelerations[] = {
      {params_->getTransAccel(), &OvRobot::setTransAccel},
      {params_->getTransDecel(), &OvRobot::setTransDecel},
      {params_->getRotAccel(), &OvRobot::setRotAccel},
      {params_->getRotDecel(), &OvRobot::setRotDecel},
  };
  // There is no fallback here: without a configuration packet or an override, an acceleration
  // stays as it was.
  for (const auto& [value, set] : accelerations) {
    if (isOverride(value)) {
      (this->*set)(value);
    }
  }
}

/// True when this step may go on to settling.
bool OvRobot::switchBaud() {
  OvSerialConnection* const port = serialConnection();
  if (!configPacketReader_->hasPacketArrived() || !configPacketReader_->getResetBaud() ||
      port == nullptr || params_->getSwitchToBaudRate() == 0) {
    return true;
  }
  // The first call changes the rate and returns; the calls in later steps look for the
  // confirmation.
  if (!handshake_.baudSwitched) {
    beginBaudSwitch(*port);
    return false;
  }

  // Any packet that can be read at the new rate proves that the controller has switched as well.
  const bool confirmed = handshakeReceiver_.receivePacket(kBaudReplyMs) != nullptr;
  sendCommand(RobotCommand::kPulse);
  if (confirmed) {
    OvLog::log(OvLog::Normal, "Switched to %d baud.", port->getBaud());
    return true;
  }
  if (handshake_.baudSwitchStart.mSecSince() <= kBaudConfirmMs) {
    return false;
  }
  OvLog::log(OvLog::Verbose, "Controller did not switch to baud, reset to %d baud.",
             handshake_.baudBeforeSwitch);
  // A failed switch does not fail the connect, which goes on at the old rate.
  restoreBaud();
  return true;
}

void OvRobot::beginBaudSwitch(OvSerialConnection& port) {
  // A packet left over from the old rate would pass for a confirmation of the new one.
  dropWaitingPackets();
  const int rate = params_->getSwitchToBaudRate();
  const int* const found =
      std::find(std::begin(kSwitchableRates), std::end(kSwitchableRates), rate);
  if (found == std::end(kSwitchableRates)) {
    OvLog::log(OvLog::Normal, "Warning: SwitchToBaud is set to %d baud, ignoring.", rate);
    handshake_.connectState = kSettle;
    return;
  }

  // The controller gets the index, not the rate: 2 for 38400. This must go out before the port
  // changes its own rate.
  sendCommandInt(RobotCommand::kSwitchBaud, static_cast<int>(found - kSwitchableRates));
  OvUtil::sleep(kRateChangePauseMs);
  handshake_.baudSwitched = true;
  handshake_.baudSwitchStart.setToNow();
  // Has to be read before setBaud, since this is the rate to return to.
  handshake_.baudBeforeSwitch = port.getBaud();
  port.setBaud(rate);
  OvUtil::sleep(kRateChangePauseMs);
  sendCommand(RobotCommand::kPulse);
}

OvRobot::ConnectResult OvRobot::settle() {
  // The settling callbacks run in the first of these steps only; later steps just watch the time.
  if (!settling_) {
    beginSettling();
  }
  if (!settling_) {
    // A settling callback has disconnected.
    return kConnectFailed;
  }
  if (settlingTime_ > 0 && handshake_.settlingStart.mSecSince() <= settlingTime_) {
    return kConnectInProgress;
  }
  completeConnection();
  return kConnectSucceeded;
}

/// The ID of the last one.
std::optional<std::uint8_t> OvRobot::dropWaitingPackets() {
  std::optional<std::uint8_t> lastId;
  while (const OvRobotPacket* const packet = handshakeReceiver_.receivePacket(0)) {
    lastId = packet->getID();
  }
  // Empty when nothing was waiting.
  return lastId;
}

void OvRobot::beginSettling() {
  // Set before the callbacks, so that settle() can tell when one of them has cleared it.
  settling_ = true;
  handshake_.settlingStart.setToNow();
  settlingCallbacks_.invokeAll();
}

void OvRobot::completeConnection() {
  settling_ = false;
  // Set before the callbacks, so that they find the robot connected.
  connected_ = true;
  connectFailed_ = false;
  asyncConnectRunning_ = false;
  blockingConnectRunning_ = false;
  connectCallbacks_.invokeAll();
  // Taken after the callbacks, so that the time they need does not count towards the timeout in
  // packetHandler.
  lastPacketTime_.setToNow();
  wakeConnectWaiters();
}

OvRobot::ConnectResult OvRobot::failWith(const char* message) {
  OvLog::logString(OvLog::Terse, message);
  failConnection();
  return kConnectFailed;
}

void OvRobot::failConnection() {
  // Cleared before the callbacks, because one of them may call startConnect, and clearing the flag
  // later would cancel that attempt.
  asyncConnectRunning_ = false;
  blockingConnectRunning_ = false;
  OvLog::log(OvLog::Terse, "Failed to connect to robot.");
  markDisconnected();
  failedCallbacks_.invokeAll();
  closeDevice();
  // Unless a callback has started the next attempt.
  connectFailed_ = !asyncConnectRunning_;
  wakeConnectOrFailureWaiters();
}

void OvRobot::dropConnection() {
  // Makes a second report of the same loss harmless: the callbacks run once for each connection.
  if (!connected_) {
    return;
  }
  OvLog::log(OvLog::Terse, "Lost connection to the robot because of error.");
  markDisconnected();
  dropCallbacks_.invokeAll();
  closeDevice();
  // A controller that is reset or closed returns to its first rate, where the next connect must
  // look for it.
  restoreBaud();
}
