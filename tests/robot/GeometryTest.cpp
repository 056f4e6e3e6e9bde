/*
 * Checks pose geometry against numbers worked out by hand: moving poses between coordinate frames,
 * estimating a pose for a given time, and placing range readings. Headings are in degrees and wrap
 * at 180, a seam that several cases cross. The parts meet in the sensor tests, where one transform
 * takes a reading from the robot's frame to the global one and another moves it afterwards. Each
 * test builds its own objects, so their order does not matter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "robot/OvInterpolation.h"
#include "robot/OvSensorReading.h"
#include "robot/OvTransform.h"
#include "tests/robot/PoseMatcher.h"

namespace {

// Splits the count into the two parts that are set separately: 1234 becomes 1 s and 234 ms.
OvTime timeAt(int milliseconds) {
  OvTime time;
  time.setSec(milliseconds / 1000);
  time.setMSec(milliseconds % 1000);
  return time;
}

TEST(Transform, TakesTheStartOntoTheEndAndOtherPosesAlong) {
  // The rotation is the end heading minus the start heading, wrapped: in the last case -160 - 170
  // = -330 becomes 30. In the third, (4, 6) lies (3, 4) from the start; turned by 180 degrees that
  // is (-3, -4), and added to the end (-5, 7) it gives (-8, 3).
  const struct {
    OvPose start, end;
    double rotation;
    OvPose before, after;
  } cases[] = {
      {OvPose(), OvPose(100, 0, 90), 90, OvPose(10, 0, 0), OvPose(100, 10, 90)},
      {OvPose(100, 200, 90), OvPose(), -90, OvPose(70, 250, 0), OvPose(50, 30, -90)},
      {OvPose(1, 2, -90), OvPose(-5, 7, 90), 180, OvPose(4, 6, 10), OvPose(-8, 3, -170)},
      {OvPose(0, 0, 170), OvPose(0, 0, -160), 30, OvPose(0, 2, 175),
       OvPose(-1, std::sqrt(3), -155)},
  };
  for (const auto& [start, end, rotation, before, after] : cases) {
    const OvTransform transform(start, end);
    EXPECT_DOUBLE_EQ(transform.getTh(), rotation);
    EXPECT_THAT(transform.apply(start), IsPose(end));
    EXPECT_THAT(transform.apply(before), IsPose(after));
    EXPECT_THAT(transform.applyInverse(after), IsPose(before));
  }
  EXPECT_THAT(OvTransform().apply(OvPose(3, 4, 5)), IsPose(OvPose(3, 4, 5)));
}

TEST(Transform, MovesListsInPlaceAndKeepsTimeStamps) {
  OvTransform transform;
  // With one pose given, the origin is what moves onto it. So (10, 0) turns by 90 degrees into (0,
  // 10) and lands on (100, 210).
  transform.setTransform(OvPose(100, 200, 90));
  OvPose first(10, 0, 0);
  OvPose second(0, 10, 180);
  OvPoseWithTime stamped(10, 0, 0, timeAt(1234));

  transform.apply(std::list<OvPose*>{&first, &second});
  transform.apply(std::list<OvPoseWithTime*>{&stamped});
  EXPECT_THAT(first, IsPose(OvPose(100, 210, 90)));
  EXPECT_THAT(second, IsPose(OvPose(90, 200, -90)));
  EXPECT_THAT(stamped, IsPose(first));
  EXPECT_TRUE(stamped.getTime().isAt(timeAt(1234)));
}

TEST(Interpolation, TellsWhereTheRobotWasOrWhyItCannot) {
  using Readings = std::vector<std::pair<int, OvPose>>;
  const Readings one = {{1000, OvPose(5, 6, 7)}};
  // The spacing is uneven on purpose. 850 is a quarter of the way from 800 to 1000, hence x = -30.
  // 1150 extends the last interval by half its length, hence (150, -30, 15).
  const Readings three = {
      {800, OvPose(-40, 0, 0)}, {1000, OvPose(0, 0, 0)}, {1100, OvPose(100, -20, 10)}};
  // Equal times leave no interval to divide by. The expected 150 is what two readings 100 ms apart
  // would give.
  const Readings simultaneous = {{1000, OvPose(0, 0, 0)}, {1000, OvPose(100, 0, 0)}};
  // The short way round is 20 degrees, not 340; three quarters of it from 170 is 185, which reads
  // -175.
  const Readings overTheSeam = {{1000, OvPose(0, 0, 170)}, {1100, OvPose(0, 0, -170)}};
  const OvPose untouched(-1, -2, -3);

  const struct {
    Readings readings;
    int time;
    // 1 means within the recorded span and 0 extrapolated past its end. Failures are -1 for too
    // far past the newest reading (300 ms is accepted, 301 not), -2 for before the oldest or no
    // readings, and -3 for past the only one.
    int result;
    OvPose pose;
  } cases[] = {
      {{}, 1000, -2, untouched},
      {one, 999, -2, untouched},
      {one, 1000, 1, OvPose(5, 6, 7)},
      {one, 1001, -3, untouched},
      {three, 799, -2, untouched},
      {three, 800, 1, OvPose(-40, 0, 0)},
      {three, 850, 1, OvPose(-30, 0, 0)},
      {three, 1050, 1, OvPose(50, -10, 5)},
      {three, 1100, 1, OvPose(100, -20, 10)},
      {three, 1150, 0, OvPose(150, -30, 15)},
      {three, 1400, 0, OvPose(400, -80, 40)},
      {three, 1401, -1, untouched},
      {simultaneous, 1050, 0, OvPose(150, 0, 0)},
      {overTheSeam, 1050, 1, OvPose(0, 0, 180)},
      {overTheSeam, 1075, 1, OvPose(0, 0, -175)},
      {overTheSeam, 1150, 0, OvPose(0, 0, -160)},
  };
  for (const auto& [readings, time, result, expected] : cases) {
    SCOPED_TRACE(testing::Message() << readings.size() << " readings, at " << time);
    OvInterpolation history;
    for (const auto& [when, where] : readings) {
      history.addReading(timeAt(when), where);
    }
    // Starts from a recognisable pose, because a failed lookup must leave the caller's pose alone.
    OvPose pose = untouched;
    EXPECT_EQ(history.getPose(timeAt(time), &pose), result);
    EXPECT_THAT(pose, IsPose(expected));
  }
}

TEST(Interpolation, KeepsOnlyTheNewestReadingsThatFit) {
  OvInterpolation history(3);
  const auto addFour = [&] {
    for (const int time : {1, 2, 3, 4}) {
      EXPECT_TRUE(history.addReading(timeAt(time), OvPose()));
    }
  };
  // Accepts only the result 1, so that an extrapolated pose does not pass for a stored reading; 0
  // means that none was found.
  const auto oldestKnown = [&] {
    OvPose pose;
    for (const int time : {1, 2, 3, 4}) {
      if (history.getPose(timeAt(time), &pose) == 1) {
        return time;
      }
    }
    return 0;
  };
  addFour();
  EXPECT_EQ(oldestKnown(), 2);
  history.setHistorySize(1);
  EXPECT_EQ(oldestKnown(), 4);
  history.reset();
  EXPECT_EQ(oldestKnown(), 0);
  EXPECT_EQ(history.getHistorySize(), 1);

  // With no room at all, adding still reports success but nothing is kept.
  history.setHistorySize(0);
  addFour();
  EXPECT_EQ(oldestKnown(), 0);
}

TEST(SensorReading, PlacesARangeAlongTheSensorAndFollowsNewCoordinates) {
  OvSensorReading sonar(100, 100, 90);
  EXPECT_EQ(sonar.getRange(), 5000);
  EXPECT_THAT(sonar.getReadingPose(), IsPose(OvPose(-1, -1, 0)));
  EXPECT_THAT(sonar.getRobotPoseAtReading(), IsPose(OvPose(-1, -1, -1)));
  // This is the bearing of the sensor's position (100, 100) from the robot's centre, not the 90
  // degrees that it faces.
  EXPECT_DOUBLE_EQ(sonar.getSensorAngle(), 45);

  const OvPose robot(1000, 2000, 90);
  // The sensor faces 90 degrees, so 500 ahead of (100, 100) is (100, 600) on the robot. Turned by
  // the robot's 90 degrees that is (-600, 100), and from (1000, 2000) it reaches (400, 2100).
  sonar.storeReading(500, robot, OvPose(1, 2, 3), OvTransform(OvPose(), robot), 7, timeAt(42));
  EXPECT_EQ(sonar.getRange(), 500);
  EXPECT_TRUE(sonar.isFromCycle(7));
  EXPECT_FALSE(sonar.isFromCycle(8));
  EXPECT_TRUE(sonar.getTimeOfReading().isAt(timeAt(42)));
  EXPECT_THAT(sonar.getReadingPose(), IsPose(OvPose(400, 2100, 90)));

  // Only the global poses follow the new coordinates; the local reading and the encoder pose stay
  // as stored.
  sonar.applyTransform(OvTransform(robot, OvPose(10, 0, 0)));
  EXPECT_THAT(sonar.getReadingPose(), IsPose(OvPose(110, 600, 0)));
  EXPECT_THAT(sonar.getRobotPoseAtReading(), IsPose(OvPose(10, 0, 0)));
  EXPECT_THAT(sonar.getLocalReadingPose(), IsPose(OvPose(100, 600, 0)));
  EXPECT_THAT(sonar.getEncoderPoseAtReading(), IsPose(OvPose(1, 2, 3)));
}

TEST(SensorReading, TakesAnOffsetOfAnySize) {
  const struct {
    // The range is the length of the offset, cut to an integer: (2, 2) gives 2.83, so 2. Squaring
    // 300000 already exceeds 32 bits, and the last length exceeds INT_MAX, where the range stops.
    int x, y, range;
  } cases[] = {
      {-300, 400, 500},
      {2, 2, 2},
      {300000, -400000, 500000},
      {INT_MIN, INT_MIN, INT_MAX},
  };
  OvSensorReading sensor(10, 20, 90);
  const OvTransform toGlobal(OvPose(), OvPose(1000, 0, 0));
  for (const auto& [x, y, range] : cases) {
    // The offset is added to the sensor's position without being turned by its heading of 90
    // degrees.
    sensor.storeReadingXY(x, y, OvPose(), OvPose(), toGlobal, 1, OvTime());
    EXPECT_EQ(sensor.getRange(), range);
    EXPECT_THAT(sensor.getLocalReadingPose(), IsPose(OvPose(10.0 + x, 20.0 + y)));
    EXPECT_THAT(sensor.getReadingPose(), IsPose(OvPose(1010.0 + x, 20.0 + y)));
  }
}

TEST(SensorReading, IgnoresANegligibleMoveUnlessForced) {
  OvSensorReading sensor(10, 20, 30);
  // The comparisons are exact, as a difference of a millionth of a degree is the very thing under
  // test.
  sensor.resetSensorPosition(10, 20, 30.000001);
  EXPECT_EQ(sensor.getSensorTh(), 30);
  sensor.resetSensorPosition(10, 20, 30.000001, true);
  EXPECT_EQ(sensor.getSensorTh(), 30.000001);

  sensor.resetSensorPosition(10, 21, 30);
  EXPECT_EQ(sensor.getSensorY(), 21);
  sensor.resetSensorPosition(10, 21, 270);
  EXPECT_EQ(sensor.getSensorTh(), -90);
  EXPECT_DOUBLE_EQ(sensor.getSensorSin(), -1);
}

}  // namespace
