#include "core/Orvo.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "core/Immortal.h"
#include "core/OvConfig.h"
#include "core/OvSignalHandler.h"
#include "core/OvThread.h"
#include "core/OvUtil.h"

namespace {

struct SignalCallback : OvGlobalFunctor1<int> {
  SignalCallback() : OvGlobalFunctor1(&Orvo::onSignal) {}
};

std::atomic<int> firstUserValue{0};
std::atomic<int> secondUserValue{0};

void setUpSignals(int signalMode) {
  OvSignalHandler::addHandler(&immortal<SignalCallback>(), kListBack);
  OvSignalHandler::blockCommonSignals();
  for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE}) {
    OvSignalHandler::handleSignalNumber(signal);
  }
  if (signalMode == Orvo::SignalsDirect) {
    OvSignalHandler::installDirect();
  } else if (signalMode == Orvo::SignalsThreaded) {
    OvSignalHandler::maskAllInThisThread();
    OvSignalHandler::startHandlerThread();
  }
}

std::string recordedInstallDirectory() {
  return OvUtil::firstLineOfFile("/etc/Orvo");
}

}  // namespace

void Orvo::init(int signalMode, bool initSockets) {
  static std::once_flag seeded;
  std::call_once(seeded, [] { srand48(std::time(nullptr)); });
  initOnce(signalMode, initSockets, {setUpSignals, recordedInstallDirectory, nullptr});
}

void Orvo::shutdownByCancel() {
  clearRunning();
  OvThread::cancelAllThreads();
  uninit();
}

void Orvo::onSignal(int signal) {
  clearRunning();
  announceSignal(signal);
  OvThread::stopAllThreads();
}

OvConfig* Orvo::globalConfig() {
  return &immortal<OvConfig>();
}

void Orvo::setFirstUserValue(int value) {
  firstUserValue = value;
}

int Orvo::getFirstUserValue() {
  return firstUserValue;
}

void Orvo::setSecondUserValue(int value) {
  secondUserValue = value;
}

int Orvo::getSecondUserValue() {
  return secondUserValue;
}
