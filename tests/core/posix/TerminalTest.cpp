// The serial port and the key handler, on a pseudo-terminal.

#include <gmock/gmock.h>
#include <sys/ioctl.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>

#include "core/OvKeyHandler.h"
#include "core/OvSerialConnection.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Lambdas.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/Wait.h"

using testing::HasSubstr;

namespace {

constexpr unsigned int kPatienceMs = 30'000;

class Terminal : public testing::Test {
protected:
  /// Sends `bytes` and waits until they can be read from the device.
  void type(const std::string& bytes) {
    terminal.send(bytes);
    ASSERT_TRUE(eventually([&] {
      int waiting = 0;
      return ioctl(terminal.device(), FIONREAD, &waiting) == 0 &&
             waiting == static_cast<int>(bytes.size());
    }));
  }

  PseudoTerminal terminal;
  CapturedOutput log;
};

class Serial : public Terminal {
protected:
  int open() { return serial.openPort(terminal.devicePath().c_str()); }

  speed_t speed() const {
    const termios settings = terminal.deviceSettings();
    return cfgetospeed(&settings);
  }

  OvSerialConnection serial;
};

TEST_F(Serial, CarriesEveryByteUnchangedBothWays) {
  ASSERT_EQ(open(), OvSerialConnection::OpenSuccess);
  EXPECT_EQ(open(), OvSerialConnection::OpenAlreadyOpen);
  std::string all(256, '\0');
  for (int value = 0; value < 256; ++value) {
    all[value] = static_cast<char>(value);
  }

  std::thread sender([&] {
    terminal.send(all.substr(0, 100));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    terminal.send(all.substr(100));
  });
  std::string received(256, '?');
  EXPECT_EQ(serial.read(received.data(), 256, kPatienceMs), 256);
  sender.join();
  EXPECT_EQ(received, all);

  OvBasePacket packet(256, 0, all.data());
  EXPECT_EQ(serial.writePacket(&packet), 0);
  packet.setLength(256);
  EXPECT_EQ(serial.writePacket(&packet), 256);
  EXPECT_EQ(terminal.receive(256), all);
  packet.writeUInt8(0);
  EXPECT_EQ(serial.writePacket(&packet), -1);
}

TEST_F(Serial, ReadReturnsWhatHasArrivedByTheDeadline) {
  char bytes[8];
  EXPECT_EQ(serial.read(bytes, 1, 0), -1);
  EXPECT_EQ(log.take(), "OvSerialConnection::read:  Connection invalid.\n");

  ASSERT_EQ(open(), OvSerialConnection::OpenSuccess);
  EXPECT_EQ(serial.read(bytes, 8, 0), 0);
  type("abcde");
  EXPECT_EQ(serial.read(bytes, 2, 0), 2);
  const OvTime start;
  EXPECT_EQ(serial.read(bytes, 8, 50), 3);
  EXPECT_GE(start.mSecSince(), 45);
  EXPECT_FALSE(serial.hasReceiveTimes());

  terminal.hangUp();
  EXPECT_EQ(serial.read(bytes, 8, 10), 0);
  EXPECT_EQ(serial.write("x", 1), -1);
}

TEST_F(Serial, AppliesSettingsAtOnceOrAtTheNextOpen) {
  EXPECT_TRUE(serial.setBaud(38400));
  EXPECT_TRUE(serial.setHardwareControl(true));
  ASSERT_EQ(open(), OvSerialConnection::OpenSuccess);
  EXPECT_EQ(speed(), speed_t{B38400});
  EXPECT_NE(terminal.deviceSettings().c_cflag & CRTSCTS, 0U);

  EXPECT_TRUE(serial.setHardwareControl(false));
  EXPECT_EQ(terminal.deviceSettings().c_cflag & CRTSCTS, 0U);
  EXPECT_TRUE(serial.setBaud(4800));
  EXPECT_FALSE(serial.setBaud(600));
  EXPECT_EQ(speed(), speed_t{B4800});
  EXPECT_EQ(serial.getBaud(), 600);
  EXPECT_EQ(OvSerialConnection::baudToRate(B57600), 57600);
}

TEST_F(Serial, ReportsWhyItCouldNotOpen) {
  EXPECT_EQ(serial.openPort("/no/such/port"), OvSerialConnection::OpenCouldNotOpenPort);
  EXPECT_EQ(serial.getStatus(), OvSerialConnection::StatusNeverOpened);
  EXPECT_THAT(log.take(), HasSubstr("Could not open serial port '/no/such/port'"));

  EXPECT_EQ(serial.openPort("/dev/null"), OvSerialConnection::OpenCouldNotSetupPort);
  serial.setBaud(600);
  EXPECT_EQ(open(), OvSerialConnection::OpenInvalidBaudRate);
  EXPECT_EQ(serial.getStatus(), OvSerialConnection::StatusOpenFailed);
  EXPECT_EQ(serial.write("x", 1), -1);

  serial.setBaud(9600);
  EXPECT_TRUE(serial.openConnection());
  EXPECT_FALSE(serial.isCarrierDetected()) << "a pseudo-terminal has no modem lines";
  EXPECT_TRUE(serial.close());
  EXPECT_EQ(serial.getStatus(), OvSerialConnection::StatusClosed);
}

class Keys : public Terminal {
protected:
  Keys() { dup2(terminal.device(), STDIN_FILENO); }
};

TEST_F(Keys, DecodesKeysAlsoAfterEmptyPolls) {
  const std::pair<std::string, int> cases[] = {
      {"a", 'a'},
      {"\x1B[A", OvKeyHandler::KeyUp},
      {"\x1B[D", OvKeyHandler::KeyLeft},
      {"\x1BOS", OvKeyHandler::KeyF4},
      {"\x1B", OvKeyHandler::KeyEscape},
      {"\x1B[2~", '~'},
      {"\x1B ", ' '},
      {" ", OvKeyHandler::KeySpace},
      {"\n", OvKeyHandler::KeyEnter},
      {"\b", OvKeyHandler::KeyBackspace},
      {"\x80", -128},
      {std::string(1, '\0'), -1},
  };
  OvKeyHandler keys;
  for (const auto& [bytes, key] : cases) {
    EXPECT_EQ(keys.readKey(), -1);
    type(bytes);
    EXPECT_EQ(keys.readKey(), key) << testing::PrintToString(bytes);
  }
}

TEST_F(Keys, CallsBindingsUntilTheTerminalIsRestored) {
  OvKeyHandler keys;
  EXPECT_EQ(terminal.deviceSettings().c_lflag & (ICANON | ECHO), 0U);
  std::string calls;
  Lambda note([&] { calls += 'n'; });
  Lambda gone([&] { calls += 'g'; });
  Lambda quit([&] { keys.restoreTerminal(); });
  EXPECT_TRUE(keys.bindKey('n', &note));
  EXPECT_FALSE(keys.bindKey('n', &gone));
  EXPECT_EQ(log.take(), "There is already a key to handle 'n' which is number 110 0x6e\n");
  keys.bindKey('g', &gone);
  keys.bindKey('h', &gone);
  keys.bindKey('q', &quit);
  EXPECT_TRUE(keys.unbindFunctor(&gone));
  EXPECT_FALSE(keys.unbindKey('h'));

  type("nghxnqn");
  keys.pollKeys();
  keys.pollKeys();
  EXPECT_EQ(calls, "nn");
  EXPECT_EQ(terminal.deviceSettings().c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO});
}

TEST_F(Keys, LeavesNoPollWaitingWhenAnotherThreadRestoresTheTerminal) {
  for (int round = 0; round < 100; ++round) {
    OvKeyHandler keys;
    std::atomic<int> polls{0};
    std::atomic<bool> isOver{false};
    auto poller = std::async(std::launch::async, [&] {
      for (; !isOver; ++polls) {
        keys.pollKeys();
      }
    });
    EXPECT_TRUE(eventually([&] { return polls > 0; }));
    keys.restoreTerminal();
    isOver = true;
    if (poller.wait_for(kPatience) != std::future_status::ready) {
      terminal.send("\n");
      FAIL() << "the poll waits for a line";
    }
  }
}

}  // namespace
