/*
 * Keeps one process-wide list of callbacks and passes signals to it. `addHandler` fills the list,
 * and `dispatchSignal` logs a signal and then calls each callback with its number.
 * `startHandlerThread` starts the single handler object as a detached task.
 */
#include "core/OvSignalHandler.h"

#include <iterator>

#include "core/Immortal.h"
#include "core/OvLog.h"

namespace {

struct Handlers : CallbackList<OvFunctor1<int>> {};

}  // namespace

OvSignalHandler* OvSignalHandler::getHandler() {
  // Held by pointer, so no destructor runs at exit while the detached thread may still use the
  // object.
  static auto* const handler = new OvSignalHandler();
  return handler;
}

void OvSignalHandler::addHandler(OvFunctor1<int>* handler, int position) {
  if (!immortal<Handlers>().add(handler, position)) {
    OvLog::log(OvLog::Terse, "OvSignalHandler::addHandler: Invalid position.");
  }
}

void OvSignalHandler::removeHandler(OvFunctor1<int>* handler) {
  immortal<Handlers>().remove(handler);
}

void OvSignalHandler::startHandlerThread() {
  getHandler()->create(/*joinable=*/false, /*lowerPriority=*/true);
}

void OvSignalHandler::dispatchSignal(int signal) {
  OvLog::log(OvLog::Verbose, "OvSignalHandler::runThread: Received signal '%s'",
             signalName(signal));
  const auto& handlers = immortal<Handlers>();
  // Only adds a message: the call below then finds nothing to invoke.
  if (handlers.empty()) {
    OvLog::log(OvLog::Terse,
               "OvSignalHandler::runThread: No handler function. Unhandled signal '%s'",
               signalName(signal));
  }
  handlers.invokeAll(signal);
}

const char* OvSignalHandler::signalName(int signal) {
  // clang-format off
  const char* const names[] = {
      "",        "SIGHUP",         "SIGINT",  "SIGQUIT",  "SIGILL",
      "SIGTRAP", kAbortSignalName, "SIGBUS",  "SIGFPE",   "SIGKILL",
      "SIGUSR1", "SIGSEGV",        "SIGUSR2", "SIGPIPE",  "SIGALRM",
      "SIGTERM", "",               "SIGCHLD", "SIGCONT",  "SIGSTOP",
      "SIGTSTP", "SIGTTIN",        "SIGTTOU", "SIGURG",   "SIGXCPU",
      "SIGXFSZ", "SIGVTALRM",      "SIGPROF", "SIGWINCH", "SIGIO",
      "SIGPWR"};
  // clang-format on
  return signal >= 0 && signal < static_cast<int>(std::size(names)) ? names[signal] : "";
}
