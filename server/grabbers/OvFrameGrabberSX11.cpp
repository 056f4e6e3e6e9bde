/*
 * Drives the board through six functions looked up in its library, with the settings held in one
 * mode record. Opening loads the library, fills the record with defaults, obtains the board and a
 * buffer, and sends the record last; initialised_ tells that all of it worked, and guards the
 * later use of the board. A capture copies the board's pixels to memory and converts them from
 * there. Changing a parameter edits the record and sends it again as a whole, while reading one
 * looks only at the record.
 */
#include "server/grabbers/OvFrameGrabberSX11.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iterator>

#include "SoundUtil/PackedRgb.h"
#include "core/Format.h"
#include "server/grabbers/DriverSupport.h"

namespace {

// Like the library's own failures these must not be 0, which succeeded takes for success.
constexpr int kLibraryNotFound = 22;
constexpr int kEntryPointMissing = 23;

/// A library that lacks any of these is not the one we know, although we call only six.
constexpr const char* kEntryPoints[] = {
    "X11_InitSystem",  "X11_GetHFG",       "X11_AllocBuffer",   "X11_FreeBuffer",
    "X11_CloseSystem", "X11_Acquire",      "X11_StartAcquire",  "X11_StopAcquire",
    "X11_GetStatus",   "X11_ResetStatus",  "X11_GetStatusEx",   "X11_ResetStatusEx",
    "X11_SetMode",     "X11_GetImageSize", "X11_WritePort",     "X11_ReadPort",
    "X11_InterruptOn", "X11_InterruptOff", "X11_InterruptMask", "X11_InterruptUnmask",
    "X11_GetRC",
};

constexpr int kBufferCount = 1;
constexpr int kBitsPerPixel = kRgbBytesPerPixel * CHAR_BIT;
constexpr float kAcquireTimeout = 0.5F;

/// The board's input for each channel.
constexpr std::uint32_t kInputs[] = {2, 3, 1, 0, 4};

// The bits of 1.0F as an IEEE single, because the table below holds its values as integers.
constexpr std::uint32_t kFloatOne = 0x3F800000;

/// The words of the mode record that are neither 0 nor depend on the size or the channel.
constexpr struct {
  std::size_t word;
  std::uint32_t value;
} kModeDefaults[] = {
    {1, 1},
    {7, 124},
    {8, kFloatOne},
    {10, 22},
    {11, 1},
    {Sx11Contrast, 216},
    {Sx11Saturation, 254},
    {Sx11SecondSaturation, 180},
    {17, 1},
    {18, 1},
    {27, 1},
    {28, 104},
    {29, 93},
    {34, 1},
    {35, 3},
    {37, 0x00FFFFFF},
};

// Widths must rise from row to row, since sizeCodeFor takes the first that is wide enough.
constexpr struct {
  int widest;
  std::uint32_t code;
} kSizeCodes[] = {{160, 2}, {320, 4}, {480, 6}};
constexpr std::uint32_t kLargestSizeCode = 8;

/// A parameter is one byte of 255 steps from `lowest` up, kept in one word or in two.
struct Parameter {
  const char* name;
  // Both words are written, but only this one is read back. A parameter kept in one word names it
  // twice.
  Sx11ModeWord firstWord;
  Sx11ModeWord lastWord;
  // With -128 the byte stands for -128 to 127, and with 0 for 0 to 255.
  int lowest;
};

constexpr Parameter kParameters[] = {
    {"brightness", Sx11Brightness, Sx11Brightness, -128},
    {"saturation", Sx11Saturation, Sx11SecondSaturation, 0},
    {"contrast", Sx11Contrast, Sx11Contrast, 0},
    {"hue", Sx11Hue, Sx11Hue, -128},
};
constexpr float kParameterSteps = 255;

// A width of 320 gives 4, 321 gives 6 and 640 gives 8. Zero and negative widths get the largest
// code too.
std::uint32_t sizeCodeFor(int width) {
  for (const auto& size : kSizeCodes) {
    if (width > 0 && width <= size.widest) {
      return size.code;
    }
  }
  return kLargestSizeCode;
}

Sx11Mode modeFor(int width, int height, int channel) {
  Sx11Mode mode{};
  for (const auto& setting : kModeDefaults) {
    mode[setting.word] = setting.value;
  }
  const bool isChannel = channel >= 0 && channel < static_cast<int>(std::size(kInputs));
  mode[Sx11SizeCode] = sizeCodeFor(width);
  // Channel 1 selects input 3, while channel 7 is out of range and falls back to the first entry,
  // input 2.
  mode[Sx11Input] = kInputs[isChannel ? channel : 0];
  mode[Sx11Width] = width;
  mode[Sx11SecondWidth] = width;
  mode[Sx11Height] = height;
  return mode;
}

}  // namespace

OvFrameGrabberSX11::OvFrameGrabberSX11(const char* /*boardName*/, int width, int height,
                                       bool inverted, int channel)
    : OvFrameGrabber("SX11", namesOf(kParameters)),
      converter_(width, height, inverted),
      channel_(channel),
      rawCopy_(packedRgbSize(width, height)) {
  std::puts("Creating SX11 object");
  if (inverted) {
    std::puts("Inverting image");
  }
  // The board is asked for the size of the image itself, so this layout holds for every open, and
  // the offsets only reorder pixels without scaling.
  converter_.setLayout({width, height, kRgbBytesPerPixel, FrameConverter::RowOrder::BottomFirst});
}

OvFrameGrabberSX11::~OvFrameGrabberSX11() {
  report("sx11 destructor *");
  close();
  report("sx11 destructor ****");
}

bool OvFrameGrabberSX11::open() {
  close();
  if (!succeeded(sx11LoadLibrary())) {
    report("Could not open DLL");
    return fail("Check that SX11.dll is in the DORN\\bin directory");
  }

  // The record is rebuilt at each open, so parameters set earlier return to their defaults. It has
  // to be ready before allocBuffer_, which is handed it.
  mode_ = modeFor(converter_.width(), converter_.height(), channel_);
  if (!succeeded(initSystem_(&system_))) {
    return fail("Could not init framegrabber");
  }
  // Needs the board field of system_, the structure just passed to initSystem_.
  if (!succeeded(getHFG_(&boardHandle_, system_.board))) {
    return fail("Could not obtain framegrabber handle");
  }
  if (!succeeded(allocBuffer_(&mode_, &bufferRecord_, kBufferCount))) {
    return fail(formatText("Could not allocate buffer %d", lastError_));
  }
  // The mode is sent only once the buffer has proved to have the expected depth.
  initialised_ = adoptBuffer() && applyMode();
  return initialised_;
}

// Writes the requested size into the image information that the buffer record points to, and takes
// the depth from there. It can run only after allocBuffer_ has succeeded.
bool OvFrameGrabberSX11::adoptBuffer() {
  Sx11ImageInfo& imageInfo = *bufferRecord_.imageInfo;
  imageInfo.height = converter_.height();
  imageInfo.width = converter_.width();
  // At any other depth the copy would overrun either the board's memory or ours.
  return imageInfo.bitsPerPixel == kBitsPerPixel ||
         fail(formatText("Framegrabber delivers %d bits per pixel instead of %d",
                         imageInfo.bitsPerPixel, kBitsPerPixel));
}

bool OvFrameGrabberSX11::applyMode() {
  return succeeded(setMode_(boardHandle_, &mode_)) ||
         fail(formatText("Failed to set mode%d", lastError_));
}

void OvFrameGrabberSX11::close() {
  if (initialised_) {
    // closeSystem_ points into the library, so it is called before the library is freed. Resetting
    // the flag keeps a second close from calling it again.
    closeSystem_();
    initialised_ = false;
  }
  sx11FreeLibrary();
}

bool OvFrameGrabberSX11::capture() {
  std::uint32_t status = 0;
  // Without initialised_ the entry points may be null or belong to a freed library, so the flag is
  // tested first. On a failure nothing has been copied yet, and the image stays as it was.
  if (!initialised_ ||
      !succeeded(acquire_(boardHandle_, bufferRecord_.identifier, kAcquireTimeout, &status))) {
    return false;
  }
  std::copy_n(bufferRecord_.pixels, rawCopy_.size(), rawCopy_.begin());
  converter_.convert(rawCopy_.data());
  return true;
}

bool OvFrameGrabberSX11::setParameter(const char* name, float value) {
  const float level = limitToUnitRange(value);
  const Parameter* parameter = findParameter(kParameters, name);
  if (parameter == nullptr) {
    return cannotSet(name, level);
  }
  if (!initialised_) {
    return false;
  }
  // Brightness 0 gives -128, stored as byte 128; 0.5 gives -0.5, cut to 0; and 1 gives 127. The
  // step through int is needed because converting a negative float straight to an unsigned type is
  // undefined.
  const auto byte =
      static_cast<std::uint8_t>(static_cast<int>(level * kParameterSteps + parameter->lowest));
  // Saturation starts with different values in its two words, 254 and 180; the first change makes
  // them equal.
  mode_[parameter->firstWord] = byte;
  mode_[parameter->lastWord] = byte;
  return applyMode();
}

bool OvFrameGrabberSX11::getParameter(const char* name, float* value) {
  const Parameter* parameter = findParameter(kParameters, name);
  if (parameter == nullptr) {
    return cannotGet(name);
  }
  if (!initialised_) {
    return false;
  }
  // Undoes the shift of setParameter, with the cast wrapping the result into 0 to 255: a
  // brightness byte of 128 gives 256, which wraps to 0. Directly after open, contrast holds 216
  // and reads as about 0.85.
  const auto steps = static_cast<std::uint8_t>(mode_[parameter->firstWord] - parameter->lowest);
  *value = steps / kParameterSteps;
  return true;
}

int OvFrameGrabberSX11::sx11LoadLibrary() {
  library_ = LoadLibraryA("sx11.dll");
  if (library_ == nullptr) {
    return kLibraryNotFound;
  }
  if (!sx11BindEntryPoints()) {
    // Frees the library again, so that a failure leaves no handle behind.
    sx11FreeLibrary();
    return kEntryPointMissing;
  }
  return 0;
}

// The pointers are looked up before the check and may be null until it passes. The six names are
// also in kEntryPoints, so a true result means that all six can be called.
bool OvFrameGrabberSX11::sx11BindEntryPoints() {
  initSystem_ = findEntryPoint<Sx11InitSystem>(library_, "X11_InitSystem");
  getHFG_ = findEntryPoint<Sx11GetHFG>(library_, "X11_GetHFG");
  allocBuffer_ = findEntryPoint<Sx11AllocBuffer>(library_, "X11_AllocBuffer");
  setMode_ = findEntryPoint<Sx11SetMode>(library_, "X11_SetMode");
  acquire_ = findEntryPoint<Sx11Acquire>(library_, "X11_Acquire");
  closeSystem_ = findEntryPoint<Sx11CloseSystem>(library_, "X11_CloseSystem");
  return std::all_of(std::begin(kEntryPoints), std::end(kEntryPoints), [this](const char* name) {
    return GetProcAddress(library_, name) != nullptr;
  });
}

void OvFrameGrabberSX11::sx11FreeLibrary() {
  if (library_ != nullptr) {
    FreeLibrary(library_);
    library_ = nullptr;
  }
}

// Success is stored as well, so lastError_ belongs to the latest call, and a message must use it
// before the next one.
bool OvFrameGrabberSX11::succeeded(int result) {
  lastError_ = result;
  return result == 0;
}
