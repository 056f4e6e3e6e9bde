/*
 * Plays the robot's controller at the far end of a pseudo-terminal: it cuts the host's bytes into
 * commands, obeys them, moves a simple model of the robot and answers with packets. One thread
 * does this in run(), which reads and handles commands, sends a report when one is due, and then
 * sleeps in poll() until bytes, a wake-up or the next report. Tests inspect and alter the
 * controller from other threads, so the state, the script and the lists of what was received are
 * shared under mutex_. A host has to go through the sync exchange and an open command before other
 * commands are obeyed.
 */
#include "tests/robot/FakeController.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace {

using State = FakeController::State;
using Command = FakeController::Command;
using Link = FakeController::Link;

// Number 2 stands for two things: the last sync when it has no argument and the link is closed,
// and the close command when it has one and the link is open.
enum CommandNumber : int {
  kOpen = 1,
  kClose = 2,
  kLastSync = 2,
  kEnableMotors = 4,
  kTransVelMax = 6,
  kMove = 8,
  kRotVelMax = 10,
  kVel = 11,
  kHeading = 12,
  kConfigPacket = 18,
  kEncoderPackets = 19,
  kRotVel = 21,
  kVel2 = 32,
  kIOPackets = 40,
  kSwitchBaud = 50,
};

enum PacketId : int {
  kConfig = 0x20,
  kStopped = 0x32,
  kMoving = 0x33,
  kEncoder = 0x90,
  kIO = 0xF0,
  kReset = 0xFF,
};

constexpr double kRadiansPerDegree = 3.141592653589793 / 180;

/// In the order of the rate switch's index.
constexpr std::pair<int, speed_t> kRates[] = {
    {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};

// Writes each value low byte first, in two's complement: 301 in two bytes becomes 0x2D, 0x01.
// Higher bytes that do not fit the width are dropped.
void put(Bytes& bytes, int width, std::initializer_list<long> values) {
  for (const long value : values) {
    for (int i = 0; i < width; ++i) {
      bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
  }
}

Bytes text(const std::string& characters) {
  // The extra one takes in the terminating null, which marks where the string ends in the packet.
  return toBytes(characters.c_str(), characters.size() + 1);
}

Bytes counted(const Bytes& run) {
  return Bytes{static_cast<std::uint8_t>(run.size())} + run;
}

/// The command that `bytes` hold, when they are exactly one correct frame.
std::optional<Command> decode(const Bytes& bytes) {
  // The smallest frame has two header bytes, the count, the number and two bytes of checksum.
  if (bytes.size() < 6) {
    return std::nullopt;
  }
  const Bytes data(bytes.begin() + 4, bytes.end() - 2);
  // Building the frame anew and comparing checks header, count and checksum in one go.
  if (FakeController::frame(bytes[3], data) != bytes) {
    return std::nullopt;
  }
  Command command{bytes[3], std::nullopt, bytes, FakeController::Clock::now()};
  // An argument is a sign byte and a magnitude, low byte first: 0x1B, 0x2C, 0x01 is -(44 + 256) =
  // -300. With other data, or none, the command is kept without an argument.
  if (data.size() == 3 && (data[0] == 0x3B || data[0] == 0x1B)) {
    command.argument = (data[1] + 256 * data[2]) * (data[0] == 0x3B ? 1 : -1);
  }
  return command;
}

void halt(State& state) {
  state.velocity = 0;
  state.rotVelocity = 0;
  state.distanceToGo.reset();
  state.targetHeading.reset();
}

void closeLink(State& state) {
  state.link = Link::Closed;
  state.sendsEncoders = false;
  state.sendsIO = false;
  halt(state);
}

// The high byte is the left wheel and the low byte the right, each signed. With a divisor of 20,
// 0x0AF6 means 10 and -10, so 200 and -200: no forward speed, only a turn.
void setWheels(State& state, int bothWheels) {
  const double left = static_cast<std::int8_t>(bothWheels >> 8) * state.vel2Divisor;
  const double right = static_cast<std::int8_t>(bothWheels) * state.vel2Divisor;
  // Goals left from earlier commands have to go, or the next step would overwrite these speeds.
  halt(state);
  state.velocity = (left + right) / 2;
  state.rotVelocity = state.diffConvFactor * (right - left) / 2 / kRadiansPerDegree;
}

// Advances the model by the fixed stepTime, not by the time that has really passed, so where it
// gets to depends on the number of reports alone.
void step(State& state) {
  if (!state.motorsEnabled) {
    halt(state);
  }
  const double seconds = std::chrono::duration<double>(state.stepTime).count();
  // Gives the speed that covers the rest in just this step, within the limit. With 50 to go, 0.1 s
  // steps and a limit of 300, it gives 300, then 200 for the remaining 20, then 0. Rounding
  // leftovers count as arrived.
  const auto speedToCover = [seconds](double rest, double most) {
    return std::abs(rest) < 1e-9 ? 0 : std::clamp(rest / seconds, -most, most);
  };
  if (state.distanceToGo) {
    state.velocity = speedToCover(*state.distanceToGo, state.config.transVelMax);
    *state.distanceToGo -= state.velocity * seconds;
  }
  if (state.targetHeading) {
    // Takes the shorter way round: from 170 to -170 the difference of -340 becomes a turn of 20.
    const double turn = std::remainder(*state.targetHeading - state.headingDegrees, 360);
    state.rotVelocity = speedToCover(turn, state.config.rotVelMax);
  }
  // The division keeps x and y in the units that the motor packet carries.
  const double distance = state.velocity * seconds / state.distConvFactor;
  state.x += distance * std::cos(state.headingDegrees * kRadiansPerDegree);
  state.y += distance * std::sin(state.headingDegrees * kRadiansPerDegree);
  state.headingDegrees = std::remainder(state.headingDegrees + state.rotVelocity * seconds, 360);
}

}  // namespace

// The checksum adds up the body in pairs of bytes, high byte first, and an odd last byte is XORed
// in. The count covers body and checksum. Number 0x41 with data 2 thus becomes FA FB 04 41 02 41
// 02, and number 2 without data FA FB 03 02 00 02.
Bytes FakeController::frame(int id, const Bytes& data) {
  const Bytes body = Bytes{static_cast<std::uint8_t>(id)} + data;
  unsigned int sum = 0;
  for (std::size_t i = 0; i < body.size() / 2 * 2; ++i) {
    sum += body[i] * (i % 2 == 0 ? 256 : 1);
  }
  if (body.size() % 2 == 1) {
    sum ^= body.back();
  }
  const Bytes checksum{static_cast<std::uint8_t>(sum / 256), static_cast<std::uint8_t>(sum)};
  return Bytes{0xFA, 0xFB} + counted(body + checksum);
}

Bytes FakeController::motorPacket(const State& state) {
  const auto angle = [&](double degrees) {
    return std::lround(degrees * kRadiansPerDegree / state.angleConvFactor);
  };
  // Undoes setWheels: the turning speed goes back to half the difference between the wheels, taken
  // from the left (-1) and added to the right (1).
  const auto wheel = [&](double side) {
    const double turning = state.rotVelocity * kRadiansPerDegree / state.diffConvFactor;
    return std::lround((state.velocity + side * turning) / state.velConvFactor);
  };
  Bytes data;
  // Only 15 bits are sent, so positions wrap around: -1 goes out as 32767.
  put(data, 2, {std::lround(state.x) & 0x7FFF, std::lround(state.y) & 0x7FFF});
  put(data, 2, {angle(state.headingDegrees), wheel(-1), wheel(1)});
  put(data, 1, {state.battery});
  put(data, 2, {state.stall, angle(state.targetHeading.value_or(state.headingDegrees))});
  put(data, 2, {state.flags});
  put(data, 1, {state.compass, static_cast<long>(state.sonar.size())});
  for (const Sonar& sonar : state.sonar) {
    put(data, 1, {sonar.number});
    put(data, 2, {sonar.range});
  }
  const bool moving = state.velocity != 0 || state.rotVelocity != 0;
  return frame(moving ? kMoving : kStopped, data + state.tail);
}

// The fields have no tags and are found by their place alone, so a changed width or an added field
// shifts all that follow.
Bytes FakeController::configPacket(const State& state) {
  const Config& config = state.config;
  Bytes data = text(state.type) + text(state.subtype) + text("SN-1234");
  put(data, 1, {0});
  put(data, 2, {config.rotVelTop, config.transVelTop});
  put(data, 2, {301, 2001, 500});  // RotAccelTop, TransAccelTop, PWMMax
  data = data + text(state.name);
  put(data, 1, {config.sipCycle});
  put(data, 1, {3, 4});                // HostBaud, Aux1Baud
  put(data, 2, {0, 1});                // Gripper, FrontSonar
  put(data, 1, {0});                   // RearSonar
  put(data, 2, {7, 16570, 2000});      // unnamed, RevCount, Watchdog
  put(data, 1, {1});                   // NormalMotorPackets
  put(data, 2, {200, 10, 1200, 125});  // StallVal, StallCount, JoyVel, JoyRVel
  put(data, 2, {config.rotVelMax, config.transVelMax, config.rotAccel, config.rotDecel});
  put(data, 2, {31, 32, 33});  // Rot kp, kv, ki
  put(data, 2, {config.transAccel, config.transDecel});
  put(data, 2, {41, 42, 43});   // Trans kp, kv, ki
  put(data, 1, {5, 6, 0, 40});  // FrontBumps, RearBumps, Charger, SonarCycle
  put(data, 1, {config.resetBaud ? 2 : 1});
  put(data, 1, {1});  // Gyro
  return frame(kConfig, data);
}

Bytes FakeController::encoderPacket(const State& state) {
  Bytes data;
  put(data, 4, {state.leftEncoder, state.rightEncoder});
  return frame(kEncoder, data);
}

Bytes FakeController::ioPacket(const State& state) {
  Bytes data = counted(state.digitalInputs) + counted(state.digitalOutputs);
  // This counts values, not bytes: three inputs give a 3 followed by six bytes.
  put(data, 1, {static_cast<long>(state.analogInputs.size())});
  for (const int value : state.analogInputs) {
    put(data, 2, {value});
  }
  return frame(kIO, data);
}

// The wake-up counter does not block, so run() can clear it without knowing whether it was raised.
FakeController::FakeController(State state)
    : wakeUp_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), state_(std::move(state)) {
  // Until the host sets its port up, a terminal would echo our packets back as if they were its.
  termios settings = terminal_.deviceSettings();
  cfmakeraw(&settings);
  cfsetspeed(&settings, B9600);
  tcsetattr(terminal_.device(), TCSANOW, &settings);
  // Started last, as the thread uses the members at once.
  thread_ = std::thread([this] { run(); });
}

FakeController::~FakeController() {
  // The thread polls wakeUp_, so it has to be gone before that is closed.
  stop();
  close(wakeUp_);
}

void FakeController::hangUp() {
  // The thread has to end first, as it would otherwise go on using the terminal.
  stop();
  std::lock_guard guard(mutex_);
  terminal_.hangUp();
}

void FakeController::stop() {
  // Makes a second call harmless, as when the destructor follows hangUp().
  if (!thread_.joinable()) {
    return;
  }
  {
    std::lock_guard guard(mutex_);
    stopping_ = true;
  }
  // The thread may be in a poll without a time limit and would not see the flag otherwise. The
  // counter keeps its value, so a wake-up that comes just before the poll is not lost.
  wake();
  thread_.join();
}

void FakeController::wake() const {
  eventfd_write(wakeUp_, 1);
}

int FakeController::hostBaud() const {
  const termios settings = terminal_.deviceSettings();
  for (const auto& [rate, code] : kRates) {
    if (cfgetospeed(&settings) == code) {
      return rate;
    }
  }
  return 0;
}

State FakeController::state() const {
  std::lock_guard guard(mutex_);
  return state_;
}

void FakeController::change(const std::function<void(State&)>& edit) {
  std::lock_guard guard(mutex_);
  edit(state_);
  // The thread may be asleep by the old period, so it has to work out its time limit again.
  wake();
}

void FakeController::setScript(Script script) {
  std::lock_guard guard(mutex_);
  script_ = std::move(script);
}

Bytes FakeController::received() const {
  std::lock_guard guard(mutex_);
  return received_;
}

std::vector<Command> FakeController::commands() const {
  std::lock_guard guard(mutex_);
  return commands_;
}

std::vector<Command> FakeController::takeCommands() {
  std::lock_guard guard(mutex_);
  received_.clear();
  return std::exchange(commands_, {});
}

int FakeController::countCommands(int number, std::optional<int> argument) const {
  std::lock_guard guard(mutex_);
  return std::count_if(commands_.begin(), commands_.end(), [&](const Command& command) {
    // Without an argument to compare, commands match by number alone, which for 2 counts the last
    // sync along with the close. Ask for argument 1 to get only the latter.
    return command.number == number && (!argument || command.argument == argument);
  });
}

bool FakeController::waitForCommand(int number, std::optional<int> argument) const {
  // Commands listed before the call count too, so there is no need to start waiting before the
  // host sends; takeCommands() gives a fresh start.
  return eventually([&] { return countCommands(number, argument) > 0; });
}

bool FakeController::waitForFrame(const Bytes& frame) const {
  return eventually([&] {
    std::lock_guard guard(mutex_);
    return std::any_of(commands_.begin(), commands_.end(),
                       [&](const Command& command) { return command.frame == frame; });
  });
}

FakeController::Clock::time_point FakeController::sendMotorPacket() {
  std::lock_guard guard(mutex_);
  const Bytes report = stepAndReport();
  // Taken before the write, so the host cannot have received the packet earlier than this.
  const Clock::time_point sent = Clock::now();
  writeToLine(report);
  return sent;
}

void FakeController::sendRaw(const Bytes& bytes) {
  std::lock_guard guard(mutex_);
  writeToLine(bytes);
}

// Closing the link also ends the periodic reports. The reset packet is written whatever rate the
// host uses.
void FakeController::reset() {
  std::lock_guard guard(mutex_);
  closeLink(state_);
  state_.x = state_.y = state_.headingDegrees = 0;
  writeToLine(frame(kReset));
}

void FakeController::run() {
  while (true) {
    // Commands are handled without the lock held here, as handle() takes it and lets go of it
    // around a script.
    for (const Command& command : readCommands()) {
      handle(command);
    }
    int msUntilReport = -1;
    {
      std::lock_guard guard(mutex_);
      if (stopping_) {
        return;
      }
      msUntilReport = reportIfDue();
    }
    pollfd events[] = {{terminal_.farEnd(), POLLIN, 0}, {wakeUp_, POLLIN, 0}};
    poll(events, std::size(events), msUntilReport);
    eventfd_t wakeUps = 0;
    // Brings the counter back to zero; left raised, it would make each later poll return at once.
    eventfd_read(wakeUp_, &wakeUps);
  }
}

// Sends the report if its time has come and returns the milliseconds to the next, or -1, which
// lets poll() wait without limit. The caller holds mutex_.
int FakeController::reportIfDue() {
  if (state_.link != Link::Open || state_.silent || state_.period.count() == 0) {
    return -1;
  }
  const Clock::time_point now = Clock::now();
  if (now >= lastReport_ + state_.period) {
    // Counted from now, not from when it was due, so missed reports are not made up for: with a
    // period of 100 ms and a report 30 ms late, the next comes 100 ms after this one.
    lastReport_ = now;
    transmit(stepAndReport());
  }
  // Rounded up, or the thread would wake a fraction early and spin with a limit of 0 until the
  // time came.
  return std::chrono::ceil<std::chrono::milliseconds>(lastReport_ + state_.period - now).count();
}

// The motor packet goes last, so a host that ends its pass on it has the others of the same step
// already.
Bytes FakeController::stepAndReport() {
  step(state_);
  return (state_.sendsEncoders ? encoderPacket(state_) : Bytes()) +
         (state_.sendsIO ? ioPacket(state_) : Bytes()) + motorPacket(state_);
}

std::vector<Command> FakeController::readCommands() {
  std::uint8_t buffer[4096];
  // A read that fails, also for want of data, gives -1 and counts as no bytes.
  const ssize_t count = std::max<ssize_t>(read(terminal_.farEnd(), buffer, sizeof buffer), 0);
  unparsed_.insert(unparsed_.end(), buffer, buffer + count);

  std::vector<Command> commands;
  // The third byte holds the count, without which the frame's size is unknown. A partial frame
  // stays in unparsed_ for the next call.
  while (unparsed_.size() >= 3) {
    const bool startsFrame = unparsed_[0] == 0xFA && unparsed_[1] == 0xFB;
    const std::size_t size = startsFrame ? unparsed_[2] + 3 : 1;
    if (unparsed_.size() < size) {
      break;
    }
    const std::optional<Command> command = decode(toBytes(unparsed_.data(), size));
    if (command) {
      commands.push_back(*command);
    }
    // Only one byte is dropped when decoding fails, since a good frame may begin inside what
    // looked like a broken one.
    unparsed_.erase(unparsed_.begin(), unparsed_.begin() + (command ? size : 1));
  }

  std::lock_guard guard(mutex_);
  // Stored before the commands are handled, so whoever sees a command listed also finds its bytes
  // here.
  received_.insert(received_.end(), buffer, buffer + count);
  return commands;
}

void FakeController::handle(const Command& command) {
  std::unique_lock guard(mutex_);
  bool scripted = false;
  // The script runs from a copy and without the lock, so it may call the controller's methods or
  // be replaced meanwhile. When it returns true, the command is listed but not obeyed.
  if (const Script script = script_) {
    guard.unlock();
    scripted = script(command);
    guard.lock();
  }
  // Listed under the same lock as it is obeyed, so whoever sees it also sees what it did.
  commands_.push_back(command);
  if (scripted || state_.silent) {
    return;
  }
  if (state_.stuckInReset) {
    transmit(frame(kReset));
  } else if (state_.link != Link::Open) {
    answerSync(command);
  } else if (command.argument) {
    obey(command.number, *command.argument);
  }
}

void FakeController::answerSync(const Command& command) {
  if (state_.link == Link::Synced) {
    if (command.number == kOpen && command.argument) {
      state_.link = Link::Open;
      // The first report thus comes a full period after the opening.
      lastReport_ = Clock::now();
    }
  } else if (!command.argument && command.number < kLastSync) {
    // Syncs 0 and 1 are echoed as they come, with no check of their order; only the last one moves
    // the link on.
    transmit(frame(command.number));
  } else if (!command.argument && command.number == kLastSync) {
    // The controller takes over whatever rate the host speaks at this point, and holds its later
    // packets to it.
    state_.baud = hostBaud();
    state_.link = Link::Synced;
    transmit(frame(kLastSync, text(state_.name) + text(state_.type) + text(state_.subtype)));
  }
}

void FakeController::obey(int number, int argument) {
  switch (number) {
    case kClose:
      closeLink(state_);
      break;
    case kEnableMotors:
      state_.motorsEnabled = argument != 0;
      break;
    case kTransVelMax:
      // Kept positive, since step() clamps between minus this and plus this, and the lower bound
      // must not exceed the upper.
      state_.config.transVelMax = std::abs(argument);
      break;
    case kRotVelMax:
      state_.config.rotVelMax = std::abs(argument);
      break;
    case kMove:
      state_.distanceToGo = argument;
      break;
    case kVel:
      // A distance still to go would make the next step replace this speed. The heading and
      // turning speed commands clear each other's goal for the same reason.
      state_.distanceToGo.reset();
      state_.velocity = argument;
      break;
    case kHeading:
      state_.targetHeading = argument;
      break;
    case kRotVel:
      state_.targetHeading.reset();
      state_.rotVelocity = argument;
      break;
    case kVel2:
      setWheels(state_, argument);
      break;
    case kConfigPacket:
      if (state_.sendsConfig) {
        transmit(configPacket(state_));
      }
      break;
    case kEncoderPackets:
      state_.sendsEncoders = argument != 0;
      break;
    case kIOPackets:
      state_.sendsIO = argument != 0;
      break;
    case kSwitchBaud:
      // The cast turns a negative argument into a huge number, so one comparison covers both ends.
      // Index 2 selects 38400, and packets are then dropped until the host has switched too.
      if (state_.confirmsRateSwitch && static_cast<std::size_t>(argument) < std::size(kRates)) {
        state_.baud = kRates[argument].first;
      }
      break;
    default:
      break;
  }
}

void FakeController::transmit(const Bytes& bytes) {
  // Only what we send depends on the rate: by the time we read a command, the host may have gone on
  // to another rate.
  if (state_.link != Link::Open || hostBaud() == state_.baud) {
    writeToLine(bytes);
  }
}

// Callers hold mutex_, which keeps packets from different threads from mixing on the line.
void FakeController::writeToLine(const Bytes& bytes) {
  // As on a real line, what a host that does not read has no room for is lost.
  [[maybe_unused]] const ssize_t written = write(terminal_.farEnd(), bytes.data(), bytes.size());
}
