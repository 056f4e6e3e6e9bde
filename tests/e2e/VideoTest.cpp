#include <gmock/gmock.h>

#include <set>

#include "tests/support/CapturedOutput.h"
#include "tests/support/Pictures.h"
#include "tests/support/RawPeers.h"
#include "tests/support/ServerProcess.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

/// Frames are black until the camera's thread has run, and a busy machine has little time for that.
RgbPicture firstCapture(RawClient& client) {
  // Lives outside the lambda so that the last frame is returned. If the time runs out, the failure
  // is recorded and the caller goes on with a black picture.
  RgbPicture picture;
  const auto hasCaptured = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    client.requestOnce("sendVideo", {90});
    picture = RgbPicture::ofVideoReply(client.expectReply("sendVideo"));
    return !picture.isBlack();
  };
  EXPECT_TRUE(eventually(hasCaptured, 4 * kPatience));
  return picture;
}

// One row of the table: the settings go to the server, while the size and orientation are what the
// client must then see.
struct Camera {
  const char* name;
  const char* settings;
  int width;
  int height;
  bool inverted;
};

// Rows without windowsFGType rely on its default of 0, and those without videoInverted on false.
// The names become test names, so they may hold only letters and digits.
const Camera kCameras[] = {
    {"Pxc200Postage", "videoSize postage\nvideoInverted true", 80, 60, true},
    {"Pxc200Small", "videoSize small", 160, 120, false},
    {"Pxc200Medium", "videoInverted true", 320, 240, true},
    {"Pxc200Large", "windowsFGType 0\nvideoSize large", 640, 480, false},
    {"Sx11Postage", "windowsFGType 1\nvideoSize postage", 80, 60, false},
    {"Sx11Small", "windowsFGType 1\nvideoSize small\nvideoInverted true", 160, 120, true},
    {"Sx11Medium", "windowsFGType 1\nvideoSize medium\nvideoChannel 4", 320, 240, false},
    {"Sx11Large", "windowsFGType 1\nvideoSize large\nvideoInverted true", 640, 480, true},
};

class EachCamera : public testing::TestWithParam<Camera> {};

}  // namespace

TEST_P(EachCamera, ServesTheSceneTheRightWayUpAndInItsColours) {
  const Camera& camera = GetParam();
  // The settings in the table lack a final line break, so one is added here.
  ServerProcess server(std::string("audio false\n") + camera.settings + "\n");
  ASSERT_TRUE(server.waitUntilServing());
  RawClient client(ServerProcess::kPort);
  client.handshake();
  ASSERT_THAT(client.names(), ElementsAre("videoSize", "sendVideo"));

  client.requestOnce("videoSize");
  // The reply is exactly two 16-bit fields, width before height, with nothing after them.
  EXPECT_EQ(client.expectReply("videoSize").data, u16Field(camera.width) + u16Field(camera.height));

  const RgbPicture picture = firstCapture(client);
  EXPECT_EQ(std::pair(picture.width, picture.height), std::pair(camera.width, camera.height));
  EXPECT_TRUE(showsTestScene(picture, camera.inverted));
  EXPECT_EQ(countOf(server.process().errors(), "Stand-in board"), 0);
}

INSTANTIATE_TEST_SUITE_P(Video, EachCamera, testing::ValuesIn(kCameras),
                         [](const auto& row) { return row.param.name; });

TEST(Video, APeriodicRequestKeepsBringingNewFrames) {
  ServerProcess server("audio false\nwindowsFGType 1\nvideoSize postage\n");
  ASSERT_TRUE(server.waitUntilServing());
  RawClient client(ServerProcess::kPort);
  client.handshake();

  // Sent once; the server has to keep replying without being asked again.
  client.request("sendVideo", 50, {90});
  std::set<Bytes> different;
  EXPECT_TRUE(eventually([&] {
    // The set drops repeats, so a frozen picture never gets to four, and the black frames at the
    // start count once at most.
    different.insert(RgbPicture::ofVideoReply(client.expectReply("sendVideo")).rgb);
    return different.size() >= 4;
  }));
}

TEST(Video, ALargeNoisePictureStillArrivesByEitherWay) {
  // The plain stripe at the top shows that it is this picture that arrives.
  RgbPicture noise = RgbPicture::noise(640, 480);
  // Covers the top 64 rows. Rows lie one after another in the buffer, so copying these 640 x 64 x
  // 3 = 122880 bytes to its start is enough.
  const Bytes stripe = RgbPicture::solid(640, 64, {255, 0, 0}).rgb;
  std::copy(stripe.begin(), stripe.end(), noise.rgb.begin());
  // Noise hardly compresses. This makes sure that the picture is far larger than the 65507 bytes
  // that one UDP datagram can carry over IPv4.
  ASSERT_GT(noise.toJpeg(90).size(), 200000U);

  // Declared before the server so that the picture file outlasts it.
  const TempDirectory directory;
  ServerProcess server("audio false\nwindowsFGType 1\nvideoSize large\n",
                       {"ZUL_STANDIN_IMAGE=" + directory.write("noise.ppm", noise.toPpm())});
  ASSERT_TRUE(server.waitUntilServing());
  for (const Way way : {Way::Udp, Way::Tcp}) {
    RawClient client(ServerProcess::kPort);
    client.handshake(way);
    const RgbPicture picture = firstCapture(client);
    // The frame must come by the way agreed in the handshake, not by the other one.
    EXPECT_EQ(client.lastWay, way);
    EXPECT_EQ(std::pair(picture.width, picture.height), std::pair(640, 480));
    // The point lies in the middle of the stripe. JPEG is lossy, so the colour is compared only
    // roughly.
    EXPECT_TRUE(looksLike(picture.at(320, 32), {255, 0, 0}));
  }
}

TEST(Video, AStandInThatCannotReadItsPictureFailsToOpen) {
  ServerProcess server("audio false\nwindowsFGType 1\n", {"ZUL_STANDIN_IMAGE=missing.ppm"});
  // A camera that fails to open does not keep the server from starting.
  ASSERT_TRUE(server.waitUntilServing());
  EXPECT_THAT(server.process().errors(), HasSubstr("must name a binary PPM file"));
  EXPECT_THAT(server.process().output(), HasSubstr("Could not open framegrabber"));
}
