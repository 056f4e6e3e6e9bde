// zulserver: serves the robot's camera, microphone and speakers until it is killed.

#include <cstdio>
#include <cstdlib>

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

}  // namespace

int main() {
  unbufferOutput();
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
