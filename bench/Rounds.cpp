// Whether clients that come and go leave anything behind in the server.

#include <future>
#include <thread>

#include "bench/Measurements.h"
#include "bench/Usage.h"
#include "bench/Viewer.h"
#include "core/Format.h"

namespace {

constexpr int kWarmUpRounds = 200;
constexpr int kRounds = 2000;

/// A round spends most of its time waiting for the server's next pass.
constexpr int kRoundsAtOnce = 8;

/// Ample for the server to notice that the last client has gone.
constexpr std::chrono::milliseconds kSettlingTime{200};

enum Leaving { kWithGoodbye, kWithoutGoodbye, kWithRequestStanding, kByReset, kWaysOfLeaving };

/// Returns the client's UDP socket. Frames go there until the server has noticed the drop, and
/// would meet the next client to get that port.
RawUdp playRound(Leaving leaving) {
  Viewer viewer;
  viewer.fetchFrame();
  switch (leaving) {
    case kWithGoodbye:
      viewer.tcp.send({from_client::kShutdown, {}});
      break;
    case kWithRequestStanding:
      viewer.request(kVideoData, 0, {kQuality});
      viewer.expectReply(kVideoData);
      break;
    case kByReset:
      viewer.askForFrame();
      viewer.tcp.abort();
      break;
    default:
      break;
  }
  return std::move(viewer.udp);
}

void playRounds(int rounds) {
  RawUdp leftBehind;
  for (int round = 0; round < rounds; ++round) {
    leftBehind = playRound(static_cast<Leaving>(round % kWaysOfLeaving));
  }
  std::this_thread::sleep_for(kSettlingTime);
}

Usage usageAfter(int rounds, pid_t server) {
  std::vector<std::future<void>> running(kRoundsAtOnce);
  for (std::future<void>& lane : running) {
    lane = std::async(std::launch::async, playRounds, rounds / kRoundsAtOnce);
  }
  for (std::future<void>& lane : running) {
    lane.get();
  }
  return Usage::of(server);
}

}  // namespace

void measureRounds(Table& table, pid_t server) {
  const Usage warm = usageAfter(kWarmUpRounds, server);
  table.add(growthRow(formatText("%d connect, request and drop rounds", kRounds), warm,
                      usageAfter(kRounds, server)));
}
