// The request packet, and its way through the sender and the two receivers.

#include <gmock/gmock.h>

#include <thread>
#include <vector>

#include "net/NetBuild.h"
#include "net/OvNetPacketReceiverTcp.h"
#include "net/OvNetPacketReceiverUdp.h"
#include "net/OvNetPacketSenderTcp.h"
#include "tests/net/Packets.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Lambdas.h"
#include "tests/support/RawSockets.h"

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The wire format: two sync bytes, the total length and the command with their low bytes first,
// the data, and the checksum with its high byte first. Here that is length 8, command 129 and no
// data.
const Bytes kList = {0x0F, 0x0C, 0x08, 0x00, 0x81, 0x00, 0x00, 0x81};
const Bytes kStop = {0x0F, 0x0C, 0x0A, 0x00, 0x82, 0x00, 0x01, 0x01, 0x00, 0x82};
// Nine bytes in all, so the checksum starts at an odd offset. The single data byte, 0x5A, is the
// one that the checksum leaves out.
const Bytes kOddLength = {0x0F, 0x0C, 0x09, 0x00, 0x01, 0x01, 0x5A, 0x00, 0x00};
// Laid out like `kList`, whose command 0x81 gives the checksum 0x0081. Command 5 would need
// 0x0005, so 0x0006 is wrong by one.
const Bytes kBadChecksum = {0x0F, 0x0C, 0x08, 0x00, 0x05, 0x00, 0x00, 0x06};
const RawPacket kListPacket{129, {}};
const RawPacket kStopPacket{130, {0x01, 0x01}};

// For a packet that goes straight to the sender or is compared as bytes: `finalize` fills in the
// length and the checksum, which `makePacket` leaves open.
std::unique_ptr<OvNetPacket> finalized(int command, const Bytes& data = {}) {
  auto packet = makePacket(command, data);
  packet->finalize();
  return packet;
}

bool isValid(const Bytes& bytes) {
  OvNetPacket packet;
  // The bytes bring their own header. With the length at 0 they are written from the very start of
  // the buffer, not behind the room that a new packet keeps for one.
  packet.setLength(0);
  packet.writeData(bytes.data(), static_cast<int>(bytes.size()));
  return packet.hasValidChecksum();
}

// The last case is an introduction: "alpha" with its zero, the port 0x1B9E = 7070 and two keys of
// 1. That makes 16 bytes of data and, with 8 of framing, a length of 0x18 = 24.
TEST(NetPacket, IsFramedAsPeersExpect) {
  const std::pair<RawPacket, Bytes> cases[] = {
      {kListPacket, kList},
      {{1, {}}, {0x0F, 0x0C, 0x08, 0x00, 0x01, 0x00, 0x00, 0x01}},
      {kStopPacket, kStop},
      {{257, {0x5A}}, kOddLength},
      {{2, {'a', 'l', 'p', 'h', 'a', 0, 0x9E, 0x1B, 1, 0, 0, 0, 1, 0, 0, 0}},
       {0x0F, 0x0C, 0x18, 0x00, 0x02, 0x00, 0x61, 0x6C, 0x70, 0x68, 0x61, 0x00,
        0x9E, 0x1B, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xF0, 0xD4}},
  };
  for (const auto& [content, wire] : cases) {
    EXPECT_EQ(bytesOf(*finalized(content.command, content.data)), wire);
    EXPECT_TRUE(isValid(wire));
    // Other tests compare against `framed`, so it is held to the same fixed bytes as the product.
    EXPECT_EQ(content.framed(), wire) << "the tests' own framing";
  }
}

TEST(NetPacket, CanBeFinalizedAgainCopiedAndRefilled) {
  const auto packet = finalized(7, {0x01, 0x01});
  // Changing a finalized packet is allowed as long as it is finalized again. The new checksum has
  // to replace the old one, not follow it.
  packet->setCommand(130);
  packet->finalize();
  EXPECT_EQ(bytesOf(*packet), kStop);

  // Moves the read position from 6, just behind the header, to 7, so that the copy can be seen to
  // take it over.
  packet->readUInt8();
  OvNetPacket copy;
  copy.copyFrom(packet.get());
  copy.finalize();
  EXPECT_EQ(bytesOf(copy), kStop);
  EXPECT_EQ(copy.getReadPosition(), 7);

  packet->clear();
  EXPECT_EQ(packet->getCommand(), 0);
  // `clear` drops the command and the data but leaves the read position. Whoever fills a packet
  // again and then reads it has to see to that.
  EXPECT_EQ(packet->getReadPosition(), 7);
  packet->setCommand(129);
  packet->finalize();
  EXPECT_EQ(bytesOf(*packet), kList);
}

TEST(NetPacket, ChecksumCoversAllButTheFirstThreeBytesAndAnOddLastOne) {
  // Flips the top bit of one byte at a time and gathers the offsets where the packet still counts
  // as valid.
  const auto uncovered = [](const Bytes& good) {
    std::vector<int> offsets;
    for (std::size_t offset = 0; offset < good.size(); ++offset) {
      Bytes changed = good;
      changed[offset] ^= 0x80;
      if (isValid(changed)) {
        offsets.push_back(static_cast<int>(offset));
      }
    }
    return offsets;
  };
  // Free are the two sync bytes and the low byte of the length. A receiver therefore cannot rely
  // on the checksum to notice a wrong length.
  EXPECT_THAT(uncovered(kStop), ElementsAre(0, 1, 2));
  EXPECT_THAT(uncovered(kOddLength), ElementsAre(0, 1, 2, 6));
  // Seven bytes are less than the smallest packet, 8, and must be refused although all of them are
  // zero.
  EXPECT_FALSE(isValid(Bytes(7, 0)));
}

TEST(NetPacket, CopyReadsNothingBeyondAFullSource) {
  // 6 bytes of header, 2 of data and 2 of checksum fill this buffer to its last byte.
  OvNetPacket full(10);
  full.setCommand(130);
  full.writeUInt16(257);
  full.finalize();
  OvNetPacket copy;
  // Marks the target, so that the two bytes behind the ten that are copied show whether the copy
  // went too far.
  std::fill_n(copy.getBuffer(), 12, 0x55);

  copy.copyFrom(&full);

  EXPECT_EQ(toBytes(copy.getBuffer(), 12), (kStop + Bytes{0x55, 0x55}));
}

class Transport : public testing::Test {
protected:
  Transport() { OvSocket::init(); }

  static int openOnFreePort(OvSocket& opened, OvSocket::Type type) {
    // Port 0 lets the system choose a free one, and `getSockName` then finds out which it was.
    // These are expectations and not assertions, because an assertion cannot leave a function that
    // returns a value.
    EXPECT_TRUE(opened.open(0, type) && opened.getSockName());
    return OvSocket::toHostOrder(opened.getPort());
  }

  void keep(OvNetPacket* packet) {
    received.push_back({packet->getCommand(), readRest(packet)});
    // Stands for a slow handler. A test raises `handlingTime` to use up the time that a receiver
    // allows itself for one pass.
    std::this_thread::sleep_for(handlingTime);
  }

  CapturedOutput log;
  OvSocket socket;
  std::vector<RawPacket> received;
  std::chrono::milliseconds handlingTime{0};
};

class Tcp : public Transport {
protected:
  Tcp() {
    OvSocket listener;
    // The connection is complete as soon as it waits in the listener's queue, so one thread can
    // connect first and accept afterwards. The listener is closed at the end of the constructor.
    peer = RawTcp(openOnFreePort(listener, OvSocket::TypeTcp));
    EXPECT_TRUE(listener.accept(&socket) && socket.setNonBlock());
    receiver.setSocket(&socket);
    receiver.setProcessPacketCB(&onPacket);
    sender.setSocket(&socket);
  }

  bool receive(std::size_t count) {
    // A failed read ends the wait early, and the second look at the count tells that apart from
    // success.
    return eventually([&] { return !receiver.readData() || received.size() >= count; }) &&
           received.size() >= count;
  }

  std::optional<RawPacket> nextAtPeer() {
    std::optional<RawPacket> packet;
    // Sending and receiving take turns, and the peer does not wait: while it waited, nobody would
    // send the rest of a packet that the socket could not hold at once.
    EXPECT_TRUE(eventually([&] { return !sender.sendData() || (packet = peer.receive(0ms)); }));
    return packet;
  }

  RawTcp peer;
  OvNetPacketReceiverTcp receiver;
  OvNetPacketSenderTcp sender;
  Lambda1<OvNetPacket*> onPacket{[this](OvNetPacket* packet) { keep(packet); }};
};

TEST_F(Tcp, ReceiverNeverWaitsInsideAPacketAndGoesOnLater) {
  // Sends all but the last byte, one at a time, so that the receiver is interrupted at each place
  // in the packet.
  for (std::size_t index = 0; index + 1 < kStop.size(); ++index) {
    peer.sendBytes({kStop[index]});
    std::this_thread::sleep_for(2ms);
    // A receiver that waited for the rest would outlast the test.
    EXPECT_EQ(receiver.readPacket(1'000'000), OvNetPacketReceiverTcp::READ_FAILED);
    EXPECT_TRUE(OvSocket::isWouldBlock(OvSocket::lastError()));
    EXPECT_TRUE(receiver.readData());
  }
  const RawPacket largest{300, Bytes(31992, 0xEE)};
  // The missing byte comes together with two more packets. All three must be found, the largest
  // one included, with no trace of the interruptions in the log.
  peer.sendBytes(Bytes{kStop.back()} + largest.framed() + kList);

  ASSERT_TRUE(receive(3));
  EXPECT_THAT(received, ElementsAre(kStopPacket, largest, kListPacket));
  EXPECT_EQ(log.text(), "");
}

TEST_F(Tcp, ReceiverLogsAndDropsBadInputAndFindsTheNextPacket) {
  // Each bad piece is followed by `kStop`, which must be the only packet to arrive. In the second
  // case the doubled sync byte costs `kList` its own first byte, so that packet is lost as well.
  // The lengths are 7, one below the minimum, and 0x7D01 = 32001, one above the maximum.
  const std::pair<Bytes, const char*> cases[] = {
      {{0xFE}, "Bad char in sync1 254"},
      {Bytes{0x0F} + kList, "Bad char in sync2 15, returning to sync1"},
      {{0x0F, 0x0C, 0x07, 0x00},
       "OvNetPacketReceiverTcp::readPacket: bad packet length, it is 7 which is more than max "
       "length of 32000 bytes or less than the minimum 8"},
      {{0x0F, 0x0C, 0x01, 0x7D}, "bad packet length, it is 32001 "},
      {kBadChecksum, "OvNetPacketReceiverTcp::receivePacket: bad packet, bad checksum on packet 5"},
  };
  for (const auto& [bad, line] : cases) {
    received.clear();
    peer.sendBytes(bad + kStop);
    ASSERT_TRUE(receive(1));
    EXPECT_THAT(received, ElementsAre(kStopPacket));
    EXPECT_THAT(log.take(), HasSubstr(line));
  }
}

TEST_F(Tcp, ReceiverLeavesAFloodForLaterPassesAndLosesNothing) {
  constexpr int kJunk = 20000;
  peer.sendBytes(Bytes(kJunk, 0x01) + kStop + kStop + kStop + kStop + kStop + kList);
  handlingTime = 2ms;

  std::size_t mostInOnePass = 0;
  ASSERT_TRUE(receiver.readData());
  // One pass must not get through all of the junk, though no packet has been handled yet.
  EXPECT_LT(countOf(log.text(), "Bad char"), kJunk);
  while (received.size() < 6) {
    const std::size_t before = received.size();
    ASSERT_TRUE(receiver.readData());
    mostInOnePass = std::max(mostInOnePass, received.size() - before);
  }

  // With 2 ms for each packet, a pass gets through two and leaves the others to the next.
  EXPECT_EQ(mostInOnePass, 2U);
  EXPECT_EQ(received.back(), kListPacket);
  // Added up over all passes, each junk byte was reported exactly once, so none was lost or read
  // twice where a pass broke off.
  EXPECT_EQ(countOf(log.take(), "Bad char"), kJunk);
}

TEST_F(Tcp, ReceiverGivesAQuickPeerNoSecondTurnInOnePass) {
  Lambda1<OvNetPacket*> askAgain([&](OvNetPacket* packet) {
    peer.sendBytes(kStop);
    // Waits until the new packet can be read. Otherwise the receiver might stop merely because it
    // had not arrived yet.
    EXPECT_TRUE(eventually([&] { return socket.hasInput(); }));
    keep(packet);
  });
  receiver.setProcessPacketCB(&askAgain);
  peer.sendBytes(kList);

  ASSERT_TRUE(receive(1));
  EXPECT_THAT(received, ElementsAre(kListPacket));
}

TEST_F(Tcp, ReceiverReportsAPeerThatClosesInsideAPacket) {
  // Only the last byte of the checksum is missing, and still nothing may be handed on.
  peer.sendBytes(Bytes(kStop.begin(), kStop.end() - 1));
  peer.close();

  EXPECT_TRUE(eventually([&] { return !receiver.readData(); }));
  EXPECT_THAT(received, IsEmpty());
  EXPECT_THAT(log.text(), HasSubstr("Connection to 127.0.0.1 closed."));
}

TEST_F(Tcp, BothSidesReportABrokenConnection) {
  peer.abort();

  EXPECT_TRUE(eventually([&] { return !receiver.readData(); }));
  // The packet is only queued here; the broken connection shows when `sendData` tries to write it.
  sender.sendPacket(finalized(129).get());
  EXPECT_FALSE(sender.sendData());
  EXPECT_THAT(log.text(), HasSubstr(std::string(NetBuild::kPlatformName) + " failed write"));
  EXPECT_THAT(log.text(), HasSubstr(" on packet 129 with length of 8"));

  socket.close();
  log.take();
  EXPECT_FALSE(receiver.readData());
  EXPECT_THAT(log.text(), HasSubstr("Failed on the tcp read"));
}

TEST_F(Tcp, SenderDeliversMoreThanTheSocketHoldsWholeAndInOrder) {
  // Twice, so that the bound on the queue is seen to count only what is waiting.
  for (int round = 0; round < 2; ++round) {
    // The 250 packets come to 250 * 32000 - 31125 = 7968875 bytes, just under the bound of
    // 8388608. A second round fits only if what was delivered no longer counts.
    constexpr int kCount = 250;
    // Each packet has its own length and its own filling, so one that is cut, repeated or out of
    // turn does not match.
    const auto numbered = [](int index) { return RawPacket{256, Bytes(31992 - index, index)}; };
    for (int index = 0; index < kCount; ++index) {
      ASSERT_TRUE(sender.sendPacket(finalized(256, numbered(index).data).get()));
    }
    for (int index = 0; index < kCount; ++index) {
      ASSERT_EQ(nextAtPeer(), numbered(index));
    }
  }
}

TEST_F(Tcp, SenderRefusesAPacketThatIsTooLongOrHasLostData) {
  // 31993 + 8 = 32001, one byte over the limit. The 40000 bytes below do not even fit into the
  // packet, which must be refused for what it has lost.
  EXPECT_FALSE(sender.sendPacket(finalized(256, Bytes(31993)).get()));
  EXPECT_THAT(log.text(), HasSubstr("getLength for command 256 packet is bad at 32001"));
  EXPECT_FALSE(sender.sendPacket(finalized(256, Bytes(40000)).get()));

  // An unusual command is only remarked on, and the packet is sent all the same.
  EXPECT_TRUE(sender.sendPacket(finalized(351).get()));
  EXPECT_THAT(log.text(), HasSubstr("getCommand is 351 when it probably shouldn't be"));
  EXPECT_EQ(nextAtPeer(), (RawPacket{351, {}}));
}

TEST_F(Tcp, SenderFailsBeyondEightMebibytes) {
  // 512 packets of 16384 bytes are exactly 8388608, the bound itself, which is still accepted. The
  // next packet has 8 bytes and is too much.
  const auto packet = finalized(256, Bytes(16384 - 8));
  for (int count = 0; count < 512; ++count) {
    ASSERT_TRUE(sender.sendPacket(packet.get()));
  }

  EXPECT_FALSE(sender.sendPacket(finalized(129).get()));
  EXPECT_FALSE(sender.sendPacket(finalized(129).get()));
  // The failure lasts: later calls fail too, and the log mentions it only once.
  EXPECT_FALSE(sender.sendData());
  EXPECT_EQ(countOf(log.text(), "the peer is not reading"), 1);
}

class Udp : public Transport {
protected:
  Udp() : port(openOnFreePort(socket, OvSocket::TypeUdp)) {
    socket.setNonBlock();
    receiver.setSocket(&socket);
    receiver.setProcessPacketCB(&onPacket);
  }

  bool receive(std::size_t count) {
    // Unlike its TCP counterpart, this goes on after a failed pass. It returns after the first
    // good pass that reaches `count`, so tests can see how much that pass took.
    return eventually([&] { return receiver.receivePacket() && received.size() >= count; });
  }

  int port;
  int senderPort = 0;
  RawUdp peer;
  OvNetPacketReceiverUdp receiver;
  Lambda2<OvNetPacket*, sockaddr_in*> onPacket{[this](OvNetPacket* packet, sockaddr_in* sender) {
    senderPort = OvSocket::toHostOrder(sender->sin_port);
    keep(packet);
  }};
};

TEST_F(Udp, ReceiverTakesThePacketAtTheStartOfADatagram) {
  const CapturedOutput errors(stderr);
  const RawPacket largest{300, Bytes(31992, 0xEE)};
  peer.send(port, largest);
  // 10 bytes of packet and 3 more make a datagram of 13. The packet is taken, and the difference
  // is only reported.
  peer.sendBytes(port, kStop + Bytes{1, 2, 3});

  ASSERT_TRUE(receive(2));
  EXPECT_THAT(received, ElementsAre(largest, kStopPacket));
  EXPECT_EQ(senderPort, peer.port());
  EXPECT_THAT(errors.text(), HasSubstr("packet length 10 not equal to udp packet length 13"));
}

TEST_F(Udp, ReceiverDropsShortAndDamagedDatagrams) {
  const CapturedOutput errors(stderr);
  // What is cut off is still in the buffer from the whole packet.
  peer.sendBytes(port, kStop);
  for (std::size_t size = 0; size < kStop.size(); ++size) {
    peer.sendBytes(port, toBytes(kStop.data(), size));
  }
  // The checksum leaves out the byte that makes this one claim more than there is.
  peer.sendBytes(port, {0x0F, 0x0C, 0x09, 0x00, 0x81, 0x00, 0x00, 0x81});
  peer.sendBytes(port, kBadChecksum);
  peer.sendBytes(port, kList);

  ASSERT_TRUE(receive(2));
  EXPECT_THAT(received, ElementsAre(kStopPacket, kListPacket));
  EXPECT_THAT(log.text(), HasSubstr("Read 0 byte UDP packet"));
  EXPECT_THAT(log.text(), HasSubstr("Udp::receivePacket: bad packet, bad checksum on packet 5"));
  // The cut datagrams of 1 to 9 bytes make nine, the false length and the false checksum one each.
  // The empty datagram has a message of its own.
  EXPECT_EQ(countOf(log.text(), "bad packet"), 11);
}

TEST_F(Udp, ReceiverLeavesAFloodForLaterPasses) {
  handlingTime = 2ms;
  for (int count = 0; count < 20; ++count) {
    peer.sendBytes(port, kList);
  }

  ASSERT_TRUE(receive(1));
  // At 2 ms a packet, the first pass that brings something may handle two at the most. The rest
  // must still be there for later passes.
  EXPECT_LE(received.size(), 2U);
  EXPECT_TRUE(receive(20));
}

TEST_F(Udp, ReceiverLeavesJunkForLaterPassesToo) {
  // The first packet uses up the time of the pass, however quickly the junk is dropped.
  handlingTime = 2ms;
  peer.sendBytes(port, kList);
  for (int count = 0; count < 30; ++count) {
    peer.sendBytes(port, {0x0F, 0x0C, 8, 0, 1, 0, 0xFF, 0xFF});
  }
  peer.sendBytes(port, kList);

  ASSERT_TRUE(receive(1));
  // The second good packet lies behind the junk. Had the pass gone on through the junk, it would
  // have arrived as well.
  EXPECT_EQ(received.size(), 1U);
  EXPECT_TRUE(receive(2));
}

TEST_F(Udp, ReceiverFailsWithoutAUsableSocket) {
  socket.close();
  EXPECT_FALSE(receiver.receivePacket());
  EXPECT_THAT(log.text(), HasSubstr("Failed on the udp read"));
  // A receiver that was never given a socket has to fail in the same way as one whose socket is
  // closed.
  EXPECT_FALSE(OvNetPacketReceiverUdp().receivePacket());
}

}  // namespace
