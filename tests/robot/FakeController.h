#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Bytes.h"
#include "tests/support/PseudoTerminal.h"

/// A robot controller at the far end of a pseudo-terminal. It shares no code with the library. It
/// runs in a thread of its own, records all that it gets, and moves when commanded: at once at the
/// commanded speed, by one `stepTime` before each motor packet. Any thread may call it.
///
///     FakeController::State start;
///     start.x = 32700;
///     FakeController controller(start);
///     serial.setPortName(controller.devicePath().c_str());
///     ...
///     ASSERT_TRUE(controller.waitForCommand(11, 300));
///     controller.change([](auto& state) { state.silent = true; });
class FakeController {
public:
  using Clock = std::chrono::steady_clock;

  enum class Link {
    Closed,  ///< answers the sync requests, at whatever rate the host has
    Synced,  ///< ignores all but the open command
    Open,    ///< sends motor packets and obeys
  };

  /// Some fields of the configuration packet. The others hold fixed values: see `configPacket`.
  struct Config {
    int rotVelTop = 360;
    int transVelTop = 1500;
    int rotVelMax = 100;
    int transVelMax = 750;
    int rotAccel = 110;
    int rotDecel = 120;
    int transAccel = 300;
    int transDecel = 400;
    int sipCycle = 100;
    bool resetBaud = false;  ///< offers the rate switch
  };

  struct Sonar {
    int number;
    int range;
  };

  /// All that can be set up, or changed on the way. Numbers are in the controller's own units.
  struct State {
    std::string name = "rover";
    std::string type = "Galvart";
    std::string subtype = "fenri";

    Link link = Link::Closed;   ///< start with Open for a controller that was left open
    int baud = 9600;            ///< while open, nothing reaches a host that has another rate
    bool silent = false;        ///< records, but neither obeys nor sends of its own accord
    bool stuckInReset = false;  ///< answers every command with ID 0xFF
    bool sendsConfig = true;
    bool confirmsRateSwitch = true;
    Config config;

    /// The time between motor packets; with 0 they come only from `sendMotorPacket`.
    std::chrono::milliseconds period{100};
    std::chrono::milliseconds stepTime{100};

    // The units, as for the subtype above.
    double distConvFactor = 0.485;
    double angleConvFactor = 0.001534;
    double velConvFactor = 1;
    double diffConvFactor = 0.0056;
    double vel2Divisor = 20;

    // The odometry; x and y are sent as their low 15 bits.
    double x = 0;
    double y = 0;
    double headingDegrees = 0;

    // The motion under way.
    bool motorsEnabled = true;
    double velocity = 0;                  ///< mm/s
    double rotVelocity = 0;               ///< degrees/s
    std::optional<double> distanceToGo;   ///< mm, of a move command
    std::optional<double> targetHeading;  ///< degrees

    // The rest of each motor packet.
    int battery = 125;
    int stall = 0;
    int flags = 0;
    int compass = 0;
    std::vector<Sonar> sonar;
    Bytes tail;  ///< what follows the sonar readings

    // Sent before each motor packet, once they have been asked for.
    bool sendsEncoders = false;
    std::int32_t leftEncoder = 0;
    std::int32_t rightEncoder = 0;
    bool sendsIO = false;
    Bytes digitalInputs;
    Bytes digitalOutputs;
    std::vector<int> analogInputs;
  };

  /// A well-framed packet from the host.
  struct Command {
    int number;
    std::optional<int> argument;  ///< an integer argument, with its sign
    Bytes frame;                  ///< the exact bytes
    Clock::time_point arrived;
  };

  /// Sees each command first, in the controller's thread, and may call the controller. True means
  /// that it has dealt with the command.
  using Script = std::function<bool(const Command&)>;

  FakeController() : FakeController(State()) {}
  explicit FakeController(State state);
  ~FakeController();

  const std::string& devicePath() const { return terminal_.devicePath(); }

  /// The rate that the host has set on its port.
  int hostBaud() const;

  State state() const;
  void change(const std::function<void(State&)>& edit);
  void setScript(Script script);

  /// Every byte received, in frames or not, and the commands among them; both since the last
  /// `forget` or `takeCommands`.
  Bytes received() const;
  std::vector<Command> commands() const;
  std::vector<Command> takeCommands();
  void forget() { takeCommands(); }

  /// How many of `commands` have this number and, if one is given, this argument.
  int countCommands(int number, std::optional<int> argument = {}) const;

  /// Wait until `commands` holds such a one.
  [[nodiscard]] bool waitForCommand(int number, std::optional<int> argument = {}) const;
  [[nodiscard]] bool waitForFrame(const Bytes& frame) const;

  /// Moves by one step and reports, whatever the state. Returns the time just before the write.
  Clock::time_point sendMotorPacket();

  /// Puts a packet, or any bytes, on the line, whatever the state.
  void sendPacket(int id, const Bytes& data = {}) { sendRaw(frame(id, data)); }
  void sendRaw(const Bytes& bytes);

  /// Announces a reset (ID 0xFF), and is then closed and at rest, with its odometry at zero.
  void reset();

  /// Pulls the cable, for good.
  void hangUp();

  /// Whole packets, for a test's own use: a log file, say.
  static Bytes frame(int id, const Bytes& data = {});
  static Bytes motorPacket(const State& state);
  static Bytes configPacket(const State& state);
  static Bytes encoderPacket(const State& state);
  static Bytes ioPacket(const State& state);

private:
  void run();
  void wake() const;
  void stop();
  std::vector<Command> readCommands();
  void handle(const Command& command);

  // These expect the mutex to be held.
  int reportIfDue();  ///< the ms until the next report, or -1
  void answerSync(const Command& command);
  void obey(int number, int argument);
  void transmit(const Bytes& bytes);
  void writeToLine(const Bytes& bytes);
  Bytes stepAndReport();

  PseudoTerminal terminal_;
  int wakeUp_;
  Bytes unparsed_;  ///< the controller thread's own

  mutable std::mutex mutex_;
  State state_;
  Script script_;
  Bytes received_;
  std::vector<Command> commands_;
  Clock::time_point lastReport_ = Clock::now();
  bool stopping_ = false;

  std::thread thread_;
};
