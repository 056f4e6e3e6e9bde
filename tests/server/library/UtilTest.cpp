/*
 * Exercises the sleep, path, lower-casing and registry helpers of OvUtil, then the buffer handling
 * of OvBasePacket. Each test works on its own text or packet. Where the log matters, it is
 * captured and compared whole, so an additional message fails the test too.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/OvBasePacket.h"
#include "core/OvUtil.h"
#include "tests/support/Bytes.h"
#include "tests/support/CapturedOutput.h"

namespace {

TEST(ServerUtil, SleepsAsLongAsAsked) {
  const auto start = std::chrono::steady_clock::now();
  OvUtil::sleep(30);
  // Windows counts its sleeps in whole ticks of another clock.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(29));
}

TEST(ServerUtil, EndsAPathWithABackslashUnlessItHasASeparator) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\robot", "C:\\robot\\"},
      {"C:\\robot\\", "C:\\robot\\"},
      {"C:/robot/", "C:/robot/"},
      {"", "\\"},
  };
  for (auto [path, expected] : cases) {
    OvUtil::ensureTrailingSlash(path);
    EXPECT_EQ(path, expected);
  }
}

TEST(ServerUtil, CountsCharactersWithoutTheTerminatorWhenLowering) {
  char text[] = "xxxxx";
  // The count leaves out the terminator: 2 writes 'a', 'b' and a zero at index 2, and the last two
  // bytes stay 'x'.
  OvUtil::lowerCaseCopy(text, "ABC", 2);
  EXPECT_EQ(std::string(text, 5), std::string("ab\0xx", 5));
  OvUtil::lowerCaseCopy(text, "ABC", 4);
  EXPECT_STREQ(text, "abc");
  OvUtil::lowerCaseCopy(text, "ABC", 0);
  EXPECT_STREQ(text, "");
}

TEST(ServerUtil, ComplainsOfABadRegistryRootButNotOfAMissingKey) {
  CapturedOutput log;
  char text[] = "unchanged";
  // Roots 0 to 4 are valid, so only the key is missing, which is refused without a message.
  for (int root = 0; root <= 4; ++root) {
    EXPECT_FALSE(OvUtil::getStringFromRegistry(root, "No\\Such\\Key", "Value", text, sizeof text));
  }
  EXPECT_EQ(log.text(), "");

  for (const int root : {-1, 5}) {
    EXPECT_FALSE(OvUtil::getStringFromRegistry(root, "SOFTWARE", "Value", text, sizeof text));
    EXPECT_EQ(log.take(), "OvUtil::getStringFromRegistry: Bad root key given.\n");
  }
  EXPECT_STREQ(text, "unchanged");
}

TEST(ServerBasePacket, GrowsButNeverShrinks) {
  OvBasePacket packet(4);
  packet.writeUInt16(0x0201);
  packet.setCapacity(4);
  packet.setCapacity(1);
  EXPECT_EQ(packet.getCapacity(), 4);
  EXPECT_EQ(bytesOf(packet), (Bytes{1, 2}));

  packet.setCapacity(100);
  packet.clear();
  // Fills the packet to exactly its capacity of 100, so that a length of 101 is the first to be
  // refused.
  packet.writeStringPadded("", 100);
  EXPECT_EQ(packet.getLength(), 100);
  EXPECT_FALSE(packet.setLength(101));
}

TEST(ServerBasePacket, KeepsToALentBufferAndLeavesItWhenItGrows) {
  char lent[3] = {};
  OvBasePacket packet(100);
  packet.setBuffer(lent, sizeof lent);
  // Two of the three lent bytes are used here. The next two do not fit, and the third byte must
  // stay zero.
  packet.writeUInt16(0x0201);
  packet.writeUInt16(0x0403);
  EXPECT_TRUE(packet.hasOverflowed());

  packet.setCapacity(4);
  packet.clear();
  packet.writeUInt32(0x08070605);
  EXPECT_EQ(bytesOf(packet), (Bytes{5, 6, 7, 8}));
  EXPECT_EQ(toBytes(lent, sizeof lent), (Bytes{1, 2, 0}));
}

}  // namespace
