// The real kestrane against the real zulserver, used through the pointer and the keyboard.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include "tests/support/CapturedOutput.h"
#include "tests/support/Pictures.h"
#include "tests/support/PulseAudio.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/VirtualDisplay.h"

namespace {

using testing::HasSubstr;
using Area = VirtualDisplay::Area;
using Screenshot = VirtualDisplay::Screenshot;
using Texts = std::vector<std::string>;

// Audio is on by default, so a configuration has to switch it off to get a server with video
// alone.
constexpr const char* kVideoOnly = "windowsFGType 1\naudio false\n";
constexpr const char* kVideoAndAudio = "windowsFGType 1\n";
constexpr const char* kHost = "127.0.0.1";

// Packed as 0xRRGGBB, like the pixels of a screenshot: red 212, green 208, blue 200.
constexpr std::uint32_t kWindowColour = 0xD4D0C8;

/// The window's widgets, from the top down.
enum Widget { kMenuBar, kView, kListen };

/// `eventually`, for a condition that costs the display some work.
template <typename Condition>
bool eventuallySeen(Condition condition) {
  // The pause comes before each look, the first included, so even a condition that already holds
  // costs 20 ms.
  return eventually([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return condition();
  });
}

// Unpacks each pixel into three bytes, so 0xD4D0C8 becomes D4, D0, C8, the layout that
// showsTestScene takes.
bool isTestPicture(const Screenshot& view) {
  RgbPicture picture{view.width, view.height, Bytes(view.pixels.size() * 3)};
  std::uint8_t* next = picture.rgb.data();
  for (const std::uint32_t pixel : view.pixels) {
    *next++ = pixel >> 16;
    *next++ = pixel >> 8;
    *next++ = pixel;
  }
  // An empty screenshot means that the view was not there to capture. It must be ruled out before
  // the scene is looked for.
  return !view.pixels.empty() && showsTestScene(picture, /*inverted=*/false);
}

/// Makes a connect to the server's port hang, as one to a robot that is out of reach does.
class UnreachableServer {
public:
  // Takes the server's own port, so it cannot live beside a running ServerProcess.
  UnreachableServer() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(ServerProcess::kPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto* generic = reinterpret_cast<sockaddr*>(&address);
    const int on = 1;
    // Lets the bind succeed while closed connections of an earlier server still linger on the
    // port.
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    EXPECT_EQ(bind(listener_, generic, sizeof address), 0);
    // The one connection that is never accepted fills the backlog.
    EXPECT_EQ(listen(listener_, 0), 0);
    // Succeeds although nobody accepts, because the system completes the connection by itself.
    // Later connects then get no answer, rather than the refusal that a closed port gives.
    EXPECT_EQ(connect(filler_, generic, sizeof address), 0);
  }
  ~UnreachableServer() {
    close(filler_);
    close(listener_);
  }

private:
  int listener_ = socket(AF_INET, SOCK_STREAM, 0);
  int filler_ = socket(AF_INET, SOCK_STREAM, 0);
};

// Runs one program at a time on a private virtual display. The display is declared before the
// program, so it is destroyed after it and the program never loses its screen first.
class Kestrane : public testing::Test {
protected:
  // Ends the previous program and waits for its window to vanish; otherwise window() could find
  // the old one and the test would act on that.
  void start(Texts arguments = {kHost}, const Texts& environment = {}) {
    kestrane.reset();
    ASSERT_TRUE(eventuallySeen([&] { return !display.findWindow("Kestrane"); }));
    ChildProcess::Options options;
    options.environment = {"DISPLAY=" + display.name(), "HOME=" + home_.path()};
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    arguments.insert(arguments.begin(), KESTRANE_PROGRAM);
    kestrane = std::make_unique<ChildProcess>(arguments, options);
  }

  // Throws if the window does not appear, which ends the test even where the call is only part of
  // an expression and ASSERT cannot be used.
  Area window(const std::string& title = "Kestrane") {
    return waitFor(title, [&] { return display.findWindow(title); });
  }

  // The widgets are grandchildren of the top window, with one frame in between. The result is
  // empty while that frame does not exist yet.
  std::vector<Area> widgets() {
    const std::vector<Area> frames = display.childrenOf(window().id);
    return frames.empty() ? frames : display.childrenOf(frames[0].id);
  }

  // Gives an empty screenshot while the view is missing, so callers can simply ask again.
  Screenshot view() {
    const std::vector<Area> found = widgets();
    return found.size() > kView ? display.capture(found[kView].id) : Screenshot{};
  }

  // Size and content are judged on the same screenshot, so a view caught halfway through a resize
  // does not pass.
  [[nodiscard]] bool comesToShowThePicture(int width = 640, int height = 480) {
    return eventuallySeen([&] {
      const Screenshot shown = view();
      return shown.width == width && shown.height == height && isTestPicture(shown);
    });
  }

  /// Opens a menu by its hot key and clicks on one of its commands.
  void choose(const std::string& hotKey, int index) {
    display.press(window(), hotKey);
    const Area menu = waitFor("the menu", [&] { return display.findMenu(); });
    // Throws if the menu has no command with this index.
    const Area command = display.childrenOf(menu.id).at(index);
    display.click(command);
    // A menu still on the screen could cover the view in the next capture, or be taken for the
    // next one to open.
    ASSERT_TRUE(eventuallySeen([&] { return !display.findMenu(); }));
  }

  /// The server tells a client that says goodbye from one that vanishes.
  static bool getsGoodbyes(ServerProcess& server, int count) {
    // The count covers the server's whole output since its start, so a test that ends several
    // clients has to pass a rising total.
    return eventually(
        [&] { return countOf(server.process().output(), "has disconnected.") == count; });
  }

  VirtualDisplay display;
  std::unique_ptr<ChildProcess> kestrane;

private:
  // Looks once without delay, then keeps polling. The polling lambda stores each result in area,
  // so the one that ended the wait is returned without searching again.
  static Area waitFor(const std::string& what, const std::function<std::optional<Area>()>& find) {
    std::optional<Area> area = find();
    if (!area && !eventuallySeen([&] { return (area = find()).has_value(); })) {
      throw std::runtime_error(what + " did not appear");
    }
    return *area;
  }

  TempDirectory home_;
};

TEST_F(Kestrane, ShowsTheMovingPictureAtEverySize) {
  ServerProcess server(kVideoOnly);
  ASSERT_TRUE(server.waitUntilServing());
  start();

  ASSERT_TRUE(comesToShowThePicture());
  for (int frame = 0; frame < 3; ++frame) {
    // Taken anew in each round, so the picture has to change three times in a row and not just
    // once.
    const Screenshot before = view();
    ASSERT_TRUE(eventuallySeen([&] {
      const Screenshot now = view();
      return isTestPicture(now) && now.pixels != before.pixels;
    }));
  }
  EXPECT_EQ(widgets().size(), 2U) << "a server without audio gives no Listen button";

  // The height of all that surrounds the view, measured while the view is still 480 high. It has
  // to stay the same at every size chosen below.
  const int heightAroundView = window().height - 480;
  for (int size = 0; size < 5; ++size) {
    // Doubles with each menu entry: 80x60, 160x120, 320x240, 640x480 and 1280x960.
    const int width = 80 << size;
    const int height = 60 << size;
    SCOPED_TRACE(width);
    choose("alt+v", size);
    ASSERT_TRUE(comesToShowThePicture(width, height));
    EXPECT_TRUE(eventuallySeen([&] { return window().height == height + heightAroundView; }));
    if (size > 0) {  // The menu bar is wider than the smallest view.
      // The frame adds 8 pixels in all, so a view of 160 needs a window of 168.
      EXPECT_EQ(window().width, width + 8);
    }
  }
}

TEST_F(Kestrane, PlaysTheRobotsMicrophoneWhileListenIsChecked) {
  PulseAudio robot;
  PulseAudio desk;
  robot.playToneIntoMicrophone(700);
  ServerProcess server(kVideoAndAudio, robot.alsaEnvironment());
  ASSERT_TRUE(server.waitUntilServing());
  start({kHost}, desk.ossEnvironment());
  ASSERT_TRUE(comesToShowThePicture());
  ASSERT_TRUE(eventuallySeen([&] { return widgets().size() == 3; }));
  // The tone is already playing at the robot, so silence here shows that nothing is heard before
  // Listen is checked.
  EXPECT_EQ(countToneBlocks(desk.speakerSound(), 700), 0);

  // Each click toggles the button: this one checks it, the next unchecks it and the third checks
  // it again.
  display.click(widgets().at(kListen));
  ASSERT_TRUE(desk.waitForTone(700));

  display.click(widgets().at(kListen));
  ASSERT_TRUE(kestrane->waitForOutput("Stopped listening"));
  ASSERT_TRUE(desk.waitForSilence());

  // Without this, the tone recorded in the first round would satisfy the wait below at once.
  desk.forgetSpeakerSound();
  display.click(widgets().at(kListen));
  ASSERT_TRUE(desk.waitForTone(700));

  // With all three threads at work, a wrong order of destruction shows.
  display.pressCloseButton(window());
  EXPECT_EQ(kestrane->waitForExit(), 0);
  EXPECT_TRUE(getsGoodbyes(server, 1));
}

TEST_F(Kestrane, EndsCleanlyHoweverItIsEnded) {
  ServerProcess server(kVideoOnly);
  ASSERT_TRUE(server.waitUntilServing());
  const std::pair<const char*, std::function<void()>> endings[] = {
      {"Quit", [&] { choose("alt+f", 0); }},
      {"close button", [&] { display.pressCloseButton(window()); }},
      {"SIGINT", [&] { kestrane->sendSignal(SIGINT); }},
      {"SIGTERM", [&] { kestrane->sendSignal(SIGTERM); }},
  };
  int goodbyes = 0;
  // One server outlives all four endings, which also shows that it takes a new client after each
  // goodbye.
  for (const auto& [name, end] : endings) {
    SCOPED_TRACE(name);
    start();
    ASSERT_TRUE(comesToShowThePicture());
    end();
    EXPECT_EQ(kestrane->waitForExit(), 0);
    EXPECT_TRUE(getsGoodbyes(server, ++goodbyes));
  }

  // The toolkit's own option does not count as an argument.
  start({"-display", display.name(), kHost}, {"DISPLAY"});
  ASSERT_TRUE(comesToShowThePicture());
  // The server dies without a word to its client, which still has to end with code 0.
  server.process().sendSignal(SIGKILL);
  EXPECT_EQ(kestrane->waitForExit(), 0);
}

TEST_F(Kestrane, AsksForTheHostUnlessItGetsExactlyOne) {
  ServerProcess server(kVideoOnly);
  ASSERT_TRUE(server.waitUntilServing());

  start({});
  display.type(window("Hostname?"), "localhost");
  display.press(window("Hostname?"), "Return");
  EXPECT_TRUE(comesToShowThePicture());

  start({"one", "two"});
  const Area dialog = window("Hostname?");
  display.type(dialog, kHost);
  // The dialog's last child holds the buttons, and the first of these confirms the name.
  const Area buttons = display.childrenOf(dialog.id).back();
  display.click(display.childrenOf(buttons.id).at(0));
  EXPECT_TRUE(comesToShowThePicture());
}

TEST_F(Kestrane, ShowsAnErrorAndExitsWithCode2WithoutAServer) {
  // Too long for a name, so no name server is asked.
  const std::string longHost = "%s%n%s" + std::string(5000, 'x');
  // The percent signs must be printed as they are. The message keeps 511 characters of the host:
  // of the long one, the 6 leading characters and 505 of the 5000 x.
  for (const std::string& host : {std::string(kHost), longHost}) {
    start({host});
    display.press(window("Error"), "Return");
    EXPECT_EQ(kestrane->waitForExit(), 2);
    EXPECT_THAT(kestrane->output(),
                HasSubstr("Cannot connect to server " + host.substr(0, 511) + ", exiting.\n"));
  }
}

TEST_F(Kestrane, CanBeEndedBeforeItHasConnected) {
  start({});
  // Called only for its wait, so that the signal arrives while the dialog is open.
  window("Hostname?");
  kestrane->sendSignal(SIGINT);
  EXPECT_EQ(kestrane->waitForExit(), 0) << "in the dialog";

  start();
  window("Error");
  kestrane->sendSignal(SIGTERM);
  // The connection has already failed by now, so the signal does not turn the exit code into 0.
  EXPECT_EQ(kestrane->waitForExit(), 2) << "in the error box";

  // Made only now because the error box above needs a port that refuses connections, while the
  // rest needs one that leaves them hanging.
  const UnreachableServer unreachable;
  // The screen is black too, but the menu bar gets its colour only when events are dispatched.
  const auto isConnecting = [&] {
    const std::vector<Area> found = widgets();
    return !found.empty() && display.capture(found[kMenuBar].id).shows(0.9, 0.5, kWindowColour);
  };
  start();
  ASSERT_TRUE(eventuallySeen(isConnecting));
  kestrane->sendSignal(SIGTERM);
  EXPECT_EQ(kestrane->waitForExit(), 0) << "while connecting";

  start();
  ASSERT_TRUE(eventuallySeen(isConnecting));
  display.pressCloseButton(window());
  EXPECT_EQ(kestrane->waitForExit(), 0) << "closed while connecting";
}

}  // namespace
