// The stand-in for pxc2_95.dll: one board, with a camera of 640 by 480 on every input.

#include <optional>
#include <utility>

#include "platform/boards/ImagenationStandIn.h"

namespace {

constexpr std::int16_t kVideoType = 1;
constexpr int kWidest = 640;
constexpr int kTallest = 480;
constexpr int kNotSet = -1;
constexpr float kMiddleLevel = 0.5F;

struct Grabber {
  BoardSlot mark = 0;  ///< differs from a frame's
  bool allocated = false;
  bool inputSelected = false;
  int windowLeft = kNotSet;
  int windowTop = kNotSet;
  int windowWidth = kNotSet;
  int windowHeight = kNotSet;
  int resolutionWidth = kNotSet;
  int resolutionHeight = kNotSet;
  float contrast = kMiddleLevel;
  float brightness = kMiddleLevel;
  float saturation = kMiddleLevel;

  bool isSetUpFor(int width, int height) const {
    return inputSelected && windowLeft == 0 && windowTop == 0 && windowWidth == width &&
           windowHeight == height && resolutionWidth == width && resolutionHeight == height;
  }
};

Grabber grabber;

bool isGrabber(BoardSlot handle) {
  return require(grabber.allocated && handle == reinterpret_cast<BoardSlot>(&grabber),
                 "this is no grabber handle");
}

BoardSlot BOARD_CALL allocateGrabber(int board) {
  if (!require(!grabber.allocated && (board == kImagenationAnyBoard || board == 0),
               "there is only one board")) {
    return 0;
  }
  grabber.allocated = true;
  return reinterpret_cast<BoardSlot>(&grabber);
}

void BOARD_CALL freeGrabber(BoardSlot handle) {
  if (isGrabber(handle)) {
    grabber = {};
  }
}

void BOARD_CALL selectInput(BoardSlot handle, std::int16_t /*channel*/, int flags) {
  grabber.inputSelected = isGrabber(handle) && require(flags == 0, "an input takes no flags");
}

std::int16_t BOARD_CALL getVideoType(BoardSlot handle) {
  const bool known =
      isGrabber(handle) && require(grabber.inputSelected, "only a selected input has a video type");
  return known ? kVideoType : kNotSet;
}

template <int Grabber::*Extent>
void BOARD_CALL setExtent(BoardSlot handle, std::int16_t pixels) {
  if (isGrabber(handle)) {
    grabber.*Extent = pixels;
  }
}

template <float Grabber::*Level>
void BOARD_CALL setLevel(BoardSlot handle, float level, int flags) {
  if (isGrabber(handle) &&
      require(level >= 0 && level <= 1 && flags == 1, "a level lies in 0..1, with the flag 1")) {
    grabber.*Level = level;
  }
}

template <float Grabber::*Level>
float BOARD_CALL getLevel(BoardSlot handle) {
  return isGrabber(handle) ? grabber.*Level : 0;
}

BoardSlot BOARD_CALL allocateFrame(std::int16_t width, std::int16_t height,
                                   std::uint16_t pixelType) {
  if (!require(width > 0 && width <= kWidest && height > 0 && height <= kTallest &&
                   pixelType == kImagenationPixelType,
               "a frame has at most 640 by 480 pixels of type 0x620") ||
      !require(grabber.isSetUpFor(width, height),
               "the input, the window and the resolution are set before a frame of that size")) {
    return 0;
  }
  std::optional<StandInCamera> camera = StandInCamera::create(width, height);
  return camera ? reinterpret_cast<BoardSlot>(new StandInFrame(std::move(*camera), width, height))
                : 0;
}

void BOARD_CALL grab(BoardSlot handle, BoardSlot frameHandle, int flags) {
  StandInFrame* frame = StandInFrame::of(frameHandle);
  if (frame == nullptr) {
    return;
  }
  const bool possible =
      isGrabber(handle) && require(grabber.isSetUpFor(frame->width, frame->height) && flags == 0,
                                   "a grab takes a frame of the size that is set, and no flags");
  frame->grabbed = possible ? &frame->camera.look() : nullptr;
}

}  // namespace

BOARD_EXPORT std::int16_t BOARD_CALL OpenLibrary(void* table, std::int16_t tableSize) {
  using namespace vendor;
  return fillTable(table, tableSize, kGrabberTable,
                   {{kAllocateGrabber, allocateGrabber},
                    {kFreeGrabber, freeGrabber},
                    {kGrab, grab},
                    {kAllocateFrame, allocateFrame},
                    {kGetVideoType, getVideoType},
                    {kSetResolutionWidth, setExtent<&Grabber::resolutionWidth>},
                    {kSetResolutionHeight, setExtent<&Grabber::resolutionHeight>},
                    {kSetWindowWidth, setExtent<&Grabber::windowWidth>},
                    {kSetWindowHeight, setExtent<&Grabber::windowHeight>},
                    {kSetWindowLeft, setExtent<&Grabber::windowLeft>},
                    {kSetWindowTop, setExtent<&Grabber::windowTop>},
                    {kSelectInput, selectInput},
                    {kSetContrast, setLevel<&Grabber::contrast>},
                    {kSetBrightness, setLevel<&Grabber::brightness>},
                    {kSetSaturation, setLevel<&Grabber::saturation>},
                    {kGetContrast, getLevel<&Grabber::contrast>},
                    {kGetBrightness, getLevel<&Grabber::brightness>},
                    {kGetSaturation, getLevel<&Grabber::saturation>}});
}

BOARD_EXPORT void BOARD_CALL CloseLibrary(void* table) {
  require(table != nullptr && !grabber.allocated,
          "CloseLibrary takes the library's table, after the grabber is freed");
}
