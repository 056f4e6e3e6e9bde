/*
 * Requests a robot's configuration packet, decodes it into plain fields and can write them to the
 * log. Constructing a reader hooks two functors into the robot, but nothing is sent until
 * requestPacket() is called. That call opens a request, which stays open until readPacket()
 * accepts an answer, and a new connection sends an open request again. Two flags carry this state:
 * one says a request is open, the other that the latest one was answered.
 */
#include "robot/OvRobotConfigPacketReader.h"

#include "core/OvLog.h"
#include "core/OvUtil.h"
#include "robot/OvRobot.h"
#include "robot/PacketText.h"

namespace {

constexpr int kRepeatRequestMs = 200;

// The two flags that have more than two values.
constexpr int kResetBaudOn = 2;
constexpr int kGyroPresent = 1;

}  // namespace

OvRobotConfigPacketReader::OvRobotConfigPacketReader(OvRobot* robot, bool onlyOneRequest)
    : robot_(robot),
      onlyOneRequest_(onlyOneRequest),
      packetHandler_(this, &OvRobotConfigPacketReader::readPacket),
      connectCallback_(this, &OvRobotConfigPacketReader::onConnected) {
  // The robot is given pointers to functors that are members bound to this object, so registration
  // waits until the members are initialised.
  robot_->addPacketHandler(&packetHandler_, kListBack);
  robot_->addConnectCallback(&connectCallback_, kListBack);
}

// Unhooks both functors before they are destroyed, so the robot keeps no pointer into a dead
// reader.
OvRobotConfigPacketReader::~OvRobotConfigPacketReader() {
  robot_->remPacketHandler(&packetHandler_);
  robot_->remConnectCallback(&connectCallback_);
}

// True does not mean that something was sent. With calls at 0, 100 and 250 ms and no answer, the
// first and third send, while the second only returns true. After an answer the next call sends at
// once, because the interval applies only to an open request.
bool OvRobotConfigPacketReader::requestPacket() {
  if (onlyOneRequest_ && packetArrived_) {
    return false;
  }
  if (!packetRequested_ || lastRequestTime_.mSecSince() >= kRepeatRequestMs) {
    // The values of an earlier packet stay readable while the new request is open; only the flag
    // is reset.
    packetArrived_ = false;
    packetRequested_ = true;
    lastRequestTime_.setToNow();
    sendRequest();
  }
  return true;
}

void OvRobotConfigPacketReader::onConnected() {
  if (packetRequested_) {
    // This leaves lastRequestTime_ alone, so the next requestPacket() may send again soon after.
    sendRequest();
  }
}

void OvRobotConfigPacketReader::sendRequest() {
  robot_->sendCommandInt(RobotCommand::kConfigPacket, 1);
}

bool OvRobotConfigPacketReader::readPacket(OvRobotPacket* packet) {
  if (packet->getID() != RobotPacketId::kConfig || !packetRequested_) {
    return false;
  }
  // Closing the request here means that a second answer, caused by a repeated request, is
  // declined.
  packetRequested_ = false;
  packetArrived_ = true;
  readValues(*packet);
  return true;
}

// The reads follow the packet's layout, so their order and widths must not change. Even the values
// that are thrown away have to be read, or every later field would be taken from the wrong place.
void OvRobotConfigPacketReader::readValues(OvRobotPacket& packet) {
  type_ = readText(packet);
  subtype_ = readText(packet);
  serialNumber_ = readText(packet);
  packet.readUInt8();  // of unknown meaning
  rotVelTop_ = packet.readUInt16();
  transVelTop_ = packet.readUInt16();
  rotAccelTop_ = packet.readUInt16();
  transAccelTop_ = packet.readUInt16();
  pwmMax_ = packet.readUInt16();
  name_ = readText(packet);
  sipCycle_ = packet.readUInt8();
  hostBaud_ = packet.readUInt8();
  aux1Baud_ = packet.readUInt8();
  hasGripper_ = packet.readUInt16() != 0;
  hasFrontSonar_ = packet.readUInt16() != 0;
  hasRearSonar_ = packet.readUInt8() != 0;
  packet.readUInt16();  // of unknown meaning
  revCount_ = packet.readUInt16();
  watchdog_ = packet.readUInt16();
  normalMotorPackets_ = packet.readUInt8() != 0;
  // Sixteen consecutive 16-bit words, stored in list order, which differs from the order of the
  // members in the class.
  for (int* word : {&stallVal_, &stallCount_, &joyVel_, &joyRVel_, &rotVelMax_, &transVelMax_,
                    &rotAccel_, &rotDecel_, &rotKP_, &rotKV_, &rotKI_, &transAccel_, &transDecel_,
                    &transKP_, &transKV_, &transKI_}) {
    *word = packet.readUInt16();
  }
  frontBumps_ = packet.readUInt8();
  rearBumps_ = packet.readUInt8();
  hasCharger_ = packet.readUInt8() != 0;
  sonarCycle_ = packet.readUInt8();
  // Only 2 counts as on here, so a 1 gives false, unlike the flags tested against 0.
  resetBaud_ = packet.readUInt8() == kResetBaudOn;
  hasGyro_ = packet.readUInt8() == kGyroPresent;
}

// Prints whatever is held, so before the first packet it shows zeros and empty strings.
void OvRobotConfigPacketReader::log() const {
  constexpr OvLog::LogLevel kLevel = OvLog::Terse;
  const auto text = OvUtil::boolText;
  OvLog::log(kLevel, "General information:");
  OvLog::log(kLevel, "Robot is type '%s' subtype '%s'", getType(), getSubType());
  OvLog::log(kLevel, "serial number '%s' name '%s'", getSerialNumber(), getName());
  OvLog::log(kLevel, "Intrinsic properties and unsettable maxes:");
  OvLog::log(kLevel, "RotVelTop %d RotAccelTop %d", rotVelTop_, rotAccelTop_);
  OvLog::log(kLevel, "TransVelTop %d TransAccelTop %d", transVelTop_, transAccelTop_);
  OvLog::log(kLevel, "PWMMax %d ResetBaud %s", pwmMax_, text(resetBaud_));
  OvLog::log(kLevel, "Current values:");
  OvLog::log(kLevel, "RotVelMax %d RotAccel %d RotDecel %d", rotVelMax_, rotAccel_, rotDecel_);
  OvLog::log(kLevel, "TransVelMax %d TransAccel %d TransDecel %d", transVelMax_, transAccel_,
             transDecel_);
  OvLog::log(kLevel, "Accessories:");
  OvLog::log(kLevel, "Gripper %s FrontSonar %s RearSonar %s Charger %s Gyro %s", text(hasGripper_),
             text(hasFrontSonar_), text(hasRearSonar_), text(hasCharger_), text(hasGyro_));
  OvLog::log(kLevel, "FrontBumps %d RearBumps %d", frontBumps_, rearBumps_);
  OvLog::log(kLevel, "Settings:");
  OvLog::log(kLevel, "SipCycle %d SonarCycle %d HostBaud %d Aux1Baud %d ", sipCycle_, sonarCycle_,
             hostBaud_, aux1Baud_);
  OvLog::log(kLevel, "StallVal %d StallCount %d RevCount %d Watchdog %d ", stallVal_, stallCount_,
             revCount_, watchdog_);
  OvLog::log(kLevel, "JoyVel %d JoyRVel %d NormalMotorPackets %s ", joyVel_, joyRVel_,
             text(normalMotorPackets_));
  OvLog::log(kLevel, "PID Settings:");
  OvLog::log(kLevel, "Rot kp %d kv %d ki %d", rotKP_, rotKV_, rotKI_);
  OvLog::log(kLevel, "Trans kp %d kv %d ki %d", transKP_, transKV_, transKI_);
}
