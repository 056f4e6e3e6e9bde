/*
 * Checks how robot packets are framed, sent and read back, over a pseudo-terminal, a scripted
 * device and a replayed log. With the default sync bytes a frame is 0xFA 0xFB, a count of the
 * bytes after it, the command number, an optional argument and a checksum with its high byte
 * first. RobotLine joins a sender and a receiver to one open port, while the test plays the robot
 * at the far end. ScriptedDevice stands in where write counts, read errors or time stamps must be
 * exact. RobotLog writes a text file, opens it as a connection and takes packet bytes from its
 * lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

#include "core/Format.h"
#include "core/OvSerialConnection.h"
#include "robot/OvLogFileConnection.h"
#include "robot/OvRobotPacketReceiver.h"
#include "robot/OvRobotPacketSender.h"
#include "tests/support/Bytes.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/TempDirectory.h"

namespace {

constexpr int kPatienceMs = std::chrono::milliseconds(kPatience).count();

// The count 6 covers 04 3B 01 00 and the two checksum bytes. The type byte 0x3B marks a
// non-negative integer, which follows low byte first. The checksum adds the bytes in pairs, high
// byte first: 0x043B + 0x0100 = 0x053B.
const Bytes kPacket4 = {0xFA, 0xFB, 0x06, 0x04, 0x3B, 0x01, 0x00, 0x05, 0x3B};
// A byte without a partner is XORed into the low half of the checksum, so a lone command 2 gives
// 0x0002.
const Bytes kPacket2 = {0xFA, 0xFB, 0x03, 0x02, 0x00, 0x02};

/// The longest packet there is: command 9 with a block of 250 zeros.
const Bytes kLongestPacket =
    Bytes{0xFA, 0xFB, 0xFF, 0x09, 0x2B, 0xFA} + Bytes(250, 0) + Bytes{0x03, 0x2B};

/// A serial port and the far end of its cable.
class RobotLine : public testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(serial.openPort(terminal.devicePath().c_str()), 0); }

  void feed(const Bytes& bytes) { terminal.send({bytes.begin(), bytes.end()}); }

  Bytes sent(std::size_t count) {
    const std::string bytes = terminal.receive(count);
    return {bytes.begin(), bytes.end()};
  }

  /// Empty when there is none.
  Bytes nextPacket(int msWait = kPatienceMs) {
    // The packet is not deleted, because a receiver that does not allocate keeps ownership of it.
    // Its bytes are copied out instead.
    const OvRobotPacket* packet = receiver.receivePacket(msWait);
    return packet != nullptr ? bytesOf(*packet) : Bytes();
  }

  // The sender and the receiver hold the address of `serial`, so it is declared before them and
  // destroyed after them.
  PseudoTerminal terminal;
  OvSerialConnection serial;
  OvRobotPacketSender sender{&serial};
  OvRobotPacketReceiver receiver{&serial};
};

/// A device whose every read and write has a set result, which a real one cannot be made to give.
class ScriptedDevice : public OvDeviceConnection {
public:
  // Both markers are negative, so they cannot collide with a byte value from 0 to 255.
  static constexpr int kNothing = -2;
  static constexpr int kError = -1;

  std::deque<int> reads;  ///< a byte, kNothing or kError for each
  int writeResult = 0;
  OvTime receiveTime;

  // Gives at most one byte per call, whatever the caller asks for. The buffer is written even for
  // a marker, so the return value alone tells whether a byte came.
  int read(char* buffer, unsigned int, unsigned int) override {
    // The clock moves with each call and not with real time, so the stamp of a byte tells which
    // call delivered it.
    receiveTime.addMsec(1);
    if (reads.empty()) {
      return 0;
    }
    const int next = reads.front();
    reads.pop_front();
    *buffer = static_cast<char>(next);
    return next == kNothing ? 0 : next == kError ? -1 : 1;
  }
  int write(const char*, unsigned int) override { return writeResult; }
  bool openConnection() override { return true; }
  int getStatus() override { return StatusOpen; }
  const char* getOpenErrorText(int) override { return ""; }
  OvTime getReceiveTime(int) override { return receiveTime; }
  bool hasReceiveTimes() override { return true; }
};

TEST_F(RobotLine, SendsEachKindOfArgumentAsTheControllerExpects) {
  // The largest block: number, type, length, 250 bytes and checksum make 255, the most that the
  // one-byte count can hold.
  const std::string zeros(250, '\0');
  // The count becomes 206 (0xCE): number, type and length, 200 characters, the closing zero and
  // the checksum. The length byte itself says 200 (0xC8) and leaves out the zero.
  const std::string longestText(200, 'a');
  // Negative integers travel as type 0x1B and their magnitude: -100 is 1B 64 00. Two bytes are
  // first joined into one signed 16-bit value, high byte first: 15 and -15 make 0x0FF1, sent as 3B
  // F1 0F, while 0xFF and 0x10 make 0xFF10, which is -240 and goes out as 1B F0 00. Sums wrap at
  // 16 bits: for 32767, 0x083B + 0xFF7F leaves 0x07BA.
  const std::pair<std::function<bool()>, Bytes> cases[] = {
      {[&] { return sender.sendCommand(0); }, {0xFA, 0xFB, 0x03, 0x00, 0x00, 0x00}},
      {[&] { return sender.sendCommand(2); }, kPacket2},
      {[&] { return sender.sendCommandInt(4, 1); }, kPacket4},
      {[&] { return sender.sendCommandInt(11, 0); },
       {0xFA, 0xFB, 0x06, 0x0B, 0x3B, 0x00, 0x00, 0x0B, 0x3B}},
      {[&] { return sender.sendCommandInt(11, -100); },
       {0xFA, 0xFB, 0x06, 0x0B, 0x1B, 0x64, 0x00, 0x6F, 0x1B}},
      {[&] { return sender.sendCommandInt(8, 32767); },
       {0xFA, 0xFB, 0x06, 0x08, 0x3B, 0xFF, 0x7F, 0x07, 0xBA}},
      {[&] { return sender.sendCommandInt(8, -32768); },
       {0xFA, 0xFB, 0x06, 0x08, 0x1B, 0x00, 0x80, 0x08, 0x9B}},
      {[&] { return sender.sendCommandTwoBytes(32, 15, -15); },
       {0xFA, 0xFB, 0x06, 0x20, 0x3B, 0xF1, 0x0F, 0x11, 0x4A}},
      {[&] { return sender.sendCommandTwoBytes(32, 0xFF, 0x10); },
       {0xFA, 0xFB, 0x06, 0x20, 0x1B, 0xF0, 0x00, 0x10, 0x1B}},
      {[&] { return sender.sendCommandString(9, "abc"); },
       {0xFA, 0xFB, 0x09, 0x09, 0x2B, 0x03, 'a', 'b', 'c', 0x00, 0x6E, 0xEF}},
      {[&] { return sender.sendCommandString(9, longestText.c_str()); },
       Bytes{0xFA, 0xFB, 0xCE, 0x09, 0x2B, 0xC8} + Bytes(200, 'a') + Bytes{0x00, 0xDB, 0x0F}},
      {[&] { return sender.sendCommandData(9, "\0\x81", 2); },
       {0xFA, 0xFB, 0x07, 0x09, 0x2B, 0x02, 0x00, 0x81, 0x0B, 0xAA}},
      {[&] { return sender.sendCommandData(9, zeros.data(), 250); }, kLongestPacket},
  };
  for (const auto& [send, expected] : cases) {
    EXPECT_TRUE(send());
    EXPECT_EQ(sent(expected.size()), expected);
  }
}

TEST_F(RobotLine, SendsNothingOfACommandThatDoesNotFit) {
  // Each length is one past its limit: skipping 50 characters leaves 201 where 200 is the longest
  // text, and 251 exceeds the largest block of 250.
  const std::string text(251, 'a');
  EXPECT_FALSE(sender.sendCommandString(9, text.c_str() + 50));
  EXPECT_FALSE(sender.sendCommandData(9, text.data(), 251));
  EXPECT_FALSE(sender.sendCommandData(9, text.data(), -1));

  // Bytes of a refused command would arrive ahead of this one and spoil the comparison.
  ASSERT_TRUE(sender.sendCommand(2));
  EXPECT_EQ(sent(kPacket2.size()), kPacket2);
}

TEST_F(RobotLine, FailsQuietlyWithoutAnOpenDevice) {
  CapturedOutput log;
  serial.close();
  EXPECT_FALSE(sender.sendCommand(0));
  EXPECT_EQ(receiver.receivePacket(kPatienceMs), nullptr);
  // A sender and a receiver that were never given a device must fail in the same way as those
  // whose port is closed.
  EXPECT_FALSE(OvRobotPacketSender().sendCommand(0));
  EXPECT_EQ(OvRobotPacketReceiver(true).receivePacket(kPatienceMs), nullptr);
  EXPECT_EQ(log.text(), "");
}

TEST(RobotPacketSender, ReportsAShortWriteAsAFailure) {
  ScriptedDevice device;
  OvRobotPacketSender sender(&device);
  // The frame for this command is 9 bytes long, so 8 is one short and 9 is the sole success.
  for (const int written : {-1, 0, 8, 9}) {
    device.writeResult = written;
    EXPECT_EQ(sender.sendCommandInt(4, 1), written == 9) << written;
  }
}

TEST_F(RobotLine, ReceivesPacketsOneAtATimeReadyToBeRead) {
  EXPECT_EQ(receiver.receivePacket(0), nullptr);
  feed(kLongestPacket + kPacket4 + kPacket2);
  EXPECT_EQ(nextPacket(), kLongestPacket);

  // Reading starts after the ID: first the argument type, then the integer with its low byte
  // first. The next read gives 0, not the checksum byte 0x05.
  OvRobotPacket* packet = receiver.receivePacket(kPatienceMs);
  ASSERT_NE(packet, nullptr);
  EXPECT_EQ(packet->getID(), 4);
  EXPECT_EQ(packet->readUInt8(), 0x3B);
  EXPECT_EQ(packet->readUInt16(), 1);
  EXPECT_EQ(packet->readUInt8(), 0) << "the checksum is not data";

  // A negative wait still returns a packet that has already arrived.
  EXPECT_EQ(nextPacket(-5), kPacket2) << "what is waiting needs no wait";
  EXPECT_EQ(receiver.receivePacket(20), nullptr);
}

TEST_F(RobotLine, FindsTheNextPacketAfterBadInput) {
  // In the doubled sync case the second 0xFA fails to match 0xFB and is used up, so the rest of
  // that packet passes as noise without a complaint. The cut packet still claims 6 bytes and takes
  // 04 FA FB 06 04 3B, whose checksum fails; the leftover 01 00 05 3B is noise again. A count of 2
  // leaves room for a checksum but no ID, and is refused even though its checksum bytes are zero.
  const struct {
    const char* what;
    Bytes input;
    int complaints;
  } cases[] = {
      {"noise", {0x00, 0xFB, 0x13, 0xFF}, 0},
      {"half a sync", {0xFA, 0x00}, 0},
      {"a doubled sync byte, which costs its packet", Bytes{0xFA} + kPacket4, 0},
      {"a swapped checksum", {0xFA, 0xFB, 0x06, 0x04, 0x3B, 0x01, 0x00, 0x3B, 0x05}, 1},
      {"no body", {0xFA, 0xFB, 0x00}, 1},
      {"a checksum without an ID", {0xFA, 0xFB, 0x02, 0x00, 0x00}, 1},
      {"a cut packet, which eats the next", Bytes{0xFA, 0xFB, 0x06, 0x04} + kPacket4, 1},
  };
  CapturedOutput log;
  for (const auto& [what, input, complaints] : cases) {
    feed(input + kPacket2);
    EXPECT_EQ(nextPacket(), kPacket2) << what;
    EXPECT_EQ(log.take(), complaints == 0
                              ? ""
                              : "OvRobotPacketReceiver::receivePacket: bad packet, bad checksum\n")
        << what;
  }
}

TEST_F(RobotLine, GivesUpAPacketThatStallsAnywhere) {
  // Far beyond the test's own time limit: only the gap can end these calls.
  constexpr int kAnHourMs = 3600 * 1000;
  // The line goes quiet after the first sync byte, after both, after the count, and one byte
  // before the end.
  for (const int count : {1, 2, 3, 8}) {
    feed(toBytes(kPacket4.data(), count));
    const OvTime start;
    EXPECT_EQ(nextPacket(kAnHourMs), Bytes()) << count;
    EXPECT_GE(start.mSecSince(), 100) << count;

    // Nothing of the stalled packet may survive. A remembered 0xFA would turn this packet into a
    // doubled sync, and after 8 bytes its first byte would be taken for the missing checksum byte.
    feed(kPacket2);
    EXPECT_EQ(nextPacket(), kPacket2) << count;
  }
}

TEST(RobotPacketReceiver, FinishesASlowPacketAfterItsDeadlineAndStampsItsFirstByte) {
  ScriptedDevice device;
  // Each byte is followed by an empty read, and the single 0x01 by a failed one, so neither may
  // end a packet that has begun.
  for (const int byte : kPacket4) {
    device.reads.insert(device.reads.end(),
                        {byte, byte == 0x01 ? ScriptedDevice::kError : ScriptedDevice::kNothing});
  }
  const OvTime start = device.receiveTime;
  OvRobotPacketReceiver receiver(&device);

  // A wait of 0 is over long before the last byte comes, so the deadline applies to the start of a
  // packet and not to its completion.
  const OvRobotPacket* packet = receiver.receivePacket(0);
  ASSERT_NE(packet, nullptr);
  EXPECT_EQ(bytesOf(*packet), kPacket4);
  // The first byte comes with the first read, one millisecond on the device's clock. A stamp taken
  // at the last byte would be much later.
  EXPECT_EQ(start.mSecUntil(packet->getTimeReceived()), 1);
}

TEST_F(RobotLine, HandsOutPacketsOfTheirOwnAndUsesOtherSyncBytesWhenAsked) {
  ASSERT_TRUE(OvRobotPacketSender(&serial, 0x11, 0x22).sendCommand(7));
  const Bytes seven = sent(6);
  EXPECT_EQ(seven, (Bytes{0x11, 0x22, 0x03, 0x07, 0x00, 0x07}));

  OvRobotPacketReceiver allocating(&serial, true, 0x11, 0x22);
  // The leading packet has the default sync bytes, so this receiver must skip it as noise.
  feed(kPacket4 + seven + Bytes{0x11, 0x22, 0x03, 0x08, 0x00, 0x08});
  // Here the caller owns each packet. Both are held together, so a shared packet would show ID 8
  // twice.
  const std::unique_ptr<OvRobotPacket> first(allocating.receivePacket(kPatienceMs));
  const std::unique_ptr<OvRobotPacket> second(allocating.receivePacket(kPatienceMs));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->getID(), 7);
  EXPECT_EQ(second->getID(), 8);
  EXPECT_EQ(allocating.receivePacket(0), nullptr);
}

class RobotLog : public testing::Test {
protected:
  // Writes a log with a valid first line and opens it. The argument starts at the second line,
  // which is either a header or dropped.
  int open(const std::string& afterFirstLine) {
    return connection.open(
        directory.write("run.log", "// Tolmera log file, v1\n" + afterFirstLine).c_str());
  }

  /// The next line's bytes, and past the pause that follows it.
  Bytes nextLine(unsigned int room = 255) {
    std::vector<char> buffer(room);
    const int count = connection.read(buffer.data(), room);
    // A connection returns 0 between two lines. This read shares the buffer with the line just
    // read, so the pause must leave the contents alone.
    EXPECT_EQ(connection.read(buffer.data(), room), 0);
    return toBytes(buffer.data(), std::max(count, 0));
  }

  std::string identity() const {
    return formatText("%s %s %s", connection.getRobotName(), connection.getRobotType(),
                      connection.getRobotSubtype());
  }

  TempDirectory directory;
  OvLogFileConnection connection;
};

TEST_F(RobotLog, RefusesWhatIsNoLog) {
  EXPECT_EQ(connection.getStatus(), OvDeviceConnection::StatusNeverOpened);
  EXPECT_FALSE(connection.openConnection()) << "no file has been named";

  const std::pair<std::string, const char*> cases[] = {
      {directory.pathOf("missing"), "File not found."},
      {directory.write("empty", ""), "File is not a log file."},
      {directory.write("other", "// Tolmera log\n\n1 2 3\n"), "File is not a log file."},
  };
  for (const auto& [path, error] : cases) {
    // A good log is opened first, so each failure has to replace an open state, not merely leave
    // an old one.
    ASSERT_EQ(open("\n1\n"), OvLogFileConnection::OpenSuccess);
    EXPECT_STREQ(connection.getOpenErrorText(connection.open(path.c_str())), error);
    EXPECT_EQ(connection.getStatus(), OvDeviceConnection::StatusOpenFailed);
  }
  connection.setLogFile(nullptr);
  EXPECT_STREQ(connection.getLogFile(), "robot.log");
}

TEST_F(RobotLog, TakesThePositionOrTheNameFromTheHeader) {
  // The heading 270 comes back as -90, because poses keep their angles normalised. The identity
  // stays at its defaults, since one header is read per file.
  ASSERT_EQ(open("// Robot position\n1000 -500 270\n// Robot name 7\n"), 0);
  EXPECT_TRUE(connection.hasRobotPosition());
  EXPECT_EQ(connection.getRobotPosition().getX(), 1000);
  EXPECT_EQ(connection.getRobotPosition().getY(), -500);
  EXPECT_EQ(connection.getRobotPosition().getTh(), -90);
  EXPECT_EQ(identity(), "random rusko rusko");
  EXPECT_EQ(nextLine(), Bytes{7}) << "a second header is a packet line";

  // Reading stops at the x, and the missing y becomes 0 instead of keeping -500 from the previous
  // file.
  ASSERT_EQ(open("// Robot position\n12 x\n"), 0);
  EXPECT_EQ(connection.getRobotPosition().getX(), 12);
  EXPECT_EQ(connection.getRobotPosition().getY(), 0);

  // Blanks and tabs both separate the three words, and the carriage return does not become part of
  // the last one.
  ASSERT_EQ(open("// Robot name\nrobot1 Galvart\tkelva\r\n8\n"), 0);
  EXPECT_FALSE(connection.hasRobotPosition());
  EXPECT_EQ(identity(), "robot1 Galvart kelva");
  EXPECT_EQ(nextLine(), Bytes{8});

  ASSERT_EQ(open("1 2 3\n9\n"), 0);
  EXPECT_EQ(nextLine(), Bytes{9}) << "any other second line is dropped";
}

TEST_F(RobotLog, MakesAByteOfEachGroupOfUpToThreeDigits) {
  // A fourth digit starts a new number, so 1234 gives 123 and 4. Values wrap at 256, so 300 gives
  // 44. Other characters, the minus sign included, merely separate. The last line needs no
  // newline.
  const std::pair<std::string, Bytes> cases[] = {
      {"250 251 3 0 3", {250, 251, 3, 0, 3}},
      {"1234 300 -5", {123, 4, 44, 5}},
      {"x07,\xE9 18y", {7, 18}},
      {"// no digits", {}},
  };
  for (const auto& [line, bytes] : cases) {
    ASSERT_EQ(open("\n" + line), 0);
    EXPECT_EQ(nextLine(), bytes) << line;
  }
}

TEST_F(RobotLog, KeepsLongWordsAndLinesWithinTheirBuffers) {
  // 499 times "1 " is 998 characters, so a cut after 999 falls between the digits of 23.
  std::string ones;
  for (int i = 0; i < 499; ++i) {
    ones += "1 ";
  }
  const std::string word(30, 'w');
  ASSERT_EQ(open("// Robot name\n" + word + " " + word + " " + word + "\n" + ones + "23 4\n"), 0);
  // The name has room for all 30 characters, the other two words for 19. The 11 characters cut
  // from the second word must not spill into the third.
  EXPECT_EQ(identity(), word + " " + word.substr(0, 19) + " " + word.substr(0, 19));
  // Bytes beyond the caller's room are lost: the next read goes on with the next piece of the
  // file.
  EXPECT_EQ(nextLine(10), Bytes(10, 1));
  EXPECT_EQ(nextLine(), (Bytes{3, 4})) << "what follows the first 999 characters";

  ASSERT_EQ(open("// Robot name\n" + std::string(5000, 'n') + "\n"), 0);
  EXPECT_EQ(connection.getRobotName(), std::string(99, 'n'));
}

TEST_F(RobotLog, ReplaysAPacketOnEverySecondCallUncheckedAndClosesAtTheEnd) {
  ASSERT_EQ(open("\n250 251 4 50 7 0 0\n250 251 3\n"), 0);
  // Commands sent to a log are accepted, so code written for a live robot can run on it.
  EXPECT_TRUE(OvRobotPacketSender(&connection).sendCommandInt(11, 100));
  OvRobotPacketReceiver receiver(&connection);

  OvRobotPacket* packet = receiver.receivePacket(kPatienceMs);
  ASSERT_NE(packet, nullptr);
  EXPECT_FALSE(packet->hasValidChecksum());
  EXPECT_EQ(packet->getID(), 50);
  EXPECT_EQ(packet->readUInt8(), 7);
  // This is the pause between lines, not the end of the log.
  EXPECT_EQ(receiver.receivePacket(kPatienceMs), nullptr);

  packet = receiver.receivePacket();
  ASSERT_NE(packet, nullptr);
  EXPECT_EQ(packet->getID(), 0) << "too short to have one";
  EXPECT_EQ(receiver.receivePacket(), nullptr);
  EXPECT_EQ(connection.getStatus(), OvDeviceConnection::StatusOpen);

  // The end is noticed by the read after the last pause, and that read closes the connection.
  EXPECT_EQ(receiver.receivePacket(), nullptr);
  EXPECT_EQ(connection.getStatus(), OvDeviceConnection::StatusClosed);
  // Capturing starts after the close, so the message can come from the direct read alone.
  CapturedOutput log;
  char byte = 0;
  EXPECT_EQ(connection.read(&byte, 1), -1);
  EXPECT_EQ(log.text(), "OvLogFileConnection::read: Attempt to use port that is not open.\n");
}

}  // namespace
