// The stand-ins must refuse what a real board would; the drivers' tests show that they accept the
// right calls.

#include <gmock/gmock.h>

#include "platform/boards/ImagenationApi.h"
#include "platform/boards/Picture.h"
#include "platform/boards/Sx11Api.h"
#include "tests/support/Boards.h"
#include "tests/support/Bytes.h"
#include "tests/support/CapturedOutput.h"

using namespace std::string_literals;

namespace {

// The directory lives until the return, so the file is there while it is parsed.
std::optional<Picture> readPpm(const std::string& contents) {
  const TempDirectory directory;
  return Picture::readPpm(directory.write("picture.ppm", contents).c_str());
}

// Reads on from the address of the first pixel, so it needs at least one pixel and relies on rows
// that follow each other without padding, three bytes a pixel.
Bytes rgbOf(const Picture& picture) {
  return toBytes(&picture.at(0, 0), picture.width() * picture.height() * 3);
}

}  // namespace

TEST(StandIns, Sx11RefusesCallsOutOfOrderAndWrongRecords) {
  const LoadedBoardLibrary library(BOARDS_DIRECTORY "/sx11.dll");
  const auto initSystem = library.find<Sx11InitSystem>("X11_InitSystem");
  const auto getHFG = library.find<Sx11GetHFG>("X11_GetHFG");
  const auto allocBuffer = library.find<Sx11AllocBuffer>("X11_AllocBuffer");
  const auto setMode = library.find<Sx11SetMode>("X11_SetMode");
  const auto acquire = library.find<Sx11Acquire>("X11_Acquire");
  CapturedOutput errors(stderr);
  Sx11System system{};
  BoardSlot handle = 0;
  Sx11Mode mode = kSmallSx11Mode;
  Sx11Buffer buffer{};
  std::uint32_t status = 0;

  // The same mode is accepted further down, so what is refused here is the call before
  // X11_InitSystem.
  EXPECT_NE(allocBuffer(&mode, &buffer, 1), 0);
  ASSERT_EQ(initSystem(&system), 0);
  EXPECT_NE(initSystem(&system), 0);
  EXPECT_NE(getHFG(&handle, system.reserved0), 0);
  ASSERT_EQ(getHFG(&handle, system.board), 0);

  // Each pass spoils one word of a fresh copy, so a word that goes unchecked shows by its index.
  for (std::size_t word = 0; word < mode.size(); ++word) {
    Sx11Mode wrong = mode;
    wrong[word] += 1000;
    EXPECT_NE(allocBuffer(&wrong, &buffer, 1), 0) << word;
  }
  ASSERT_EQ(allocBuffer(&mode, &buffer, 1), 0);

  // Acquiring needs a mode that is set, and setting one needs the image's size, which the caller
  // writes through the pointer that the allocation left in the buffer.
  EXPECT_NE(acquire(handle, buffer.identifier, 0.5F, &status), 0);
  EXPECT_NE(setMode(handle, &mode), 0);
  buffer.imageInfo->width = 160;
  buffer.imageInfo->height = 120;
  ASSERT_EQ(setMode(handle, &mode), 0);

  // The compiler takes the two identifiers in either order, so the library has to notice the swap.
  EXPECT_NE(acquire(buffer.identifier, handle, 0.5F, &status), 0);
  EXPECT_EQ(acquire(handle, buffer.identifier, 0.5F, &status), 0);
  library.find<Sx11CloseSystem>("X11_CloseSystem")();
  EXPECT_NE(acquire(handle, buffer.identifier, 0.5F, &status), 0);
}

TEST(StandIns, Pxc200RefusesCallsOutOfOrderAndWrongRecords) {
  const LoadedBoardLibrary grabberLibrary(BOARDS_DIRECTORY "/pxc2_95.dll");
  const LoadedBoardLibrary frameLibrary(BOARDS_DIRECTORY "/frame_32.dll");
  const auto openGrabbers = grabberLibrary.find<ImagenationOpenLibrary>("OpenLibrary");
  const auto openFrames = frameLibrary.find<ImagenationOpenLibrary>("OpenLibrary");
  CapturedOutput errors(stderr);
  ImagenationGrabberTable board{};
  ImagenationFrameTable frames{};

  // Here 0 means refusal, the reverse of the Sx11 calls.
  EXPECT_EQ(openGrabbers(&frames, sizeof frames), 0);
  ASSERT_NE(openGrabbers(&board, sizeof board), 0);
  ASSERT_NE(openFrames(&frames, sizeof frames), 0);
  const BoardSlot grabber = board.allocateGrabber(-1);
  EXPECT_EQ(board.allocateGrabber(-1), 0U);

  EXPECT_EQ(board.getVideoType(grabber), -1);
  board.selectInput(grabber, 0, 0);
  const std::pair<ImagenationGrabberTable::SetExtent, int> extents[] = {
      {board.setWindowLeft, 0},   {board.setWindowTop, 0},       {board.setWindowWidth, 4},
      {board.setWindowHeight, 3}, {board.setResolutionWidth, 4}, {board.setResolutionHeight, 3}};
  // An allocation is tried before each setter, so it must still fail when just the sixth value is
  // missing.
  for (const auto& [set, value] : extents) {
    EXPECT_EQ(board.allocateFrame(4, 3, 0x620), 0U);
    set(grabber, value);
  }
  EXPECT_EQ(board.allocateFrame(4, 3, 0x618), 0U);
  const BoardSlot frame = board.allocateFrame(4, 3, 0x620);
  ASSERT_NE(frame, 0U);

  // The pixels start as zeros, so a row counts as read when at least one byte has changed.
  const auto readsRow = [&](int row) {
    Bytes pixels(16);
    frames.readRow(frame, pixels.data(), row);
    return pixels != Bytes(16);
  };
  board.grab(frame, grabber, 0);
  EXPECT_FALSE(readsRow(0));
  board.grab(grabber, frame, 0);
  // The frame has three rows: 2 is the last, 3 is just past the end.
  EXPECT_TRUE(readsRow(2));
  EXPECT_FALSE(readsRow(3));
  frames.freeFrame(frame);
}

TEST(StandIns, ReadBinaryPpmFilesAndNothingElse) {
  // One whitespace byte ends the header, so the newline and space after it in the first file are
  // already samples, 10 and 32. Samples are scaled to 255: with a maximum of 3, a 1 becomes 85.
  // Above 255 a sample takes two bytes, high byte first, so 0x8080 of 65535 becomes 128.
  const std::pair<std::string, Bytes> good[] = {
      {"P6 2 1 255 \n \x03\x04\x05\xFF"s, {10, 32, 3, 4, 5, 255}},
      {"P6\n# made by hand\n1 1\n# dim\n3\n\x00\x01\x03"s, {0, 85, 255}},
      {"P6 1 1 65535\n\xFF\xFF\x80\x80\x00\x01"s, {255, 128, 0}},
  };
  for (const auto& [contents, rgb] : good) {
    const std::optional<Picture> picture = readPpm(contents);
    ASSERT_TRUE(picture) << contents;
    EXPECT_EQ(rgbOf(*picture), rgb);
  }
  // In turn: no header, the text format, two bytes where three are due, a negative width, a
  // maximum of zero, a width beyond 32 bits, and a comment that never ends.
  for (const char* bad : {"", "P3 1 1 255 1 2 3", "P6 1 1 255 ab", "P6 -1 1 255 abc",
                          "P6 1 1 0 abc", "P6 99999999999 1 255 abc", "P6 1 1 # no end"}) {
    EXPECT_FALSE(readPpm(bad)) << bad;
  }
}

TEST(StandIns, ScaleAPictureDownByAveragingAndUpByRepeating) {
  Picture picture(2, 1);
  picture.at(0, 0) = {10, 0, 255};
  picture.at(1, 0) = {20, 100, 255};
  // Red is (10 + 20) / 2 = 15 and green (0 + 100) / 2 = 50; the second row repeats the first.
  EXPECT_EQ(rgbOf(picture.scaledTo(1, 2)), (Bytes{15, 50, 255, 15, 50, 255}));
  EXPECT_EQ(rgbOf(picture.scaledTo(4, 1)),
            (Bytes{10, 0, 255, 10, 0, 255, 20, 100, 255, 20, 100, 255}));
}
