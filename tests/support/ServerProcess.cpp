#include "tests/support/ServerProcess.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "tests/support/RawSockets.h"
#include "tests/support/Wait.h"

namespace {

constexpr const char* kWindowsBuildVariable = "ZUL_WINDOWS_BUILD";

/// What the server says once it has the port.
constexpr const char* kStarted = "OvNetServer started";

struct Build {
  std::vector<std::string> command;
  std::string libraryPathVariable;
  std::string boardsDirectory;
};

/// The folder of the Windows build under test, whose Wine prefix the server runs in.
std::string windowsBuild() {
  return std::filesystem::absolute(std::getenv(kWindowsBuildVariable));
}

Build buildUnderTest() {
  if (ServerProcess::runsUnderWine()) {
    const std::string directory = windowsBuild();
    return {{WINE_SCRIPT, "--build", directory, directory + "/bin/zulserver.exe"},
            "WINEPATH",
            directory + "/boards"};
  }
  return {{BUILD_DIRECTORY "/bin/zulserver"}, "LD_LIBRARY_PATH", BUILD_DIRECTORY "/boards"};
}

ChildProcess start(const TempDirectory& directory, const std::optional<std::string>& configuration,
                   const std::vector<std::string>& environment, ServerProcess::Boards boards) {
  if (configuration) {
    directory.write("ZULconfig.txt", *configuration);
  }
  const Build build = buildUnderTest();
  ChildProcess::Options options;
  options.directory = directory.path();
  options.environment = {
      build.libraryPathVariable +
          (boards == ServerProcess::Boards::StandIns ? "=" + build.boardsDirectory : ""),
      "ZUL_STANDIN_IMAGE",
      "ALSA_CONFIG_PATH=/dev/null",
      "PULSE_SERVER=unix:/dev/null",
  };
  options.environment.insert(options.environment.end(), environment.begin(), environment.end());
  return ChildProcess(build.command, options);
}

bool isPortFree() {
  try {
    const RawUdp probe(ServerProcess::kPort);
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

/// Wine closes a dead program's sockets a moment later. Now and then it keeps one of a killed
/// program for good, and then only its own end frees the port.
void makeWineReleasePort() {
  constexpr std::chrono::seconds kMoment{3};
  if (!eventually(isPortFree, kMoment)) {
    ChildProcess restart({WINE_SCRIPT, "--build", windowsBuild(), "--start"});
    EXPECT_EQ(restart.waitForExit(), 0);
  }
}

}  // namespace

ServerProcess::ServerProcess(const std::optional<std::string>& configuration,
                             const std::vector<std::string>& environment, Boards boards)
    : process_(start(directory_, configuration, environment, boards)) {}

ServerProcess::~ServerProcess() {
  kill();
}

void ServerProcess::kill() {
  process_.sendSignal(SIGKILL);
  EXPECT_TRUE(process_.waitForExit());
  if (runsUnderWine() && process_.output().find(kStarted) != std::string::npos) {
    makeWineReleasePort();
    EXPECT_TRUE(eventually(isPortFree)) << "the server's port is still taken";
  }
}

bool ServerProcess::runsUnderWine() {
  return std::getenv(kWindowsBuildVariable) != nullptr;
}

bool ServerProcess::waitUntilServing() {
  // Waiting for the line keeps the probe away from another program that has the port.
  if (!process_.waitForOutput(kStarted)) {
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
