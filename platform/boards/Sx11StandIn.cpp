// The stand-in for sx11.dll: one board with one buffer.

#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/boards/StandIn.h"
#include "platform/boards/StandInCamera.h"
#include "platform/boards/Sx11Api.h"
#include "platform/boards/VendorLayout.h"

// The records have the drivers' types only so that the calls have the types by which the driver
// calls them. What is in them is laid out by the vendor's numbers, in VendorLayout.h.

namespace {

using namespace vendor;

static_assert(std::tuple_size_v<Sx11Mode> == kModeWords);

constexpr int kDone = 0;
constexpr int kRefused = 1;

// All different, so that passing one for another shows.
constexpr BoardSlot kBoard = 0x51;
constexpr BoardSlot kBoardHandle = 0x52;
constexpr BoardSlot kBuffer = 0x53;

constexpr int kBytesPerPixel = 3;
constexpr std::uint16_t kBitsPerPixel = 24;
constexpr std::uint32_t kWidest = 640;
constexpr std::uint32_t kTallest = 480;
constexpr std::uint32_t kWidthPerSizeStep = 160;

/// The values that a run of words of the mode record may have.
struct WordRule {
  std::size_t firstWord;
  std::size_t lastWord;
  std::uint32_t lowest;
  std::uint32_t highest;
};

// Both ends of a range are allowed. Word 0 has no rule, because its value depends on the width and
// isValid checks it separately; each word from 1 to 43 falls under exactly one rule.
constexpr WordRule kWordRules[] = {
    {1, 1, 1, 1},
    {2, 2, 0, 0},
    {kModeInput, kModeInput, 0, 4},
    {4, 4, 0, 0},
    {kModeWidth, kModeSecondWidth, 1, kWidest},
    {7, 7, 124, 124},
    {8, 8, 0x3F800000, 0x3F800000},
    {kModeHeight, kModeHeight, 1, kTallest},
    {10, 10, 22, 22},
    {11, 11, 1, 1},
    {kModeFirstLevel, kModeLastLevel, 0, 255},
    {17, 18, 1, 1},
    {19, 26, 0, 0},
    {27, 27, 1, 1},
    {28, 28, 104, 104},
    {29, 29, 93, 93},
    {30, 33, 0, 0},
    {34, 34, 1, 1},
    {35, 35, 3, 3},
    {36, 36, 0, 0},
    {37, 37, 0x00FFFFFF, 0x00FFFFFF},
    {38, 43, 0, 0},
};

bool isValid(const Sx11Mode* mode) {
  if (mode == nullptr) {
    return false;
  }
  for (const WordRule& rule : kWordRules) {
    for (std::size_t word = rule.firstWord; word <= rule.lastWord; ++word) {
      if ((*mode)[word] < rule.lowest || (*mode)[word] > rule.highest) {
        return false;
      }
    }
  }
  const std::uint32_t width = (*mode)[kModeWidth];
  // The width in steps of 160, rounded up. The rules above have already kept it within 1 to 640,
  // so the sum cannot overflow. A width of 320 gives 479 / 160 = 2 steps and a size code of 4,
  // while 321 gives 3 steps and a code of 6.
  const std::uint32_t sizeSteps = (width + kWidthPerSizeStep - 1) / kWidthPerSizeStep;
  return (*mode)[kModeSecondWidth] == width && (*mode)[kModeSizeCode] == 2 * sizeSteps;
}

/// The calls that set the board up, in the order in which they must come.
enum class Stage { Closed, Initialised, HandleGiven, BufferAllocated, ModeSet };

// The whole state of the one board. The calls that set it up check the stage first and move it on
// last, so a refused call leaves the stage where it was.
struct Board {
  Stage stage = Stage::Closed;
  int width = 0;
  int height = 0;
  std::optional<StandInCamera> camera;
  // The caller reaches these bytes as an Sx11ImageInfo, so they need the alignment of its 32-bit
  // words. Width and height stay 0 until the caller writes them.
  alignas(std::uint32_t) std::array<unsigned char, kImageInfo> imageInfo{};
  std::vector<unsigned char> pixels;

  bool hasSize(int otherWidth, int otherHeight) const {
    return otherWidth == width && otherHeight == height;
  }

  /// What the caller has written into the image information.
  bool imageInfoHasSize() const {
    return hasSize(load<std::int32_t>(imageInfo.data(), kImageWidth),
                   load<std::int32_t>(imageInfo.data(), kImageHeight));
  }
};

Board board;

}  // namespace

BOARD_EXPORT int BOARD_CALL X11_InitSystem(Sx11System* system) {
  if (!require(board.stage == Stage::Closed && system != nullptr,
               "X11_InitSystem takes a system record, once")) {
    return kRefused;
  }
  std::memset(system, 0, boardBytes(kSystemRecord));
  // X11_GetHFG accepts only this value, so the caller has to read it from the right slot.
  store(system, boardBytes(kSystemBoard), kBoard);
  board.stage = Stage::Initialised;
  return kDone;
}

BOARD_EXPORT int BOARD_CALL X11_GetHFG(BoardSlot* boardHandle, BoardSlot which) {
  if (!require(board.stage == Stage::Initialised && boardHandle != nullptr && which == kBoard,
               "X11_GetHFG follows X11_InitSystem, and takes the system record's board")) {
    return kRefused;
  }
  *boardHandle = kBoardHandle;
  board.stage = Stage::HandleGiven;
  return kDone;
}

// Hands out pointers into the board itself. They hold until X11_CloseSystem, because the stage
// lets this call succeed only once before then, and so the pixels are not resized in between.
BOARD_EXPORT int BOARD_CALL X11_AllocBuffer(Sx11Mode* mode, Sx11Buffer* buffer, int count) {
  if (!require(
          board.stage == Stage::HandleGiven && isValid(mode) && buffer != nullptr && count == 1,
          "X11_AllocBuffer follows X11_GetHFG, and takes a valid mode and one buffer")) {
    return kRefused;
  }
  board.width = (*mode)[kModeWidth];
  board.height = (*mode)[kModeHeight];
  board.camera = StandInCamera::create(board.width, board.height);
  // The camera has already complained. The stage is still HandleGiven, so the caller may try
  // again.
  if (!board.camera) {
    return kRefused;
  }
  // The size is left for the caller to write; X11_SetMode checks that this was done.
  store(board.imageInfo.data(), kImageBitsPerPixel, kBitsPerPixel);
  board.pixels.resize(board.width * board.height * kBytesPerPixel);

  std::memset(buffer, 0, boardBytes(kBufferRecord));
  store(buffer, boardBytes(kBufferIdentifier), kBuffer);
  store(buffer, boardBytes(kBufferImageInfo), board.imageInfo.data());
  store(buffer, boardBytes(kBufferPixels), board.pixels.data());
  board.stage = Stage::BufferAllocated;
  return kDone;
}

// May be repeated once the buffer exists, but only with the size for which the pixels were
// allocated. The levels in the mode are checked for their range and do not change the picture.
BOARD_EXPORT int BOARD_CALL X11_SetMode(BoardSlot boardHandle, Sx11Mode* mode) {
  if (!require(board.stage >= Stage::BufferAllocated && boardHandle == kBoardHandle &&
                   isValid(mode) && board.hasSize((*mode)[kModeWidth], (*mode)[kModeHeight]),
               "X11_SetMode follows X11_AllocBuffer, and takes a valid mode of the same size") ||
      !require(board.imageInfoHasSize(),
               "the image information must have the buffer's size before X11_SetMode")) {
    return kRefused;
  }
  board.stage = Stage::ModeSet;
  return kDone;
}

// The buffer is full when this returns, so the timeout need only be positive. A refused call
// leaves the status and the pixels as they were.
BOARD_EXPORT int BOARD_CALL X11_Acquire(BoardSlot boardHandle, BoardSlot bufferIdentifier,
                                        float timeout, std::uint32_t* status) {
  if (!require(board.stage == Stage::ModeSet && boardHandle == kBoardHandle &&
                   bufferIdentifier == kBuffer && timeout > 0 && status != nullptr,
               "X11_Acquire follows X11_SetMode, and takes the board's handle and its buffer") ||
      !board.camera) {
    return kRefused;
  }
  const Picture& view = board.camera->look();
  for (int row = 0; row < board.height; ++row) {
    // Turns the picture upside down, since the buffer begins with the bottom row: of 480 rows,
    // buffer row 0 takes picture row 479. Rows follow one another without padding, so at a width
    // of 640 row 1 starts at byte 1920.
    view.storeRowAsBgr(board.height - 1 - row, &board.pixels[row * board.width * kBytesPerPixel],
                       kBytesPerPixel);
  }
  *status = 0;
  return kDone;
}

BOARD_EXPORT void BOARD_CALL X11_CloseSystem() {
  require(board.stage != Stage::Closed, "X11_CloseSystem follows X11_InitSystem");
  // Done at any stage, even after the complaint. It frees the pixels, so the pointer to them from
  // X11_AllocBuffer must not be used any more, and X11_InitSystem may come again.
  board = {};
}

// The driver insists on finding these, but never calls them.
#define NEVER_CALLED(name)                        \
  BOARD_EXPORT int BOARD_CALL name() {            \
    require(false, #name " is not to be called"); \
    return kRefused;                              \
  }

// Each complains under its own name, which the macro turns into text, and leaves the board's stage
// alone.
NEVER_CALLED(X11_FreeBuffer)
NEVER_CALLED(X11_StartAcquire)
NEVER_CALLED(X11_StopAcquire)
NEVER_CALLED(X11_GetStatus)
NEVER_CALLED(X11_ResetStatus)
NEVER_CALLED(X11_GetStatusEx)
NEVER_CALLED(X11_ResetStatusEx)
NEVER_CALLED(X11_GetImageSize)
NEVER_CALLED(X11_WritePort)
NEVER_CALLED(X11_ReadPort)
NEVER_CALLED(X11_InterruptOn)
NEVER_CALLED(X11_InterruptOff)
NEVER_CALLED(X11_InterruptMask)
NEVER_CALLED(X11_InterruptUnmask)
NEVER_CALLED(X11_GetRC)
