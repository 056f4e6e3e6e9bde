/*
 * Sends hand-built controller packets to a robot that is connected to a fake controller and checks
 * what its getters then report. The fixture settles the conversion factors and only then connects,
 * so the expected values can be worked out from the raw numbers in the packets. In the pose tests
 * the first packet after a connect is a baseline; later ones add their step, and a transform takes
 * the encoder pose to the robot's own. The last test uses a bare robot and asks range devices
 * through it.
 */
#include <ctime>
#include <utility>

#include "tests/robot/PoseMatcher.h"
#include "tests/robot/RobotFixture.h"

namespace {

using testing::ElementsAre;

/// One unit is a millimetre, or a degree.
class RobotSensors : public RobotFixture {
protected:
  void SetUp() override {
    // Ranges and velocities get factors other than 1, so a raw value that slips through
    // unconverted fails a test: a sonar range of 1600 has to read 800.
    install.write("params/fenri.p",
                  "Section Conversion factors\nDistConvFactor 1\nRangeConvFactor 0.5\n"
                  "VelConvFactor 2\nAngleConvFactor 0.017453292519943295\n");
    // The controller must use the same factor as the file, pi/180 radians per unit, or a heading
    // set in degrees would come back as another angle.
    controller.change([](State& state) { state.angleConvFactor = 0.017453292519943295; });
    connectByHand();
  }

  // The first call after a connect only sets the baseline that later steps are measured from; the
  // robot's pose stays as it was.
  void reportAt(double x, double y, double heading) {
    report([&](State& state) {
      state.x = x;
      state.y = y;
      state.headingDegrees = heading;
    });
  }
};

TEST_F(RobotSensors, ReadsEveryFieldOfAMotorPacket) {
  const Bytes fields{0,    0x80, 0,    0x80, 10, 0,  // x, y, heading; the top bits do not count
                     50,   0,    0x6A, 0xFF,         // wheels: 50, -150
                     125,                            // battery
                     0x01, 0x80,                     // stall
                     200,  0,                        // control heading
                     0x02, 0x80,                     // flags
                     90,   0};                       // compass, no sonar
  deliver(FakeController::frame(0x33, fields + Bytes{0x03, 0x80, 0xFF, 0x05, 0x06}));
  EXPECT_THAT(robot.getRawPose(), IsPose(OvPose(0, 0, 10)));
  EXPECT_EQ(robot.getLeftVel(), 100);
  EXPECT_EQ(robot.getRightVel(), -300);
  EXPECT_EQ(robot.getVel(), -100);
  EXPECT_NEAR(robot.getRotVel(), -64.171, 0.001);
  EXPECT_DOUBLE_EQ(robot.getBatteryVoltage(), 12.5);
  EXPECT_DOUBLE_EQ(robot.getBatteryAverage(), 12.75);
  EXPECT_EQ(robot.getStallValue(), -32767);
  // 200 degrees wraps to 200 - 360 = -170. The compass counts in steps of two degrees, so its 90
  // reads 180.
  EXPECT_NEAR(robot.getControlHeading(), -170, 1e-6);
  EXPECT_EQ(robot.getFlags(), 0x8002U);
  EXPECT_EQ(robot.getCompass(), 180);

  const auto tail = [&] {
    return std::vector<int>{robot.getMotorExtraWord(), robot.getMotorExtraByte1(),
                            robot.getMotorDigitalInputs(), robot.getMotorExtraByte3()};
  };
  EXPECT_THAT(tail(), ElementsAre(0x8003, -1, 5, 6));
  // A packet that stops before the tail leaves the earlier values in place; one that stops inside
  // it, as the next does, sets the values it lacks to 0.
  deliver(FakeController::frame(0x32, fields));
  EXPECT_THAT(tail(), ElementsAre(0x8003, -1, 5, 6));
  deliver(FakeController::frame(0x32, fields + Bytes{1, 0, 2}));
  EXPECT_THAT(tail(), ElementsAre(1, 2, 0, 0));

  deliver(FakeController::frame(0x32, {0, 0, 0, 0, 10, 0}));
  EXPECT_EQ(robot.getBatteryVoltage(), 0);
}

// The counter has 15 bits and comes round after 32768: from 32760 a step of 18 arrives as 10 and
// must still count as 18. A step is clear only below half a turn, so 16383 is the longest. The
// four steps back end at x = -45053, more than a whole turn away, so the pose has to add up steps.
TEST_F(RobotSensors, TakesEachStepTheShorterWayRoundTheCounter) {
  double x = 32760;
  reportAt(x, -x, 0);
  for (const int step : {18, -18, 4096, 4097, -4097, 16383, -16383, -16383, -16383, -16383}) {
    x += step;
    reportAt(x, -x, 0);
    EXPECT_THAT(robot.getPose(), IsPose(OvPose(x - 32760, 32760 - x, 0))) << step;
  }
}

TEST_F(RobotSensors, CarriesThePoseOnAcrossConnections) {
  robot.setCurrentPose(OvPose(50, 60, 90));
  reportAt(1000, 2000, 0);
  EXPECT_THAT(robot.getEncoderPose(), IsPose(OvPose(1000, 2000, 0)));
  EXPECT_THAT(robot.getPose(), IsPose(OvPose(50, 60, 90)));
  // The encoder step (100, 0) is turned by the 90 degrees between the two frames and becomes (0,
  // 100); the heading 90 + 100 = 190 wraps to -170.
  reportAt(1100, 2000, 100);
  EXPECT_THAT(robot.getPose(), IsPose(OvPose(50, 160, -170)));

  OvPose then;
  const OvTime time = robot.getEncoderPose().getTime();
  EXPECT_EQ(robot.getPoseHistory()->getPose(time, &then), OvInterpolation::kInterpolated);
  EXPECT_THAT(then, IsPose(robot.getPose()));

  // A new connection drops the pose history and restarts the battery average, but keeps the pose.
  // The packet at (0, 0, 0) is a new baseline, and the turn of -10 then takes -170 to 180.
  ASSERT_TRUE(robot.blockingConnect());
  EXPECT_EQ(robot.getBatteryAverage(), 13);
  EXPECT_EQ(robot.getPoseHistory()->getPose(time, &then), OvInterpolation::kTooOld);
  reportAt(0, 0, 0);
  reportAt(0, 0, -10);
  EXPECT_THAT(robot.getPose(), IsPose(OvPose(50, 160, 180)));
}

TEST_F(RobotSensors, TurnsTheStepsByTheHeadingCorrection) {
  reportAt(0, 0, 0);
  OvPose offered;
  RetLambda1<double, OvPoseWithTime> gyro([&](const OvPoseWithTime& step) {
    offered = step;
    return step.getTh() + 90;
  });
  robot.setHeadingCorrectionCallback(&gyro);
  reportAt(100, 0, 20);
  EXPECT_THAT(offered, IsPose(OvPose(100, 0, 20)));
  EXPECT_THAT(robot.getRawPose(), IsPose(OvPose(100, 0, 20)));
  // The callback made 110 out of 20, a correction of 90 degrees. It turns the direction of travel
  // as well, so (100, 0) becomes (0, 100).
  EXPECT_THAT(robot.getPose(), IsPose(OvPose(0, 100, 110)));
}

TEST_F(RobotSensors, RedefinesWhereItIs) {
  reportAt(0, 0, 0);
  robot.updateSonarReading(20, 500, OvTime());
  const auto reading = [&] { return robot.getSonarReading(20)->getReadingPose(); };

  robot.setCurrentPose(OvPose(1000, 0, 90));
  EXPECT_THAT(reading(), IsPose(OvPose(1000, 500, 90)));
  // The second pose is a place in the old coordinates, the first its new name. The robot at (1000,
  // 0, 90) was 100 ahead of that place and the reading 600 ahead, hence x = 100 and x = 600.
  robot.setCurrentPose(OvPose(0, 0, 0), OvPose(1000, -100, 90));
  EXPECT_THAT(robot.getPose(), IsPose(OvPose(100, 0, 0)));
  EXPECT_THAT(reading(), IsPose(OvPose(600, 0, 0)));

  robot.setDeadReconPose(OvPose(10, 0, 90));
  EXPECT_THAT(robot.getPose(), IsPose(OvPose(100, 0, 0)));
  // The encoder pose (10, 0, 90) turned by 90 gives (0, 10), and adding (5, 5) gives (5, 15, 180).
  // The form with two poses maps the first onto the second. Neither form moves stored sonar
  // readings.
  robot.setEncoderTransform(OvPose(5, 5, 90));
  EXPECT_THAT(robot.getPose(), IsPose(OvPose(5, 15, 180)));
  robot.setEncoderTransform(OvPose(10, 0, 0), OvPose(7, 8, 0));
  EXPECT_THAT(robot.getPose(), IsPose(OvPose(7, 8, 90)));
  EXPECT_THAT(reading(), IsPose(OvPose(600, 0, 0)));
}

TEST_F(RobotSensors, PlacesSonarReadingsWithThePoseFromBeforeThePacket) {
  reportAt(0, 0, 0);
  reportAt(100, 0, 0);
  report([](State& state) {
    state.x = 300;
    state.sonar = {{0, 2001}, {3, 1600}, {4, 1600}, {5, 1200}, {11, 100}};
  });
  EXPECT_EQ(robot.getSonarRange(0), 1000);
  // x is the earlier 100 plus 115 for the sensor's place on the robot; with the packet's own 300
  // it would be 415.
  EXPECT_THAT(robot.getSonarReading(0)->getReadingPose(), IsPose(OvPose(215, 1130, 0)));
  EXPECT_TRUE(robot.isSonarNew(0));
  EXPECT_FALSE(robot.isSonarNew(1));
  robot.loopOnce();
  EXPECT_FALSE(robot.isSonarNew(0));

  EXPECT_EQ(robot.getClosestSonarNumber(-45, 45), 5);
  // Starting at -30 leaves out number 5 with its 600. Number 3 is given, though 4 measured the
  // same 800.
  EXPECT_EQ(robot.getClosestSonarNumber(-30, 45), 3);
  EXPECT_EQ(robot.getClosestSonarRange(160, -160), 50);
  EXPECT_EQ(robot.getClosestSonarRange(10, 10), -1);

  report([](State& state) { state.sonar = {{17, 60}, {-1, 60}}; });
  EXPECT_EQ(robot.getNumSonar(), 18);
  EXPECT_EQ(robot.getSonarRange(16), -1);
  EXPECT_EQ(robot.getClosestSonarRange(1, 2), -1);
  log.take();
  EXPECT_EQ(robot.getClosestSonarNumber(-45, 45), 17);
  EXPECT_EQ(log.take(), "Have an empty sonar at number 16, there should be 18 sonar.\n");
}

TEST_F(RobotSensors, KeepsTheLastEncoderAndIOValues) {
  deliver(FakeController::frame(0x90, {1, 2, 3, 4, 0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(robot.getLeftEncoder(), 0x04030201);
  EXPECT_EQ(robot.getRightEncoder(), -2);

  deliver(FakeController::frame(0xF0, {3, 11, 12, 13, 0, 200, 0xFF, 0xFF}));
  EXPECT_EQ(robot.getAnalogInputCount(), 128);
  EXPECT_EQ(robot.getAnalogInput(0), 65535);

  // Input 2 gave 13 in the packet before, but this one has only two inputs, so it reads 0.
  // Analogue values come low byte first: 2 + 1 * 256 = 258.
  deliver(FakeController::frame(0xF0, {2, 21, 22, 1, 31, 2, 1, 0, 2, 1}));
  EXPECT_EQ(robot.getDigitalInput(1), 22);
  EXPECT_EQ(robot.getDigitalInput(2), 0);
  EXPECT_EQ(robot.getDigitalOutput(0), 31);
  EXPECT_EQ(robot.getAnalogInput(1), 258);
  EXPECT_EQ(robot.getAnalogInput(2), 0);
  EXPECT_EQ(robot.getAnalogInput(-1), 0);
}

TEST_F(RobotSensors, FindsTheTableSensorsInThePacketThatCarriesThem) {
  const auto triggered = [&] {
    return std::string(robot.isTableIRTriggered1() ? "1" : "") +
           (robot.isTableIRTriggered2() ? "2" : "") + (robot.isTableIRTriggered3() ? "3" : "") +
           (robot.isTableIRTriggered4() ? "4" : "");
  };
  EXPECT_EQ(triggered(), "");

  const std::string params =
      "Section Accessories the robot has\nTableSensingIR true\nNewTableSensingIR true\n";
  ASSERT_TRUE(robot.loadParamFile(install.write("ir.p", params).c_str()));
  for (int bit = 0; bit < 4; ++bit) {
    const auto inputs = static_cast<std::uint8_t>(~(1 << bit));
    // A clear bit means triggered. With three digital inputs here the motor packet's tail decides;
    // with four, the fourth input does. The two number the sensors differently: bit 2 is sensor 4
    // in the tail and sensor 3 in the fourth input.
    deliver(FakeController::frame(0xF0, {3, 0, 0, 0}));
    report([&](State& state) { state.tail = {0, 0, 0, inputs, 0}; });
    EXPECT_EQ(triggered(), std::string(1, "1243"[bit]));
    deliver(FakeController::frame(0xF0, {4, 0, 0, 0, inputs}));
    EXPECT_EQ(triggered(), std::string(1, "2134"[bit]));
  }
}

TEST_F(RobotSensors, CountsWhatCameInTheLastWholeSecond) {
  controller.change([](State& state) { state.sonar = {{0, 1}, {1, 1}}; });
  const Bytes packet = FakeController::motorPacket(controller.state());
  // On a busy machine a second may end at the wrong moment; then another is tried.
  EXPECT_TRUE(eventually([&] {
    // The three packets, with two readings each, must fall within one second; when the clock moves
    // on, that second is complete and its counts are 3 and 6.
    const std::time_t second = std::time(nullptr);
    deliver(packet + packet + packet);
    EXPECT_TRUE(eventually([&] { return std::time(nullptr) > second; }));
    return robot.getMotorPacketCount() == 3 && robot.getSonarReadingCount() == 6;
  }));
  EXPECT_TRUE(eventually([&] { return robot.getMotorPacketCount() == 0; }));
}

TEST_F(RobotSensors, KeepsItsStateThroughBadInput) {
  reportAt(0, 0, 0);
  controller.change([](State& state) { state.x = 500; });
  const Bytes good = FakeController::motorPacket(controller.state());
  Bytes corrupt = good;
  corrupt[4] ^= 1;
  // The 0x55 bytes sent after this piece fill up the length it announced, so it ends as the second
  // bad checksum and does not swallow the good packet that follows later.
  const Bytes truncated(good.begin(), good.begin() + 8);

  log.take();
  deliver(Bytes{0x00, 0xFB, 0xFA, 0x01} + corrupt + truncated + Bytes(good.size(), 0x55));
  const std::string line = "OvRobotPacketReceiver::receivePacket: bad packet, bad checksum\n";
  EXPECT_EQ(log.take(), line + line);
  EXPECT_THAT(robot.getPose(), IsPose(OvPose()));
  deliver(good);
  EXPECT_THAT(robot.getPose(), IsPose(OvPose(500, 0, 0)));
}

/// Sees one thing, a millimetre further off with each kind of query.
class OneReading : public OvRangeSensor {
public:
  OneReading(const char* name, double distance) : OvRangeSensor(name), distance_(distance) {}

  // The angle depends on the device and both limits, so it shows which device answered and that
  // the limits arrived in order: 400 + 1 - 3 = 398. It is written without a null check, so the
  // robot has to pass a place for it even when its own caller gave none.
  double currentReadingPolar(double start, double end, double* angle) override {
    EXPECT_TRUE(locked_);
    *angle = distance_ + start - end;
    return distance_;
  }
  double cumulativeReadingPolar(double start, double end, double* angle) override {
    return currentReadingPolar(start, end, angle) + 1;
  }
  double currentReadingBox(double x1, double y1, double x2, double y2, OvPose* pose) override {
    *pose = OvPose(x1 - x2, y1 - y2, distance_);
    return distance_ + 2;
  }
  double cumulativeReadingBox(double x1, double y1, double x2, double y2, OvPose* pose) override {
    return currentReadingBox(x1, y1, x2, y2, pose) + 1;
  }
  // A true flag leaves the pose alone, so the test's last line also proves that the false given to
  // setCurrentPose arrives here.
  void applyTransform(const OvTransform& transform, bool flag) override {
    stored = flag ? stored : transform.apply(stored);
  }
  int lockDevice() override {
    EXPECT_FALSE(std::exchange(locked_, true));
    return 0;
  }
  int unlockDevice() override { return locked_ = false; }

  OvPose stored;

private:
  double distance_;
  bool locked_ = false;
};

TEST(RobotRangeDevices, GiveTheClosestReadingOfAllAndMoveWithTheRobot) {
  // Declared before the robot, so they outlive it. The nearest is added second, so neither the
  // first nor the last device asked can pass for the closest by luck.
  OneReading far("far", 900);
  OneReading near("near", 400);
  OneReading middle("middle", 600);
  OvRobot robot;
  double angle = 7;
  EXPECT_EQ(robot.closestCurrentReadingPolar(1, 3, &angle), -1);
  EXPECT_EQ(angle, 7);

  for (OneReading* device : {&far, &near, &middle}) {
    robot.addRangeDevice(device);
  }
  EXPECT_EQ(near.getRobot(), &robot);
  EXPECT_THAT(*robot.getRangeDeviceList(), ElementsAre(&middle, &near, &far));
  EXPECT_EQ(robot.closestCurrentReadingPolar(1, 3, &angle), 400);
  EXPECT_EQ(angle, 398);
  EXPECT_EQ(robot.closestCumulativeReadingPolar(1, 3), 401);
  EXPECT_EQ(robot.closestCurrentReadingBox(1, 2, 4, 8), 402);
  OvPose pose;
  EXPECT_EQ(robot.closestCumulativeReadingBox(1, 2, 4, 8, &pose), 403);
  EXPECT_THAT(pose, IsPose(OvPose(-3, -6, 400)));

  robot.remRangeDevice("near");
  robot.remRangeDevice("none");
  EXPECT_FALSE(robot.hasRangeDevice(&near));
  robot.setCurrentPose(OvPose(10, 20, 30), false);
  EXPECT_THAT(far.stored, IsPose(OvPose(10, 20, 30)));
}

}  // namespace
