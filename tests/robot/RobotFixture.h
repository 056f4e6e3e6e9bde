#pragma once

#include <gmock/gmock.h>

#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "core/Orvo.h"
#include "core/OvSerialConnection.h"
#include "robot/OvRobot.h"
#include "tests/robot/FakeController.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Lambdas.h"

/// A robot, and the fake controller at the other end of its serial line.
class RobotFixture : public testing::Test {
protected:
  using State = FakeController::State;

  static constexpr int kNever = 1'000'000;
  static constexpr unsigned int kPatienceMs = std::chrono::milliseconds(kPatience).count();

  RobotFixture() {
    Orvo::setInstallDirectory(install.path().c_str());
    controller.change([](State& state) { state.period = std::chrono::milliseconds(10); });
    serial.setPortName(controller.devicePath().c_str());
    robot.setDeviceConnection(&serial);
    robot.setCycleTime(20);
    robot.setConnectWaitCycles(50);  // time enough to clear the line on a busy machine
    robot.setCycleWarningTime(0);
    robot.addSettlingCB(note("settling"));
    robot.addConnectCallback(note("connected"));
    robot.addFailedCallback(note("failed"));
    robot.addDisconnectNormallyCB(note("disconnected"));
    robot.addDisconnectOnErrorCB(note("dropped"));
    robot.addRunExitCB(note("run exit"));
  }

  ~RobotFixture() override {
    robot.stopCycle(false);
    robot.waitForRunExit();
    // Spares the second that a disconnect takes.
    locked([&] { robot.dropConnection(); });
  }

  template <typename Work>
  auto locked(Work work) -> decltype(work()) {
    std::lock_guard guard(robot);
    return work();
  }

  /// A callback that outlives the robot.
  OvFunctor* callback(std::function<void()> work) { return &callbacks_.emplace_back(work); }

  /// A callback that adds `event` to `events`.
  OvFunctor* note(const std::string& event) {
    return callback([this, event] {
      std::lock_guard guard(eventsMutex_);
      events_ += (events_.empty() ? "" : ", ") + event;
    });
  }

  std::string events() {
    std::lock_guard guard(eventsMutex_);
    return events_;
  }

  /// Connects for a test that makes the passes and the packets itself. Nothing depends on time
  /// then.
  void connectByHand() {
    controller.change([](State& state) {
      state.period = {};
      state.config.sipCycle = 255;
    });
    ASSERT_TRUE(robot.blockingConnect());
    robot.setCommandResendTime(kNever);
    robot.setNoPacketTimeout(0);
    sent();
    log.take();
  }

  /// The commands since the last call, as "number" or "number:argument" between blanks.
  std::string sent() {
    constexpr int kMark = 99;
    locked([&] { robot.sendCommand(kMark); });
    EXPECT_TRUE(controller.waitForCommand(kMark));
    frames.clear();
    std::string text;
    for (const FakeController::Command& command : controller.takeCommands()) {
      if (command.number != kMark) {
        frames = frames + command.frame;
        text += (text.empty() ? "" : " ") + std::to_string(command.number);
        text += command.argument ? ":" + std::to_string(*command.argument) : "";
      }
    }
    return text;
  }

  /// Makes one pass, and gives what was sent.
  std::string pass() {
    robot.loopOnce();
    return sent();
  }

  /// Puts `bytes` on the line, and has the robot read packets until they are all through.
  void deliver(const Bytes& bytes) {
    constexpr int kMarkId = 0x77;
    bool isThrough = false;
    RetLambda1<bool, OvRobotPacket*> awaitMark(
        [&](OvRobotPacket* packet) { return isThrough = packet->getID() == kMarkId; });
    robot.addPacketHandler(&awaitMark);
    controller.sendRaw(bytes + FakeController::frame(kMarkId));
    EXPECT_TRUE(eventually([&] {
      robot.packetHandler();
      return isThrough;
    }));
    robot.remPacketHandler(&awaitMark);
  }

  /// Changes the controller's state, and delivers a motor packet of it.
  void report(const std::function<void(State&)>& edit = [](State&) {}) {
    controller.change(edit);
    deliver(FakeController::motorPacket(controller.state()));
  }

private:
  std::list<Lambda> callbacks_;
  std::mutex eventsMutex_;
  std::string events_;

protected:
  CapturedOutput log;
  TempDirectory install;
  Bytes frames;  ///< the exact bytes of what `sent` last gave
  FakeController controller;
  OvSerialConnection serial;
  OvRobot robot;
};
