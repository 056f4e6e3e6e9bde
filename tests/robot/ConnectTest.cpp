/*
 * Takes OvRobot through connecting, parameter loading, disconnecting and connection loss against a
 * fake controller, and through the replay of log files. A test first shapes the controller's
 * State, then connects, either by a blocking call or in a cycle that runs in a second thread, and
 * finally compares the commands sent, the log and the callbacks in their order. Commands read as
 * number:argument, so "2:1" is command 2 with argument 1. Once the cycle has its own thread it
 * shares the robot with the test, so connects are started and settings changed under the robot's
 * lock. log.take() also empties the log, which lets a later check see just what came after.
 */
#include "robot/OvLogFileConnection.h"
#include "robot/OvRobotModels.h"
#include "tests/robot/PoseMatcher.h"
#include "tests/robot/RobotFixture.h"

namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using Command = FakeController::Command;
using Link = FakeController::Link;

class RobotConnect : public RobotFixture {
protected:
  // Translation comes before rotation, each as maximum, acceleration and deceleration: 750, 300,
  // 400, 100, 110, 120 is a top speed of 750 and a turn rate of 100.
  std::vector<double> limits() const {
    return {robot.getTransVelMax(), robot.getTransAccel(), robot.getTransDecel(),
            robot.getRotVelMax(),   robot.getRotAccel(),   robot.getRotDecel()};
  }

  // The controller's side is set to Closed by hand, so that the second connect meets the same
  // state as the first. The log is emptied to hold this connect alone.
  bool reconnect() {
    robot.dropConnection();
    controller.change([](State& state) { state.link = Link::Closed; });
    log.take();
    return robot.blockingConnect();
  }
};

TEST_F(RobotConnect, SyncsOpensAndTakesTheControllersLimits) {
  // The mixed case matters: the subtype is expected in lower case in the log and must still select
  // the model.
  controller.change([](State& state) { state.subtype = "FenRi"; });
  EXPECT_THAT(limits(), ElementsAre(0, 0, 0, 0, 0, 0));

  ASSERT_TRUE(robot.blockingConnect());

  // After 0xFA 0xFB comes the number of bytes that follow, then the command, an argument if there
  // is one, and two checksum bytes. For command 1 with argument 1 the count is 6, for 1, 0x3B, 1,
  // 0 and the checksum, which adds the byte pairs: 0x013B + 0x0100 = 0x023B.
  const Bytes handshake{'W',  'M',  'S', '2', '\r',                    //
                        0xFA, 0xFB, 3,   0,   0,    0,                 //
                        0xFA, 0xFB, 3,   1,   0,    1,                 //
                        0xFA, 0xFB, 3,   2,   0,    2,                 //
                        0xFA, 0xFB, 6,   1,   0x3B, 1, 0, 0x02, 0x3B,  //
                        0xFA, 0xFB, 6,   18,  0x3B, 1, 0, 0x13, 0x3B};
  Bytes received = controller.received();
  received.resize(handshake.size());  // a slow controller is asked again for its configuration
  EXPECT_EQ(received, handshake);
  EXPECT_EQ(log.text(),
            "Syncing 0\nSyncing 1\nSyncing 2\nConnected to robot.\nName: rover\nType: Galvart\n"
            "Subtype: fenri\nUsing default parameters for a fenri robot\n");
  EXPECT_EQ(events(), "settling, connected");
  EXPECT_NE(dynamic_cast<OvRobotFenri*>(robot.getRobotParams()), nullptr);
  // These come from the configuration packet; without one the model's own 2200 and 500 would
  // stand, with zeros for the rest.
  EXPECT_THAT(limits(), ElementsAre(750, 300, 400, 100, 110, 120));
  EXPECT_EQ(robot.getAbsoluteMaxTransVel(), 1500);
  EXPECT_EQ(robot.getAbsoluteMaxRotVel(), 360);
  EXPECT_EQ(robot.waitForConnect(), OvRobot::WaitConnected);
}

TEST_F(RobotConnect, RunsInTheCycleAndSettlesFirst) {
  // Refused because no cycle is running yet that could carry the connect through. The last call
  // below is refused because the robot is connected.
  EXPECT_FALSE(robot.startConnect());
  robot.setSettlingTime(200);
  OvTime settlingStart;
  robot.addSettlingCB(callback([&] { settlingStart.setToNow(); }));
  robot.runInNewThread();

  ASSERT_TRUE(locked([&] { return robot.startConnect(); }));
  ASSERT_EQ(robot.waitForConnectOrFailure(kPatienceMs), OvRobot::WaitConnected);

  std::lock_guard guard(robot);
  // One millisecond less than the settling time, to allow for whole-millisecond clock readings.
  EXPECT_GE(settlingStart.mSecSince(), 199);
  EXPECT_EQ(events(), "settling, connected");
  EXPECT_FALSE(robot.startConnect());
}

TEST_F(RobotConnect, FailsWithoutADeviceThatOpens) {
  // Two different failures, a port that does not open and no connection at all; each must run the
  // failure callback once.
  serial.setPortName("/nonexistent");
  EXPECT_FALSE(robot.blockingConnect());
  EXPECT_THAT(log.take(), EndsWith("Could not connect, because open on the device connection "
                                   "failed.\nFailed to connect to robot.\n"));

  robot.setDeviceConnection(nullptr);
  EXPECT_FALSE(robot.blockingConnect());
  EXPECT_EQ(log.take(),
            "Cannot connect, no connection has been set.\nFailed to connect to robot.\n");
  EXPECT_EQ(events(), "failed, failed");
}

TEST_F(RobotConnect, ClosesAControllerThatWasLeftOpen) {
  controller.change([](State& state) { state.link = Link::Open; });
  ASSERT_TRUE(robot.blockingConnect());
  EXPECT_THAT(log.text(), StartsWith("Syncing 0\nAttempting to close previous connection.\n"));
  // The answer to the very first request gives the open link away, and the close goes out before
  // any further request.
  EXPECT_THAT(sent(), StartsWith("0 2:1 "));
}

TEST_F(RobotConnect, StartsOverAfterAWrongReplyAndCatchesUpAfterAReset) {
  // Traced by request: 0 is answered rightly, 1 gets a 0 and sends the robot back to the start, 0
  // gets a reset, and the repeated 0 gets a reset followed by the right answer. The robot then
  // goes on with 1 and 2, which gives the sequence 0 1 0 0 1 2.
  const std::vector<Bytes> replies = {
      FakeController::frame(0), FakeController::frame(0),  // wrong for the second request
      FakeController::frame(0xFF),
      FakeController::frame(0xFF) + FakeController::frame(0),  // the first request's, after all
  };
  // The script returns true when it has answered by itself. After the four replies it returns
  // false, which leaves the command to the controller's usual behaviour. The shared pointer lets
  // copies of the script advance the same position.
  controller.setScript([&, next = std::make_shared<std::size_t>(0)](const Command&) {
    if (*next == replies.size()) {
      return false;
    }
    controller.sendRaw(replies[(*next)++]);
    return true;
  });
  ASSERT_TRUE(robot.blockingConnect());
  EXPECT_THAT(sent(), StartsWith("0 1 0 0 1 2 1:1"));
  EXPECT_EQ(countOf(log.text(), "Attempting to correct syncCount\n"), 2);
  // The script refers to locals of this test, and the controller outlives them.
  controller.setScript({});
}

TEST_F(RobotConnect, GivesUpOnAControllerThatKeepsResetting) {
  controller.change([](State& state) { state.stuckInReset = true; });
  robot.setCycleTime(1);
  EXPECT_FALSE(robot.blockingConnect());
  // A reset starts the handshake over, so without a limit this would go on for ever.
  EXPECT_EQ(controller.countCommands(0), 51);
  EXPECT_EQ(events(), "failed");
}

TEST_F(RobotConnect, TriesToRouseASilentControllerAndThenGivesUp) {
  controller.change([](State& state) { state.silent = true; });
  serial.setBaud(19200);
  EXPECT_FALSE(robot.blockingConnect());
  EXPECT_EQ(serial.getStatus(), OvDeviceConnection::StatusClosed);
  EXPECT_EQ(countOf(log.text(), "No packet.\n"), 6);
  EXPECT_EQ(countOf(log.text(), "Trying to close possible old connection\n"), 1);
  EXPECT_THAT(log.text(), HasSubstr("\n Robot may be connected but not open, trying to dislodge."));
  EXPECT_THAT(log.text(), HasSubstr("Could not connect, no robot responding.\n"));
  // Whatever was tried on the way, the caller's rate is back in place at the end.
  EXPECT_EQ(serial.getBaud(), 19200);

  ASSERT_TRUE(serial.openConnection());
  // Two requests, five closes, two more requests, then twice an open with a request after it. That
  // makes six requests for 0, one for each "No packet." in the log.
  EXPECT_EQ(sent(), "0 0 2:1 2:1 2:1 2:1 2:1 0 0 1:1 0 1:1 0");
}

TEST_F(RobotConnect, FallsBackOnTheModelsLimitsWithoutAConfigurationPacket) {
  controller.change([](State& state) { state.sendsConfig = false; });
  const OvTime start;
  ASSERT_TRUE(robot.blockingConnect());
  EXPECT_THAT(limits(), ElementsAre(2200, 0, 0, 500, 0, 0));

  // Once at first, every 200 ms, and once more on connecting.
  const int requests = countOf(sent(), "18:1");
  EXPECT_GE(requests, 3);
  // The time is read after the last request, so it can only raise the limit: after 1100 ms, 2 + 5
  // = 7 requests are allowed.
  EXPECT_LE(requests, 2 + start.mSecSince() / 200);

  // The request stays open.
  deliver(FakeController::configPacket(controller.state()));
  // A packet that comes after the connect went ahead without it is still taken.
  EXPECT_TRUE(robot.getConfigPacketReader()->hasPacketArrived());
}

TEST_F(RobotConnect, DecodesTheOneConfigurationPacketThatItAskedFor) {
  connectByHand();
  OvRobotConfigPacketReader& config = *robot.getConfigPacketReader();
  // The robot's own reader has its packet already and refuses to ask again.
  EXPECT_FALSE(config.requestPacket());
  deliver({});  // a slow controller was asked twice, and has answered twice
  log.take();

  // This second packet would set RotVelTop to 77. The reader is no longer waiting for one, so the
  // log calls the packet unhandled and the value stays 360.
  controller.change([](State& state) { state.config.rotVelTop = 77; });
  deliver(FakeController::configPacket(controller.state()));
  config.log();
  EXPECT_EQ(log.take(),
            "No packet handled wanted packet with ID: 0x20\n"
            "General information:\n"
            "Robot is type 'Galvart' subtype 'fenri'\n"
            "serial number 'SN-1234' name 'rover'\n"
            "Intrinsic properties and unsettable maxes:\n"
            "RotVelTop 360 RotAccelTop 301\n"
            "TransVelTop 1500 TransAccelTop 2001\n"
            "PWMMax 500 ResetBaud false\n"
            "Current values:\n"
            "RotVelMax 100 RotAccel 110 RotDecel 120\n"
            "TransVelMax 750 TransAccel 300 TransDecel 400\n"
            "Accessories:\n"
            "Gripper false FrontSonar true RearSonar false Charger false Gyro true\n"
            "FrontBumps 5 RearBumps 6\n"
            "Settings:\n"
            "SipCycle 255 SonarCycle 40 HostBaud 3 Aux1Baud 4 \n"
            "StallVal 200 StallCount 10 RevCount 16570 Watchdog 2000 \n"
            "JoyVel 1200 JoyRVel 125 NormalMotorPackets true \n"
            "PID Settings:\n"
            "Rot kp 31 kv 32 ki 33\n"
            "Trans kp 41 kv 42 ki 43\n");

  // A reader of the caller's own may ask again, and takes a short packet too.
  controller.change([](State& state) { state.sendsConfig = false; });
  OvRobotConfigPacketReader own(&robot);
  // The fake no longer answers by itself, so the short frame made here is the sole reply. After
  // two strings and two zero bytes come `top` and 1, low byte first: for top = 2 that is 2 + 256 =
  // 258. The data ends there, and the fields beyond it read as 0. The second pass shows that a new
  // request clears the arrival of the first.
  for (const std::uint8_t top : {1, 2}) {
    EXPECT_TRUE(own.requestPacket());
    EXPECT_FALSE(own.hasPacketArrived());
    deliver(FakeController::frame(0x20, {'t', 0, 's', 0, 0, 0, top, 1}));
    EXPECT_EQ(own.getRotVelTop(), 256 + top);
    EXPECT_EQ(own.getTransVelTop(), 0);
  }
  // One command for each request that was accepted, none for the one refused above.
  EXPECT_EQ(sent(), "18:1 18:1");
}

TEST_F(RobotConnect, SwitchesTheRateForTheTimeOfTheConnection) {
  controller.change([](State& state) { state.config.resetBaud = true; });
  ASSERT_TRUE(robot.blockingConnect());
  // The two requests for 0 follow the switch and have to be answered before the new rate is kept.
  EXPECT_THAT(sent(), HasSubstr(" 50:2 0 0"));
  EXPECT_THAT(log.text(), EndsWith("Switched to 38400 baud.\n"));
  EXPECT_EQ(controller.hostBaud(), 38400);

  EXPECT_TRUE(robot.disconnect());
  // The next connect begins at 9600, so both ways of ending a connection, disconnecting and
  // dropping, must bring the port back to it.
  EXPECT_EQ(serial.getBaud(), 9600);

  ASSERT_TRUE(robot.blockingConnect());
  robot.dropConnection();
  EXPECT_EQ(serial.getBaud(), 9600);
}

TEST_F(RobotConnect, KeepsTheRateWhenTheSwitchIsNotConfirmedOrNotPossible) {
  controller.change([](State& state) {
    state.config.resetBaud = true;
    state.confirmsRateSwitch = false;
    state.period = {};
  });
  ASSERT_TRUE(robot.blockingConnect());
  EXPECT_THAT(sent(), HasSubstr(" 50:2 0 0"));
  // The switch was requested as before, but with no confirmation the port returns to the old rate.
  EXPECT_EQ(controller.hostBaud(), 9600);

  install.write("params/fenri.p", "Section General settings\nSwitchToBaudRate 14400\n");
  ASSERT_TRUE(reconnect());
  EXPECT_THAT(log.text(), EndsWith("Warning: SwitchToBaud is set to 14400 baud, ignoring.\n"));
  // The rate is turned down before a switch command goes out, so the controller is never told of
  // it.
  EXPECT_THAT(sent(), Not(HasSubstr("50:")));
}

TEST_F(RobotConnect, ReadsTheSubtypesFileAndThenTheRobotsOwnOverTheBuiltInValues) {
  // Named after the robot, so it applies to this one alone. Its RotVelMax exceeds the absolute
  // maximum by one and must be ignored.
  install.write("params/rover.p",
                "Section Movement control parameters\nTransVelMax 500\nRotVelMax 361\n"
                "Section Sonar parameters\nSonarUnit 3 1 2 45\n");
  ASSERT_TRUE(robot.blockingConnect());
  EXPECT_THAT(log.text(), HasSubstr("Loaded robot parameters from rover.p\n"));
  EXPECT_THAT(log.text(), HasSubstr("rotVelMax of 361 is over the absolute max of 360, ignoring"));

  install.write("params/fenri.p",
                "Section General settings\nRequestIOPackets true\nRequestEncoderPackets true\n"
                "Section Movement control parameters\nTransVelMax 600\nTransAccel 1\n"
                "TransDecel -250\nRotAccel 30\nRotDecel 40\n");
  ASSERT_TRUE(reconnect());
  EXPECT_THAT(log.text(), HasSubstr("Loaded robot parameters from fenri.p\nLoaded robot parameters "
                                    "from rover.p on top of fenri.p robot parameters\n"));
  // The packets that the file asks for are requested right after the open and before the
  // configuration.
  EXPECT_THAT(sent(), HasSubstr("1:1 40:2 19:2 18:1"));
  // Value by value: 500 is from rover.p, which overrides the 600 of fenri.p; 300 is the
  // controller's, as the file's 1 does not replace it; -250 loses its sign; 100 is the
  // controller's, since 361 was refused; 30 and 40 are from fenri.p.
  EXPECT_THAT(limits(), ElementsAre(500, 300, 250, 100, 30, 40));
  EXPECT_THAT(robot.getSonarReading(3)->getSensorPosition(), IsPose(OvPose(1, 2, 45)));
  EXPECT_EQ(robot.getRobotParams()->getDistConvFactor(), 0.485);
}

TEST_F(RobotConnect, ReadsNoFileThatAReportedNameLeadsOutTo) {
  const std::string file = "Section General settings\nRobotRadius 1\n";
  // Both files exist where the reported names would lead, one a directory above params, one inside
  // it with a backslash in its name. Either would set the radius to 1, so the model's 250 shows
  // that neither was read.
  install.write("secret.p", file);
  install.write("params/a\\b.p", file);
  controller.change([](State& state) {
    state.name = "../secret";
    state.subtype = "a\\b";
  });
  ASSERT_TRUE(robot.blockingConnect());
  EXPECT_EQ(robot.getRobotParams()->getRobotRadius(), 250);
  EXPECT_EQ(countOf(log.text(), "holds a path separator"), 2);
  EXPECT_THAT(log.text(), HasSubstr("Error: Have no parameters for this robot\n"));
}

TEST_F(RobotConnect, LoadsAFileByNameOverGenericParameters) {
  // The file lies outside params and is found by its full path.
  const std::string path = install.write(
      "mine.p",
      "Section General settings\nMaxVelocity 900\nSection Sonar parameters\nSonarNum 2\n");
  EXPECT_TRUE(robot.loadParamFile(path.c_str()));
  EXPECT_EQ(log.take(), "Loaded robot parameters from " + path + ".\n");
  EXPECT_EQ(robot.getAbsoluteMaxTransVel(), 900);
  EXPECT_EQ(robot.getNumSonar(), 2);

  EXPECT_FALSE(robot.loadParamFile("missing.p"));
  EXPECT_EQ(log.take(), "OvRobot::loadParamFile: Could not find file 'missing.p' to load.\n");
  // A failed load does not keep the parameters of the file before it: the maximum drops from 900
  // to 0.
  EXPECT_EQ(robot.getRobotParams()->getMaxVelocity(), 0);
}

TEST_F(RobotConnect, DisconnectsOnceAndSaysWhetherTheControllerWasTold) {
  connectByHand();
  EXPECT_TRUE(robot.disconnect());
  // Succeeds again but does nothing more: there is one close command, one log line and one
  // callback for the two calls.
  EXPECT_TRUE(robot.disconnect());
  // The command arrives on the controller's side in its own time, so it is awaited before the
  // bytes are compared.
  ASSERT_TRUE(controller.waitForCommand(2));
  EXPECT_EQ(controller.received(), (Bytes{0xFA, 0xFB, 6, 2, 0x3B, 1, 0, 0x03, 0x3B}));
  EXPECT_EQ(log.take(), "Disconnecting from robot.\n");
  EXPECT_EQ(events(), "settling, connected, disconnected");
  EXPECT_EQ(serial.getStatus(), OvDeviceConnection::StatusClosed);
  EXPECT_FALSE(robot.sendCommand(0));

  ASSERT_TRUE(robot.blockingConnect());
  // With the port closed first, the close command cannot go out. The result says so, yet the robot
  // still ends up disconnected.
  serial.close();
  EXPECT_FALSE(robot.disconnect());
  EXPECT_FALSE(robot.isConnected());
}

TEST_F(RobotConnect, ADisconnectWhileSettlingEndsTheConnect) {
  // Keeps the connect in its settling phase until the test ends it.
  robot.setSettlingTime(kNever);
  robot.runInNewThread();
  ASSERT_TRUE(locked([&] { return robot.startConnect(); }));
  ASSERT_TRUE(eventually([&] { return events() == "settling"; }));

  // All under one lock, so that the cycle cannot pass between the steps. With the settling time at
  // 0, a connect that was still pending would finish in the very next pass.
  const unsigned int counter = locked([&] {
    EXPECT_TRUE(robot.disconnect());
    robot.setSettlingTime(0);
    return robot.getCounter();
  });
  EXPECT_EQ(robot.waitForConnectOrFailure(kPatienceMs), OvRobot::WaitFailedConnect);
  // Ten more passes give such a leftover connect the chance to report itself; the events must not
  // have grown.
  ASSERT_TRUE(eventually([&] { return robot.getCounter() > counter + 10; }));
  EXPECT_EQ(events(), "settling");

  // Now the disconnect comes from within the settling callback itself, and the connect must notice
  // it on return.
  locked([&] { robot.addSettlingCB(callback([&] { robot.disconnect(); })); });
  EXPECT_FALSE(robot.blockingConnect());
  EXPECT_EQ(events(), "settling, settling");
}

TEST_F(RobotConnect, IsDroppedByAResetWhichNoHandlerSees) {
  connectByHand();
  RetLambda1<bool, OvRobotPacket*> handler([](OvRobotPacket* packet) {
    EXPECT_NE(packet->getID(), 0xFF);
    return true;
  });
  // At the front of the list it is offered packets before the other handlers, so a reset that was
  // passed on would be seen here.
  robot.addPacketHandler(&handler, kListFront);
  controller.reset();
  // No cycle thread runs in this test, so the passes are driven by hand until the reset has been
  // read.
  ASSERT_TRUE(eventually([&] {
    robot.loopOnce();
    return !robot.isConnected();
  }));
  EXPECT_EQ(log.take(),
            "Losing connection because robot was reset.\n"
            "Lost connection to the robot because of error.\n");
  EXPECT_EQ(events(), "settling, connected, dropped");
  EXPECT_EQ(serial.getStatus(), OvDeviceConnection::StatusClosed);
}

TEST_F(RobotConnect, IsDroppedAfterASilenceUnlessThatIsSwitchedOff) {
  connectByHand();
  // A negative timeout switches the check off, so passes without packets leave the connection
  // alone.
  robot.setNoPacketTimeout(-5);
  controller.hangUp();
  robot.runInNewThread();
  ASSERT_TRUE(eventually([&] { return robot.getCounter() > 5; }));
  EXPECT_TRUE(robot.isConnected());

  locked([&] { robot.setNoPacketTimeout(300); });
  ASSERT_TRUE(eventually([&] { return events() == "settling, connected, dropped"; }));
  EXPECT_THAT(log.text(), HasSubstr("Losing connection because nothing received from robot in 300 "
                                    "milliseconds.\n"));
  // The connection may go only once the silence is longer than the timeout, not before.
  EXPECT_GT(locked([&] { return robot.getLastPacketTime().mSecSince(); }), 300);
}

/// A line of a log file.
std::string motorLine(double x) {
  // Writes each byte of a motor packet as a decimal number with a space after it. Apart from x the
  // packet carries the default state.
  FakeController::State state;
  state.x = x;
  std::string line;
  for (const std::uint8_t byte : FakeController::motorPacket(state)) {
    line += std::to_string(byte) + " ";
  }
  return line + "\n";
}

TEST_F(RobotConnect, ReplaysALogOnePacketAPassFromWhereItStarted) {
  // The third line gives the pose at which the recording began: x, y and heading.
  const std::string header = "// Tolmera log file\n// Robot position\n1000 -500 90\n";
  OvLogFileConnection replay;
  replay.setLogFile(install.write("a.log", header + motorLine(50) + motorLine(1050)).c_str());
  robot.setDeviceConnection(&replay);

  // A log needs no handshake, so a single step is enough.
  EXPECT_EQ(robot.connectStep(), OvRobot::kConnectSucceeded);
  EXPECT_FALSE(robot.isCycleChained());
  EXPECT_NE(dynamic_cast<OvRobotRusko*>(robot.getRobotParams()), nullptr);
  robot.loopOnce();
  // The first packet's x of 50 just sets the reference point, so the robot is still where the
  // header puts it.
  EXPECT_THAT(robot.getPose(), IsPose(OvPose(1000, -500, 90)));

  // A thread may send while the cycle reaches the end of the file and closes it.
  robot.setNoPacketTimeout(500);
  robot.runInNewThread(true);
  // Sending fails once the cycle has reached the end of the file and closed it. The lock keeps the
  // two threads from using the connection at the same time.
  ASSERT_TRUE(eventually([&] { return !locked([&] { return robot.sendCommand(0); }); }));
  ASSERT_EQ(robot.waitForRunExit(kPatienceMs), OvRobot::WaitRunExit);
  // The second packet is 1000 units further on, which come to 508.3. At a heading of 90 that goes
  // into y: -500 + 508.3 = 8.3.
  EXPECT_THAT(robot.getPose(), IsPose(OvPose(1000, 8.3, 90)));

  // The line holds name, type and subtype. The name would lead out of the parameter directory, so
  // no file is read for it, but the type and subtype still count.
  replay.setLogFile(
      install.write("b.log", "// Tolmera log file\n// Robot name\n../x big hurla\n").c_str());
  EXPECT_TRUE(robot.blockingConnect());
  EXPECT_STREQ(robot.getReportedType(), "big");
  EXPECT_STREQ(robot.getRobotParams()->getSubclass(), "hurla");
  EXPECT_THAT(log.text(), HasSubstr("'../x' holds a path separator"));
  // The replay goes before the robot does, so the robot must let go of it first.
  robot.setDeviceConnection(nullptr);
}

}  // namespace
