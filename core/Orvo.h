#pragma once

#include "core/OrvoBase.h"

class OvConfig;

/// Starts and ends the library, in the client's build: call `init` first thing in `main`, and
/// `shutdown` before it returns.
class Orvo : public OrvoBase {
public:
  /// Lists the calling thread as the main one, sets up signal handling (a SignalMode), finds the
  /// install directory ("ORVO", else /etc/Orvo) and runs the init callbacks. Runs once.
  static void init(int signalMode = SignalsThreaded, bool initSockets = true);

  /// Like `shutdown`, but cancels the threads instead of waiting for them, and runs every time.
  static void shutdownByCancel();

  /// What the library does on SIGHUP, SIGINT, SIGQUIT, SIGTERM and SIGPIPE: it asks every thread
  /// to stop, which leads the program to its own shutdown.
  static void onSignal(int signal);

  /// A configuration for the whole program.
  static OvConfig* globalConfig();

  /// Two numbers, 0 at start, that the library keeps for the program and does not read.
  static void setFirstUserValue(int value);
  static int getFirstUserValue();
  static void setSecondUserValue(int value);
  static int getSecondUserValue();
};
