#include "tests/support/ServerProcess.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/Wait.h"

namespace {

ChildProcess start(const TempDirectory& directory, const std::optional<std::string>& configuration,
                   const std::vector<std::string>& environment, ServerProcess::Boards boards) {
  if (configuration) {
    directory.write("ZULconfig.txt", *configuration);
  }
  ChildProcess::Options options;
  options.directory = directory.path();
  options.environment = {
      boards == ServerProcess::Boards::StandIns ? "LD_LIBRARY_PATH=" BOARDS_DIRECTORY
                                                : "LD_LIBRARY_PATH",
      "ZUL_STANDIN_IMAGE",
      "ALSA_CONFIG_PATH=/dev/null",
      "PULSE_SERVER=unix:/dev/null",
  };
  options.environment.insert(options.environment.end(), environment.begin(), environment.end());
  return ChildProcess({SERVER_PROGRAM}, options);
}

}  // namespace

ServerProcess::ServerProcess(const std::optional<std::string>& configuration,
                             const std::vector<std::string>& environment, Boards boards)
    : process_(start(directory_, configuration, environment, boards)) {}

bool ServerProcess::waitUntilServing() {
  // Waiting for the line keeps the probe away from another program that has the port.
  if (!process_.waitForOutput("OvNetServer started")) {
    return false;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(kPort);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const auto wasGreeted = [probe] {
    char first = 0;
    return recv(probe, &first, 1, MSG_DONTWAIT) == 1;
  };
  const bool answered =
      connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      eventually([&] { return wasGreeted() || !process_.isRunning(); });
  close(probe);
  return answered && process_.isRunning();
}
