/*
 * Opens real sockets on the local machine and checks binding, datagrams and accepting. Most
 * sockets are opened on port 0, where the system picks a free port, and boundPort then asks for
 * the number chosen. That keeps the tests independent of ports already in use.
 */
#include <gmock/gmock.h>

#include <string>

#include "core/OvSocket.h"
#include "tests/support/Wait.h"

namespace {

class Socket : public testing::Test {
protected:
  Socket() { OvSocket::init(); }

  static int boundPort(OvSocket& socket) {
    EXPECT_TRUE(socket.getSockName());
    // The socket stores its port in network order, while open and the error text use host order.
    return OvSocket::toHostOrder(socket.getPort());
  }
};

TEST_F(Socket, RefusesAPortThatIsInUse) {
  for (const OvSocket::Type type : {OvSocket::TypeTcp, OvSocket::TypeUdp}) {
    OvSocket first(0, true, type);
    const int port = boundPort(first);
    OvSocket second;
    EXPECT_FALSE(second.open(port, type));
    EXPECT_EQ(second.getErrorText(), "Failure to bind socket to port " + std::to_string(port));
    // The code stays at ErrorNone for this failure; the text is what names it.
    EXPECT_EQ(second.getErrorCode(), OvSocket::ErrorNone);
  }
}

TEST_F(Socket, BindsTheFirstFreePortOrFails) {
  OvSocket first;
  ASSERT_TRUE(first.create(OvSocket::TypeUdp) && first.bindFirstFreePort(21000));
  // Read before boundPort asks the system, so the next line compares the port the search stored
  // with the real one.
  const int taken = OvSocket::toHostOrder(first.getPort());
  EXPECT_EQ(boundPort(first), taken);

  OvSocket second;
  ASSERT_TRUE(second.create(OvSocket::TypeUdp));
  EXPECT_FALSE(second.bindFirstFreePort(65000));
  // The search goes upwards from the given port and passes over the one that first holds.
  ASSERT_TRUE(second.bindFirstFreePort(taken));
  EXPECT_GT(boundPort(second), taken);
}

TEST_F(Socket, CarriesADatagramAndNamesItsSender) {
  OvSocket sender(0, true, OvSocket::TypeUdp);
  OvSocket receiver(0, true, OvSocket::TypeUdp);
  ASSERT_TRUE(receiver.setNonBlock());
  char data[16];
  // An empty non-blocking socket gives -1 and a would-block error, whereas a read with a waiting
  // time gives 0 once that has run out.
  EXPECT_EQ(receiver.read(data, sizeof data), -1);
  EXPECT_TRUE(OvSocket::isWouldBlock(OvSocket::lastError()));
  EXPECT_EQ(receiver.read(data, sizeof data, 5), 0);

  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = OvSocket::toNetworkOrder(boundPort(receiver));
  ASSERT_TRUE(OvSocket::lookupHostAddress("127.0.0.1", address.sin_addr));
  // The 6 bytes include the terminating zero, so the received data can be compared as a string.
  EXPECT_EQ(sender.sendTo("hello", 6, &address), 6);

  sockaddr_in from{};
  ASSERT_TRUE(eventually([&] { return receiver.recvFrom(data, sizeof data, &from) == 6; }));
  EXPECT_STREQ(data, "hello");
  EXPECT_EQ(OvSocket::addressToText(from.sin_addr), "127.0.0.1");
  EXPECT_EQ(OvSocket::toHostOrder(from.sin_port), boundPort(sender));
}

TEST_F(Socket, AcceptSucceedsWithNothingPendingButNotOnceClosed) {
  OvSocket listener(0, true, OvSocket::TypeTcp);
  ASSERT_TRUE(listener.setNonBlock());
  OvSocket accepted;
  // True does not mean that a connection came in: the caller must ask accepted.isOpen(). Without
  // the non-blocking mode this call would wait for one.
  EXPECT_TRUE(listener.accept(&accepted));
  EXPECT_FALSE(accepted.isOpen());
  EXPECT_EQ(accepted.write("x", 1), -1);

  EXPECT_TRUE(listener.close());
  EXPECT_FALSE(listener.close());
  EXPECT_FALSE(listener.accept(&accepted));
  EXPECT_EQ(listener.getErrorText(), "Failed to accept on socket");
}

}  // namespace
