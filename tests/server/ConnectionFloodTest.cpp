// Linux only: the test reaches the server's listening socket by its descriptor.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <list>
#include <string>

#include "server/OvServerBase.h"
#include "tests/support/RawSockets.h"
#include "tests/support/Wait.h"

namespace {

using namespace std::chrono_literals;

/// A backlog that holds a whole flood stands in for a peer that refills it as fast as it empties.
void widenBacklogs(int length) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int descriptor = std::stoi(entry.path().filename());
    int listens = 0;
    socklen_t size = sizeof listens;
    if (getsockopt(descriptor, SOL_SOCKET, SO_ACCEPTCONN, &listens, &size) == 0 && listens != 0) {
      EXPECT_EQ(listen(descriptor, length), 0);
    }
  }
}

TEST(ConnectionFlood, IsAcceptedOverSeveralPasses) {
  constexpr int kFlood = 100;
  OvSocket::init();
  OvServerBase server;
  ASSERT_TRUE(server.open(0));
  widenBacklogs(kFlood);
  std::list<RawTcp> peers;
  while (peers.size() < kFlood) {
    peers.emplace_back(server.getTcpPort());
  }
  const auto greetedAfterAPass = [&] {
    server.loopOnce();
    return std::count_if(peers.begin(), peers.end(),
                         [](RawTcp& peer) { return RawSocket::waitForInput({&peer}, 0ms); });
  };

  EXPECT_LT(greetedAfterAPass(), kFlood / 2);
  EXPECT_TRUE(eventually([&] { return greetedAfterAPass() == kFlood; }));
}

}  // namespace
