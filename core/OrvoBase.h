#pragma once

#include <string>
#include <vector>

#include "core/CallbackList.h"
#include "core/OvFunctor.h"
#include "core/OvListedRobot.h"

/// What both builds of `Orvo`, the library's global class, have in common. Programs say `Orvo`.
class OrvoBase {
public:
  enum SignalMode : int {
    /// Signals are handled wherever they strike. Their callbacks, the library's own included, then
    /// run inside a signal handler, where locking and logging are not safe.
    SignalsDirect,
    /// A thread of its own waits for the signals.
    SignalsThreaded,
    SignalsNone,
  };

  /// Stops and joins every thread, then calls `uninit`. Any listed thread may call it. It runs
  /// once: a second caller returns without waiting for the first.
  static void shutdown();

  /// Runs the uninit callbacks, closes the loaded modules and ends the socket layer.
  static void uninit();

  /// True from `init` until a shutdown or a signal.
  static bool isRunning();

  /// Borrowed callbacks for the end of `init`, and for `uninit`; add them during start-up.
  /// Any position but kListFront means the back.
  static void addInitCallback(OvFunctor* callback, int position);
  static void addUninitCallback(OvFunctor* callback, int position);

  /// Stores `directory` with a trailing separator. Null is ignored.
  static void setInstallDirectory(const char* directory);

  /// Empty when none was found.
  static const char* getInstallDirectory();

  /// The robots that a signal stops; any thread may use the list. `unregisterRobot` waits for a
  /// signal that is stopping robots, so that the robot may be destroyed afterwards.
  static void registerRobot(OvListedRobot* robot);
  static void unregisterRobot(OvListedRobot* robot);
  static OvRobot* findRobotByName(const char* name);
  static std::vector<OvRobot*> robotList();

protected:
  /// The steps of `init` in which the builds differ.
  struct InitSteps {
    /// Run unless the mode is SignalsNone.
    void (*setUpSignals)(int signalMode);
    /// Where the install directory is recorded when "ORVO" is not set; empty when it is not.
    std::string (*recordedInstallDirectory)();
    /// Told an install directory that `init` found; may be null.
    void (*onInstallDirectory)(const char* directory);
  };

  /// False, and does nothing, when it has run before.
  static bool initOnce(int signalMode, bool initSockets, const InitSteps& steps);

  static void clearRunning();

  /// Logs the signal and, for SIGHUP, SIGINT and SIGTERM, stops and disconnects every robot.
  static void announceSignal(int signal);

private:
  static void findInstallDirectory(const InitSteps& steps);
};
