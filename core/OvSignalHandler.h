#pragma once

#include "core/CallbackList.h"
#include "core/OvASyncTask.h"
#include "core/OvFunctor.h"

/// Turns process signals into calls of callbacks, either in a thread of its own or directly in
/// signal handlers. Set it up before the first signal can come: nothing here is locked.
///
/// The common signals are SIGHUP, SIGPIPE, SIGINT, SIGQUIT, SIGTERM and SIGSEGV. In the server's
/// build the thread ends at once and signals keep their default effect.
class OvSignalHandler : public OvASyncTask {
public:
  /// The one handler, which is never destroyed.
  static OvSignalHandler* getHandler();

  /// Borrows `handler`; `position` is kListFront or kListBack.
  static void addHandler(OvFunctor1<int>* handler, int position);
  static void removeHandler(OvFunctor1<int>* handler);

  /// Starts the detached thread that waits for the handled signals. Every other thread must have
  /// them blocked.
  static void startHandlerThread();

  /// Calls every handler with `signal`.
  static void dispatchSignal(int signal);

  /// "SIGINT" and the like, by the numbers of Linux on x86; empty for a number without a name.
  static const char* signalName(int signal);

  /// Does nothing, as the names are a constant table.
  static void buildSignalNames() {}

  void* runThread(void* argument) override;

  // The rest is in the client's build only.

  /// The blocked set: signals that nobody handles.
  static void blockCommonSignals();
  static void clearBlockedSignals();
  static void blockSignal(int signal);
  static void unblockSignal(int signal);

  /// The handled set: signals that go to the handlers. One that joins it leaves the blocked set.
  static void handleSignalNumber(int signal);
  static void unhandleSignalNumber(int signal);

  /// Has the process ignore the blocked set and dispatch the handled set inside signal handlers.
  static void installDirect();

  static void maskCommonInThisThread();
  static void maskAllInThisThread();

private:
  OvSignalHandler() = default;

  /// The name of signal 6, on which the builds differ.
  static const char* const kAbortSignalName;
};
