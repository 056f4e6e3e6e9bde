/*
 * Writes fields into OvBasePacket, compares the raw bytes and reads them back, including packets
 * that are full, have a footer or borrow their buffer. Writing appends at the length and reading
 * moves a position of its own, so both can be used on one packet. A write that does not fit is
 * dropped whole and sets a flag that stays until clear.
 */
#include <gmock/gmock.h>

#include <vector>

#include "core/OvBasePacket.h"
#include "tests/support/Bytes.h"
#include "tests/support/CapturedOutput.h"

namespace {

TEST(Packet, WritesAndReadsLittleEndianFields) {
  OvBasePacket packet(64);
  packet.writeInt8(-128);
  packet.writeInt16(-2);
  packet.writeUInt32(0x80010203);
  packet.writeString("hi");
  packet.writeStringPadded("abc", 5);
  packet.writeStringPadded("abcdef", 3);
  packet.writeStringN("xyz", 2);
  // writeString adds a terminating zero. writeStringPadded fills "abc" with zeros to 5 bytes but
  // cuts "abcdef" to 3 with no terminator.
  EXPECT_EQ(bytesOf(packet), (Bytes{0x80, 0xFE, 0xFF, 3, 2, 1,   0x80, 'h', 'i', 0,
                                    'a',  'b',  'c',  0, 0, 'a', 'b',  'c', 'x', 'y'}));

  EXPECT_EQ(packet.readInt8(), -128);
  EXPECT_EQ(packet.readInt16(), -2);
  EXPECT_EQ(packet.readInt32(), -2147417597);
  packet.rewindRead();
  EXPECT_EQ(packet.readUInt8(), 128);
  EXPECT_EQ(packet.readUInt16(), 65534);
  EXPECT_EQ(packet.readUInt32(), 0x80010203);
}

TEST(Packet, NeverReadsTheFooterAsData) {
  OvBasePacket packet(32, 6, nullptr, 2);
  // The length starts at the header's 6 bytes, so 6 - 6 - 2 wraps around in 16 bits to 65534.
  EXPECT_EQ(packet.getDataLength(), 65534);
  // The length is now 11, which leaves 3 data bytes; the two X bytes count as the footer.
  packet.writeData("\x01\x02\x03XX", 5);

  char data[4] = "old";
  packet.readData(data, 4);
  EXPECT_STREQ(data, "old");
  EXPECT_EQ(packet.readUInt32(), 0U);
  EXPECT_EQ(packet.readUInt16(), 0x0201);
  // One data byte is left, too few for the field, so the result is zero and the read position
  // stays at 2.
  EXPECT_EQ(packet.readUInt16(), 0);
  EXPECT_EQ(packet.getDataReadPosition(), 2);
  EXPECT_EQ(packet.getUnreadLength(), 1);
}

TEST(Packet, ReadStringAlwaysTerminates) {
  OvBasePacket packet(15);
  packet.writeData("abc\0longer\0open", 15);

  for (const char* expected : {"abc", "lon", "ger", "ope", "n", ""}) {
    char text[4] = {'?', '?', '?', '?'};
    // The size excludes the terminator, so the buffer needs one byte more. A zero right after a
    // full piece is skipped too: "abc" is followed by "lon", not by an empty string.
    packet.readString(text, 3);
    EXPECT_STREQ(text, expected);
  }
}

TEST(Packet, AWriteOrCopyThatDoesNotFitChangesNothingAndIsRemembered) {
  OvBasePacket large(16);
  large.writeString("too long");
  const std::function<void(OvBasePacket&)> overflows[] = {
      [](auto& packet) { packet.writeUInt32(7); },
      [](auto& packet) { packet.writeString("abc"); },
      [](auto& packet) { packet.writeStringPadded("a", 4); },
      [](auto& packet) { packet.writeData("a", -1); },
      [&](auto& packet) { packet.copyFrom(&large); },
  };

  OvBasePacket packet(4);
  for (const auto& overflow : overflows) {
    packet.clear();
    packet.writeUInt8(1);
    EXPECT_FALSE(packet.hasOverflowed());
    overflow(packet);
    // Three bytes fit exactly behind the first one, which proves that the failed write used no
    // space. Their success does not reset the flag.
    packet.writeData("\x02\x03\x04", 3);
    EXPECT_EQ(bytesOf(packet), (Bytes{1, 2, 3, 4}));
    EXPECT_TRUE(packet.hasOverflowed());
  }

  large.copyFrom(&packet);
  EXPECT_EQ(bytesOf(large), (Bytes{1, 2, 3, 4}));
  EXPECT_TRUE(large.hasOverflowed()) << "a copy of an incomplete packet is incomplete";
}

TEST(Packet, StaysInsideABorrowedBufferWhateverItsLengthSays) {
  std::vector<char> buffer = {1, 2, 3};
  OvBasePacket packet(3, 0, buffer.data());
  // The length of a borrowed buffer may be set beyond its 3 bytes; reads and the hex log still
  // stop at the real end.
  ASSERT_TRUE(packet.setLength(1000));

  EXPECT_EQ(packet.readUInt32(), 0U);
  char text[16];
  packet.readString(text, 15);
  EXPECT_STREQ(text, "\x01\x02\x03");
  packet.setReadPosition(500);
  EXPECT_EQ(packet.readUInt8(), 0);

  OvBasePacket copy(2000);
  copy.copyFrom(&packet);
  EXPECT_TRUE(copy.hasOverflowed());
  EXPECT_FALSE(copy.setLength(2001));

  CapturedOutput output;
  packet.logBytesHex();
  EXPECT_EQ(output.text(), "Packet:  0x1  0x2  0x3 \n");
}

}  // namespace
