#pragma once

#include "core/OrvoBase.h"

class OvConfig;

/// Starts and ends the library, in the server's build: call `init` first thing in `main`, and
/// `shutdown` before it returns.
class Orvo : public OrvoBase {
public:
  /// Lists the calling thread as the main one, starts the socket layer, finds the install directory
  /// ("ORVO", else the registry) and runs the init callbacks. Runs once. Whatever the SignalMode,
  /// signals keep their default effect.
  static void init(int signalMode = SignalsThreaded, bool initSockets = true);

  /// Logs the signal and shuts the library down, unless it is not running. It is registered with
  /// the signal handler, which catches no signal in this build.
  static void onSignal(int signal);

  /// A configuration for the whole program, based in the install directory that `init` found.
  static OvConfig* globalConfig();
};
