#include <gmock/gmock.h>

#include <cmath>

#include "server/grabbers/OvFrameGrabberPXC200.h"
#include "server/grabbers/OvFrameGrabberSX11.h"
#include "tests/server/fakes/FakeBoards.h"
#include "tests/support/CapturedOutput.h"

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StrEq;

namespace {

std::string takeLines(CapturedOutput& output) {
  return withPlainLineEnds(output.take());
}

/// No fake or stand-in is on the search path, so only one that is still loaded can be found.
bool isLoaded(const char* library) {
  // Loading a library that is already loaded only adds a reference, which FreeLibrary gives back,
  // so asking changes nothing. If the load fails, the handle is null and FreeLibrary returns zero.
  return FreeLibrary(LoadLibraryA(library));
}

// The size must be the one the grabber was created with, since width * height * 3 bytes are read
// from its buffer.
RgbPicture imageOf(OvFrameGrabber& grabber, int width, int height) {
  return {width, height, toBytes(grabber.getImage(), width * height * 3)};
}

float parameterOf(OvFrameGrabber& grabber, const char* name) {
  float value = -1;
  EXPECT_TRUE(grabber.getParameter(name, &value)) << name;
  return value;
}

// Both drivers know "contrast" when they are open, so a refusal here comes from the grabber's
// state and not from an unknown name.
void expectToBeUnusable(OvFrameGrabber& grabber) {
  float value = 0;
  EXPECT_FALSE(grabber.capture());
  EXPECT_FALSE(grabber.setParameter("contrast", value));
  EXPECT_FALSE(grabber.getParameter("contrast", &value));
}

class FrameGrabber : public testing::Test {
protected:
  CapturedOutput output;
  CapturedOutput errors{stderr};
};

using Sx11 = FrameGrabber;
using Pxc200 = FrameGrabber;

const std::string kPxcGreeting = "Using PXC200, so ignoring the FrameGrabberNum parameter.\n";

}  // namespace

TEST_F(Sx11, SetsTheBoardUpCapturesAndReleasesIt) {
  {
    FakeSx11 board;
    {
      OvFrameGrabberSX11 grabber("0", 160, 120, true, 0);
      EXPECT_EQ(takeLines(output), "Creating SX11 object\nInverting image\n");
      ASSERT_TRUE(grabber.open());
      EXPECT_TRUE(grabber.capture());
      grabber.close();
      expectToBeUnusable(grabber);
    }
    // Taken after the grabber's scope has ended: close() and the destructor together must release
    // the board once, and the refused calls after close() must not reach it.
    EXPECT_THAT(board.takeCalls(),
                ElementsAre("InitSystem", "GetHFG 11", "AllocBuffer 1", "SetMode 22, image 160x120",
                            "Acquire 22 33 0.5", "CloseSystem"));
    EXPECT_EQ(board.mode, kSmallSx11Mode);
    EXPECT_EQ(takeLines(errors), "sx11 destructor *\nsx11 destructor ****\n");
  }
  EXPECT_FALSE(isLoaded("sx11.dll"));
}

TEST_F(Sx11, ChoosesTheSizeCodeAndTheInput) {
  const struct {
    int width;
    int channel;
    unsigned sizeCode;
    unsigned input;
  } cases[] = {{80, 1, 2, 3},  {161, 2, 4, 1}, {320, 3, 4, 0},
               {480, 4, 6, 4}, {481, 5, 8, 2}, {640, -1, 8, 2}};
  FakeSx11 board;
  for (const auto& [width, channel, sizeCode, input] : cases) {
    // The grabber is a temporary and is gone after this statement; the board's mode record keeps
    // what it wrote. Widths 161 and 481 lie just past a limit: 161 already gets the code of 320,
    // and 481 gets 8 where 480 still gets 6.
    ASSERT_TRUE(OvFrameGrabberSX11("0", width, 2, false, channel).open());
    EXPECT_EQ(std::pair(board.mode[0], board.mode[3]), std::pair(sizeCode, input)) << width;
  }
}

TEST_F(Sx11, TurnsBottomUpBgrIntoRgbAndKeepsItWhenAnAcquireFails) {
  // The board delivers the bottom row first, in BGR. Bytes 7 to 12 are therefore the top row, and
  // its first pixel 7, 8, 9 becomes 9, 8, 7. Inverting is a half turn, which reverses the order of
  // the four pixels but not the bytes within one: the picture then starts with 6, 5, 4.
  const std::pair<bool, Bytes> cases[] = {{false, {9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}},
                                          {true, {6, 5, 4, 3, 2, 1, 12, 11, 10, 9, 8, 7}}};
  for (const auto& [inverted, expected] : cases) {
    FakeSx11 board;
    OvFrameGrabberSX11 grabber("0", 2, 2, inverted, 0);
    ASSERT_TRUE(grabber.open());
    board.deliver({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    ASSERT_TRUE(grabber.capture());
    EXPECT_EQ(imageOf(grabber, 2, 2).rgb, expected);

    // The new bytes differ from the old picture, so a driver that converted them in spite of the
    // failure would be noticed.
    board.deliver(Bytes(12, 99));
    board.failCall("Acquire");
    EXPECT_FALSE(grabber.capture());
    EXPECT_EQ(imageOf(grabber, 2, 2).rgb, expected);
  }
}

TEST_F(Sx11, ReportsEachStepThatFailsAndAnyDepthBut24Bits) {
  const struct {
    const char* failing;
    int bitsPerPixel;
    const char* message;
  } cases[] = {
      {"InitSystem", 24, "Could not init framegrabber\n"},
      {"GetHFG", 24, "Could not obtain framegrabber handle\n"},
      {"AllocBuffer", 24, "Could not allocate buffer 7\n"},
      {"SetMode", 24, "Failed to set mode7\n"},
      {"", 32, "Framegrabber delivers 32 bits per pixel instead of 24\n"},
      {"", 16, "Framegrabber delivers 16 bits per pixel instead of 24\n"},
  };
  for (const auto& [failing, bitsPerPixel, message] : cases) {
    FakeSx11 board;
    board.failCall(failing);
    board.bitsPerPixel = bitsPerPixel;
    OvFrameGrabberSX11 grabber("0", 80, 60, false, 0);
    // Drops what the grabber of the previous round wrote when it was destroyed, so that only the
    // messages of open() are compared.
    errors.take();
    EXPECT_FALSE(grabber.open()) << message;
    EXPECT_EQ(takeLines(errors), message);
    expectToBeUnusable(grabber);
  }
  EXPECT_FALSE(isLoaded("sx11.dll"));
}

TEST_F(Sx11, NeedsALibraryWithAllTheEntryPoints) {
  const std::string advice =
      "Could not open DLL\nCheck that SX11.dll is in the DORN\\bin directory\n";
  OvFrameGrabberSX11 grabber("0", 80, 60, false, 0);
  EXPECT_FALSE(grabber.open());
  EXPECT_EQ(takeLines(errors), advice);
  {
    // This library can be loaded but lacks entry points. The driver has to notice that before it
    // calls into it, give the same advice as for an absent library, and let go of it again.
    FakeSx11 board("incomplete/sx11.dll");
    EXPECT_FALSE(grabber.open());
    EXPECT_EQ(takeLines(errors), advice);
    EXPECT_THAT(board.takeCalls(), IsEmpty());
  }
  EXPECT_FALSE(isLoaded("sx11.dll"));
}

TEST_F(Sx11, KeepsPictureParametersInTheModeRecord) {
  // Values are limited to 0 to 1 and scaled to 255, and NaN counts as 0. Brightness and hue are
  // stored shifted by 128 within a byte: 0.25 gives level 64, stored as 192, and 1.5 gives 255,
  // stored as 383 - 256 = 127. Contrast and saturation are stored unshifted, with 127.5 cut to
  // 127. Saturation fills two words, 14 and 15. Reading back undoes the shift and returns the
  // level divided by 255.
  const struct {
    const char* name;
    float value;
    int word;
    unsigned stored;
    float readBack;
  } cases[] = {
      {"brightness", 1.5F, 12, 127, 1},
      {"brightness", 0.25F, 12, 192, 64 / 255.0F},
      {"hue", 0, 16, 128, 0},
      {"hue", 0.5F, 16, 0, 128 / 255.0F},
      {"contrast", 0.5F, 13, 127, 127 / 255.0F},
      {"contrast", NAN, 13, 0, 0},
      {"saturation", -1, 14, 0, 0},
      {"saturation", 1, 15, 255, 1},
  };
  FakeSx11 board;
  OvFrameGrabberSX11 grabber("0", 80, 60, false, 0);
  ASSERT_TRUE(grabber.open());
  EXPECT_THAT(grabber.getParameterNames(), ElementsAre(StrEq("brightness"), StrEq("saturation"),
                                                       StrEq("contrast"), StrEq("hue")));
  for (const auto& [name, value, word, stored, readBack] : cases) {
    EXPECT_TRUE(grabber.setParameter(name, value));
    EXPECT_EQ(board.mode[word], stored) << name << " " << value;
    EXPECT_FLOAT_EQ(parameterOf(grabber, name), readBack) << name << " " << value;
  }

  float value = 0;
  board.failCall("SetMode");
  EXPECT_FALSE(grabber.setParameter("hue", 1));
  EXPECT_FALSE(grabber.setParameter("gamma", 0.25F));
  EXPECT_FALSE(grabber.getParameter("gamma", &value));
  EXPECT_EQ(takeLines(errors),
            "Failed to set mode7\n"
            "Cannot set parameter gamma to value 0.25 using SX11 driver\n"
            "No such parameter gamma using SX11 driver\n");
}

TEST_F(Pxc200, SetsTheBoardUpCapturesAndReleasesIt) {
  {
    FakePxc200 board;
    OvFrameGrabberPXC200 grabber("0", 3, 2, false, 2);
    ASSERT_TRUE(grabber.open());
    EXPECT_THAT(
        board.takeCalls(),
        ElementsAre("Open pxc2_95 312", "Open frame_32 104", "0x08 -1", "0xA8 11 2 0", "0x60 11",
                    "0x74 11 0", "0x78 11 0", "0x6C 11 3", "0x70 11 2", "0x64 11 3", "0x68 11 2",
                    "0x4C 3 2 1568", "0x34 11 22 0", "0x2C 22 0", "0x2C 22 1"));
    // No capture() comes before this: open() alone already leaves a picture. Each pixel is 30,
    // then its row, then its column.
    EXPECT_EQ(imageOf(grabber, 3, 2).rgb,
              (Bytes{30, 0, 0, 30, 0, 1, 30, 0, 2, 30, 1, 0, 30, 1, 1, 30, 1, 2}));

    grabber.close();
    expectToBeUnusable(grabber);
    // The buffer 22 is released before the grabber 11, and both before the libraries are closed,
    // because the release calls go through those libraries.
    EXPECT_THAT(board.takeCalls(),
                ElementsAre("0x18 22", "0x0C 11", "Close pxc2_95", "Close frame_32"));
  }
  EXPECT_EQ(takeLines(errors),
            kPxcGreeting + "Closing Frame Grabber Drivers\nFrame Grabber Drivers Closed\n");
  EXPECT_FALSE(isLoaded("pxc2_95.dll"));
  EXPECT_FALSE(isLoaded("frame_32.dll"));
}

TEST_F(Pxc200, PassesPictureParametersToTheirEntries) {
  FakePxc200 board;
  OvFrameGrabberPXC200 grabber("0", 80, 60, false, 0);
  ASSERT_TRUE(grabber.open());
  // Discards the calls and messages of open(), so that the checks below see only the parameters.
  board.takeCalls();
  errors.take();

  EXPECT_TRUE(grabber.setParameter("contrast", -0.5F));
  EXPECT_TRUE(grabber.setParameter("brightness", 0.25F));
  EXPECT_TRUE(grabber.setParameter("saturation", 2));
  EXPECT_THAT(board.takeCalls(), ElementsAre("0xB0 11 0 1", "0xB4 11 0.25 1", "0xC4 11 1 1"));
  // The fake answers a read with the number of the entry that was called, divided by 1000. The
  // result, here 0.184, thus shows that the driver used the right entry and does not merely return
  // the value it set.
  EXPECT_FLOAT_EQ(parameterOf(grabber, "contrast"), 0xB8 / 1000.0F);
  EXPECT_FLOAT_EQ(parameterOf(grabber, "brightness"), 0xBC / 1000.0F);
  EXPECT_FLOAT_EQ(parameterOf(grabber, "saturation"), 0xCC / 1000.0F);

  float value = 0;
  EXPECT_FALSE(grabber.setParameter("hue", 0.5F));
  EXPECT_FALSE(grabber.getParameter("hue", &value));
  EXPECT_EQ(takeLines(errors),
            "Cannot set parameter hue to value 0.5 using pxc200 driver\n"
            "No such parameter hue using pxc200 driver\n");
}

TEST_F(Pxc200, LimitsTheCaptureToTheVideoTypeAndTheScreen) {
  // Types 0 and 1 allow up to 640x480 and type 2 up to 768x576; other types give no size, written
  // here as {0, 0}. The capture must also be narrower than the screen: 640 fits on 641, but on a
  // screen of 640 it drops to 320x240.
  const struct {
    OvFrameGrabberPXC200::Size requested;
    int videoType;
    int screenWidth;
    std::pair<int, int> expected;
  } cases[] = {
      {{160, 120}, 0, 1024, {160, 120}}, {{800, 600}, 0, 1024, {640, 480}},
      {{800, 600}, 1, 1024, {640, 480}}, {{800, 600}, 2, 1024, {768, 576}},
      {{640, 480}, 2, 641, {640, 480}},  {{640, 480}, 2, 640, {320, 240}},
      {{640, 480}, 3, 1024, {0, 0}},     {{640, 480}, -1, 1024, {0, 0}},
  };
  for (const auto& [requested, videoType, screenWidth, expected] : cases) {
    const auto size = OvFrameGrabberPXC200::captureSizeFor(requested, videoType, screenWidth);
    EXPECT_EQ(size ? std::pair(size->width, size->height) : std::pair(0, 0), expected)
        << videoType << " on " << screenWidth;
  }
}

TEST_F(Pxc200, ScalesASmallerCaptureUpToTheRequestedSize) {
  FakePxc200 board;
  OvFrameGrabberPXC200 grabber("0", 1280, 960, true, 0);
  ASSERT_TRUE(grabber.open());
  EXPECT_THAT(board.takeCalls(), Contains("0x4C 640 480 1568"));

  const RgbPicture image = imageOf(grabber, 1280, 960);
  // The capture is half as wide and high as the request, so each captured pixel covers a 2x2
  // block, and inverting turns the picture by 180 degrees. For (701, 300) the source is column
  // 350, row 150, and since a byte holds 350 % 256 = 94, the pixel is 30, 150, 94.
  for (const auto& [x, y] : {std::pair{0, 0}, {1, 1}, {2, 0}, {701, 300}, {1279, 959}}) {
    EXPECT_EQ(image.at(1279 - x, 959 - y), (Rgb{30, y / 2 % 256, x / 2 % 256})) << x << ", " << y;
  }
}

TEST_F(Pxc200, ReportsEachStepThatFailsAndAnUnknownVideoType) {
  const std::string noLibrary =
      "You do not have the Imagenation PXC200 Frame Grabber\n"
      "Libraries properly installed, or you do not have an\n"
      "Imagenation PXC200 Frame Grabber.\n";
  const std::vector<std::string> both = {"pxc2_95.dll", "frame_32.dll"};
  // The rows follow the order of the steps in open(). The row with pxc_nt.dll gets as far as
  // allocating the grabber, which shows that this library is accepted in place of pxc2_95.dll.
  const struct {
    std::vector<std::string> libraries;
    const char* failing;
    int videoType;
    std::string message;
  } cases[] = {
      {{"frame_32.dll"}, "", 0, noLibrary},
      {{"incomplete/pxc2_95.dll", "frame_32.dll"}, "", 0, noLibrary},
      {both, "Open pxc2_95", 0, noLibrary},
      {{"pxc2_95.dll"}, "", 0, "Couldn't open the frame library\n"},
      {{"pxc_nt.dll", "frame_32.dll"}, "0x08", 0, "Couldn't allocate a framegrabber\n"},
      {both, "", 3, "Unknown video type 3\n"},
      {both, "0x4C", 0, "Couldn't allocate a frame buffer\n"},
  };
  for (const auto& [libraries, failing, videoType, message] : cases) {
    {
      FakePxc200 board(libraries);
      board.failCall(failing);
      board.videoType = videoType;
      OvFrameGrabberPXC200 grabber("0", 80, 60, false, 0);
      EXPECT_FALSE(grabber.open()) << message;
      expectToBeUnusable(grabber);
    }
    // Nothing but the greeting and the one message may appear: an open() that failed does not
    // announce the closing of drivers.
    EXPECT_EQ(takeLines(errors), kPxcGreeting + message);
    for (const char* library : {"pxc2_95.dll", "pxc_nt.dll", "frame_32.dll"}) {
      EXPECT_FALSE(isLoaded(library)) << library << " after " << message;
    }
  }
}

TEST_F(FrameGrabber, BothDriversSatisfyTheirStandInsAndSeeTheSameScene) {
  // Loaded by full path and held for the whole test, so that the drivers, which ask by name, find
  // them although they are not on the search path. Declared first, they are also released after
  // the grabbers.
  const LoadedBoardLibrary libraries[] = {LoadedBoardLibrary(BOARDS_DIRECTORY "/sx11.dll"),
                                          LoadedBoardLibrary(BOARDS_DIRECTORY "/pxc2_95.dll"),
                                          LoadedBoardLibrary(BOARDS_DIRECTORY "/frame_32.dll")};
  OvFrameGrabberSX11 sx11("0", 160, 120, false, 0);
  OvFrameGrabberPXC200 pxc200("0", 160, 120, false, 0);
  // The list type is spelled out because the two pointers have different types, from which no
  // common element type would be deduced.
  for (OvFrameGrabber* grabber : std::initializer_list<OvFrameGrabber*>{&sx11, &pxc200}) {
    ASSERT_TRUE(grabber->open());
    ASSERT_TRUE(grabber->capture());
    EXPECT_TRUE(showsTestScene(imageOf(*grabber, 160, 120), false));
    for (const char* name : grabber->getParameterNames()) {
      EXPECT_TRUE(grabber->setParameter(name, 0.2F));
      // The tolerance leaves room for a driver that stores whole levels, as one level is 1/255,
      // about 0.004.
      EXPECT_NEAR(parameterOf(*grabber, name), 0.2F, 0.005F) << name;
    }
    grabber->close();
  }
  EXPECT_EQ(countOf(errors.text(), "Stand-in board"), 0);
}
