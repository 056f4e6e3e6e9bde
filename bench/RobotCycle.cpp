// How soon the robot's cycle answers a motor packet, over a pseudo-terminal.

#include <thread>

#include "bench/Measurements.h"
#include "bench/Timing.h"
#include "core/Format.h"
#include "core/OvSerialConnection.h"
#include "robot/OvRobot.h"
#include "robot/RobotProtocol.h"
#include "tests/robot/FakeController.h"
#include "tests/support/Lambdas.h"

namespace {

constexpr int kPackets = 100;
constexpr double kMostMs = 2;
constexpr int kSlowest = 100;
constexpr int kTaskPriority = 50;

/// Long enough for the cycle to be waiting again, as it is between a real controller's packets.
constexpr std::chrono::milliseconds kPause{10};

Clock::duration timeOneAnswer(FakeController& controller) {
  std::this_thread::sleep_for(kPause);
  controller.forget();
  const Clock::time_point sent = controller.sendMotorPacket();
  require(controller.waitForCommand(RobotCommand::kVel), "the robot sends no motion command");
  const std::vector<FakeController::Command> commands = controller.commands();
  const auto isMotion = [](const auto& command) { return command.number == RobotCommand::kVel; };
  return std::find_if(commands.begin(), commands.end(), isMotion)->arrived - sent;
}

}  // namespace

void measureRobotCycle(Table& table) {
  FakeController controller;
  OvSerialConnection serial;
  serial.setPortName(controller.devicePath().c_str());
  OvRobot* steered = nullptr;
  // A speed that has not changed is not sent again.
  Lambda changeSpeed([&] { steered->setVel(kSlowest + steered->getCounter() % kSlowest); });
  OvRobot robot;
  steered = &robot;
  robot.setDeviceConnection(&serial);
  require(robot.blockingConnect(), "the robot cannot connect");
  robot.addSensorInterpTask("change speed", kTaskPriority, &changeSpeed);
  controller.change([](auto& state) { state.period = {}; });
  robot.runInNewThread();

  Timings answers;
  for (int count = 0; count < kPackets; ++count) {
    answers.add(timeOneAnswer(controller));
  }
  table.add({"motor packet to motion command, median", formatText("%.3f ms", answers.medianMs()),
             "", formatText("<= %g ms", kMostMs), answers.medianMs() <= kMostMs});
}
