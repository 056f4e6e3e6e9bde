#include "server/library/Orvo.h"

#include <array>

#include "core/Immortal.h"
#include "core/OvSignalHandler.h"
#include "core/OvUtil.h"
#include "server/library/OvArgumentParser.h"
#include "server/library/OvConfig.h"

namespace {

constexpr int kRegistryValueSize = 1024;

struct SignalCallback : OvGlobalFunctor1<int> {
  SignalCallback() : OvGlobalFunctor1(&Orvo::onSignal) {}
};

void setUpSignals(int signalMode) {
  OvSignalHandler::addHandler(&immortal<SignalCallback>(), kListBack);
  if (signalMode == Orvo::SignalsThreaded) {
    OvSignalHandler::startHandlerThread();
  }
}

std::string recordedInstallDirectory() {
  std::array<char, kRegistryValueSize> directory{};
  const bool found = OvUtil::getStringFromRegistry(
      OvUtil::RegistryLocalMachine, "SOFTWARE\\Brenmoor Robotics\\Orvo", "Install Directory",
      directory.data(), kRegistryValueSize);
  return found ? directory.data() : "";
}

void onInstallDirectory(const char* directory) {
  Orvo::globalConfig()->setBaseDirectory(directory);
}

}  // namespace

void Orvo::init(int signalMode, bool initSockets) {
  if (initOnce(signalMode, initSockets,
               {setUpSignals, recordedInstallDirectory, onInstallDirectory})) {
    OvArgumentParser::addDefaultsFile("/etc/Orvo.args");
    OvArgumentParser::addDefaultsEnvVar("ORVOARGS");
  }
}

void Orvo::onSignal(int signal) {
  if (isRunning()) {
    announceSignal(signal);
    shutdown();
  }
}

OvConfig* Orvo::globalConfig() {
  return &immortal<OvConfig>();
}
