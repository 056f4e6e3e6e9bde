// The client's end of the protocol against a raw server, and against the real one.

#include <gmock/gmock.h>
#include <sys/resource.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <mutex>

#include "net/OvClientBase.h"
#include "tests/net/Packets.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Lambdas.h"
#include "tests/support/RawPeers.h"

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

using Handler = Lambda1<OvNetPacket*>;

// So long that a busy machine never makes the client give up, on UDP or altogether.
constexpr int kPatientTimeout = 100;

// No limit on the handshake, and a fall-back to TCP after one second.
constexpr int kNoTimeout = 0;

// One record of the data lists that the server sends. Packet 129 puts a 16-bit count before its
// records, while packet 130 carries a single record with no count.
Bytes entry(int number, const std::string& name, const std::string& description = "") {
  return u16Field(number) + textField(name) + textField(description);
}

// Reading the directory takes a descriptor of its own, which is counted too. Compare two results
// with each other rather than with a fixed number.
long countDescriptors() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
}

// The copy has room for 20 bytes and the source carries 42 of data alone. The refused copy must
// keep its own command, 256, and must not pass for something that can be sent.
TEST(ClientPacket, RefusesACopyThatDoesNotFit) {
  OvNetPacket copy(20);
  copy.setCommand(256);
  copy.copyFrom(makePacket(300, Bytes(42)).get());
  EXPECT_FALSE(copy.isSendable());
  EXPECT_EQ(copy.getCommand(), 256);
}

// Outside `blockingConnect` the test's thread makes the passes itself.
class Client : public testing::Test {
protected:
  // The tests that are about a timeout set a shorter or a longer one before they connect.
  Client() { client.setConnectTimeout(kPatientTimeout); }

  /// The result of `blockingConnect`, while the server takes `steps`.
  template <typename Steps>
  bool connectWhile(Steps steps) {
    // `blockingConnect` holds a thread until the handshake ends, so it gets one of its own and the
    // test's thread plays the server. The steps must leave `client` alone until `get` has
    // returned.
    auto result = std::async(std::launch::async,
                             [&] { return client.blockingConnect(kLoopback, server.port()); });
    try {
      steps();
    } catch (const std::exception& failure) {
      // An exception may not leave from here: the future's destructor would first wait for
      // `blockingConnect`, which could take the whole patient timeout. Closing the server's end
      // makes the client give up at once.
      ADD_FAILURE() << failure.what();
      server.tcp.close();
    }
    return result.get();
  }

  // The ordinary start of a test. The server lists "first" as number 256 and "second" as 257, and
  // `keep` listens to "first" only; a test that wants replies to "second" adds a handler itself.
  bool connect() {
    return connectWhile([&] {
             server.serveHandshake({"first", "second"});
           }) &&
           client.addHandler("first", &keep);
  }

  // Makes a pass before it looks, so even a condition that already holds costs one pass.
  template <typename Condition>
  bool loopUntil(Condition condition) {
    return eventually([&] {
      client.loopOnce();
      return condition();
    });
  }

  bool logs(const std::string& line) {
    return loopUntil([&] { return countOf(log.text(), line) > 0; });
  }

  // Looks at the newest reply only, so `reply` has to be the last one that the server sent.
  // Earlier replies stay in `replies`, where a test can check that nothing else got through.
  bool gets(const Bytes& reply) {
    return loopUntil([&] { return !replies.empty() && replies.back() == reply; });
  }

  // The pass comes first because it is the client's turn to send what its requests have queued.
  std::optional<RawPacket> nextAtServer() {
    client.loopOnce();
    return server.tcp.receive();
  }

  /// A callback that adds `name` to `calls`.
  std::function<void()> noting(char name) {
    return [this, name] { calls += name; };
  }

  // The client is declared last and so destroyed first, while the handler, the server and the
  // captured log that it may still use exist.
  CapturedOutput log;
  RawServer server;
  std::vector<Bytes> replies;
  std::string calls;
  Handler keep{[this](OvNetPacket* packet) { replies.push_back(readRest(packet)); }};
  OvClientBase client;
};

TEST_F(Client, ConnectsAndSendsEachKindOfRequest) {
  EXPECT_FALSE(client.sendPacketTcp(makePacket(256).get()));
  ASSERT_TRUE(connect());
  EXPECT_TRUE(client.isConnected());
  EXPECT_GE(server.clientUdpPort, 10000);
  EXPECT_EQ(server.udp.senderPort(), server.clientUdpPort);
  // The handshake also brings a packet with number 131, for which the client has no entry. It is
  // logged, and the connection comes about all the same.
  EXPECT_THAT(log.text(), HasSubstr("OvClientBase got packet for 131 which doesn't exist"));
  EXPECT_FALSE(client.connect(kLoopback, server.port()));

  EXPECT_TRUE(client.hasData("second"));
  // The whole chain is false only if each call is, so one expectation covers every call that takes
  // a name the server has not listed.
  EXPECT_FALSE(client.hasData("third") || client.addHandler("third", &keep) ||
               client.remHandler("third", &keep) || client.request("third", 0) ||
               client.requestStop("third") || client.requestOnce("third"));

  const auto argument = makePacket(0, {0x5A});
  EXPECT_TRUE(client.request("second", 1000, argument.get()));
  // The body is the entry's number, 257 as 01 01, then the interval in four bytes, 1000 = 0x3E8 as
  // E8 03 00 00, and then the argument's data. An interval of -1 comes out as four bytes of FF
  // below.
  EXPECT_EQ(nextAtServer(), (RawPacket{129, {0x01, 0x01, 0xE8, 0x03, 0x00, 0x00, 0x5A}}));
  EXPECT_TRUE(client.request("first", -1));
  EXPECT_EQ(nextAtServer(), (RawPacket{129, {0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}}));
  EXPECT_TRUE(client.requestStop("second"));
  EXPECT_EQ(nextAtServer(), (RawPacket{130, {0x01, 0x01}}));
  EXPECT_TRUE(client.requestOnce("first"));
  // A single request has no number or interval in its body: the entry's number is itself the
  // command, and the data is the bare argument.
  EXPECT_EQ(nextAtServer(), (RawPacket{256, {}}));
  // The second turn shows that sending has left the caller's argument packet as it was.
  for (int count = 0; count < 2; ++count) {
    EXPECT_TRUE(client.requestOnce("second", argument.get()));
    EXPECT_EQ(nextAtServer(), (RawPacket{257, {0x5A}}));
  }

  EXPECT_TRUE(client.disconnect());
  // Read without another pass of the client: `disconnect` has to send its farewell, packet 1, by
  // itself.
  EXPECT_EQ(server.tcp.receive(), (RawPacket{1, {}}));
  EXPECT_FALSE(client.isConnected() || client.requestOnce("first"));
}

TEST_F(Client, SendsNothingThatIsTooLong) {
  ASSERT_TRUE(connect());
  // Framing adds 8 bytes and a packet may have 32000, so 31992 bytes of data are the most. 31993
  // is one too many.
  for (const int size : {31993, 40000}) {
    EXPECT_FALSE(client.requestOnce("first", makePacket(0, Bytes(size)).get()));
    EXPECT_FALSE(client.request("first", 0, makePacket(0, Bytes(size)).get()));
    EXPECT_FALSE(client.sendPacketUdp(makePacket(256, Bytes(size)).get()));
  }

  // 31992 + 8 = 32000, exactly the limit, which has to pass by TCP and by UDP.
  const RawPacket largest{257, Bytes(31992, 1)};
  EXPECT_TRUE(client.requestOnce("second", makePacket(0, largest.data).get()));
  EXPECT_EQ(nextAtServer(), largest);
  EXPECT_TRUE(client.sendPacketUdp(makePacket(257, largest.data).get()));
  EXPECT_EQ(server.udp.receive(), largest);
}

// One stranger shares the server's address but not its port, the other its port number but not its
// address, so a check of either alone would let one of them in.
TEST_F(Client, TakesDatagramsOnlyFromTheServersAddressAndPort) {
  ASSERT_TRUE(connect());
  RawUdp otherPort;
  RawUdp otherHost(server.udp.port(), "127.0.0.2");

  // Even an introduction with the right key must not move the client to another port once it is
  // connected.
  otherPort.send(server.clientUdpPort, {3, u32Field(RawServer::kIntroKey)});
  otherPort.send(server.clientUdpPort, {256, {1}});
  otherHost.send(server.clientUdpPort, {256, {2}});
  server.sendUdp({256, {3}});

  // The server's datagram was sent last. Once it has come, the list of replies shows that the
  // others were dropped and are not merely late.
  EXPECT_TRUE(gets({3}));
  EXPECT_THAT(replies, ElementsAre(Bytes{3}));
  EXPECT_THAT(log.text(),
              HasSubstr("Bogus UDP packet from 127.0.0.2 " + std::to_string(server.udp.port())));
}

TEST_F(Client, KeepsThePortOfAUdpIntroductionThatOvertakesTheHandshake) {
  ASSERT_TRUE(connectWhile([&] {
    server.accept();
    server.exchangeIntroductions();
    // The introduction has already named the old socket's port. The new socket is made while the
    // old one is still open, so the two ports are sure to differ, and the proof below leaves from
    // a port that was not announced.
    const RawUdp named = std::exchange(server.udp, RawUdp());
    server.proveUdpToClient();
    server.sendConnectedAndLists({"first"});
    server.confirmUdpFromClient();
  }));
  EXPECT_THAT(log.text(), HasSubstr("ports don't match, said from server "));

  client.addHandler("first", &keep);
  // This datagram also leaves from the new port. It arrives only if the client went by where the
  // introduction came from and not by the number in the handshake.
  server.sendUdp({256, {1}});
  EXPECT_TRUE(gets({1}));
}

TEST_F(Client, AsksForTcpWhenNoProperUdpIntroductionArrives) {
  client.setConnectTimeout(kNoTimeout);
  ASSERT_TRUE(connectWhile([&] {
    server.accept();
    server.exchangeIntroductions();
    // Two introductions that must not count: one from the right place with the wrong key, and one
    // with the right key from the wrong address. The client's own UDP is confirmed, so just the
    // direction from the server is in doubt.
    server.sendUdp({3, u32Field(RawServer::kAuthKey)});
    RawUdp(0, "127.0.0.2").send(server.clientUdpPort, {3, u32Field(RawServer::kIntroKey)});
    server.sendConnectedAndLists({"first"});
    server.confirmUdpFromClient();
  }));

  // Packet 5 from the client asks the server to send by TCP from now on.
  EXPECT_EQ(nextAtServer(), (RawPacket{5, {}}));
  EXPECT_THAT(log.text(), HasSubstr("Udp introduction packet received with wrong introKey"));
  EXPECT_THAT(log.text(),
              HasSubstr("Didn't get confirmation of UDP from server, switching to TCP"));
  client.addHandler("first", &keep);
  server.tcp.send({256, {1}});
  EXPECT_TRUE(gets({1}));
}

// The reverse of the case before: the server's datagrams arrive, but the client never hears that
// its own did.
TEST_F(Client, StillListensToUdpWhenItsOwnIsLost) {
  client.setConnectTimeout(kNoTimeout);
  ASSERT_TRUE(connectWhile([&] {
    server.accept();
    server.exchangeIntroductions();
    server.proveUdpToClient();
    server.sendConnectedAndLists({"first"});
  }));

  EXPECT_THAT(log.text(), HasSubstr("Didn't get confirmation of UDP to server, switching to TCP"));
  client.requestOnce("first");
  // The request is the first thing to arrive by TCP. A packet 5 before it would mean that the
  // client had given up the server's datagrams as well, although they work.
  EXPECT_EQ(nextAtServer(), (RawPacket{256, {}}));
  client.addHandler("first", &keep);
  server.sendUdp({256, {1}});
  EXPECT_TRUE(gets({1}));
}

TEST_F(Client, AsksForTcpAtOnceWithoutAUdpSocket) {
  const CapturedOutput errors(stderr);
  // A sanitizer needs descriptors of its own the first time that it sees the client's types.
  ASSERT_TRUE(connect());
  client.disconnect();

  // Only the old TCP socket's number is left for the new sockets.
  rlimit normal{};
  getrlimit(RLIMIT_NOFILE, &normal);
  rlimit tight = normal;
  // Finds the client's old socket as the one whose other end is the server's port.
  for (int descriptor = 0; descriptor < 100; ++descriptor) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &length) == 0 &&
        peer.sin_family == AF_INET && ntohs(peer.sin_port) == server.port()) {
      // The limit is one above the highest number that a new descriptor may get. If the old socket
      // is 9, the limit becomes 10: the new TCP socket can take 9 again, and nothing is left for
      // UDP.
      tight.rlim_cur = descriptor + 1;
    }
  }
  setrlimit(RLIMIT_NOFILE, &tight);
  const bool connected = client.connect(kLoopback, server.port());
  // Lifted before the first assertion, since a failed one returns and would leave the whole
  // process short of descriptors.
  setrlimit(RLIMIT_NOFILE, &normal);
  ASSERT_TRUE(connected);
  EXPECT_THAT(log.text(), HasSubstr("Failed to open udp socket, forcing TCP"));

  client.runInNewThread();
  server.serveHandshake({"first"});
  EXPECT_TRUE(server.clientWantsTcpOnly);
  EXPECT_TRUE(eventually([&] {
    // The client now runs in its own thread, so its state is read under its lock.
    const std::lock_guard guard(client);
    return client.isConnected();
  }));
}

TEST_F(Client, FailsWhenNobodyListensOrAnswersOrWantsIt) {
  EXPECT_EQ(OvClientBase().getConnectTimeout(), 3);
  // The server does not listen on this address. A refused connection has a state of its own,
  // unlike a handshake that runs out of time.
  EXPECT_FALSE(client.blockingConnect("127.0.0.2", server.port()));
  EXPECT_EQ(client.getState(), OvClientBase::STATE_CONNECT_FAILED);

  client.setConnectTimeout(1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(connectWhile([&] { server.accept(); }));
  // The server accepts and then stays silent. With the timeout at 1, the client must hold out for
  // about two seconds.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1990ms);
  EXPECT_EQ(client.getState(), OvClientBase::STATE_NOT_CONNECTED);
  EXPECT_THAT(log.text(), HasSubstr("OvClientBase::blockingConnect: Connection timed out."));

  client.setConnectTimeout(-1);
  EXPECT_FALSE(connectWhile([&] {
    server.accept();
    server.exchangeIntroductions();
    // Packet 6 is a rejection. It counts only once introductions have been exchanged, which is why
    // it is not sent sooner.
    server.tcp.send({6, {}});
  }));
  EXPECT_EQ(client.getState(), OvClientBase::STATE_REJECTED);
}

TEST_F(Client, GivesUpAtOnceWhenTheHandshakeBreaksOff) {
  // Both waits would outlast the test.
  client.setConnectTimeout(1000);
  // The first turn closes before the server has said "connected", the second after the lists, when
  // only the proof of UDP is still awaited.
  for (const bool afterTheList : {false, true}) {
    EXPECT_FALSE(connectWhile([&] {
      server.accept();
      server.exchangeIntroductions();
      if (afterTheList) {
        server.sendConnectedAndLists({});
        server.udp.expect(3);
      }
      server.tcp.close();
    }));
    EXPECT_EQ(client.getState(), OvClientBase::STATE_NOT_CONNECTED);
  }
}

TEST_F(Client, StartsCleanWhenItConnectsAgain) {
  ASSERT_TRUE(connect());
  // Counted while connected, and again after the second connection. An equal number means that the
  // first connection's sockets were closed.
  const long descriptors = countDescriptors();

  // Leave half a packet read, the wish for TCP only, and more queued than the socket takes.
  client.requestTcpOnly();
  // A whole packet, then the start of one that announces 0x00FF = 255 bytes. If the client kept
  // that start, it would take the next connection's first bytes for the rest.
  server.tcp.sendBytes(RawPacket{256, {1}}.framed() + Bytes{0x0F, 0x0C, 0xFF, 0x00});
  ASSERT_TRUE(gets({1}));
  const auto bulk = makePacket(0, Bytes(31000));
  // No pass is made in between, so the queue grows until the client refuses a request.
  while (client.requestOnce("first", bulk.get())) {
  }
  client.disconnect();

  ASSERT_TRUE(connect());
  EXPECT_FALSE(server.clientWantsTcpOnly);
  EXPECT_EQ(countDescriptors(), descriptors);
  server.sendUdp({256, {2}});
  EXPECT_TRUE(gets({2}));
}

// Each long text is followed by something that must still be read from its right place: the port
// and the keys after the version, and the entry "last" after a long name and description.
TEST_F(Client, CutsLongTextsWithoutShiftingTheFieldsAfterThem) {
  ASSERT_TRUE(connectWhile([&] {
    server.accept();
    server.tcp.send({2, textField(std::string(512, 'v')) + u16Field(server.udp.port()) +
                            u32Field(RawServer::kAuthKey) + u32Field(RawServer::kIntroKey)});
    server.clientUdpPort = server.tcp.expect(2).u16At(0);
    server.tcp.send({5, {}});
    // The count promises 60000 entries, but the packet ends after two.
    server.tcp.send({129, u16Field(60000) +
                              entry(256, std::string(2000, 'n'), std::string(512, 'd')) +
                              entry(300, "last")});
    server.confirmUdpFromClient();
    server.proveUdpToClient();
  }));

  // An entry is known by the first 511 characters of its name.
  EXPECT_TRUE(client.hasData(std::string(511, 'n').c_str()));
  EXPECT_FALSE(client.hasData("")) << "the count promised more entries than there are";
  client.requestOnce("last");
  EXPECT_EQ(nextAtServer(), (RawPacket{300, {}}));
}

TEST_F(Client, ForgetsTheHandlersOfANumberThatIsListedAgain) {
  ASSERT_TRUE(connect());
  client.addHandler("second", &keep);

  // A new list adds to the old one: "second" is not in it and yet keeps its entry and its handler.
  // Only number 256, which is listed again, loses what was attached to it.
  server.tcp.send({129, u16Field(1) + entry(256, "renamed")});
  server.tcp.send({130, entry(400, "added", "one more")});
  server.tcp.send({256, {1}});
  server.tcp.send({257, {2}});

  EXPECT_TRUE(gets({2}));
  EXPECT_THAT(replies, ElementsAre(Bytes{2}));
  EXPECT_THAT(log.take(), HasSubstr("number 256 is already taken by data first"));
  // The log was emptied by `take` above, so the comparison below covers this listing and nothing
  // else.
  client.logDataList();
  EXPECT_EQ(log.text(),
            "Data \"renamed\" Description: \"\"\n"
            "Data \"second\" Description: \"about second\"\n"
            "Data \"added\" Description: \"one more\"\n");
}

// The first handler replaces the entry whose handlers are being called. The second one belongs to
// the old entry and must still get the packet.
TEST_F(Client, KeepsAnEntryThatIsReplacedWhileItsHandlersRun) {
  ASSERT_TRUE(connect());
  Handler relist([&](OvNetPacket*) {
    const auto listEntry = makePacket(130, entry(257, "second"));
    listEntry->finalize();
    client.parseDataList(listEntry.get());
  });
  client.addHandler("second", &relist);
  client.addHandler("second", &keep);

  server.tcp.send({257, {1}});
  EXPECT_TRUE(gets({1}));
}

TEST_F(Client, LogsAndDropsPacketsThatAreOutOfPlace) {
  // The order matters, because the packets lead the client through its states. Packet 2 ends
  // STATE_OPENED_SOCKET and the first packet 5 connects, so the same packet is in place once and
  // out of place the next time. An empty line asks for nothing but a pass.
  const std::pair<RawPacket, const char*> steps[] = {
      {{129, u16Field(0)}, "packet other than introduction received when in STATE_OPENED_SOCKET"},
      {{2, textField("beta") + u16Field(server.udp.port())}, "Connection to version beta"},
      {{2, {}}, "introduction received when not in STATE_OPENED_SOCKET"},
      {{4, {}}, "we're in STATE_EXCHANGE_INTROS and recieved something other than connected"},
      {{5, {}}, "Client now connected to server."},
      {{5, {}}, "connected packet received not during STATE_EXCHANGED_INTROS"},
      {{6, {}}, "rejected packet received not during STATE_EXCHANGED_INTROS"},
      {{4, {}}, "Udp Confirmation received when not in STATE_CONNECTED"},
      {{129, u16Field(0)}, ""},
      {{7, {}}, "Client told to only use tcp."},
      {{300, {}},
       "OvClientBase got packet for 300 which doesn't exist, packet was 8 long\n"
       "Packet:  15  12  8  0  44  1  0  45 \n"
       "Packet: \n 15 \n 12 \n 8 \n 0 \n 44 \n 1 \n 0 \n 45 \n"},
  };
  // `connect` returns before the handshake, which lets the test make the passes and look at the
  // log after each packet.
  ASSERT_TRUE(client.connect(kLoopback, server.port()));
  server.accept();
  for (const auto& [packet, line] : steps) {
    // Emptied for each step, so that a line can only come from the packet that was just sent.
    log.take();
    server.tcp.send(packet);
    // `line` is captured by a copy of its own, because C++17 lets no lambda capture a structured
    // binding.
    ASSERT_TRUE(loopUntil([&, line = line] { return log.text().find(line) != std::string::npos; }))
        << line;
  }
  EXPECT_TRUE(client.isConnected());
}

TEST_F(Client, LetsHandlersAndCallbacksRemoveThemselvesAndOthers) {
  ASSERT_TRUE(connect());
  Handler removed([&](OvNetPacket*) { ADD_FAILURE(); });
  Handler once([&](OvNetPacket* packet) {
    replies.push_back(readRest(packet));
    client.remHandler("second", &once);
    client.remHandler("second", &removed);
  });
  for (Handler* const handler : {&once, &removed, &keep}) {
    client.addHandler("second", handler);
  }
  server.tcp.send({257, {1}});
  server.tcp.send({257, {2}});
  EXPECT_TRUE(gets({2}));
  // The first packet reaches `once` and `keep`, but not `removed`, which `once` took away during
  // the same round. The second reaches `keep` alone.
  EXPECT_THAT(replies, ElementsAre(Bytes{1}, Bytes{1}, Bytes{2}));

  Lambda oldest(noting('a'));
  Lambda skipped(noting('b'));
  Lambda newest([&] {
    calls += 'c';
    client.remCycleCallback(&newest);
    client.remCycleCallback(&skipped);
  });
  for (Lambda* const callback : {&oldest, &skipped, &newest}) {
    client.addCycleCallback(callback);
  }
  // Cycle callbacks do not depend on a connection: both passes below run without one.
  client.disconnect();
  client.loopOnce();
  client.loopOnce();
  // The newest callback goes first. Pass one gives "c", skips the one just removed and gives "a";
  // pass two has only the oldest left and gives another "a".
  EXPECT_EQ(calls, "caa");
}

TEST_F(Client, AnswersTheServersShutdownAndEndsItsLoop) {
  ASSERT_TRUE(connect());
  Lambda back(noting('b'));
  Lambda removed(noting('r'));
  Lambda front([&] {
    calls += 'f';
    client.remServerShutdownCB(&front);
    client.remServerShutdownCB(&removed);
  });
  Lambda never(noting('n'));
  // 1 puts a callback at the front and 2 at the back; 3 is refused. `front` is added after
  // `removed` and so runs before it, takes it off the list, and leaves "fb".
  client.addServerShutdownCB(&back, 2);
  client.addServerShutdownCB(&removed, 1);
  client.addServerShutdownCB(&front, 1);
  client.addServerShutdownCB(&never, 3);
  // An orderly shutdown must not count as an error, so this one stays silent too.
  client.addDisconnectOnErrorCB(&never);
  EXPECT_THAT(log.text(), HasSubstr("OvClientBase::addServerShutdownCB: Invalid position"));

  server.tcp.send({1, {}});
  client.run();

  EXPECT_EQ(server.tcp.receive(), (RawPacket{1, {}}));
  EXPECT_EQ(calls, "fb");
  EXPECT_EQ(client.getState(), OvClientBase::STATE_CONNECTION_LOST);
}

TEST_F(Client, ReportsALostConnectionAndEndsItsLoop) {
  ASSERT_TRUE(connect());
  Lambda removed(noting('r'));
  Lambda once([&] {
    calls += 'o';
    client.remDisconnectOnErrorCB(&once);
    client.remDisconnectOnErrorCB(&removed);
  });
  Lambda lost(noting('l'));
  for (Lambda* const callback : {&once, &removed, &lost}) {
    client.addDisconnectOnErrorCB(callback);
  }

  server.tcp.close();
  client.run();
  // A further pass after the loss must not report it a second time.
  client.loopOnce();

  EXPECT_EQ(calls, "ol");
  EXPECT_EQ(client.getState(), OvClientBase::STATE_CONNECTION_LOST);
  EXPECT_THAT(log.text(), HasSubstr("Lost connection to server (couldn't recv)."));
}

TEST_F(Client, CountsAServerThatDoesNotReadAsLost) {
  ASSERT_TRUE(connect());
  const auto bulk = makePacket(0, Bytes(31000));
  // Queues one more packet in each pass while the server reads nothing. Once the socket and then
  // the queue are full, the client has to treat the connection as lost, or `run` would not return.
  Lambda flood([&] { client.requestOnce("first", bulk.get()); });
  Lambda lost(noting('l'));
  client.addCycleCallback(&flood);
  client.addDisconnectOnErrorCB(&lost);

  client.run();

  EXPECT_EQ(calls, "l");
  EXPECT_THAT(log.text(), HasSubstr("Lost connection to server (couldn't send)."));
}

class BothEnds : public testing::Test {
protected:
  void SetUp() override {
    // These words follow the TCP port in the server's message, so once they are there the number
    // before them is complete.
    ASSERT_TRUE(server.waitForOutput("and udp port"));
    ASSERT_EQ(std::sscanf(server.output().c_str(), "OvNetServer started on tcp port %d", &port), 1);
  }

  /// Runs the client's thread, and has "echo" return `text` until it has come `count` times.
  bool echoes(int interval, const Bytes& text, int count) {
    // Atomic, because the handler runs in the client's thread while this one waits for the count.
    std::atomic<int> replies = 0;
    Handler handler([&](OvNetPacket* packet) { replies += readRest(packet) == text ? 1 : 0; });
    {
      const std::lock_guard guard(client);
      client.addHandler("echo", &handler);
      client.request("echo", interval, makePacket(0, text).get());
    }
    const bool came = eventually([&] { return replies >= count; });
    // The lock is not held during the wait, or the client could make no pass. It is needed again
    // here, as the handler and the counter are locals and must be off the client's list before
    // they go.
    const std::lock_guard guard(client);
    client.requestStop("echo");
    client.remHandler("echo", &handler);
    return came;
  }

  CapturedOutput log;
  ChildProcess server{{ECHO_SERVER}};
  int port = 0;
  OvClientBase client;
};

TEST_F(BothEnds, ExchangeDataByUdpUntilTheServerCloses) {
  std::atomic<bool> told = false;
  Lambda onShutdown([&] { told = true; });
  client.addServerShutdownCB(&onShutdown);
  client.setConnectTimeout(kPatientTimeout);
  ASSERT_TRUE(client.blockingConnect(kLoopback, port));
  EXPECT_THAT(log.text(), Not(HasSubstr("switching to TCP")));
  client.runInNewThread();

  // Intervals of -1, 0 and 10: one answer is enough for the first, while the others have to bring
  // several for a single request.
  EXPECT_TRUE(echoes(-1, Bytes(31000, 7), 1));
  EXPECT_TRUE(echoes(0, {1}, 20));
  EXPECT_TRUE(echoes(10, {2}, 3));

  {
    const std::lock_guard guard(client);
    // The guard is gone before `join`, since the client's thread needs the lock to see the
    // server's farewell and end.
    client.requestOnce("quit");
  }
  client.join();
  EXPECT_TRUE(told);
  EXPECT_EQ(server.waitForExit(), 0);
}

// The server's datagrams to this client leave from 127.0.0.1.
TEST_F(BothEnds, ExchangeDataByTcpThroughAnotherAddressUntilTheClientLeaves) {
  // The client drops datagrams from an address that it did not connect to, so the wait for UDP has
  // to run out. Without a timeout set, that takes one second and not the patient hundred.
  client.setConnectTimeout(kNoTimeout);
  ASSERT_TRUE(client.blockingConnect("127.0.1.1", port));
  client.runInNewThread();

  EXPECT_TRUE(echoes(0, Bytes(31000, 7), 20));

  const std::lock_guard guard(client);
  client.disconnect();
  EXPECT_TRUE(server.waitForOutput("Client from 127.0.0.1 has disconnected."));
}

}  // namespace
