// The server's end of the protocol against raw clients, and its build of the packet.

#include <gmock/gmock.h>

#include <future>
#include <limits>
#include <set>
#include <thread>

#include "net/Datagrams.h"
#include "server/OvServerBase.h"
#include "tests/net/Packets.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Lambdas.h"
#include "tests/support/RawPeers.h"

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using Handler = Lambda2<OvServerClient*, OvNetPacket*>;

// The copy starts with room for 20 bytes and has to grow: 42 data bytes make a capacity of 52, so
// ten bytes go to the rest of the packet.
TEST(ServerPacket, GrowsToHoldACopy) {
  const auto source = makePacket(300, Bytes(42, 7));
  source->finalize();
  OvNetPacket copy(20);

  copy.copyFrom(source.get());

  EXPECT_EQ(copy.getCapacity(), 52);
  EXPECT_EQ(copy.getCommand(), 300);
  EXPECT_EQ(bytesOf(copy), bytesOf(*source));
}

// Six significant digits survive the trip: -1234567 is written as "-1.23457e+06" and so comes back
// as -1234570, which is why the two lists differ in their last entry.
TEST(ServerPacket, CarriesDoublesAsText) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  OvNetPacket packet;
  for (const double value : {0.5, kInfinity, -kInfinity, -1234567.0}) {
    packet.writeDouble(value);
  }
  packet.finalize();

  for (const double value : {0.5, kInfinity, -kInfinity, -1234570.0}) {
    EXPECT_EQ(packet.readDouble(), value);
  }
  packet.rewindRead();
  EXPECT_EQ(readRest(&packet),
            textField("0.5") + textField("INF") + textField("-INF") + textField("-1.23457e+06"));
}

// A text that is not a decimal number from end to end reads as 0, so "12abc" gives 0 and not 12.
// Other spellings of infinity than the written "INF" and "-INF" give 0 as well.
TEST(ServerPacket, ReadsADoubleOnlyFromADecimalNumberOrAWrittenInfinity) {
  const std::pair<const char*, double> texts[] = {
      {"+2.5E-1", 0.25}, {"-1e3", -1000}, {"12abc", 0}, {"", 0},    {"inf", 0},
      {"-Inf", 0},       {"INFINITY", 0}, {"nan", 0},   {"NAN", 0}, {"0x10", 0},
  };
  OvNetPacket packet;
  for (const auto& [text, value] : texts) {
    packet.writeString(text);
  }
  packet.finalize();

  for (const auto& [text, value] : texts) {
    EXPECT_EQ(packet.readDouble(), value) << text;
  }
}

// The test's thread makes the passes itself, so that it can count them.
class Server : public testing::Test {
protected:
  // Numbers are given out from 256 in the order of these calls: echo 256, echoTcp 257, note 258,
  // act 259. Tests below send these numbers literally, so a change of the order breaks them.
  Server() {
    OvSocket::init();
    server.addData("echo", "by UDP", &echo, "anything", "the same");
    server.addData("echoTcp", "by TCP", &echoTcp);
    server.addData("note", nullptr, &note);
    server.addData("act", "what the test wants", &act);
    EXPECT_TRUE(server.open(0));
  }

  template <typename Condition>
  bool loopUntil(Condition condition) {
    return eventually([&] {
      server.loopOnce();
      return condition();
    });
  }

  /// Makes passes while `steps`, which wait for the server, run in another thread.
  template <typename Steps>
  auto whileLooping(Steps steps) {
    // A client blocks until the server answers, so its steps cannot share the thread that makes
    // the passes. The wait of 1 ms paces the passes, and get() rethrows here whatever the steps
    // threw.
    auto result = std::async(std::launch::async, steps);
    while (result.wait_for(1ms) != std::future_status::ready) {
      server.loopOnce();
    }
    return result.get();
  }

  RawClient connectClient(Way replies = Way::Udp) {
    RawClient client(server.getTcpPort());
    whileLooping([&] { client.handshake(replies); });
    return client;
  }

  RawPacket nextFor(RawClient& client) {
    return whileLooping([&] { return client.receive().value(); });
  }

  /// Returns when the server has handled all that `client` has sent by TCP, and has not answered.
  void settle(RawClient& client) {
    // TCP keeps the order, so this answer proves that the earlier packets have been handled. It
    // must also be the next packet the client sees: a stray reply to one of those would be taken
    // in its place and fail the check.
    client.requestOnce("echoTcp", {0xEE});
    EXPECT_EQ(nextFor(client), (RawPacket{257, {0xEE}}));
  }

  bool logs(const std::string& line) {
    return loopUntil([&] { return countOf(log.text(), line) > 0; });
  }

  /// The arguments of the runs of "note" in so many passes.
  std::vector<Bytes> notesIn(int passes) {
    notes.clear();
    for (int pass = 0; pass < passes; ++pass) {
      server.loopOnce();
    }
    return notes;
  }

  CapturedOutput log;
  std::vector<Bytes> notes;
  // Must be set before a client asks for "act", since calling an empty function throws. The tests
  // that set it make the passes themselves, so it runs on their thread and what it captures needs
  // no lock.
  std::function<void(OvServerClient*)> action;
  // Command 0 in a reply stands for the data being served: the client gets the packet as 256 from
  // this handler and as 257 from the next.
  Handler echo{[](OvServerClient* client, OvNetPacket* request) {
    client->sendPacketUdp(makePacket(0, readRest(request)).get());
  }};
  Handler echoTcp{[](OvServerClient* client, OvNetPacket* request) {
    client->sendPacketTcp(makePacket(0, readRest(request)).get());
  }};
  Handler note{
      [this](OvServerClient*, OvNetPacket* request) { notes.push_back(readRest(request)); }};
  Handler act{[this](OvServerClient* client, OvNetPacket*) { action(client); }};
  // Declared last and so destroyed first, while the handlers it was given pointers to still exist.
  OvServerBase server;
};

TEST_F(Server, ShakesHandsAndListsItsDataInOrder) {
  // A name can be taken only once, but case counts: "Echo" is new and gets number 260, even
  // without a handler.
  EXPECT_FALSE(server.addData("echo", "taken", &note));
  EXPECT_TRUE(server.addData("Echo", "", nullptr));

  RawClient client(server.getTcpPort());
  whileLooping([&] {
    client.readIntroduction();
    EXPECT_EQ(client.version, "alpha");
    EXPECT_EQ(client.serverUdpPort, server.getUdpPort());
    client.tcp.send({2, u16Field(client.udp.port())});

    EXPECT_EQ(client.tcp.receive(), (RawPacket{5, {}}));
    const auto entry = [](int number, const char* first, const char* second) {
      return u16Field(number) + textField(first) + textField(second);
    };
    // Packet 129 gives the count and then number, name and description of each entry; the null
    // description of "note" arrives as an empty text.
    EXPECT_EQ(client.tcp.expect(129).data,
              u16Field(5) + entry(256, "echo", "by UDP") + entry(257, "echoTcp", "by TCP") +
                  entry(258, "note", "") + entry(259, "act", "what the test wants") +
                  entry(260, "Echo", ""));
    EXPECT_EQ(client.tcp.expect(131).data, u16Field(5) + entry(256, "anything", "the same") +
                                               entry(257, "", "") + entry(258, "", "") +
                                               entry(259, "", "") + entry(260, "", ""));
    EXPECT_EQ(client.udp.receive(), (RawPacket{3, u32Field(client.introKey)}));
    EXPECT_EQ(client.udp.senderPort(), server.getUdpPort());

    // Number 260 has no handler; the request must pass without effect, and the next one must still
    // be answered.
    client.tcp.send({260, {}});
    client.tcp.send({256, {1, 2, 3}});
    EXPECT_EQ(client.udp.receive(), (RawPacket{256, {1, 2, 3}}));
  });
  EXPECT_THAT(log.text(), HasSubstr("Client connected from 127.0.0.1."));
}

TEST_F(Server, NeedsItsTcpPortButLooksForAFreeUdpPort) {
  const CapturedOutput errors(stderr);
  const int port = server.getTcpPort();
  OvServerBase second;
  EXPECT_FALSE(second.open(port));
  second.loopOnce();

  // The TCP port of the same number may happen to be taken as well.
  RawUdp blocker;
  // Each try binds the new blocker before the old one lets go of its port, so it gets another
  // number. With TCP free there but UDP taken, the server has to move to a higher UDP port.
  ASSERT_TRUE(eventually([&] { return second.open((blocker = RawUdp(0, "0.0.0.0")).port()); }));
  EXPECT_GT(second.getUdpPort(), blocker.port());
  EXPECT_THAT(log.text(),
              HasSubstr(formatText("OvNetServer started on tcp port %d and udp port %d.",
                                   blocker.port(), second.getUdpPort())));
}

// Two servers with 20 clients each and two keys per client make 80 keys, all different; servers
// that drew the same sequence would give fewer. Each bit must be set in at least one of its 40
// draws, which a random bit misses with a chance of 1 in 2^40.
TEST_F(Server, DrawsEveryBitOfTheKeysAndOthersInEveryServer) {
  OvServerBase second;
  ASSERT_TRUE(second.open(0));
  std::set<std::uint32_t> keys;
  std::uint32_t authBits = 0;
  std::uint32_t introBits = 0;
  for (OvServerBase* const each : {&server, &second}) {
    for (int count = 0; count < 20; ++count) {
      RawClient client(each->getTcpPort());
      ASSERT_TRUE(eventually([&] {
        each->loopOnce();
        return RawSocket::waitForInput({&client.tcp}, 0ms);
      }));
      client.readIntroduction();
      keys.insert({client.authKey, client.introKey});
      authBits |= client.authKey;
      introBits |= client.introKey;
    }
  }
  EXPECT_EQ(keys.size(), 80U);
  EXPECT_EQ(authBits, 0xFFFFFFFF);
  EXPECT_EQ(introBits, 0xFFFFFFFF);
}

TEST_F(Server, MovesToAnotherUdpPortOnlyForTheRightKey) {
  RawClient client = connectClient();
  RawUdp other;
  const int port = server.getUdpPort();

  // One wrong bit is enough for refusal. The echo request that follows from the same port must
  // therefore be logged as bogus, while the client's old port goes on working.
  other.send(port, {3, u32Field(client.authKey ^ 0x80000000)});
  other.send(port, {256, {1}});
  EXPECT_TRUE(logs("UDP Packet from bogus source 127.0.0.1 " + std::to_string(other.port())));
  client.udp.send(port, {256, {2}});
  EXPECT_EQ(nextFor(client), (RawPacket{256, {2}}));

  // With the right key the replies move over: the echo asked for through the client goes to the
  // other socket. If it still came to the old one, settle() would fail on it.
  other.send(port, {3, u32Field(client.authKey)});
  EXPECT_EQ(nextFor(client), (RawPacket{4, {}}));
  client.requestOnce("echo", {3});
  settle(client);
  EXPECT_EQ(other.receive(), (RawPacket{3, u32Field(client.introKey)}));
  EXPECT_EQ(other.receive(), (RawPacket{256, {3}}));
}

// Three ways lead to TCP: in the handshake, by packet 5 later on, and by sending packet 3 over TCP
// instead of UDP. The fourth client stays on UDP, so the choice holds for one client alone.
TEST_F(Server, RepliesByTcpToAClientThatAsksForItInAnyWay) {
  RawClient early = connectClient(Way::Tcp);
  RawClient late = connectClient();
  late.tcp.send({5, {}});
  RawClient confused = connectClient();
  confused.tcp.send({3, u32Field(confused.authKey)});
  RawClient other = connectClient();

  for (RawClient* const client : {&early, &late, &confused, &other}) {
    client->requestOnce("echo", {9});
    EXPECT_EQ(nextFor(*client), (RawPacket{256, {9}}));
    EXPECT_EQ(client->lastWay, client == &other ? Way::Udp : Way::Tcp);
  }
}

// Interval 0, and also -5, means a run in every pass, -1 a single run on arrival, and a positive
// one a wait in milliseconds.
TEST_F(Server, RunsAPeriodicRequestByItsInterval) {
  RawClient client = connectClient();
  const auto noted = [&] { return !notes.empty(); };

  client.request("note", 0, {1, 2});
  ASSERT_TRUE(loopUntil(noted));
  EXPECT_THAT(notes, ElementsAre(Bytes{1, 2}, Bytes{1, 2})) << "on arrival, and in the same pass";
  EXPECT_EQ(notesIn(5), std::vector<Bytes>(5, {1, 2}));

  client.request("note", -5, {3});
  settle(client);
  EXPECT_EQ(notesIn(5), std::vector<Bytes>(5, {3}));

  client.requestStop("note");
  settle(client);
  EXPECT_THAT(notesIn(5), IsEmpty());

  // The request with {4} stays in place after its one run, so {5} and {6} only change it. They run
  // neither now nor, with an interval of an hour, in the passes after.
  client.request("note", -1, {4});
  client.request("note", -1, {5});
  client.request("note", 3'600'000, {6});
  settle(client);
  EXPECT_THAT(notes, ElementsAre(Bytes{4})) << "a revised request does not run at once";
  EXPECT_THAT(notesIn(5), IsEmpty());

  const auto start = std::chrono::steady_clock::now();
  client.request("note", 100, {7});
  ASSERT_TRUE(loopUntil([&] { return notes.size() == 4; }));
  // Four runs have three gaps, 300 ms at this interval; 50 ms are allowed for coarse timing.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms);
  EXPECT_EQ(notes, std::vector<Bytes>(4, {7}));
}

TEST_F(Server, LogsAndDropsPacketsThatAreOutOfPlace) {
  using Cases = std::vector<std::pair<RawPacket, std::string>>;
  RawClient client(server.getTcpPort());
  const auto check = [&](const Cases& cases) {
    for (const auto& [packet, line] : cases) {
      log.take();
      client.tcp.send(packet);
      EXPECT_TRUE(logs(line)) << line;
    }
  };

  check({
      {{129, u16Field(258) + u32Field(0)}, "OvServerClient got a request while not connected."},
      {{130, u16Field(258)}, "OvServerClient got a requeststop while not connected."},
      {{258, {}}, "OvServerClient: rogue packet command 258 in state 0"},
  });
  whileLooping([&] { client.handshake(); });
  // The valid numbers are 256 to 259. A request packet without data reads as one for command 0.
  check({
      {{2, u16Field(9)}, "OvServerClient: Received introduction when not in intro mode"},
      {{260, {}}, "OvServerClient got request for command 260 which doesn't exist"},
      {{255, {}}, "OvServerClient got request for command 255 which doesn't exist"},
      {{129, {}}, "OvServerClient got request for command 0 which doesn't exist"},
      {{130, u16Field(258)}, "got a stop request for command 258 that isn't requested"},
  });

  EXPECT_THAT(notes, IsEmpty());
  client.requestOnce("echo");
  EXPECT_EQ(nextFor(client), (RawPacket{256, {}}));
}

TEST_F(Server, TellsAHandlerWhetherItsReplyHasLeft) {
  RawClient client = connectClient();
  action = [](OvServerClient* served) {
    // 31992 data bytes are the most a packet carries: one more is refused either way, and the
    // handler learns it from the result. Command 300 is sent as given, unlike 0.
    for (const int size : {31993, 40000}) {
      EXPECT_FALSE(served->sendPacketUdp(makePacket(0, Bytes(size)).get()));
      EXPECT_FALSE(served->sendPacketTcp(makePacket(0, Bytes(size)).get()));
    }
    EXPECT_TRUE(served->sendPacketUdp(makePacket(300, Bytes(31992, 1)).get()));
  };
  client.requestOnce("act");
  EXPECT_EQ(nextFor(client), (RawPacket{300, Bytes(31992, 1)}));
  settle(client);

  // The system refuses a broadcast from this socket.
  in_addr everyone{};
  everyone.s_addr = INADDR_BROADCAST;
  sockaddr_in refused = makeUdpAddress(everyone, client.udp.port());
  const auto packet = makePacket(256);
  packet->finalize();
  EXPECT_FALSE(server.sendUdp(packet.get(), &refused));
}

TEST_F(Server, ServesAClientBesideStalledFloodingAndDeadOnes) {
  RawClient client = connectClient();
  RawClient stalled = connectClient();
  RawClient flooding = connectClient();
  RawClient withoutUdp = connectClient();
  RawClient crashed = connectClient();

  constexpr int kFlood = 200;
  int served = 0;
  action = [&](OvServerClient*) {
    ++served;
    std::this_thread::sleep_for(1ms);
  };
  stalled.tcp.sendBytes({0x0F});
  for (int count = 0; count < kFlood; ++count) {
    flooding.requestOnce("act");
  }
  // Datagrams to a closed port can come back on Windows as errors of a later read by the server,
  // which must not be logged as failures.
  withoutUdp.udp.close();
  withoutUdp.request("echo", 0);
  crashed.request("echoTcp", 0);
  crashed.tcp.abort();

  client.requestOnce("note");
  ASSERT_TRUE(loopUntil([&] { return !notes.empty(); }));
  // The note ran before the flood was used up, so one client cannot hold up the others until all
  // it has sent is handled.
  EXPECT_LT(served, kFlood);
  EXPECT_TRUE(loopUntil([&] { return served == kFlood; }));
  client.udp.send(server.getUdpPort(), {256, {1}});
  EXPECT_EQ(nextFor(client), (RawPacket{256, {1}}));
  EXPECT_EQ(countOf(log.text(), "Failed on the udp read"), 0);
}

TEST_F(Server, DropsAClientThatDoesNotRead) {
  RawClient client = connectClient();
  RawClient deaf = connectClient();

  deaf.request("note", 0);
  deaf.request("echoTcp", 0, Bytes(31000));
  // Replies of 31000 bytes in each pass pile up unread until the server gives up on the client.
  // That "note" falls silent below shows that its periodic requests went with it.
  while (countOf(log.text(), "the peer is not reading") == 0) {
    notesIn(50);
  }

  settle(client);
  EXPECT_THAT(notesIn(5), IsEmpty());
}

TEST_F(Server, DropsAClientThatSaysGoodbyeWithoutAnotherReply) {
  RawClient client = connectClient();
  std::vector<bool> results;
  action = [&](OvServerClient* served) {
    results.push_back(served->sendPacketUdp(makePacket(0).get()));
  };
  client.request("act", 0);
  ASSERT_TRUE(loopUntil([&] { return !results.empty(); }));

  client.tcp.send({1, {}});

  EXPECT_TRUE(whileLooping([&] { return client.tcp.waitForClose(); }));
  EXPECT_THAT(log.text(), HasSubstr("Client from 127.0.0.1 has disconnected."));
  // Sends succeed until the goodbye has been read; the handler then runs once more, is told that
  // its reply did not leave, and is not called again.
  EXPECT_EQ(std::count(results.begin(), results.end(), false), 1);
  EXPECT_FALSE(results.back());
}

TEST_F(Server, TellsEveryClientASecondBeforeItClosesWhenStopped) {
  // From here the server's own thread makes the passes, so the helpers that call loopOnce() must
  // not be used in this test.
  ASSERT_EQ(server.create(/*joinable=*/true, /*lowerPriority=*/false), 0);
  RawClient first(server.getTcpPort());
  first.handshake();
  EXPECT_TRUE(server.addData("late", "added while the loop runs", nullptr));
  RawClient second(server.getTcpPort());
  second.handshake();
  EXPECT_EQ(second.numberOf("late"), 260);

  const auto start = std::chrono::steady_clock::now();
  server.requestStop();
  for (RawClient* const client : {&first, &second}) {
    EXPECT_EQ(client->tcp.receive(), (RawPacket{1, {}}));
  }
  EXPECT_TRUE(first.tcp.waitForClose() && second.tcp.waitForClose());
  EXPECT_GE(std::chrono::steady_clock::now() - start, 950ms);

  server.join();
  EXPECT_THAT(log.text(), HasSubstr("Server shutting down."));
  EXPECT_EQ(countOf(log.text(), "Sending shutdown"), 2);
}

}  // namespace
