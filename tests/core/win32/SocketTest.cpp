/*
 * Checks OvSocket against the system's real sockets over the loopback interface. Before each
 * fixture test, a listener takes a port that the system picks, a client connects to it, and the
 * accepted end is made non-blocking. The tests then read, write, close or reopen these sockets and
 * compare return values, error codes and printed text. The last test stays outside the fixture, as
 * it counts on its own calls to init and ends by shutting the socket layer down.
 */
#include <gmock/gmock.h>

#include "core/OvSocket.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Wait.h"

namespace {

using testing::AnyOf;

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = OvSocket::toNetworkOrder(port);
  return address;
}

/// Opens `socket` on a port that the system chooses, and returns that.
int openAnywhere(OvSocket& socket, OvSocket::Type type) {
  EXPECT_TRUE(socket.open(0, type) && socket.getSockName());
  return OvSocket::toHostOrder(socket.getPort());
}

class ServerSocket : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(OvSocket::init());
    port = openAnywhere(listener, OvSocket::TypeTcp);
    ASSERT_TRUE(client.create(OvSocket::TypeTcp));
    const sockaddr_in address = loopback(port);
    ASSERT_EQ(connect(client.getDescriptor(), reinterpret_cast<const sockaddr*>(&address),
                      sizeof address),
              0);
    // One thread can connect first and accept afterwards, because the system completes the
    // connection in the listener's backlog.
    ASSERT_TRUE(listener.accept(&served));
    // Without this, the read from an idle client would block the test instead of returning -1.
    ASSERT_TRUE(served.setNonBlock());
  }

  OvSocket listener;
  OvSocket client;
  OvSocket served;
  int port = 0;
  char byte = 0;
};

TEST_F(ServerSocket, GivesWinsocksCodeWhenItWouldBlock) {
  EXPECT_EQ(served.read(&byte, 1), -1);
  EXPECT_EQ(OvSocket::lastError(), 10035);
  EXPECT_TRUE(OvSocket::isWouldBlock(10035));
}

TEST_F(ServerSocket, GivesAnErrorAndNoSignalForAPeerThatHasGone) {
  client.close();
  // A write soon after the close can still succeed, as the peer's reset has yet to come back, so
  // this repeats until one fails.
  ASSERT_TRUE(eventually([&] { return served.write("x", 1) < 0; }));

  // Only the writes after the first failure would raise SIGPIPE.
  EXPECT_EQ(served.write("x", 1), -1);
  EXPECT_FALSE(OvSocket::isWouldBlock(OvSocket::lastError()));
}

TEST_F(ServerSocket, ListensAgainWhileOldClientsStillHoldThePort) {
  // Closing this end before the client's leaves the old connection lingering on the port, which
  // the new listener has to tolerate.
  served.close();
  listener.close();

  OvSocket successor;
  EXPECT_TRUE(successor.open(port, OvSocket::TypeTcp));
}

TEST_F(ServerSocket, PrintsTheSystemsTextForAFailure) {
  CapturedOutput errors(stderr);
  OvSocket second;
  EXPECT_FALSE(second.open(port, OvSocket::TypeTcp));
  // Wine has no texts for Winsock's codes.
  EXPECT_THAT(errors.text(), AnyOf("socket: Address already in use\n", "socket: error 10048\n"));
}

TEST_F(ServerSocket, CutsADatagramThatIsTooLong) {
  OvSocket receiver;
  const sockaddr_in address = loopback(openAnywhere(receiver, OvSocket::TypeUdp));
  // The receiver sends to itself, so the sender's port must equal its own.
  ASSERT_EQ(receiver.sendTo("abcdef", 6, &address), 6);

  // Four bytes are for data; the fifth stays zero and ends the string for the comparison.
  char received[5] = "";
  sockaddr_in sender{};
  EXPECT_EQ(receiver.recvFrom(received, 4, &sender), 4);
  EXPECT_STREQ(received, "abcd");
  EXPECT_EQ(sender.sin_port, address.sin_port);
}

TEST(ServerSocketLayer, WorksFromAnyNumberOfStartsToOneShutdown) {
  OvSocket socket;
  EXPECT_TRUE(OvSocket::init());
  EXPECT_TRUE(OvSocket::init());
  EXPECT_TRUE(socket.create(OvSocket::TypeUdp));
  EXPECT_EQ(socket.getAddressText(), "none");

  // An unknown type counts as success, yet it leaves the socket closed, even though a UDP one was
  // open before.
  EXPECT_TRUE(socket.create(OvSocket::TypeUnknown));
  EXPECT_FALSE(socket.isOpen());

  // Starts are not counted: one shutdown undoes both calls of init.
  OvSocket::shutdown();
  EXPECT_FALSE(socket.create(OvSocket::TypeTcp));
  EXPECT_EQ(socket.getErrorText(), "Failure to make TCP socket");
}

}  // namespace
