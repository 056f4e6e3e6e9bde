#pragma once

#include <string>

#include "core/OvFunctor.h"
#include "core/OvTime.h"

class OvRobot;
class OvRobotPacket;

/// Asks a robot's controller for the packet in which it describes itself, and keeps the values, in
/// the controller's own units. They are 0 or empty until the packet has arrived.
///
/// The robot must outlive the reader, and its lock guards it, construction and destruction
/// included.
class OvRobotConfigPacketReader {
public:
  /// With `onlyOneRequest`, the first packet that arrives is final.
  explicit OvRobotConfigPacketReader(OvRobot* robot, bool onlyOneRequest = false);
  ~OvRobotConfigPacketReader();
  OvRobotConfigPacketReader(const OvRobotConfigPacketReader&) = delete;
  OvRobotConfigPacketReader& operator=(const OvRobotConfigPacketReader&) = delete;

  /// Call it as often as you like: an open request is repeated at most every 200 ms. False when the
  /// only packet has already arrived.
  bool requestPacket();

  /// Whether the latest request has been answered.
  bool hasPacketArrived() const { return packetArrived_; }

  /// The packet handler. It takes only the answer to an open request.
  bool readPacket(OvRobotPacket* packet);

  /// The connect callback. It repeats an open request, which may have been made too early.
  void onConnected();

  void log() const;

  const char* getType() const { return type_.c_str(); }
  const char* getSubType() const { return subtype_.c_str(); }
  const char* getSerialNumber() const { return serialNumber_.c_str(); }
  const char* getName() const { return name_.c_str(); }

  /// The most that the controller can be set to.
  int getRotVelTop() const { return rotVelTop_; }
  int getTransVelTop() const { return transVelTop_; }
  int getRotAccelTop() const { return rotAccelTop_; }
  int getTransAccelTop() const { return transAccelTop_; }
  int getPwmMax() const { return pwmMax_; }

  /// The limits that it is set to.
  int getRotVelMax() const { return rotVelMax_; }
  int getRotAccel() const { return rotAccel_; }
  int getRotDecel() const { return rotDecel_; }
  int getTransVelMax() const { return transVelMax_; }
  int getTransAccel() const { return transAccel_; }
  int getTransDecel() const { return transDecel_; }

  /// Its accessories.
  bool getHasGripper() const { return hasGripper_; }
  bool getFrontSonar() const { return hasFrontSonar_; }
  bool getRearSonar() const { return hasRearSonar_; }
  bool getHasCharger() const { return hasCharger_; }
  bool getHasGyro() const { return hasGyro_; }
  int getFrontBumps() const { return frontBumps_; }
  int getRearBumps() const { return rearBumps_; }

  /// The period of its motor packets in ms.
  int getSipCycle() const { return sipCycle_; }

  /// Whether the line may be switched to another rate for the time of a connection.
  bool getResetBaud() const { return resetBaud_; }

  /// Its other settings.
  int getSonarCycle() const { return sonarCycle_; }
  int getHostBaud() const { return hostBaud_; }
  int getAux1Baud() const { return aux1Baud_; }
  int getRevCount() const { return revCount_; }
  int getWatchdog() const { return watchdog_; }
  int getStallVal() const { return stallVal_; }
  int getStallCount() const { return stallCount_; }
  int getJoyVel() const { return joyVel_; }
  int getJoyRVel() const { return joyRVel_; }
  bool getNormalMotorPackets() const { return normalMotorPackets_; }
  int getRotKP() const { return rotKP_; }
  int getRotKV() const { return rotKV_; }
  int getRotKI() const { return rotKI_; }
  int getTransKP() const { return transKP_; }
  int getTransKV() const { return transKV_; }
  int getTransKI() const { return transKI_; }

private:
  void sendRequest();
  void readValues(OvRobotPacket& packet);

  OvRobot* robot_;
  bool onlyOneRequest_;
  bool packetRequested_ = false;
  bool packetArrived_ = false;
  OvTime lastRequestTime_;
  OvRetFunctor1C<bool, OvRobotConfigPacketReader, OvRobotPacket*> packetHandler_;
  OvFunctorC<OvRobotConfigPacketReader> connectCallback_;

  std::string type_;
  std::string subtype_;
  std::string serialNumber_;
  std::string name_;
  int rotVelTop_ = 0;
  int transVelTop_ = 0;
  int rotAccelTop_ = 0;
  int transAccelTop_ = 0;
  int pwmMax_ = 0;
  int rotVelMax_ = 0;
  int rotAccel_ = 0;
  int rotDecel_ = 0;
  int transVelMax_ = 0;
  int transAccel_ = 0;
  int transDecel_ = 0;
  bool hasGripper_ = false;
  bool hasFrontSonar_ = false;
  bool hasRearSonar_ = false;
  bool hasCharger_ = false;
  bool hasGyro_ = false;
  int frontBumps_ = 0;
  int rearBumps_ = 0;
  int sipCycle_ = 0;
  bool resetBaud_ = false;
  int sonarCycle_ = 0;
  int hostBaud_ = 0;
  int aux1Baud_ = 0;
  int revCount_ = 0;
  int watchdog_ = 0;
  int stallVal_ = 0;
  int stallCount_ = 0;
  int joyVel_ = 0;
  int joyRVel_ = 0;
  bool normalMotorPackets_ = false;
  int rotKP_ = 0;
  int rotKV_ = 0;
  int rotKI_ = 0;
  int transKP_ = 0;
  int transKV_ = 0;
  int transKI_ = 0;
};
