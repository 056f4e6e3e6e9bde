// TCP connections and the line reader.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <netdb.h>
#include <sys/resource.h>

#include <string>

#include "core/Format.h"
#include "core/OvSocket.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Wait.h"

namespace {

/// What the resolver calls every address; empty: it knows no names.
std::string resolvedName;

}  // namespace

// The linker puts this in place of the resolver: see CMakeLists.txt.
extern "C" int __wrap_getnameinfo(const sockaddr*, socklen_t, char* name, socklen_t size, char*,
                                  socklen_t, int) {
  copyText(name, size, resolvedName);
  return resolvedName.empty() ? EAI_NONAME : 0;
}

namespace {

constexpr unsigned int kPatienceMs = 30'000;

class Connection : public testing::Test {
protected:
  void SetUp() override {
    OvSocket listener(0, true, OvSocket::TypeTcp);
    ASSERT_TRUE(listener.getSockName());
    ASSERT_TRUE(
        far.connect("127.0.0.1", OvSocket::toHostOrder(listener.getPort()), OvSocket::TypeTcp));
    ASSERT_TRUE(listener.accept(&near));
    ASSERT_TRUE(near.setNonBlock());
  }

  /// Sends `text` from the far end and waits until the near end can read it.
  void type(const std::string& text) {
    ASSERT_EQ(far.write(text.data(), text.size()), static_cast<int>(text.size()));
    std::string peeked = text;
    ASSERT_TRUE(eventually([&] {
      return recv(near.getDescriptor(), peeked.data(), peeked.size(), MSG_PEEK) ==
             static_cast<ssize_t>(text.size());
    }));
  }

  /// Closes the near end and returns all that it has sent.
  std::string allSentBack() {
    near.close();
    std::string all;
    char piece[1024];
    for (int count; (count = far.read(piece, sizeof piece, kPatienceMs)) > 0;) {
      all.append(piece, count);
    }
    return all;
  }

  OvSocket near;
  OvSocket far;
};

TEST_F(Connection, WriteTakesNothingWhenFullAndFailsWhenThePeerHasGone) {
  EXPECT_EQ(near.getAddressText(), "127.0.0.1");
  const std::string block(1 << 20, 'x');
  EXPECT_TRUE(eventually([&] { return near.write(block.data(), block.size()) == 0; }));

  far.close();
  EXPECT_TRUE(eventually([&] { return near.write("x", 1) == -1; }));
  EXPECT_EQ(near.write("x", 1), -1) << "and no SIGPIPE";
}

TEST_F(Connection, WaitsOnADescriptorAbove1023) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
  OvSocket high;
  ASSERT_TRUE(high.adoptDescriptor(fcntl(near.getDescriptor(), F_DUPFD, 2000), true));

  char byte = 0;
  EXPECT_EQ(high.read(&byte, 1, 5), 0);
  EXPECT_EQ(far.write("x", 1), 1);
  EXPECT_EQ(high.read(&byte, 1, kPatienceMs), 1);
  EXPECT_EQ(high.write("y", 1), 1);
}

TEST_F(Connection, CollectsAndEchoesALineTypedInPieces) {
  type("ab");
  EXPECT_STREQ(near.readString(), "");
  type("\nnext\r");
  EXPECT_STREQ(near.readString(), "ab");
  EXPECT_STREQ(near.readString(), "next");
  EXPECT_EQ(allSentBack(), "ab\n\r\n\r");
}

TEST_F(Connection, SkipsTelnetNegotiationAndLeavesTheEchoToThatPeer) {
  type("\xFF\xFB\x01ls\r\xFF\xFB\rmore");
  EXPECT_STREQ(near.readString(), "ls");
  EXPECT_STREQ(near.readString(), "");
  EXPECT_STREQ(near.readString(), "");
  EXPECT_EQ(allSentBack(), "");
}

TEST_F(Connection, OverlongLinesStayInTheirBuffers) {
  CapturedOutput log;
  type(std::string(512, 'x') + "tail\n");
  EXPECT_EQ(near.readString(), nullptr);
  EXPECT_EQ(log.text(), "Some trouble in OvSocket::readString\n");
  EXPECT_STREQ(near.readString(), "tail");

  EXPECT_EQ(near.writeLine("%s", std::string(5000, 'y').c_str()), 511);
  EXPECT_EQ(allSentBack(), std::string(509, 'y') + "\n\r");
  EXPECT_EQ(far.readString(), nullptr);
}

TEST(Connecting, SaysWhyItFailed) {
  // Bound, so that nobody else can listen there, but not listening.
  OvSocket deaf;
  ASSERT_TRUE(deaf.create(OvSocket::TypeTcp) && deaf.bindFirstFreePort(22000));

  OvSocket socket("127.0.0.1", OvSocket::toHostOrder(deaf.getPort()), OvSocket::TypeTcp);
  EXPECT_EQ(socket.getErrorCode(), OvSocket::ErrorRefused);
  EXPECT_EQ(socket.getErrorText(), "Failure to connect socket; Connection refused");
  EXPECT_FALSE(socket.connect("", 1, OvSocket::TypeTcp));
  EXPECT_FALSE(OvSocket().connectTo("127.0.0.1", 1));
}

TEST(Connecting, NamesAnAddressWithinTheBuffer) {
  in_addr address{};
  ASSERT_TRUE(OvSocket::lookupHostAddress("localhost", address));
  char name[OvSocket::maxHostNameLength()];
  EXPECT_TRUE(OvSocket::lookupHostName(address, name));
  EXPECT_STREQ(name, "127.0.0.1");

  resolvedName = std::string(200, 'n');
  EXPECT_TRUE(OvSocket::lookupHostName(address, name));
  EXPECT_EQ(name, std::string(63, 'n'));
}

}  // namespace
