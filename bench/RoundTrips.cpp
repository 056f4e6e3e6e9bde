// From a request for a frame to its reply: alone, in bad company, and through our own client.

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include "bench/BareJpeg.h"
#include "bench/Measurements.h"
#include "bench/Timing.h"
#include "bench/Viewer.h"
#include "core/Format.h"
#include "net/OvClientBase.h"
#include "tests/support/Lambdas.h"

namespace {

using std::chrono::milliseconds;

constexpr int kBatches = 20;
constexpr int kTripsPerBatch = 50;
constexpr int kReferencesPerBatch = 20;
constexpr int kTrips = kBatches * kTripsPerBatch;
constexpr int kClientTrips = 300;
constexpr double kSleepsAllowed = 1.5;
constexpr double kBadCompanyFactor = 3;

/// Three peers that do their worst for as long as the object lives.
class BadCompany {
public:
  BadCompany() {
    Bytes request = RawPacket{stalled_.numberOf(kVideoData), {kQuality}}.framed();
    request.pop_back();
    stalled_.tcp.sendBytes(request);
  }
  ~BadCompany() { stopping_ = true; }

  /// Throws what any of them has thrown.
  void finish() {
    stopping_ = true;
    nonReading_.get();
    flooding_.get();
  }

private:
  /// It asks for a frame on every pass, and comes back whenever the server has dropped it.
  void askWithoutReading() const {
    const Bytes harmless = RawPacket{from_client::kTcpOnly, {}}.framed();
    while (!stopping_) {
      Viewer viewer(Way::Tcp);
      viewer.request(kVideoData, 0, {kQuality});
      while (!stopping_ && viewer.tcp.offerBytes(harmless) > 0) {
        std::this_thread::sleep_for(milliseconds(10));
      }
    }
  }

  /// By TCP and by UDP, and more than the server takes.
  void floodWithJunk() const {
    constexpr int kDatagramsAtOnce = 500;
    const Bytes stream = RgbPicture::noise(100, 100).rgb;
    const Bytes datagram(stream.begin(), stream.begin() + 100);
    Viewer viewer;
    while (!stopping_) {
      viewer.tcp.offerBytes(stream);
      for (int count = 0; count < kDatagramsAtOnce; ++count) {
        viewer.udp.sendBytes(viewer.serverUdpPort, datagram);
      }
      std::this_thread::sleep_for(milliseconds(1));
    }
    viewer.tcp.abort();
  }

  std::atomic<bool> stopping_{false};
  Viewer stalled_;
  std::future<void> nonReading_ = std::async(std::launch::async, [this] { askWithoutReading(); });
  std::future<void> flooding_ = std::async(std::launch::async, [this] { floodWithJunk(); });
};

/// Each request follows on the reply before it, so it waits for the whole of the server's sleep.
double measureQuiet(Table& table) {
  Viewer viewer;
  Bytes jpeg(photograph().rgb.size());
  Timings trips;
  Timings compressions;
  Timings sleeps;
  for (int batch = 0; batch < kBatches; ++batch) {
    trips.take(kTripsPerBatch, [&] { viewer.fetchFrame(); });
    compressions.take(kReferencesPerBatch, [&] { compressBare(photograph(), kQuality, jpeg); });
    sleeps.take(kReferencesPerBatch, [] { std::this_thread::sleep_for(milliseconds(1)); });
  }

  const double limitMs = compressions.medianMs() + kSleepsAllowed * sleeps.medianMs();
  table.add(
      {"\"sendVideo\" round trip, median", formatText("%.3f ms", trips.medianMs()),
       formatText("compression %.3f ms, sleep %.3f ms", compressions.medianMs(), sleeps.medianMs()),
       formatText("<= c + %g s = %.3f ms", kSleepsAllowed, limitMs), trips.medianMs() <= limitMs});
  return trips.medianMs();
}

void measureInBadCompany(Table& table, double quietMs) {
  Viewer viewer;
  BadCompany company;
  Timings trips;
  trips.take(kTrips, [&] { viewer.fetchFrame(); });
  company.finish();
  table.addRatio("  beside stalled, non-reading, flooding peers", trips.medianMs(), "quiet",
                 quietMs, kBadCompanyFactor);
}

/// Requests go by TCP and replies by UDP, so no reply carries an acknowledgement. If a request ever
/// waited for one, the slowest trips would show it.
void measureThroughOurClient(Table& table, double quietMs) {
  std::promise<void> replied;
  Lambda1<OvNetPacket*> onReply([&](OvNetPacket*) { replied.set_value(); });
  OvClientBase client;
  require(client.blockingConnect(kLoopback, ServerProcess::kPort), "OvClientBase cannot connect");
  client.addHandler(kVideoData, &onReply);
  client.runInNewThread();

  Timings trips;
  trips.take(kClientTrips, [&] {
    std::unique_lock guard(client);
    replied = {};
    const std::future<void> reply = replied.get_future();
    OvNetPacket request;
    request.writeUInt8(kQuality);
    client.requestOnce(kVideoData, &request);
    guard.unlock();
    require(reply.wait_for(kPatience) == std::future_status::ready, "OvClientBase got no frame");
  });
  table.add({"  through OvClientBase and its 1 ms loop",
             formatText("%.3f ms, slowest %.1f ms", trips.medianMs(), trips.percentileMs(100)),
             formatText("quiet %.3f ms", quietMs), "", std::nullopt});
}

}  // namespace

void measureRoundTrips(Table& table) {
  const double quietMs = measureQuiet(table);
  measureInBadCompany(table, quietMs);
  measureThroughOurClient(table, quietMs);
}
