/*
 * Follows a picture from a fake frame grabber board through the camera task to the video server,
 * which compresses the newest good frame for each request, and on to a raw client. Some camera
 * tests call run() on the test's own thread, while those of the server start the camera's thread
 * and wait for a capture. A separate test covers the holder that hands frames from a writing
 * thread to a reading one.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "server/LatestFrame.h"
#include "server/OvCameraTask.h"
#include "server/OvMediaConfig.h"
#include "server/OvVideoServer.h"
#include "server/library/Orvo.h"
#include "tests/server/fakes/FakeBoards.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Lambdas.h"
#include "tests/support/RawPeers.h"

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

constexpr int kSx11 = 1;
// A packet carries 31992 data bytes, of which width and height take 4.
constexpr std::size_t kLargestJpeg = 31988;

/// At normal priority, so that a busy machine does not starve the test.
void start(OvCameraTask& camera, int period) {
  camera.period = period;
  camera.create(true, false);
}

/// Holds the capturing thread inside the board's library.
class Gate {
public:
  // Runs on the capturing thread and blocks until the test sets opened, though only as long as
  // eventually() keeps trying. Once open, later captures pass at once.
  void pass() {
    reached = true;
    EXPECT_TRUE(eventually([this] { return opened.load(); }));
  }

  std::atomic<bool> reached{false};
  std::atomic<bool> opened{false};
};

class CameraTask : public testing::Test {
protected:
  CapturedOutput log;
  CapturedOutput errors{stderr};
  FakeSx11 board;
};

/// The video server over a camera that sees what the test shows it, and a client.
class VideoServer : public CameraTask {
protected:
  // The server's thread must end first, since the video handlers and the camera are destroyed
  // before the server.
  ~VideoServer() override { server.stopAndWait(); }

  // Leaves the camera's thread unstarted, so that a test can set up the board first. The data must
  // be registered before the handshake fetches the list.
  void serve(int width, int height, Way replies = Way::Udp) {
    Orvo::init(Orvo::SignalsNone);
    ASSERT_TRUE(server.open(0));
    camera.emplace(width, height, false, 0, kSx11);
    video.emplace(&server, &*camera);
    server.create(true, false);
    client.emplace(server.getTcpPort());
    client->handshake(replies);
  }

  void show(const RgbPicture& picture) {
    board.show(picture);
    if (!camera->isRunning()) {
      start(*camera, 10);
    }
    ASSERT_TRUE(board.waitForCapture());
  }

  Bytes fetchJpeg(const Bytes& argument) {
    client->requestOnce("sendVideo", argument);
    const RawPacket reply = client->expectReply("sendVideo");
    EXPECT_EQ(reply.u16At(0), camera->getWidth());
    EXPECT_EQ(reply.u16At(2), camera->getHeight());
    return Bytes(reply.data.begin() + 4, reply.data.end());
  }

  OvServerBase server;
  std::optional<OvCameraTask> camera;
  std::optional<OvVideoServer> video;
  std::optional<RawClient> client;
};

/// `busy`, but plain grey from the given byte on.
RgbPicture calmedFrom(RgbPicture busy, std::size_t firstByte) {
  std::fill(busy.rgb.begin() + firstByte, busy.rgb.end(), 128);
  return busy;
}

/// How many bytes of `busy` can stay for its JPEG to fit a reply.
std::size_t bytesThatFit(const RgbPicture& busy, int quality) {
  // A cut at fitting fits and one at tooMany does not; the span is halved until they are
  // neighbours. This takes for granted that the whole of busy is too large, which is never tried.
  std::size_t fitting = 0;
  for (std::size_t tooMany = busy.rgb.size(); tooMany - fitting > 1;) {
    const std::size_t middle = (fitting + tooMany) / 2;
    (calmedFrom(busy, middle).toJpeg(quality).size() <= kLargestJpeg ? fitting : tooMany) = middle;
  }
  return fitting;
}

/// A picture of 320 by 240 whose JPEG at quality 90 has exactly that length.
RgbPicture pictureWithJpegOf(std::size_t length) {
  const RgbPicture noise = RgbPicture::noise(320, 240);
  // Starts right at the limit for a reply, so lengths near 31988 are within reach.
  RgbPicture picture = calmedFrom(noise, bytesThatFit(noise, 90));
  // Small changes shake the length about until it is right.
  for (std::size_t index = 0; index < noise.rgb.size(); index += 7) {
    // Flips one byte's top bit, and back again if the length is still wrong, so the changes do not
    // add up.
    picture.rgb[index] ^= 0x80;
    if (picture.toJpeg(90).size() == length) {
      return picture;
    }
    picture.rgb[index] ^= 0x80;
  }
  throw std::runtime_error("found no such picture");
}

}  // namespace

TEST_F(CameraTask, WithoutAGrabberItsThreadEndsAndCallsNobody) {
  board.failCall("InitSystem");
  OvCameraTask unknown(2, 1, false, 0, 2);
  EXPECT_THAT(log.take(), HasSubstr("Illegal Windows framegrabber type"));
  OvCameraTask broken(2, 1, false, 0, kSx11);
  EXPECT_THAT(log.take(), HasSubstr("Could not open framegrabber"));

  Lambda callback([] { ADD_FAILURE() << "a callback ran"; });
  for (OvCameraTask* camera : {&unknown, &broken}) {
    EXPECT_FALSE(camera->isOpen());
    camera->addCallback(&callback);
    camera->run();
  }
  EXPECT_EQ(unknown.getImage(), nullptr);
  // A known type whose grabber did not open still has an image, all red pixels, whereas an unknown
  // type has none.
  EXPECT_EQ(toBytes(broken.getImage(), 6), (Bytes{255, 0, 0, 255, 0, 0}));
}

TEST_F(CameraTask, RunsItsCallbacksNewestFirstAlsoAfterAFailedCapture) {
  OvCameraTask camera(1, 1, false, 0, kSx11);
  EXPECT_THAT(log.text(), HasSubstr("Opened framegrabber"));
  EXPECT_EQ(camera.period, 3000);
  // The board's bytes come out reversed: the first byte of the image is red, taken from the 3.
  board.deliver({1, 2, 3});

  std::vector<std::string> seen;
  Lambda newer([&] {
    seen.push_back(camera.getImage() ? "red " + std::to_string(*camera.getImage()) : "nothing");
  });
  Lambda older([&] {
    seen.emplace_back("older");
    // Makes the next capture fail, whose callbacks then find no image. Four entries are two rounds
    // of two callbacks, after which the run ends.
    board.failCall("Acquire");
    camera.setRunning(seen.size() < 4);
  });
  Lambda removed([&] { seen.emplace_back("removed"); });
  // One callback is added twice, but a single removal takes out both.
  for (OvFunctor* callback : {&removed, &older, &removed, &newer}) {
    camera.addCallback(callback);
  }
  camera.remCallback(&removed);

  camera.period = 1;
  camera.run();
  EXPECT_THAT(seen, ElementsAre("red 3", "older", "nothing", "older"));
}

TEST_F(CameraTask, WaitsASecondAndCountsItsPeriodFromTheStartOfACapture) {
  using Clock = std::chrono::steady_clock;
  OvCameraTask camera(1, 1, false, 0, kSx11);
  // With captures of 300 ms and a period of 400 ms, the sleep between them is 100 ms. The first
  // capture is due after 1000 ms and the third after 1800 ms, both checked with 50 ms to spare.
  camera.period = 400;
  const Clock::time_point begin = Clock::now();
  std::vector<Clock::time_point> starts;
  bool sleptOnlyTheRest = false;
  board.onAcquire = [&] {
    const Clock::time_point now = Clock::now();
    // A whole period of sleep after each capture would make every gap 700 ms or more.
    sleptOnlyTheRest |= !starts.empty() && now - starts.back() < 650ms;
    starts.push_back(now);
    // One short gap is proof enough, so a slow machine gets more captures until one shows or
    // kPatience runs out.
    camera.setRunning(now - begin < kPatience && (starts.size() < 3 || !sleptOnlyTheRest));
    std::this_thread::sleep_for(300ms);
  };
  camera.run();

  EXPECT_TRUE(sleptOnlyTheRest);
  ASSERT_GE(starts.size(), 3U);
  EXPECT_GT(starts[0] - begin, 950ms);
  EXPECT_GT(starts[2] - begin, 1750ms);
}

TEST_F(CameraTask, DestructionLetsARunningCaptureFinishBeforeItClosesTheGrabber) {
  Gate gate;
  board.onAcquire = [&] { gate.pass(); };
  std::atomic<int> frames{0};
  Lambda count([&] { ++frames; });
  auto camera = std::make_unique<OvCameraTask>(1, 1, false, 0, kSx11);
  // Forgets the calls of opening, so that the count below is one for each frame and one for the
  // closing.
  board.takeCalls();
  camera->addCallback(&count);
  camera->period = 1;
  camera->create(false, false);
  ASSERT_TRUE(eventually([&] { return gate.reached.load(); }));

  std::future<void> destroyed = std::async(std::launch::async, [&] { camera.reset(); });
  EXPECT_EQ(destroyed.wait_for(200ms), std::future_status::timeout);
  EXPECT_THAT(board.takeCalls(), IsEmpty());
  gate.opened = true;
  destroyed.get();

  const std::vector<std::string> calls = board.takeCalls();
  ASSERT_GT(frames, 0);
  EXPECT_EQ(int(calls.size()), frames + 1);
  EXPECT_EQ(calls.back(), "CloseSystem");
}

TEST(LatestFrame, GivesTheReaderWholeFramesThatNeverGoBack) {
  constexpr std::size_t kSize = 100000;
  constexpr int kLast = 255;
  LatestFrame latest(kSize);
  std::thread writer([&] {
    for (int number = 1; number <= kLast; ++number) {
      // Every byte of a frame is its number, so a frame mixed from two would show. 255 is the last
      // number a byte can hold.
      latest.store(Bytes(kSize, number).data());
    }
  });
  int number = 0;
  for (const Deadline deadline(kPatience); number < kLast && deadline.left() > 0ms;) {
    // The frame must stay unchanged until the next call of newest(), however often the writer
    // stores meanwhile.
    const unsigned char* frame = latest.newest();
    EXPECT_GE(frame[0], number);
    number = frame[0];
    EXPECT_TRUE(toBytes(frame, kSize) == Bytes(kSize, number));
  }
  writer.join();
  EXPECT_EQ(latest.newest()[0], kLast);
  EXPECT_EQ(latest.newest()[0], kLast);
}

TEST_F(VideoServer, ListsItsDataAndServesTheSizeAndABlackFrameWhileTheFirstCaptureHangs) {
  Gate gate;
  board.onAcquire = [&] { gate.pass(); };
  serve(320, 240);
  start(*camera, 10);
  ASSERT_TRUE(eventually([&] { return gate.reached.load(); }));

  std::vector<std::string> list;
  for (const RawClient::Data& data : client->list) {
    list.push_back(std::to_string(data.number) + "|" + data.name + "|" + data.description + "|" +
                   data.argumentDescription + "|" + data.returnDescription);
  }
  EXPECT_THAT(list, ElementsAre("256|videoSize|gets the width and height of the video data|none|"
                                "uByte2: width, uByte2: height",
                                "257|sendVideo|gets video from the robot's camera|"
                                "uByte: quality (0 - 100)|out: uByte2: width, uByte2: height, "
                                "(len - readLen)*uByte: jpegData"));

  client->requestOnce("videoSize", {1, 2, 3});
  // Low byte first: 320 is 0x0140 and 240 is 0x00F0. This reply goes by TCP even to a client
  // served by UDP.
  EXPECT_EQ(client->expectReply("videoSize").data, (Bytes{0x40, 0x01, 0xF0, 0x00}));
  EXPECT_EQ(client->lastWay, Way::Tcp);
  EXPECT_TRUE(RgbPicture::ofJpeg(fetchJpeg({90})).isBlack());
  EXPECT_EQ(client->lastWay, Way::Udp);

  // The gate is destroyed before the fixture's camera, so the capturing thread has to leave it and
  // end here.
  gate.opened = true;
  camera->stopAndWait();
}

TEST_F(VideoServer, CompressesTheNewestGoodFrameAtTheQualityAskedFor) {
  serve(80, 60);
  const RgbPicture picture = RgbPicture::noise(80, 60);
  show(RgbPicture::snow(80, 60));
  show(picture);
  // Qualities from 1 to 100 are used as given; a missing, zero or larger one becomes 90.
  const std::pair<Bytes, int> cases[] = {{{1}, 1},  {{47}, 47},  {{100}, 100}, {{}, 90},
                                         {{0}, 90}, {{101}, 90}, {{255}, 90}};
  for (const auto& [argument, quality] : cases) {
    EXPECT_TRUE(fetchJpeg(argument) == picture.toJpeg(quality)) << testing::PrintToString(argument);
  }

  // The snow is never taken in, so the frame from before the failure is served again.
  board.failCall("Acquire");
  show(RgbPicture::snow(80, 60));
  EXPECT_TRUE(fetchJpeg({90}) == picture.toJpeg(90));
}

TEST_F(VideoServer, FillsAPacketToTheLastByteAndNoFurther) {
  serve(320, 240);
  show(pictureWithJpegOf(kLargestJpeg));
  EXPECT_EQ(fetchJpeg({90}).size(), kLargestJpeg);

  const RgbPicture oneByteMore = pictureWithJpegOf(kLargestJpeg + 1);
  show(oneByteMore);
  // One byte over the limit lowers the quality by a step of 3 from 90.
  EXPECT_TRUE(fetchJpeg({90}) == oneByteMore.toJpeg(87));
}

TEST_F(VideoServer, TriesQualityOneLastAndThenGivesNoReply) {
  serve(640, 480, Way::Tcp);
  const RgbPicture snow = RgbPicture::snow(640, 480);
  const RgbPicture barelyFits = calmedFrom(snow, bytesThatFit(snow, 1));
  // From 9 the quality falls to 6 and 3, where the picture is still too large, and then to 1
  // instead of 0.
  ASSERT_GT(barelyFits.toJpeg(3).size(), kLargestJpeg);
  show(barelyFits);
  EXPECT_TRUE(fetchJpeg({9}) == barelyFits.toJpeg(1));

  // Replies by TCP keep their order, so the second one's coming first shows that there is no first.
  show(snow);
  client->requestOnce("sendVideo", {90});
  client->requestOnce("videoSize");
  client->tcp.expect(client->numberOf("videoSize"));
}

TEST_F(VideoServer, MediaConfigStartsTheCameraOnceWithItsSettings) {
  const TempDirectory directory;
  const std::string file = directory.write(
      "settings", "audio false\nwindowsFGType 1\nvideoSize small\nvideoChannel 3\n");
  OvMediaConfig config(&server);
  ASSERT_TRUE(config.parseFile(file.c_str()));
  // The second reading must not open the grabber again.
  ASSERT_TRUE(config.parseFile(file.c_str()));
  ASSERT_TRUE(board.waitForCapture());

  auto expected = kSmallSx11Mode;
  expected[3] = 0;
  EXPECT_EQ(board.mode, expected);
  EXPECT_EQ(countOf(log.text(), "Opened framegrabber"), 1);
}
