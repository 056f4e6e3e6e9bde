// The stand-in for sx11.dll: one board with one buffer.

#include <optional>
#include <vector>

#include "platform/boards/StandIn.h"
#include "platform/boards/StandInCamera.h"
#include "platform/boards/Sx11Api.h"

namespace {

constexpr int kDone = 0;
constexpr int kRefused = 1;

// All different, so that passing one for another shows.
constexpr BoardSlot kBoard = 0x51;
constexpr BoardSlot kBoardHandle = 0x52;
constexpr BoardSlot kBufferIdentifier = 0x53;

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

constexpr WordRule kWordRules[] = {
    {1, 1, 1, 1},
    {2, 2, 0, 0},
    {Sx11Input, Sx11Input, 0, 4},
    {4, 4, 0, 0},
    {Sx11Width, Sx11SecondWidth, 1, kWidest},
    {7, 7, 124, 124},
    {8, 8, 0x3F800000, 0x3F800000},
    {Sx11Height, Sx11Height, 1, kTallest},
    {10, 10, 22, 22},
    {11, 11, 1, 1},
    {Sx11Brightness, Sx11Hue, 0, 255},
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
  const std::uint32_t width = (*mode)[Sx11Width];
  const std::uint32_t sizeSteps = (width + kWidthPerSizeStep - 1) / kWidthPerSizeStep;
  return (*mode)[Sx11SecondWidth] == width && (*mode)[Sx11SizeCode] == 2 * sizeSteps;
}

/// The calls that set the board up, in the order in which they must come.
enum class Stage { Closed, Initialised, HandleGiven, BufferAllocated, ModeSet };

struct Board {
  Stage stage = Stage::Closed;
  int width = 0;
  int height = 0;
  std::optional<StandInCamera> camera;
  Sx11ImageInfo imageInfo{};
  std::vector<unsigned char> pixels;

  bool hasSize(int otherWidth, int otherHeight) const {
    return otherWidth == width && otherHeight == height;
  }
};

Board board;

}  // namespace

BOARD_EXPORT int BOARD_CALL X11_InitSystem(Sx11System* system) {
  if (!require(board.stage == Stage::Closed && system != nullptr,
               "X11_InitSystem takes a system record, once")) {
    return kRefused;
  }
  *system = {};
  system->board = kBoard;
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

BOARD_EXPORT int BOARD_CALL X11_AllocBuffer(Sx11Mode* mode, Sx11Buffer* buffer, int count) {
  if (!require(
          board.stage == Stage::HandleGiven && isValid(mode) && buffer != nullptr && count == 1,
          "X11_AllocBuffer follows X11_GetHFG, and takes a valid mode and one buffer")) {
    return kRefused;
  }
  board.width = (*mode)[Sx11Width];
  board.height = (*mode)[Sx11Height];
  board.camera = StandInCamera::create(board.width, board.height);
  if (!board.camera) {
    return kRefused;
  }
  board.imageInfo.bitsPerPixel = kBitsPerPixel;
  board.pixels.resize(board.width * board.height * kBytesPerPixel);

  *buffer = {};
  buffer->identifier = kBufferIdentifier;
  buffer->imageInfo = &board.imageInfo;
  buffer->pixels = board.pixels.data();
  board.stage = Stage::BufferAllocated;
  return kDone;
}

BOARD_EXPORT int BOARD_CALL X11_SetMode(BoardSlot boardHandle, Sx11Mode* mode) {
  if (!require(board.stage >= Stage::BufferAllocated && boardHandle == kBoardHandle &&
                   isValid(mode) && board.hasSize((*mode)[Sx11Width], (*mode)[Sx11Height]),
               "X11_SetMode follows X11_AllocBuffer, and takes a valid mode of the same size") ||
      !require(board.hasSize(board.imageInfo.width, board.imageInfo.height),
               "the image information must have the buffer's size before X11_SetMode")) {
    return kRefused;
  }
  board.stage = Stage::ModeSet;
  return kDone;
}

BOARD_EXPORT int BOARD_CALL X11_Acquire(BoardSlot boardHandle, BoardSlot bufferIdentifier,
                                        float timeout, std::uint32_t* status) {
  if (!require(board.stage == Stage::ModeSet && boardHandle == kBoardHandle &&
                   bufferIdentifier == kBufferIdentifier && timeout > 0 && status != nullptr,
               "X11_Acquire follows X11_SetMode, and takes the board's handle and its buffer") ||
      !board.camera) {
    return kRefused;
  }
  const Picture& view = board.camera->look();
  for (int row = 0; row < board.height; ++row) {
    view.storeRowAsBgr(board.height - 1 - row, &board.pixels[row * board.width * kBytesPerPixel],
                       kBytesPerPixel);
  }
  *status = 0;
  return kDone;
}

BOARD_EXPORT void BOARD_CALL X11_CloseSystem() {
  require(board.stage != Stage::Closed, "X11_CloseSystem follows X11_InitSystem");
  board = {};
}

// The driver insists on finding these, but never calls them.
#define NEVER_CALLED(name)                        \
  BOARD_EXPORT int BOARD_CALL name() {            \
    require(false, #name " is not to be called"); \
    return kRefused;                              \
  }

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
