// A log file, replayed into a robot.

#include "robot/OvLogFileConnection.h"
#include "tests/fuzz/FakeTime.h"
#include "tests/fuzz/RobotUser.h"
#include "tests/fuzz/Target.h"
#include "tests/robot/FakeController.h"

namespace {

constexpr int kMostCycles = 200;
constexpr double kAmount = 100;

/// With its framing, as much as is taken of a line.
constexpr std::size_t kLongestData = 249;

std::string lineOf(const Bytes& frame) {
  std::string line;
  for (const int byte : frame) {
    line += std::to_string(byte) + ' ';
  }
  return line + '\n';
}

}  // namespace

void fuzz(const Bytes& input) {
  OvLogFileConnection log;
  log.setLogFile(writeScratch("robot.log", input).c_str());
  RobotUser user;
  OvRobot robot(nullptr, /*addToLibraryList=*/false);
  user.attachTo(robot);
  robot.setDeviceConnection(&log);
  if (!robot.blockingConnect()) {
    return;
  }
  for (int cycle = 0; cycle < kMostCycles && log.getStatus() == log.StatusOpen; ++cycle) {
    user.ask(cycle, kAmount);
    robot.loopOnce();
    passTime(robot.getCycleTime());
  }
}

std::vector<Bytes> makeSeeds() {
  FakeController::State state;
  state.sonar = {{1, 800}};
  state.digitalInputs = {1, 2, 3, 4};
  state.analogInputs = {600};
  std::string packets = lineOf(FakeController::motorPacket(state));
  state.x = 200;
  state.headingDegrees = 10;
  packets += lineOf(FakeController::ioPacket(state)) +
             lineOf(FakeController::encoderPacket(state)) +
             lineOf(FakeController::motorPacket(state));

  const std::string start = "// Tolmera log file\n";
  return {
      bytesOfText(start + "// Robot name\nrover Galvart fenri\n" + packets),
      bytesOfText(start + "// Robot position\n100 -200 90\n" + packets),
      bytesOfText(start + "\n" +
                  lineOf(FakeController::frame(RobotPacketId::kIO, Bytes(kLongestData, 9)))),
  };
}
