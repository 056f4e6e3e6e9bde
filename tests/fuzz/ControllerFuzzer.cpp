// A controller's bytes, into a robot on a serial line: the handshake, and then the cycle.

#include <algorithm>
#include <deque>
#include <utility>

#include "core/OvSerialConnection.h"
#include "tests/fuzz/FakeTime.h"
#include "tests/fuzz/RobotUser.h"
#include "tests/fuzz/Target.h"
#include "tests/robot/FakeController.h"
#include "tests/support/Lambdas.h"
#include "tests/support/RawPacket.h"

namespace {

enum Kind : int {
  kPacket,  ///< the ID and the data; the framing is added
  kBytes,
  kSilence,    ///< tenths of a second
  kWish,       ///< the user's: a RobotUser::Wish and a 16-bit amount
  kParamFile,  ///< which the user loads
  kKindCount,
};

/// What the count byte can announce, less the ID and the checksum.
constexpr std::size_t kLongestData = 252;

/// The controller takes its next step whenever the robot waits with nothing left to read.
class ScriptedLine : public OvSerialConnection {
public:
  explicit ScriptedLine(const std::vector<Step>& steps) : steps_(steps.begin(), steps.end()) {}

  bool openConnection() override { return open_ = true; }
  bool close() override { return std::exchange(open_, false); }
  int getStatus() override { return open_ ? StatusOpen : StatusClosed; }
  int write(const char* /*data*/, unsigned int size) override { return static_cast<int>(size); }

  int read(char* buffer, unsigned int size, unsigned int msWait) override {
    if (msWait > 0) {
      proceed();
    }
    const std::size_t count = std::min<std::size_t>(size, unread_.size());
    std::copy_n(unread_.begin(), count, buffer);
    unread_.erase(unread_.begin(), unread_.begin() + count);
    passTime(count < size ? msWait : 0);
    return static_cast<int>(count);
  }

  void proceed() {
    if (!unread_.empty() || steps_.empty()) {
      return;
    }
    const Step& step = steps_.front();
    if (step.kind == kPacket) {
      const Bytes frame = FakeController::frame(step.byteAt(0), step.dataFrom(1, kLongestData));
      unread_.assign(frame.begin(), frame.end());
    } else if (step.kind == kBytes) {
      unread_.assign(step.data.begin(), step.data.end());
    } else if (step.kind == kSilence) {
      passTime(step.byteAt(0) * 100);
    } else {
      usersSteps_.push_back(step);
    }
    steps_.pop_front();
  }

  bool isOver() const { return unread_.empty() && steps_.empty(); }
  std::vector<Step> takeUsersSteps() { return std::exchange(usersSteps_, {}); }

private:
  bool open_ = false;
  std::deque<Step> steps_;
  std::deque<std::uint8_t> unread_;
  std::vector<Step> usersSteps_;
};

/// The step that sends this frame.
Step packetStep(const Bytes& frame) {
  constexpr int kBeforeId = 3;
  constexpr int kChecksumSize = 2;
  return {kPacket, Bytes(frame.begin() + kBeforeId, frame.end() - kChecksumSize)};
}

Step wish(RobotUser::Wish what, int amount) {
  return {kWish, Bytes{static_cast<std::uint8_t>(what)} + u16Field(amount)};
}

Bytes handshake(const FakeController::State& state) {
  const Bytes identity = textField(state.name) + textField(state.type) + textField(state.subtype);
  const Step motor = packetStep(FakeController::motorPacket(state));
  return joinSteps({{kPacket, {0}},
                    {kPacket, {1}},
                    {kPacket, Bytes{2} + identity},
                    motor,
                    motor,
                    packetStep(FakeController::configPacket(state)),
                    motor});
}

}  // namespace

void fuzz(const Bytes& input) {
  ScriptedLine line(splitSteps(input, kKindCount));
  const DuringSleep controllersTurn([&] { line.proceed(); });
  RobotUser user;
  OvRobot robot(nullptr, /*addToLibraryList=*/false);
  user.attachTo(robot);
  robot.setDeviceConnection(&line);
  if (!robot.blockingConnect()) {
    return;
  }
  robot.getConfigPacketReader()->log();

  Lambda usersTurn([&] {
    const std::vector<Step> steps = line.takeUsersSteps();
    for (const Step& step : steps) {
      if (step.kind == kWish) {
        user.ask(step.byteAt(0), static_cast<std::int16_t>(step.wordAt(1)));
      } else {
        robot.loadParamFile(writeScratch("robot.p", step.data).c_str());
      }
    }
    if (steps.empty() && line.isOver()) {
      robot.stopCycle();
    } else if (robot.getCounter() % 2 == 0) {
      // So the next pass finds its packet there, and need not wait for it.
      line.proceed();
    }
  });
  robot.addUserTask("user", 0, &usersTurn);
  robot.run(/*stopWhenDisconnected=*/true);
}

std::vector<Bytes> makeSeeds() {
  FakeController::State state;
  state.x = 32700;
  state.velocity = 300;
  state.headingDegrees = 30;
  state.sonar = {{0, 1000}, {3, 500}};
  state.tail = {1, 2, 3, 4, 5};
  state.digitalInputs = {1, 2, 3, 4};
  state.digitalOutputs = {5};
  state.analogInputs = {600, 700};
  const Step motor = packetStep(FakeController::motorPacket(state));
  const Bytes reports = joinSteps({packetStep(FakeController::ioPacket(state)),
                                   packetStep(FakeController::encoderPacket(state)), motor});
  const Step params{kParamFile, bytesOfText("DistConvFactor 2.5\nRangeConvFactor 1\nVel2Divisor 4\n"
                                            "DiffConvFactor 0.01\nHasMoveCommand false\n"
                                            "TableSensingIR true\nNewTableSensingIR true\n")};
  FakeController::State switching = state;
  switching.config.resetBaud = true;
  return {
      handshake(state) + reports +
          joinSteps({wish(RobotUser::kVel, 200), wish(RobotUser::kHeading, 45), motor}),
      handshake(switching) + reports + joinSteps({wish(RobotUser::kVel2, -100), motor}),
      handshake(state) + joinSteps({params, wish(RobotUser::kMove, 500), motor}) + reports,
      handshake(state) +
          joinSteps({{kPacket, Bytes{RobotPacketId::kIO} + Bytes(kLongestData, 80)}}),
      joinSteps({motor, {kSilence, {3}}, {kBytes, FakeController::frame(0xFF)}}) + handshake(state),
  };
}
