// Linux only: the tests reach the process's descriptors themselves.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <list>
#include <string>
#include <vector>

#include "server/OvServerBase.h"
#include "tests/net/Packets.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Lambdas.h"
#include "tests/support/RawPeers.h"
#include "tests/support/RawSockets.h"
#include "tests/support/Wait.h"

namespace {

using namespace std::chrono_literals;

std::vector<int> openDescriptors() {
  std::vector<int> descriptors;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    descriptors.push_back(std::stoi(entry.path().filename()));
  }
  return descriptors;
}

/// A backlog that holds a whole flood stands in for a peer that refills it as fast as it empties.
void widenBacklogs(int length) {
  for (const int descriptor : openDescriptors()) {
    int listens = 0;
    socklen_t size = sizeof listens;
    if (getsockopt(descriptor, SOL_SOCKET, SO_ACCEPTCONN, &listens, &size) == 0 && listens != 0) {
      EXPECT_EQ(listen(descriptor, length), 0);
    }
  }
}

/// Takes every descriptor that the process may still open, under a limit just above those that are
/// open, and gives them back when it goes.
class AllDescriptorsTaken {
public:
  AllDescriptorsTaken() {
    getrlimit(RLIMIT_NOFILE, &saved_);
    const std::vector<int> open = openDescriptors();
    rlimit lowered = saved_;
    lowered.rlim_cur = *std::max_element(open.begin(), open.end()) + 1;
    EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    for (int taken = dup(STDIN_FILENO); taken >= 0; taken = dup(STDIN_FILENO)) {
      taken_.push_back(taken);
    }
    EXPECT_EQ(errno, EMFILE);
  }
  ~AllDescriptorsTaken() {
    for (const int taken : taken_) {
      close(taken);
    }
    setrlimit(RLIMIT_NOFILE, &saved_);
  }
  AllDescriptorsTaken(const AllDescriptorsTaken&) = delete;
  AllDescriptorsTaken& operator=(const AllDescriptorsTaken&) = delete;

private:
  rlimit saved_{};
  std::vector<int> taken_;
};

TEST(ConnectionFlood, OutOfDescriptorsIsReportedOnceAndWhoIsInIsServed) {
  constexpr int kPasses = 200;
  constexpr const char* kFailure = "accept: Too many open files";
  OvSocket::init();
  const CapturedOutput errors(stderr);
  OvServerBase server;
  Lambda2<OvServerClient*, OvNetPacket*> echo{[](OvServerClient* client, OvNetPacket* request) {
    client->sendPacketTcp(makePacket(0, readRest(request)).get());
  }};
  server.addData("echo", "", &echo);
  ASSERT_TRUE(server.open(0));
  const auto loopUntil = [&](auto condition) {
    return eventually([&] {
      server.loopOnce();
      return condition();
    });
  };
  RawClient served(server.getTcpPort());
  auto handshake = std::async(std::launch::async, [&] { served.handshake(Way::Tcp); });
  ASSERT_TRUE(loopUntil([&] { return handshake.wait_for(0ms) == std::future_status::ready; }));
  handshake.get();

  // All in the test's thread, and once before the descriptors are gone: a sanitizer that checks a
  // call for the first time needs a descriptor for it.
  const auto echoes = [&] {
    served.requestOnce("echo", {0x2A});
    return loopUntil([&] { return RawSocket::waitForInput({&served.tcp}, 0ms); }) &&
           served.tcp.receive() == RawPacket{served.numberOf("echo"), {0x2A}};
  };
  EXPECT_TRUE(echoes());

  std::list<RawTcp> waiting;
  for (const int failure : {1, 2}) {
    SCOPED_TRACE(failure);
    waiting.emplace_back(server.getTcpPort());
    {
      const AllDescriptorsTaken full;
      for (int pass = 0; pass < kPasses; ++pass) {
        server.loopOnce();
      }
      EXPECT_TRUE(echoes());
    }
    EXPECT_EQ(countOf(errors.text(), kFailure), failure);

    // Once there are descriptors again, the peer that waited gets in: it is introduced.
    EXPECT_TRUE(loopUntil([&] { return RawSocket::waitForInput({&waiting.back()}, 0ms); }));
    waiting.back().expect(2);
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
