/*
 * Drives OvFXVideoWindow from both of its sides, the network client and the application loop,
 * without a server. The window asks for a frame through the client's requestOnce, the test answers
 * with reply, which calls the window's handler, and a pass of the application then puts the
 * picture on the virtual display. Passes of the client's loop bring the next request. The tests
 * depend on this order, so they step the two loops by hand, and only the last one gives the client
 * its own thread.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "SoundUtil/SoundClient.h"
#include "client/OvFXSound.h"
#include "client/OvFXVideoWindow.h"
#include "net/OvClientBase.h"
#include "tests/client/GuiTest.h"
#include "tests/client/VideoReplies.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

/// A client without a server: it notes the requests, and the test gives the replies.
class ScriptedClient : public OvClientBase {
public:
  // Keeps one functor whatever the name, and does not own it; a later call replaces the earlier
  // functor.
  bool addHandler(const char* /*name*/, OvFunctor1<OvNetPacket*>* functor) override {
    handler = functor;
    return true;
  }

  // Forgets the functor only if it is the one in use, so a null handler proves that the window
  // removed exactly what it had added.
  bool remHandler(const char* /*name*/, OvFunctor1<OvNetPacket*>* functor) override {
    handler = handler == functor ? nullptr : handler;
    return true;
  }

  bool requestOnce(const char* name, OvNetPacket* packet) override {
    // Finalizing and rewinding first makes the packet readable from its start, as a receiver would
    // see it.
    packet->finalize();
    packet->rewindRead();
    EXPECT_STREQ(name, "sendVideo");
    EXPECT_EQ(packet->getUnreadLength(), 1);
    EXPECT_EQ(packet->readUInt8(), 90);
    ++requests;
    return true;
  }

  // Calls the window's handler directly on the calling thread, so it needs a handler that was
  // added before. The packet lives only until the handler returns.
  void reply(const Bytes& data) {
    OvNetPacket packet;
    packet.writeData(data.data(), data.size());
    packet.finalize();
    packet.rewindRead();
    handler->invoke(&packet);
  }

  /// Runs the loop until it makes a request.
  [[nodiscard]] bool awaitRequest(std::chrono::milliseconds limit = kPatience) {
    // Requests made before the call do not count. The result is false if the limit passes without
    // a new one.
    const int before = requests;
    return eventually(
        [&] {
          loopOnce();
          return requests > before;
        },
        limit);
  }

  OvFunctor1<OvNetPacket*>* handler = nullptr;
  int requests = 0;
};

/// A base class, so that the client outlives the application.
struct WithClient {
  ScriptedClient client;
};

class VideoWindow : protected WithClient, public GuiTest {
protected:
  // The member initializer of video runs before this body, so the window already exists when the
  // application is created.
  VideoWindow() { app.create(); }

  /// Leaves one request outstanding.
  void start() {
    // The window's own start makes the first request, and a pass of the client's loop the second.
    video->start();
    ASSERT_EQ(client.requests, 1);
    ASSERT_TRUE(client.awaitRequest());
  }

  [[nodiscard]] bool comesToShow(std::uint32_t corner, std::uint32_t rest) {
    return runUntil([&] {
      const VirtualDisplay::Screenshot view = display.capture(video->id());
      return view.shows(0.4, 0.4, corner) && view.shows(0.6, 0.4, rest) &&
             view.shows(0.4, 0.6, rest);
    });
  }

  OvFXVideoWindow* video = new OvFXVideoWindow(&app, frame, &client, OvFXVideoWindow::SMALL);
};

TEST_F(VideoWindow, IsBlackAtFirstThenShowsTheNewestFrameAndFreesTheOldOne) {
  start();
  ASSERT_TRUE(comesToShow(0, 0));

  // Two replies arrive before a single pass of the application. The green one must be dropped, and
  // the red and blue one shown.
  client.reply(replyOf(320, 240, kGreen, kGreen));
  client.reply(replyOf(320, 240, kRed, kBlue));
  app.runOnce();
  const FXID firstPixmap = video->getImage()->id();
  ASSERT_TRUE(comesToShow(kRed, kBlue));
  // Showing the same frame over several passes must keep its pixmap; a new frame, below, must
  // replace it and release the old one on the display.
  EXPECT_EQ(video->getImage()->id(), firstPixmap);
  EXPECT_TRUE(display.hasDrawable(firstPixmap));

  client.reply(replyOf(80, 60, kBlue, kGreen));
  ASSERT_TRUE(comesToShow(kBlue, kGreen));
  EXPECT_FALSE(display.hasDrawable(firstPixmap));

  client.reply(replyOf(160, 400));
  app.runOnce();
  EXPECT_EQ(video->getImage()->getHeight(), 120) << "a taller frame is cut to the view";
}

TEST_F(VideoWindow, KeepsThePictureAndAsksAgainAfterABadReply) {
  start();
  client.reply(replyOf(160, 120));
  ASSERT_TRUE(comesToShow(kRed, kBlue));
  ASSERT_TRUE(client.awaitRequest());

  const Bytes green = replyOf(160, 120, kGreen, kGreen);
  // Every bad reply carries green, so that a part of it reaching the view would be seen. They are
  // empty, cut short, and of another size than announced.
  for (const Bytes& bad : {Bytes{}, Bytes(green.begin(), green.end() - 40),
                           announce(160, 120) + jpegOf(320, 240, kGreen, kGreen)}) {
    client.reply(bad);
    app.runOnce();
    // One pass of the client, because after five seconds it would ask in any case.
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(client.awaitRequest(0ms));
    // Forces a repaint, so that the check sees the picture the window kept and not just old pixels
    // on the screen.
    video->update();
    EXPECT_TRUE(comesToShow(kRed, kBlue));
  }
}

TEST_F(VideoWindow, AsksAgainOnlyAfterFiveSecondsWithoutAReply) {
  // Read before the first request, so the measured time covers the whole wait.
  const auto started = Clock::now();
  start();
  ASSERT_TRUE(client.awaitRequest());
  EXPECT_GE(Clock::now() - started, 5s);
}

TEST_F(VideoWindow, AsksForOneFrameASecondWhileListening) {
  SoundClient sound(nullptr, nullptr, 0, "none", 0, "none");
  auto* listen = new OvFXSound(frame, &sound, video, frame);
  // The application was created before this button, so the button is created by hand and the
  // window refitted before the click.
  listen->create();
  frame->checkSize();
  start();

  click(listen);
  ASSERT_TRUE(runUntil([&] { return countOf(log.text(), "Started listening\n") == 1; }));
  client.reply(replyOf(160, 120));
  const auto beforeShowing = Clock::now();
  app.runOnce();
  ASSERT_TRUE(client.awaitRequest());
  EXPECT_GE(Clock::now() - beforeShowing, 1s);
  EXPECT_EQ(video->getMinRequestInterval(), 1000);

  click(listen);
  ASSERT_TRUE(runUntil([&] { return countOf(log.text(), "Stopped listening\n") == 1; }));
  EXPECT_EQ(video->getMinRequestInterval(), 10);
}

TEST_F(VideoWindow, RefitsTheMainWindowOnlyForANewSize) {
  start();
  window->resize(900, 700);
  log.take();

  video->setSize(OvFXVideoWindow::SMALL);
  // Neither 5 nor -1 is a size. Both must be reported and leave the window 900 wide, as does the
  // size it already has.
  video->setSize(static_cast<OvFXVideoWindow::Size>(5));
  video->setSize(static_cast<OvFXVideoWindow::Size>(-1));
  EXPECT_EQ(window->getWidth(), 900);
  EXPECT_EQ(video->getSize(), OvFXVideoWindow::SMALL);

  video->setSize(OvFXVideoWindow::MEDIUM);
  EXPECT_EQ(window->getWidth(), 328);
  EXPECT_EQ(log.text(),
            "Setting video size to small.\n"
            "OvFXVideoWindow::setSize: bad size.\n"
            "OvFXVideoWindow::setSize: bad size.\n"
            "Setting video size to medium.\n");
}

TEST_F(VideoWindow, TakesPartOnlyBetweenItsStartAndItsEnd) {
  log.take();
  OvNetPacket packet;
  video->jpegHandler(&packet);
  video->netCycleCallback();
  app.runOnce();
  EXPECT_EQ(log.text(),
            "OvFXVideoWindow: Jpeg handler called before initialized\n"
            "OvFXVideoWindow: net cycle callback called before initialized\n\n"
            "OvFXVideoWindow: Gui update called before initialized\n");
  EXPECT_EQ(client.requests, 0);

  video->start();
  // One second between requests, so the 1100 ms at the end would be long enough for a callback
  // left behind to ask once more.
  video->setMinRequestInterval(1000);
  client.runInNewThread();
  // Deleted while the client's thread is running, so the destructor itself has to withdraw the
  // handler and the task from the live loops.
  delete video;
  client.stopAndWait();
  EXPECT_EQ(client.handler, nullptr);
  EXPECT_EQ(app.getGuiTasks()->findChild("video window"), nullptr);
  EXPECT_FALSE(client.awaitRequest(1100ms));
}

}  // namespace
