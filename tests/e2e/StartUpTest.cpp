/*
 * Starts the real server with good, bad and absent configurations and checks how far it gets. A
 * configuration that cannot be parsed, or a port already taken, ends it with code 1 and a reason
 * as its last output. A camera or sound device that is switched off or cannot be opened does not
 * end it: the server runs on, and a raw client asks which names it still offers. The servers share
 * one port, so a test normally lets one go before it starts the next.
 */
#include <gmock/gmock.h>

#include <csignal>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/support/CapturedOutput.h"
#include "tests/support/RawPeers.h"
#include "tests/support/ServerProcess.h"

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

// Needs neither camera nor sound device. It ends with a line break so that a test can append
// further settings.
const std::string kNothingToServe = "video false\naudio false\n";
const std::string kParseError = "Error parsing configuration file ./ZULconfig.txt\n";

// Asks over a fresh connection, so the server must already be serving.
std::vector<std::string> servedNames() {
  RawClient client(ServerProcess::kPort);
  client.handshake();
  return client.names();
}

/// Each keyword of a configuration file with its value.
std::set<std::pair<std::string, std::string>> settingsIn(std::istream&& file) {
  // A set, so the order of the settings and exact repeats make no difference.
  std::set<std::pair<std::string, std::string>> settings;
  for (std::string line; std::getline(file, line);) {
    // Cuts off the comment; without a semicolon, find gives npos and the whole line stays.
    // "videoSize medium ; The name" yields videoSize with medium, while blank lines and lines with
    // only a comment yield no words and are skipped.
    std::istringstream words(line.substr(0, line.find(';')));
    if (std::string keyword, value; words >> keyword >> value) {
      settings.emplace(keyword, value);
    }
  }
  return settings;
}

}  // namespace

TEST(StartUp, WithoutAConfigurationItWritesTheDefaultsAndEnds) {
  ServerProcess server(std::nullopt);
  // The defaults go to ZULdefault.txt, not to the ZULconfig.txt that the error names, so writing
  // them does not rescue this start.
  EXPECT_EQ(server.process().waitForExit(), 1);
  EXPECT_THAT(withPlainLineEnds(server.process().output()), EndsWith(kParseError));

  const std::string defaults = withPlainLineEnds(server.directory().read("ZULdefault.txt"));
  EXPECT_EQ(defaults, R"(video true               ; True to serve video

videoInverted false      ; True to flip over the image (for vinnalys)

videoSize medium         ; The name of size to use, postage is 80x60, small is
                         ; 160 x 120, medium is 320 x 240, large is 640 x 480

audio true               ; True to serve audio

videoChannel 0           ; Video channel to use

windowsFGType 0          ; Type of framegrabber to use in Windows: 0 = PXC, 1 =
                         ; SX11

)");
  // The sample may differ from the written defaults in comments and layout, but not in a keyword
  // or value.
  EXPECT_EQ(settingsIn(std::ifstream(SAMPLE_CONFIGURATION)),
            settingsIn(std::istringstream(defaults)));
}

TEST(StartUp, ABadConfigurationEndsItWithTheReason) {
  const std::pair<const char*, const char*> cases[] = {
      {"windowsFGType two\n", "was given non-integer argument of 'two'"},
      {"videoInverted yes\n", "was given non-bool argument of 'yes'"},
      {"videoSize Medium\n",
       "Video size must be one of the following:\n"
       "postage         80x60 pixels\n"
       "small           160x120 pixels\n"
       "medium          320x240 pixels\n"
       "large           640x480 pixels\n"},
  };
  for (const auto& [configuration, reason] : cases) {
    ServerProcess server(configuration);
    EXPECT_EQ(server.process().waitForExit(), 1) << configuration;
    const std::string output = withPlainLineEnds(server.process().output());
    EXPECT_THAT(output, HasSubstr(reason));
    EXPECT_THAT(output, EndsWith(kParseError));
    // The server must give up before it tries to open any device.
    EXPECT_THAT(output, Not(HasSubstr("Could not serve audio")));
  }
}

TEST(StartUp, ASecondServerIsRefusedButARestartAfterAKillWorks) {
  ServerProcess first(kNothingToServe);
  ASSERT_TRUE(first.waitUntilServing());
  // Stays connected through the kill, so the restarted server finds an old connection on its port.
  RawClient connected(ServerProcess::kPort);
  connected.handshake();

  ServerProcess second(kNothingToServe);
  // The first server is still listening here, so the second has to give up instead of sharing the
  // port.
  EXPECT_EQ(second.process().waitForExit(), 1);
  EXPECT_THAT(withPlainLineEnds(second.process().output()),
              EndsWith("Could not open server port\n"));

  first.kill();
  ServerProcess restarted(kNothingToServe);
  ASSERT_TRUE(restarted.waitUntilServing());
  EXPECT_THAT(restarted.process().output(), HasSubstr("on tcp port 7070 and udp port 7070."));
  EXPECT_THAT(servedNames(), IsEmpty());
}

TEST(StartUp, WhatIsSwitchedOffOrCannotBeOpenedIsNotServed) {
  const struct {
    std::string configuration;
    const char* message;
    ServerProcess::Boards boards = ServerProcess::Boards::StandIns;
  } cases[] = {
      {kNothingToServe + "videoSize huge\n",
       "No audio or video to be served since both are set to false."},
      {"video false\n", "Could not serve audio"},
      {"windowsFGType 5\n", "Illegal Windows framegrabber type"},
      {"", "Could not open framegrabber", ServerProcess::Boards::None},
      {"windowsFGType 1\n", "Could not open framegrabber", ServerProcess::Boards::None},
  };
  // Each server keeps running with nothing to offer. With video off, even the unknown size "huge"
  // is no error, though "Medium" ends the server in the test of bad configurations. A framegrabber
  // type of 5 is a valid integer, so it passes the parser and is turned down only later.
  for (const auto& [configuration, message, boards] : cases) {
    ServerProcess server(configuration, {}, boards);
    ASSERT_TRUE(server.waitUntilServing()) << configuration;
    EXPECT_THAT(server.process().output(), HasSubstr(message));
    EXPECT_THAT(servedNames(), IsEmpty()) << configuration;
  }
}

TEST(StartUp, WithoutASoundDeviceItServesVideo) {
  ServerProcess server("windowsFGType 1\n");
  ASSERT_TRUE(server.waitUntilServing());
  // Audio is on by default, so the server tries it, reports the failure and goes on with video.
  EXPECT_THAT(server.process().output(), HasSubstr("Could not serve audio"));
  EXPECT_THAT(servedNames(), ElementsAre("videoSize", "sendVideo"));
}
