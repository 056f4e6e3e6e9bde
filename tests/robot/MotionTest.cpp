/*
 * Checks which motion commands the robot object sends for direct requests, for the wishes of
 * actions, and for both together. A test makes its requests, runs a pass and compares the commands
 * sent, written as number:argument in order of sending. Where feedback matters, it first reports a
 * position or velocity as the controller would. What was sent earlier counts, because unchanged
 * values are mostly not repeated; the steps within a test therefore depend on their order.
 */
#include <cmath>
#include <thread>

#include "tests/robot/RobotFixture.h"

namespace {

using testing::HasSubstr;

/// Wishes whatever the test has put into it.
class Wish : public OvAction, public OvActionDesired {
public:
  using OvAction::OvAction;
  // The action is its own answer, so a wish stands in every later pass until the test changes or
  // resets it.
  OvActionDesired* fire(OvActionDesired* /*currentDesired*/) override { return this; }
};

/// Before the fixture, so that they outlive its robot.
struct Wishes {
  Wish high{"high"};
  Wish equal{"equal"};
  Wish low{"low"};
};

// Bases are destroyed in reverse order, so Wishes has to stay first in this list for the actions
// to outlive the robot that points to them.
class RobotMotion : protected Wishes, public RobotFixture {
protected:
  // Has to agree with the controller's distConvFactor, or reported positions come out scaled.
  static constexpr double kMmPerUnit = 0.485;

  /// Connects, and gets the limits that go with the first direct requests out of the way.
  void connectAtRest() {
    // The stop makes the pass send the limits. Clearing it afterwards leaves no direct request to
    // override an action, while the limits still count as sent.
    connectByHand();
    report();
    robot.stop();
    pass();
    robot.clearDirectCommands();
  }

  void reportAt(double millimetres, double velocity = 0) {
    report([&](State& state) {
      state.x = millimetres / kMmPerUnit;
      state.velocity = velocity;
    });
  }

  static void sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

TEST_F(RobotMotion, SendsTheLimitsWithTheFirstRequestOfEachConnectionAndWhenTheyChange) {
  robot.setVel(300);
  connectByHand();
  EXPECT_EQ(pass(), "") << "a request from before the connection is forgotten";

  robot.setVel(300);
  // Limits go ahead of the velocity that they govern. The deceleration shares command 5 with the
  // acceleration and is told apart by its sign.
  EXPECT_EQ(pass(), "6:750 5:300 5:-400 11:300");
  // After FA FB comes the count of the bytes that follow, then the command, the argument type, the
  // argument with its low byte first, and the checksum. 750 is 02EE; the checksum adds the pairs
  // 063B + EE02 = F43D. A negative argument has type 1B and is sent as its magnitude.
  EXPECT_EQ(frames, (Bytes{0xFA, 0xFB, 6, 6,  0x3B, 0xEE, 2, 0xF4, 0x3D,  //
                           0xFA, 0xFB, 6, 5,  0x3B, 0x2C, 1, 0x31, 0x3C,  //
                           0xFA, 0xFB, 6, 5,  0x1B, 0x90, 1, 0x95, 0x1C,  //
                           0xFA, 0xFB, 6, 11, 0x3B, 0x2C, 1, 0x37, 0x3C}));
  robot.setRotVel(-20);
  EXPECT_EQ(pass(), "10:100 23:110 23:-120 21:-20");
  EXPECT_EQ(pass(), "");

  robot.setTransVelMax(1501);
  robot.setTransAccel(300.9);
  robot.setRotAccel(1);
  EXPECT_FALSE(robot.setAbsoluteMaxTransVel(-1));
  EXPECT_EQ(pass(), "");
  EXPECT_THAT(log.take(), HasSubstr("OvRobot: transVelMax of 1501 is over the absolute max of "
                                    "1500, ignoring\n"));
  robot.setTransDecel(-350);
  EXPECT_TRUE(robot.setAbsoluteMaxTransVel(200));
  EXPECT_TRUE(robot.setAbsoluteMaxRotVel(50));
  // The sign given for the deceleration does not matter. Lowering the absolute maximum to 200 also
  // cuts the standing request for 300, so the velocity is sent anew.
  EXPECT_EQ(pass(), "6:200 5:-350 11:200 10:50");

  // The controller now reports the very maxima that were last sent.
  ASSERT_TRUE(robot.blockingConnect());
  // Discards what connecting itself has sent.
  sent();
  // Stopping sends 11:0 21:0 at once and also leaves a request, which the next pass carries out
  // after the limits.
  robot.stop();
  EXPECT_THAT(pass(), testing::StartsWith("11:0 21:0 6:200 5:300 5:-400 11:0 10:50 23:110"));
}

TEST_F(RobotMotion, TurnsEachDirectRequestIntoItsCommand) {
  connectAtRest();
  // The steps share one connection, so an empty step shows whether the request before it is
  // repeated. Wheel velocities are divided by 20 and packed as two signed bytes: 300 and -300
  // become 15 and -15, or 0FF1 = 4081. 250 does not fit a byte and stops at 127. The plain
  // sendCommandInt does not limit its argument: 40000 wraps to 40000 - 65536 = -25536.
  const struct {
    std::function<void()> request;
    const char* commands;
  } steps[] = {
      {[&] { robot.setVel(0); }, "11:0"},
      {[&] { robot.setVel(100.5); }, "11:100"},
      {[&] { robot.setVel(100.2); }, ""},
      {[&] { robot.setVel(-5000); }, "11:-750"},
      {[&] { robot.move(-1000); }, "8:-1000"},
      {[&] {}, ""},
      {[&] { robot.move(-1000); }, "8:-1000"},
      {[&] { robot.setVel2(300, -300); }, "32:4081"},      // 0F F1
      {[&] { robot.setVel2(300, 300); }, "32:3855"},       // 0F 0F
      {[&] { robot.setVel2(-5000, 5000); }, "32:-32641"},  // 80 7F
      {[&] { robot.setRotVel(30); }, "21:30"},
      {[&] { robot.setHeading(360); }, "12:0"},
      {[&] {}, ""},
      {[&] { robot.setDeltaHeading(-90); }, "12:-90"},
      {[&] {}, "12:-90"},  // until the robot faces that way
      {[&] { robot.stop(); }, "11:0 21:0 11:0 21:0"},
      {[&] { robot.enableMotors(), robot.disableMotors(); }, "4:1 4:0"},
      {[&] { robot.stopIOPackets(), robot.stopEncoderPackets(); }, "40:0 19:0"},
      {[&] { robot.sendCommandInt(7, 40000); }, "7:-25536"},
      {[&] { robot.sendCommandTwoBytes(7, 15, -15); }, "7:4081"},
  };
  for (const auto& step : steps) {
    step.request();
    EXPECT_EQ(pass(), step.commands) << "step " << &step - steps;
  }
  EXPECT_TRUE(robot.hasDirectCommands());
  robot.clearDirectCommands();
  EXPECT_FALSE(robot.hasDirectCommands());
}

TEST_F(RobotMotion, NeverReversesAValueThatIsTooLarge) {
  connectAtRest();
  // An argument has 16 bits, so 40000 would arrive as -25536 and drive backwards; requests stop at
  // 32767 instead.
  robot.move(40000);
  robot.setRotVel(-1e12);
  EXPECT_EQ(pass(), "8:32767 21:-32767");
  // Positions arrive as 15 bits, which wrap after about 15900 mm. Steps of 4000 mm stay below half
  // of that, so the direction of each change is unambiguous.
  for (int millimetres = 0; millimetres <= 32000; millimetres += 4000) {
    reportAt(millimetres);
  }
  EXPECT_FALSE(robot.isMoveDone());
  // The move is measured against the 32767 that was sent, not the 40000 asked for. The 37 mm left
  // are within the default tolerance but not within 10.
  reportAt(32730);
  EXPECT_TRUE(robot.isMoveDone());
  EXPECT_FALSE(robot.isMoveDone(10));

  robot.setAbsoluteMaxTransVel(1e6);
  robot.setTransVelMax(70000);
  robot.setTransAccel(40000);
  robot.setTransDecel(40000);
  robot.setVel(50000);
  EXPECT_EQ(pass(), "6:32767 5:32767 5:-32767 11:32767");

  robot.clearDirectCommands();
  robot.addAction(&high, 50);
  high.setVel(-50000);
  high.setRotVel(40000);
  high.setRotDecel(1e12);
  EXPECT_EQ(pass(), "11:-32767 23:-32767 21:32767");

  // A negative maximum yields a standstill, not a velocity with its sign turned.
  robot.setTransVelMax(-100);
  EXPECT_EQ(pass(), "11:0");
}

TEST_F(RobotMotion, SendsAStopForWheelVelocitiesWithoutADivisor) {
  // Has to be written before connecting, under the name of the controller's subtype.
  install.write("params/fenri.p", "Section Conversion factors\nVel2Divisor 0\n");
  connectAtRest();
  robot.setVel2(300, -300);
  EXPECT_EQ(pass(), "32:0");
}

TEST_F(RobotMotion, DrivesAMoveByVelocityWhenTheControllerCannot) {
  install.write("params/fenri.p",
                "Section General settings\nHasMoveCommand false\nSection Movement control "
                "parameters\nSettableVelMaxes false\nSettableAccsDecs false\n");
  connectByHand();
  report();
  // Without a move command the velocity follows the distance left, as the square root of 400 times
  // that distance, up to the maximum of 750. 400 mm give 400, and 9 mm give 60. At 9 mm the move
  // ends only once the robot is slower than 30 mm/s.
  robot.move(2000);
  EXPECT_EQ(pass(), "11:750");
  reportAt(1600, 400);
  EXPECT_EQ(pass(), "11:400");
  EXPECT_EQ(pass(), "11:400");
  reportAt(1991, 30);
  EXPECT_EQ(pass(), "11:60");
  reportAt(1991, 29);
  EXPECT_EQ(pass(), "11:0");
  EXPECT_TRUE(robot.isMoveDone(0.01));

  // Starts from 1991, so the target is 1891 and the report of 1880 lies beyond it.
  robot.move(-100);
  EXPECT_EQ(pass(), "11:-200");
  reportAt(1880, -200);
  EXPECT_EQ(pass(), "11:0") << "it has gone too far";
  EXPECT_EQ(pass(), "11:0");
  EXPECT_EQ(pass(), "");
}

TEST_F(RobotMotion, GivesHeadingsInTheControllersOwnFrame) {
  connectAtRest();
  // Sets the robot's heading to -179 while the controller's own stays at 0. The way to 179 is then
  // -2 degrees, and that is what the controller is told.
  robot.setCurrentPose(OvPose(0, 0, -179));
  robot.setHeading(179);
  EXPECT_TRUE(robot.isHeadingDone());
  EXPECT_FALSE(robot.isHeadingDone(1));
  EXPECT_EQ(pass(), "12:-2");

  robot.setDeadReconPose(OvPose(0, 0, 40));
  EXPECT_EQ(pass(), "12:-2");

  robot.clearDirectCommands();
  robot.addAction(&high, 50);
  // From -179 to -149 is a turn of 30, counted from the controller's 0.
  high.setHeading(-149);
  EXPECT_EQ(pass(), "12:30");
}

TEST_F(RobotMotion, RepeatsWhatStandsAndOtherwiseKeepsTheControllerAwake) {
  connectAtRest();
  const auto later = [&] {
    // The sleep outlasts the resend time, so exactly this loop finds the commands due. Restoring
    // kNever keeps slow runs from repeating commands in other passes.
    robot.setCommandResendTime(5);
    sleep(10);
    robot.loopOnce();
    robot.setCommandResendTime(kNever);
    return sent();
  };
  EXPECT_EQ(later(), "0");
  EXPECT_EQ(frames, (Bytes{0xFA, 0xFB, 3, 0, 0, 0}));
  EXPECT_EQ(pass(), "");

  // A pass that is held up may add a keep-alive at its end.
  const auto repeats = [](const std::string& text) { return testing::AnyOf(text, text + " 0"); };
  robot.setVel(100);
  robot.setRotVel(10);
  pass();
  EXPECT_THAT(later(), repeats("11:100 21:10"));
  // A move is not repeated, since its distance would be driven again; a keep-alive goes out in its
  // place. A heading can be repeated without harm.
  robot.move(500);
  robot.setHeading(0);
  pass();
  EXPECT_THAT(later(), repeats("0 12:0"));

  robot.clearDirectCommands();
  robot.addAction(&high, 50);
  high.setVel(200);
  high.setRotVel(20);
  pass();
  // The last velocities sent are repeated even though no action asks for them any longer.
  high.deactivate();
  EXPECT_THAT(later(), repeats("11:200 21:20"));
}

TEST_F(RobotMotion, FollowsWhatCompetingActionsAgreeOn) {
  connectAtRest();
  robot.addAction(&high, 50);
  robot.addAction(&equal, 50);
  robot.addAction(&low, 10);
  // Wishes add up from step to step. A higher priority takes its strength first and lower ones
  // share the rest: 0.5 * 100 + 0.5 * 1000 = 550. Two equal ones at 0.5 use it all up, giving 200
  // with nothing left for the low one. Velocity limits hold whatever the priority of the action
  // that sets them.
  const struct {
    std::function<void()> wish;
    const char* commands;
  } steps[] = {
      {[&] { low.setVel(1000); }, "11:750"},
      {[&] { high.setVel(100, 0.5); }, "11:550"},
      {[&] { equal.setVel(300, 0.5); }, "11:200"},
      {[&] { low.setMaxVel(150); }, "11:150"},
      {[&] { high.setVel(-2000), equal.reset(); }, "11:-750"},
      {[&] { low.setMaxNegVel(80); }, "11:-80"},
      {[&] { high.setTransAccel(250), high.setTransDecel(1); }, "5:250"},
      {[&] { high.setTransDecel(260); }, "5:-260"},
      {[&] { high.setMaxRotVel(500), low.setRotAccel(1), low.setRotDecel(60); },
       "10:360 23:1 23:-60"},
      {[&] { low.setRotVel(25); }, "21:25"},
      {[&] { high.setDeltaHeading(25); }, "12:25"},
      {[&] { high.setDeltaHeading(0.3); }, "21:0"},
      {[&] { robot.deactivateActions(); }, ""},
  };
  for (const auto& step : steps) {
    step.wish();
    EXPECT_EQ(pass(), step.commands) << "step " << &step - steps;
  }
}

TEST_F(RobotMotion, LetsDirectRequestsOverrideTheActionsForTheirTime) {
  connectAtRest();
  robot.addAction(&high, 50);
  high.setVel(200);
  high.setRotVel(20);
  robot.setVel(100);
  EXPECT_EQ(pass(), "11:100 21:20");

  robot.setDirectOverrideTime(1500);
  // Waits just past the override time, after which the action's 200 takes over.
  sleep(1510);
  EXPECT_EQ(pass(), "11:200");

  // Wheel velocities keep the rotation from the actions, too.
  high.setRotVel(30);
  // Each wheel gets 20 / 20 = 1, so the argument is 0101 = 257.
  robot.setVel2(20, 20);
  EXPECT_EQ(pass(), "32:257");
}

TEST_F(RobotMotion, StaysStoppedOnceTheLastActionIsGone) {
  connectAtRest();
  robot.addAction(&high, 50);
  high.setVel(200);
  high.setRotVel(20);
  EXPECT_EQ(pass(), "11:200 21:20");

  EXPECT_TRUE(robot.remAction(&high));
  // The stop goes out at once and its request is then cleared, so a further command would have to
  // come from the removed action.
  robot.stop();
  robot.clearDirectCommands();
  EXPECT_EQ(pass(), "11:0 21:0");
  EXPECT_EQ(pass(), "");
}

TEST_F(RobotMotion, KeepsItsActionsByPriority) {
  // Shares its name with another action, to show which one a name picks.
  Wish twin("high");
  {
    // The inner scope ends this robot before its actions, which then have to have let go of it.
    OvRobot other;
    EXPECT_FALSE(other.addAction(nullptr, 1));
    other.addAction(&twin, 10);
    other.addAction(&high, 90);
    other.addAction(&equal, 90);
    EXPECT_EQ(high.getRobot(), &other);

    other.logActions();
    EXPECT_THAT(log.take(), testing::MatchesRegex(
                                "OvRobot::addAction: an attempt was made to add a NULL action "
                                "pointer\nThe action list \\(3 of them\\):\n\nPriority 90:\n"
                                "[^\n]*equal[^\n]*\n[^\n]*high[^\n]*\nPriority 10:\n[^\n]*\n"));
    // Finding by name gives the one of higher priority, while removal by name takes out the twin,
    // so removing that by pointer then fails. Upper and lower case differ.
    EXPECT_EQ(other.findAction("high"), &high);
    EXPECT_TRUE(other.remAction("high"));
    EXPECT_FALSE(other.remAction(&twin));
    EXPECT_EQ(other.findAction("High"), nullptr);
  }
  EXPECT_EQ(high.getRobot(), nullptr);
}

TEST_F(RobotMotion, AsksTheResolverThatItIsGiven) {
  // The map is sorted by ascending priority, so its first entry is the lowest. There has to be at
  // least one action.
  struct LowestWins : OvResolver {
    LowestWins() : OvResolver("", "") {}
    OvActionDesired* resolve(ActionMap* actions, OvRobot* /*robot*/) override {
      return actions->begin()->second->fire(nullptr);
    }
  } resolver;
  connectAtRest();
  robot.addAction(&high, 50);
  robot.addAction(&low, 10);
  high.setVel(100);
  low.setVel(200);
  // Handing the robot the resolver that it already has must leave that one working.
  robot.setResolver(robot.getResolver());
  EXPECT_EQ(pass(), "11:100");
  robot.setResolver(&resolver);
  EXPECT_EQ(pass(), "11:200");

  // The resolver is local and the robot outlives it, so it is taken away before the test ends.
  // Without one, the actions are not asked.
  robot.setResolver(nullptr);
  robot.stop();
  robot.clearDirectCommands();
  EXPECT_EQ(pass(), "11:0 21:0");
}

}  // namespace
