#include "core/OrvoBase.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "core/Immortal.h"
#include "core/OvLog.h"
#include "core/OvModuleRegistry.h"
#include "core/OvMutex.h"
#include "core/OvSignalHandler.h"
#include "core/OvSocket.h"
#include "core/OvThread.h"
#include "core/OvUtil.h"

namespace {

// By number, since Windows has no SIGHUP.
constexpr int kHangUpSignal = 1;
constexpr int kInterruptSignal = 2;
constexpr int kTerminateSignal = 15;

struct Robots {
  /// Held, and taken before `listMutex`, while a signal stops the robots. That waits for their
  /// cycles, whose tasks must still be able to look robots up.
  OvMutex stoppingMutex;
  OvMutex listMutex;
  std::vector<OvListedRobot*> list;
};

struct Library {
  std::atomic<bool> initialized{false};
  std::atomic<bool> running{false};
  std::atomic<bool> shutDown{false};
  std::string installDirectory;
  CallbackList<OvFunctor> initCallbacks;
  CallbackList<OvFunctor> uninitCallbacks;
  Robots robots;
};

void addCallback(CallbackList<OvFunctor>& callbacks, OvFunctor* callback, int position) {
  if (position == kListFront) {
    callbacks.pushFront(callback);
  } else {
    callbacks.pushBack(callback);
  }
}

void stopRobots() {
  auto& robots = immortal<Library>().robots;
  std::lock_guard stopping(robots.stoppingMutex);
  // Meanwhile the list can only grow.
  const auto robotAt = [&](std::size_t index) {
    std::lock_guard guard(robots.listMutex);
    return index < robots.list.size() ? robots.list[index] : nullptr;
  };
  for (std::size_t index = 0; OvListedRobot* const robot = robotAt(index); ++index) {
    robot->stopCycle(/*doDisconnect=*/true);
  }
}

}  // namespace

bool OrvoBase::initOnce(int signalMode, bool initSockets, const InitSteps& steps) {
  auto& library = immortal<Library>();
  if (library.initialized.exchange(true)) {
    return false;
  }
  library.running = true;
  OvThread::registerMainThread();
  if (signalMode != SignalsNone) {
    steps.setUpSignals(signalMode);
  }
  if (initSockets) {
    OvSocket::init();
  }
  if (library.installDirectory.empty()) {
    findInstallDirectory(steps);
  }
  library.initCallbacks.invokeAll();
  return true;
}

void OrvoBase::findInstallDirectory(const InitSteps& steps) {
  const char* const variable = std::getenv("ORVO");
  const std::string directory = variable != nullptr ? variable : steps.recordedInstallDirectory();
  if (variable == nullptr && directory.empty()) {
    OvLog::log(OvLog::Terse, "NonCritical Error: ORVO could not find where it is located.");
    return;
  }
  setInstallDirectory(directory.c_str());
  if (steps.onInstallDirectory != nullptr) {
    steps.onInstallDirectory(getInstallDirectory());
  }
}

void OrvoBase::shutdown() {
  clearRunning();
  if (immortal<Library>().shutDown.exchange(true)) {
    return;
  }
  OvThread::stopAllThreads();
  OvThread::joinAllThreads();
  uninit();
}

void OrvoBase::uninit() {
  immortal<Library>().uninitCallbacks.invokeAll();
  OvModuleRegistry::closeAll();
  OvSocket::shutdown();
}

bool OrvoBase::isRunning() {
  return immortal<Library>().running;
}

void OrvoBase::clearRunning() {
  immortal<Library>().running = false;
}

void OrvoBase::announceSignal(int signal) {
  OvLog::log(OvLog::Normal, "Orvo: Received signal '%s'. Shutting down.",
             OvSignalHandler::signalName(signal));
  if (signal == kHangUpSignal || signal == kInterruptSignal || signal == kTerminateSignal) {
    stopRobots();
  }
}

void OrvoBase::addInitCallback(OvFunctor* callback, int position) {
  addCallback(immortal<Library>().initCallbacks, callback, position);
}

void OrvoBase::addUninitCallback(OvFunctor* callback, int position) {
  addCallback(immortal<Library>().uninitCallbacks, callback, position);
}

void OrvoBase::setInstallDirectory(const char* directory) {
  if (directory != nullptr) {
    std::string& stored = immortal<Library>().installDirectory;
    stored = directory;
    OvUtil::ensureTrailingSlash(stored);
  }
}

const char* OrvoBase::getInstallDirectory() {
  return immortal<Library>().installDirectory.c_str();
}

void OrvoBase::registerRobot(OvListedRobot* robot) {
  auto& robots = immortal<Library>().robots;
  std::lock_guard guard(robots.listMutex);
  robots.list.push_back(robot);
}

void OrvoBase::unregisterRobot(OvListedRobot* robot) {
  auto& robots = immortal<Library>().robots;
  std::lock_guard stopping(robots.stoppingMutex);
  std::lock_guard guard(robots.listMutex);
  robots.list.erase(std::remove(robots.list.begin(), robots.list.end(), robot), robots.list.end());
}

OvRobot* OrvoBase::findRobotByName(const char* name) {
  if (name == nullptr) {
    return nullptr;
  }
  auto& robots = immortal<Library>().robots;
  std::lock_guard guard(robots.listMutex);
  const auto found = std::find_if(robots.list.begin(), robots.list.end(), [&](auto* robot) {
    return OvUtil::compareStrings(robot->getName(), name) == 0;
  });
  return found != robots.list.end() ? (*found)->asRobot() : nullptr;
}

std::vector<OvRobot*> OrvoBase::robotList() {
  auto& robots = immortal<Library>().robots;
  std::lock_guard guard(robots.listMutex);
  std::vector<OvRobot*> list(robots.list.size());
  std::transform(robots.list.begin(), robots.list.end(), list.begin(),
                 [](OvListedRobot* robot) { return robot->asRobot(); });
  return list;
}
