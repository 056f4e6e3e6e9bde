#include <csignal>

#include "core/Immortal.h"
#include "core/OvSignalHandler.h"

namespace {

constexpr int kLastNamedSignal = 30;

struct SignalSets {
  SignalSets() {
    sigemptyset(&blocked);
    sigemptyset(&handled);
  }

  sigset_t blocked{};
  sigset_t handled{};
};

sigset_t commonSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : {SIGHUP, SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGSEGV}) {
    sigaddset(&signals, signal);
  }
  return signals;
}

void setMask(const sigset_t& signals) {
  pthread_sigmask(SIG_SETMASK, &signals, nullptr);
}

}  // namespace

const char* const OvSignalHandler::kAbortSignalName = "SIGIOT";

void OvSignalHandler::blockCommonSignals() {
  immortal<SignalSets>().blocked = commonSignals();
}

void OvSignalHandler::clearBlockedSignals() {
  sigemptyset(&immortal<SignalSets>().blocked);
}

void OvSignalHandler::blockSignal(int signal) {
  sigaddset(&immortal<SignalSets>().blocked, signal);
}

void OvSignalHandler::unblockSignal(int signal) {
  sigdelset(&immortal<SignalSets>().blocked, signal);
}

void OvSignalHandler::handleSignalNumber(int signal) {
  unblockSignal(signal);
  sigaddset(&immortal<SignalSets>().handled, signal);
}

void OvSignalHandler::unhandleSignalNumber(int signal) {
  sigdelset(&immortal<SignalSets>().handled, signal);
}

void OvSignalHandler::installDirect() {
  const auto& sets = immortal<SignalSets>();
  for (int signal = 1; signal <= kLastNamedSignal; ++signal) {
    if (sigismember(&sets.handled, signal) == 1) {
      std::signal(signal, dispatchSignal);
    } else if (sigismember(&sets.blocked, signal) == 1) {
      std::signal(signal, SIG_IGN);
    }
  }
}

void OvSignalHandler::maskCommonInThisThread() {
  setMask(commonSignals());
}

void OvSignalHandler::maskAllInThisThread() {
  sigset_t all;
  sigfillset(&all);
  setMask(all);
}

void* OvSignalHandler::runThread(void* /*argument*/) {
  const auto& sets = immortal<SignalSets>();

  // sigwait only gets signals that are blocked; any other has its default effect.
  sigset_t mask;
  sigorset(&mask, &sets.blocked, &sets.handled);
  setMask(mask);

  while (isRunning()) {
    int signal = 0;
    if (sigwait(&sets.handled, &signal) == 0) {
      dispatchSignal(signal);
    }
  }
  return nullptr;
}
