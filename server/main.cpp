// zulserver: serves the robot's camera, microphone and speakers until it is killed.

#include <cstdio>
#include <cstdlib>

#include "platform/Win32.h"
#include "server/OvMediaConfig.h"
#include "server/OvServerBase.h"
#include "server/library/Orvo.h"

namespace {

constexpr int kPort = 7070;
constexpr const char* kDefaultsFile = "./ZULdefault.txt";
constexpr const char* kConfigurationFile = "./ZULconfig.txt";

/// The program ends by being killed, which would lose whatever a redirected stream had held back.
/// Windows has no line buffering.
void unbufferOutput() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
}

/// Windows otherwise stretches every sleep to its tick of about 16 ms, and the server's loops sleep
/// 1 ms between passes. The request ends with the process.
void askForMillisecondTimers() {
  timeBeginPeriod(1);
}

}  // namespace

int main() {
  unbufferOutput();
  askForMillisecondTimers();
  Orvo::init(Orvo::SignalsThreaded, /*initSockets=*/true);

  OvServerBase server;
  if (!server.open(kPort)) {
    std::puts("Could not open server port");
    return EXIT_FAILURE;
  }

  OvMediaConfig config(&server);
  config.writeFile(kDefaultsFile);
  if (!config.parseFile(kConfigurationFile)) {
    std::printf("Error parsing configuration file %s\n", kConfigurationFile);
    // Not `return`: closing the server would wait a second for clients that it cannot have yet.
    std::exit(EXIT_FAILURE);
  }

  server.run();

  std::puts("just after run");
  Orvo::shutdown();
  std::puts("just after shutdown");
  return EXIT_SUCCESS;
}
