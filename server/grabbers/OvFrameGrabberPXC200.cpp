/*
 * Drives the board through function tables that two vendor libraries fill in. The steps of open
 * build on each other, from the libraries through the grabber and the capture size to the frame
 * and the scratch block, and the first failure ends the chain. A capture then goes from the
 * library's frame, row by row, into the scratch block, and from there through the converter into
 * the image. What a failed open has obtained stays held until close, which skips whatever is
 * missing.
 */
#include "server/grabbers/OvFrameGrabberPXC200.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "core/Format.h"
#include "core/OvUtil.h"
#include "server/grabbers/DriverSupport.h"

namespace {

constexpr unsigned int kInputSettlingMs = 2500;
constexpr int kNoFlags = 0;
constexpr int kLevelFlags = 1;

/// The full picture of each video type.
constexpr OvFrameGrabberPXC200::Size kFullSizes[] = {{640, 480}, {640, 480}, {768, 576}};

// Ties a name to two members of the function table, so that setParameter and getParameter need no
// branch for each name.
struct Parameter {
  const char* name;
  ImagenationGrabberTable::SetLevel ImagenationGrabberTable::*set;
  ImagenationGrabberTable::GetLevel ImagenationGrabberTable::*get;
};

constexpr Parameter kParameters[] = {
    {"brightness", &ImagenationGrabberTable::setBrightness,
     &ImagenationGrabberTable::getBrightness},
    {"contrast", &ImagenationGrabberTable::setContrast, &ImagenationGrabberTable::getContrast},
    {"saturation", &ImagenationGrabberTable::setSaturation,
     &ImagenationGrabberTable::getSaturation},
};

/// Has the library fill `table`, and stores its handle there. On failure it is not left loaded.
template <typename Table>
bool loadImagenationLibrary(const char* fileName, Table& table) {
  HMODULE library = LoadLibraryA(fileName);
  if (library == nullptr) {
    return false;
  }
  auto* openLibrary = findEntryPoint<ImagenationOpenLibrary>(library, "OpenLibrary");
  // The table is cleared on failure because a null module is how unloadImagenationLibrary knows
  // that nothing is loaded, and because entries written by the call would point into a freed
  // library.
  if (openLibrary == nullptr || openLibrary(&table, sizeof table) == 0) {
    FreeLibrary(library);
    table = {};
    return false;
  }
  table.module = library;
  return true;
}

template <typename Table>
void unloadImagenationLibrary(Table& table) {
  auto* library = static_cast<HMODULE>(table.module);
  if (library == nullptr) {
    return;
  }
  // CloseLibrary is code of the library itself, so it has to run before FreeLibrary. Clearing the
  // table afterwards drops the stale function pointers and makes a second unload do nothing.
  if (auto* closeLibrary = findEntryPoint<ImagenationCloseLibrary>(library, "CloseLibrary")) {
    closeLibrary(&table);
  }
  FreeLibrary(library);
  table = {};
}

// Serves both as the size of a whole frame, with all its rows, and as the offset of a row, with
// the number of rows before it. The cast comes first so that the product is not computed as an
// int.
std::size_t bytesInRows(int rows, int width) {
  return static_cast<std::size_t>(rows) * width * kImagenationBytesPerPixel;
}

}  // namespace

OvFrameGrabberPXC200::OvFrameGrabberPXC200(const char* /*boardName*/, int width, int height,
                                           bool inverted, int channel)
    : OvFrameGrabber("pxc200", namesOf(kParameters)),
      converter_(width, height, inverted),
      channel_(channel) {}

OvFrameGrabberPXC200::~OvFrameGrabberPXC200() {
  close();
}

bool OvFrameGrabberPXC200::open() {
  // Frees what an earlier open still holds, even one that failed; otherwise the steps below would
  // overwrite its handles and lose them.
  close();
  report("Using PXC200, so ignoring the FrameGrabberNum parameter.");
  open_ = loadLibraries() && allocateGrabber() && setCaptureSize() && allocateFrame() &&
          allocateScratch();
  if (open_) {
    // Gives getImage a picture straight after opening. It must follow the assignment of open_,
    // without which capture refuses to run.
    capture();
  }
  return open_;
}

bool OvFrameGrabberPXC200::loadLibraries() {
  // The second library is tried only when the first cannot be loaded or opened, and it finds the
  // table cleared.
  if (!loadImagenationLibrary("pxc2_95.dll", grabberTable_) &&
      !loadImagenationLibrary("pxc_nt.dll", grabberTable_)) {
    report("You do not have the Imagenation PXC200 Frame Grabber");
    report("Libraries properly installed, or you do not have an");
    return fail("Imagenation PXC200 Frame Grabber.");
  }
  return loadImagenationLibrary("frame_32.dll", frameTable_) ||
         fail("Couldn't open the frame library");
}

bool OvFrameGrabberPXC200::allocateGrabber() {
  grabber_ = grabberTable_.allocateGrabber(kImagenationAnyBoard);
  if (grabber_ == 0) {
    return fail("Couldn't allocate a framegrabber");
  }
  // The input is selected before the wait, and the wait ends before setCaptureSize asks the board
  // for its video type.
  grabberTable_.selectInput(grabber_, static_cast<std::int16_t>(channel_), kNoFlags);
  OvUtil::sleep(kInputSettlingMs);
  return true;
}

std::optional<OvFrameGrabberPXC200::Size> OvFrameGrabberPXC200::captureSizeFor(Size requested,
                                                                               int videoType,
                                                                               int screenWidth) {
  // The video type is used as an index into kFullSizes, so it is checked at both ends first.
  if (videoType < 0 || videoType >= static_cast<int>(std::size(kFullSizes))) {
    return std::nullopt;
  }
  const Size full = kFullSizes[videoType];
  const Size size{std::min(requested.width, full.width), std::min(requested.height, full.height)};
  // A request for 800x600 with type 0 is cut to 640x480. That stands on a screen 1024 wide, but
  // becomes 320x240 on one 640 wide, since the screen must be strictly wider.
  return screenWidth > size.width ? size : Size{size.width / 2, size.height / 2};
}

bool OvFrameGrabberPXC200::setCaptureSize() {
  const int videoType = grabberTable_.getVideoType(grabber_);
  const std::optional<Size> size = captureSizeFor({converter_.width(), converter_.height()},
                                                  videoType, GetSystemMetrics(SM_CXSCREEN));
  if (!size) {
    return fail(formatText("Unknown video type %d", videoType));
  }
  // The converter, the board's window and its resolution all get this one size. If they differed,
  // the converter's offsets would not match the rows that capture stores.
  captureSize_ = *size;
  converter_.setLayout(
      {size->width, size->height, kImagenationBytesPerPixel, FrameConverter::RowOrder::TopFirst});

  grabberTable_.setWindowLeft(grabber_, 0);
  grabberTable_.setWindowTop(grabber_, 0);
  grabberTable_.setWindowWidth(grabber_, size->width);
  grabberTable_.setWindowHeight(grabber_, size->height);
  grabberTable_.setResolutionWidth(grabber_, size->width);
  grabberTable_.setResolutionHeight(grabber_, size->height);
  return true;
}

bool OvFrameGrabberPXC200::allocateFrame() {
  // An empty frame has no pixel to scale up, whatever the library would make of it.
  if (captureSize_.width > 0 && captureSize_.height > 0) {
    frame_ =
        grabberTable_.allocateFrame(captureSize_.width, captureSize_.height, kImagenationPixelType);
  }
  // frame_ is still 0 here when the allocation was skipped, because release resets it, so a
  // requested width of 0 ends as this failure.
  return frame_ != 0 || fail("Couldn't allocate a frame buffer");
}

bool OvFrameGrabberPXC200::allocateScratch() {
  const std::size_t size = bytesInRows(captureSize_.height, captureSize_.width);
  scratchBlock_ = GlobalAlloc(GMEM_FIXED, size);
  if (scratchBlock_ != nullptr) {
    scratch_ = static_cast<unsigned char*>(GlobalLock(scratchBlock_));
  }
  // Catches a failed allocation as well as a failed lock. A block that was allocated but not
  // locked is left for release to free.
  if (scratch_ == nullptr) {
    std::puts("couldn't allocate buffer in allocBuffer");
    return fail("Couldn't allocate a scratch buffer");
  }
  // Reading a row cannot report a failure, and what the block held before must not be served.
  std::fill_n(scratch_, size, 0);
  return true;
}

// open_ changes only after the release, so both messages appear for a grabber that was open and
// neither for a failed open or a repeated close.
void OvFrameGrabberPXC200::close() {
  if (open_) {
    report("Closing Frame Grabber Drivers");
  }
  release();
  if (open_) {
    report("Frame Grabber Drivers Closed");
  }
  open_ = false;
}

// The frame and the grabber are freed through functions in the tables, so both must go before the
// libraries are unloaded and the tables cleared. Each handle is reset once freed, which lets this
// run again at any stage.
void OvFrameGrabberPXC200::release() {
  if (scratchBlock_ != nullptr) {
    GlobalUnlock(scratchBlock_);
    GlobalFree(scratchBlock_);
    scratchBlock_ = nullptr;
    scratch_ = nullptr;
  }
  if (frame_ != 0) {
    frameTable_.freeFrame(frame_);
    frame_ = 0;
  }
  if (grabber_ != 0) {
    grabberTable_.freeGrabber(grabber_);
    grabber_ = 0;
  }
  unloadImagenationLibrary(grabberTable_);
  unloadImagenationLibrary(frameTable_);
}

bool OvFrameGrabberPXC200::capture() {
  if (!open_) {
    return false;
  }
  grabberTable_.grab(grabber_, frame_, kNoFlags);
  for (int row = 0; row < captureSize_.height; ++row) {
    // Rows are stored back to back without padding, as the layout given to the converter says.
    frameTable_.readRow(frame_, scratch_ + bytesInRows(row, captureSize_.width), row);
  }
  converter_.convert(scratch_);
  return true;
}

// The value is limited before the lookup, so the message for an unknown name shows the limited
// one: 3 is reported as 1. A known name on a closed grabber gives false without a message.
bool OvFrameGrabberPXC200::setParameter(const char* name, float value) {
  const float level = limitToUnitRange(value);
  const Parameter* parameter = findParameter(kParameters, name);
  if (parameter == nullptr) {
    return cannotSet(name, level);
  }
  if (open_) {
    (grabberTable_.*parameter->set)(grabber_, level, kLevelFlags);
  }
  return open_;
}

bool OvFrameGrabberPXC200::getParameter(const char* name, float* value) {
  const Parameter* parameter = findParameter(kParameters, name);
  if (parameter == nullptr) {
    return cannotGet(name);
  }
  // While the grabber is closed the table holds no functions to call, and `value` is left
  // untouched.
  if (open_) {
    *value = (grabberTable_.*parameter->get)(grabber_);
  }
  return open_;
}
