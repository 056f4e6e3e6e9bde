// The standard packet handlers, and what they have stored.

#include <algorithm>

#include "core/OvLog.h"
#include "robot/OvRobot.h"
#include "robot/OvRobotParams.h"

namespace {

// A raw byte of 125 is 12.5 V, and the largest, 255, is 25.5 V.
constexpr double kVoltsPerUnit = 0.1;
// Halving lets a full circle fit into one byte: a raw 90 is 180 degrees.
constexpr int kCompassDegreesPerUnit = 2;
// The count in a packet is one byte and could ask for up to 255.
constexpr std::size_t kMostAnalogInputs = 128;

/// The digital input byte of an IO packet that holds the table sensors.
constexpr int kTableIRByte = 3;

// The first byte is the count and that many values follow. A count of 0 empties the vector, so
// nothing remains from an earlier packet.
void readCountedBytes(OvRobotPacket& packet, std::vector<std::uint8_t>& bytes) {
  bytes.resize(packet.readUInt8());
  std::generate(bytes.begin(), bytes.end(), [&] { return packet.readUInt8(); });
}

// The size is cast to a signed type so that a negative index fails the test instead of turning
// into a huge one. A caller can't tell a missing value from a real 0.
template <typename Value>
Value valueOrZero(const std::vector<Value>& values, int index) {
  return index >= 0 && index < static_cast<int>(values.size()) ? values[index] : 0;
}

}  // namespace

// The ID is tested before anything is read, so a refused packet keeps its read position. After
// that, the reads must follow the order of the fields in the packet, since each one moves that
// position on.
bool OvRobot::readMotorPacket(OvRobotPacket* packet) {
  if (packet->getID() != RobotPacketId::kMotor &&
      packet->getID() != RobotPacketId::kMotorAlternate) {
    return false;
  }
  motorPackets_.count();

  Odometry::Counters counters;
  counters.x = packet->readUInt16();
  counters.y = packet->readUInt16();
  counters.th = packet->readInt16();
  // Only measures the step; the pose changes in `advance`, after the sonar readings have been
  // placed.
  const OvPoseWithTime step =
      odometry_.measureStep(counters, params_->getDistConvFactor(), params_->getAngleConvFactor(),
                            packet->getTimeReceived());

  motor_.leftVel = packet->readInt16() * params_->getVelConvFactor();
  motor_.rightVel = packet->readInt16() * params_->getVelConvFactor();
  motor_.vel = (motor_.leftVel + motor_.rightVel) / 2;
  // Half the wheel difference times the factor is in radians: with a factor of 0.0056 and wheels
  // at -100 and 100 it is 0.56, about 32 degrees. With the built-in factor of 0 the result stays
  // 0.
  motor_.rotVel =
      OvMathUtil::radToDeg(params_->getDiffConvFactor() * (motor_.rightVel - motor_.leftVel) / 2);
  motor_.batteryVoltage = packet->readUInt8() * kVoltsPerUnit;
  batteryAverage_.add(motor_.batteryVoltage);
  motor_.stallValue = packet->readInt16();
  // The heading is stored relative to the robot's present one. At the built-in 0.001534 radians
  // per unit, a difference of 1024 units is about 90 degrees.
  motor_.controlHeading = OvMathUtil::normalizeAngle(
      OvMathUtil::radToDeg((packet->readInt16() - counters.th) * params_->getAngleConvFactor()));
  motor_.flags = packet->readUInt16();
  motor_.compass = packet->readUInt8() * kCompassDegreesPerUnit;

  // Before the step, so the readings are placed with the pose from before this packet.
  readSonarReadings(*packet);

  // These fields are optional and come after the sonar list, whose length varies. When a packet
  // ends before them, the values of an earlier packet stay.
  if (packet->getUnreadLength() > 0) {
    motor_.extraWord = packet->readUInt16();
    motor_.extraByte1 = packet->readInt8();
    motor_.digitalInputs = packet->readInt8();
    motor_.extraByte3 = packet->readInt8();
  }

  odometry_.advance(step);
  // Must follow `advance`, so that the history pairs the packet's time with the pose it led to.
  poseHistory_.addReading(packet->getTimeReceived(), getPose());
  return true;
}

void OvRobot::readSonarReadings(OvRobotPacket& packet) {
  // Each entry takes three bytes, one for the number and two for the range. The count is signed,
  // and a negative one reads nothing, just as 0 does.
  for (std::int8_t left = packet.readInt8(); left > 0; --left) {
    const std::int8_t number = packet.readInt8();
    const int range = OvMathUtil::roundToInt(packet.readUInt16() * params_->getRangeConvFactor());
    updateSonarReading(number, range, packet.getTimeReceived());
  }
}

// Keeps the raw counts only; the pose comes from the motor packet.
bool OvRobot::readEncoderPacket(OvRobotPacket* packet) {
  if (packet->getID() != RobotPacketId::kEncoder) {
    return false;
  }
  leftEncoder_ = packet->readInt32();
  rightEncoder_ = packet->readInt32();
  return true;
}

bool OvRobot::readIOPacket(OvRobotPacket* packet) {
  if (packet->getID() != RobotPacketId::kIO) {
    return false;
  }
  lastIOPacketTime_ = packet->getTimeReceived();
  readCountedBytes(*packet, digitalInputs_);
  readCountedBytes(*packet, digitalOutputs_);
  // A count of 200 stores 128 values and leaves 72 unread, which disturbs nothing here because the
  // analog inputs are read last.
  analogInputs_.resize(std::min<std::size_t>(packet->readUInt8(), kMostAnalogInputs));
  std::generate(analogInputs_.begin(), analogInputs_.end(), [&] { return packet->readUInt16(); });
  return true;
}

int OvRobot::getAnalogInput(int index) const {
  return valueOrZero(analogInputs_, index);
}

std::uint8_t OvRobot::getDigitalInput(int index) const {
  return valueOrZero(digitalInputs_, index);
}

std::uint8_t OvRobot::getDigitalOutput(int index) const {
  return valueOrZero(digitalOutputs_, index);
}

// The two packets order the same sensors differently, so each of these four methods names a bit
// for both: sensor 1 is bit 1 in the IO packet but bit 0 in the motor packet.
bool OvRobot::isTableIRTriggered1() const {
  return isTableIRTriggered(/*ioPacketBit=*/1, /*motorPacketBit=*/0);
}

bool OvRobot::isTableIRTriggered2() const {
  return isTableIRTriggered(/*ioPacketBit=*/0, /*motorPacketBit=*/1);
}

bool OvRobot::isTableIRTriggered3() const {
  return isTableIRTriggered(/*ioPacketBit=*/2, /*motorPacketBit=*/3);
}

bool OvRobot::isTableIRTriggered4() const {
  return isTableIRTriggered(/*ioPacketBit=*/3, /*motorPacketBit=*/2);
}

bool OvRobot::isTableIRTriggered(int ioPacketBit, int motorPacketBit) const {
  if (!params_->getTableSensingIR()) {
    return false;
  }
  // A sensor that is triggered clears its bit.
  if (params_->getNewTableSensingIR() && getDigitalInputCount() > kTableIRByte) {
    // With a byte of 1101 in binary only bit 1 is clear, so only sensor 1 is triggered. Fewer than
    // four input bytes lead to the motor packet's bits instead.
    return (getDigitalInput(kTableIRByte) & (1 << ioPacketBit)) == 0;
  }
  return (getMotorDigitalInputs() & (1 << motorPacketBit)) == 0;
}

void OvRobot::updateSonarReading(std::int8_t number, int range, OvTime time) {
  // One more than the highest number seen, not a count of sonars: if only number 7 has reported,
  // this is 8. A number of -1 leaves it unchanged.
  numSonar_ = std::max(numSonar_, number + 1);
  const OvPose pose = getPose();
  // A number seen for the first time gets a new entry, with its sensor at the robot's centre
  // facing 0 degrees. The cycle counter stored here is what `isSonarNew` compares.
  sonarReadings_[number].storeReading(range, pose, getEncoderTransform().applyInverse(pose),
                                      getLocalToGlobalTransform(), static_cast<int>(getCounter()),
                                      time);
  sonarUpdates_.count();
}

OvSensorReading* OvRobot::getSonarReading(int number) {
  return const_cast<OvSensorReading*>(findSonar(number));
}

// Uses `find` because indexing the map would add an entry for each number asked about.
const OvSensorReading* OvRobot::findSonar(int number) const {
  const auto found = sonarReadings_.find(number);
  return found != sonarReadings_.end() ? &found->second : nullptr;
}

// -1 means there is no such sonar; one that exists but has not reported yet gives 5000.
int OvRobot::getSonarRange(int number) const {
  const OvSensorReading* const reading = findSonar(number);
  return reading != nullptr ? reading->getRange() : -1;
}

// The loop raises the counter at the start of each pass, so a reading counts as new only until the
// next pass begins.
bool OvRobot::isSonarNew(int number) const {
  const OvSensorReading* const reading = findSonar(number);
  return reading != nullptr && reading->isFromCycle(static_cast<int>(getCounter()));
}

// Selects by the direction the sensor faces, not by where its reading lies. Of equal ranges the
// lowest number wins; -1 means that no sonar faces into the sector.
int OvRobot::getClosestSonarNumber(double startAngle, double endAngle) const {
  int closest = -1;
  for (int number = 0; number < numSonar_; ++number) {
    const OvSensorReading* const reading = findSonar(number);
    // Numbers can have gaps, since `numSonar_` follows the highest one. A gap is logged and
    // skipped.
    if (reading == nullptr) {
      OvLog::log(OvLog::Terse, "Have an empty sonar at number %d, there should be %d sonar.",
                 number, numSonar_);
    } else if (OvMathUtil::isAngleBetween(reading->getSensorTh(), startAngle, endAngle) &&
               (closest == -1 || reading->getRange() < getSonarRange(closest))) {
      closest = number;
    }
  }
  return closest;
}

int OvRobot::getClosestSonarRange(double startAngle, double endAngle) const {
  // Not left to getSonarRange: a controller can report a sonar number -1.
  const int number = getClosestSonarNumber(startAngle, endAngle);
  return number != -1 ? getSonarRange(number) : -1;
}
