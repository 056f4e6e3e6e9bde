/*
 * Runs a request loop for camera frames across two threads. In the client's thread,
 * `netCycleCallback` sends a request when `claimRequest` finds one due, and `jpegHandler` stores
 * the bytes that come back. In the GUI thread, `guiUpdate` takes those bytes, decodes and shows
 * them, and then clears `waiting_`, which lets the next request go out. The two sides exchange
 * replies through the fields under `mutex_`, and the callbacks return early until `start` has run.
 */
#include "client/OvFXVideoWindow.h"

#include <algorithm>
#include <mutex>

#include "client/OvFXApp.h"
#include "client/OvFXMenubar.h"
#include "client/OvFXUtil.h"
#include "client/SelectorRegistry.h"
#include "core/OvLog.h"
#include "net/OvClientBase.h"

namespace {

constexpr const char* kVideoData = "sendVideo";
constexpr const char* kSizeMenu = "&VideoSize";
constexpr std::uint8_t kJpegQuality = 90;
constexpr int kGuiTaskPosition = 50;

/// A reply travels as a datagram, so it may never come.
constexpr int kReplyTimeoutMs = 5000;

struct ViewSize {
  const char* command;
  const char* logLine;
  int width;
  int height;
};

/// In the order of OvFXVideoWindow::Size.
constexpr ViewSize kViewSizes[] = {
    {"Postage", "Setting video size to postage.", 80, 60},
    {"Small", "Setting video size to small.", 160, 120},
    {"Medium", "Setting video size to medium.", 320, 240},
    {"Large", "Setting video size to large.", 640, 480},
    {"Ludicrous", "Setting video size to ludicrous.", 1280, 960},
};

}  // namespace

ORVO_FXIMPLEMENT(OvFXVideoWindow, FXImageView, nullptr, 0)

OvFXVideoWindow::OvFXVideoWindow(OvFXApp* app, FXComposite* parent, OvClientBase* client, Size size,
                                 FXuint options)
    : FXImageView(parent, nullptr, nullptr, 0, options, 0, 0, kViewSizes[MEDIUM].width,
                  kViewSizes[MEDIUM].height),
      app_(app),
      client_(client) {
  setBackColor(FXRGB(0, 0, 0));
  // `started_` is still false, so the main window is not refitted here. A bad size is only logged
  // and leaves 320 x 240, which agrees with the initial `size_`.
  setSize(size);
  app_->addGuiUpdateTask("video window", kGuiTaskPosition, &guiUpdateFunctor_);
}

OvFXVideoWindow::~OvFXVideoWindow() {
  // Null after the default constructor, which `manufacture` uses; no task was added then.
  if (app_ != nullptr) {
    app_->remGuiUpdateTask(&guiUpdateFunctor_);
  }
  if (started_) {
    std::lock_guard guard(*client_);
    client_->remHandler(kVideoData, &jpegHandlerFunctor_);
    client_->requestStop(kVideoData);
    client_->remCycleCallback(&netCycleFunctor_);
  }
}

void OvFXVideoWindow::start() {
  // Set before the callbacks are registered, since they turn calls away while it is false.
  started_ = true;
  client_->addHandler(kVideoData, &jpegHandlerFunctor_);
  requestPacket_.writeUInt8(kJpegQuality);
  client_->requestOnce(kVideoData, &requestPacket_);
  client_->addCycleCallback(&netCycleFunctor_);
}

void OvFXVideoWindow::setSize(Size size) {
  // The value indexes `kViewSizes` below, so it must be in range.
  if (size < POSTAGE || size > LUDICROUS) {
    OvLog::log(OvLog::Normal, "OvFXVideoWindow::setSize: bad size.");
    return;
  }
  const ViewSize& view = kViewSizes[size];
  OvLog::logString(OvLog::Normal, view.logLine);
  resize(view.width, view.height);
  if (size != size_ && started_) {
    OvFXUtil::setToDefaultSize(this);
  }
  size_ = size;
}

void OvFXVideoWindow::addSizeMenu(OvFXMenubar* menubar) {
  menubar->addMenuPane(kSizeMenu);
  for (int size = POSTAGE; size <= LUDICROUS; ++size) {
    sizeCommands_.push_back(
        std::make_unique<SizeCommand>(this, &OvFXVideoWindow::setSize, static_cast<Size>(size)));
    menubar->addMenuCommand(kSizeMenu, kViewSizes[size].command, sizeCommands_.back().get());
  }
}

void OvFXVideoWindow::jpegHandler(OvNetPacket* reply) {
  if (!started_) {
    OvLog::log(OvLog::Terse, "OvFXVideoWindow: Jpeg handler called before initialized");
    return;
  }
  const int length = reply->getUnreadLength();
  std::lock_guard guard(mutex_);
  newReply_.resize(length);
  reply->readData(newReply_.data(), length);
  newFrame_ = true;
}

void OvFXVideoWindow::netCycleCallback() {
  if (!started_) {
    OvLog::log(OvLog::Terse, "OvFXVideoWindow: net cycle callback called before initialized\n");
    return;
  }
  if (claimRequest()) {
    // `claimRequest` has released `mutex_` by now, so the client is not called with it held.
    client_->requestOnce(kVideoData, &requestPacket_);
  }
}

bool OvFXVideoWindow::claimRequest() {
  std::lock_guard guard(mutex_);
  // With a request outstanding, only a wait of more than 5000 ms permits another. Otherwise the
  // time since the last reply was taken counts: at the default of 10 ms, 10 is too early and 11 is
  // due.
  const bool due = waiting_ ? lastRequest_.mSecSince() > kReplyTimeoutMs
                            : lastFrame_.mSecSince() > minRequestIntervalMs_;
  if (due) {
    lastRequest_.setToNow();
    waiting_ = true;
  }
  return due;
}

void OvFXVideoWindow::guiUpdate() {
  if (!started_) {
    OvLog::log(OvLog::Terse, "OvFXVideoWindow: Gui update called before initialized");
    return;
  }
  if (!takeNewReply()) {
    return;
  }
  if (const auto picture = decoder_.decode(takenReply_, getWidth())) {
    showPicture(*picture);
  }
  // Also reached when the reply could not be decoded; otherwise one bad frame would hold up the
  // next request until the timeout.
  std::lock_guard guard(mutex_);
  waiting_ = false;
}

// The reply changes hands, so that the client's thread, which also carries the sound, never waits
// for a frame to be decoded.
bool OvFXVideoWindow::takeNewReply() {
  std::lock_guard guard(mutex_);
  if (!newFrame_) {
    return false;
  }
  takenReply_.swap(newReply_);
  newFrame_ = false;
  lastFrame_.setToNow();
  return true;
}

void OvFXVideoWindow::showPicture(const VideoDecoder::Picture& picture) {
  // `decode` matched the width to the view, but the height follows the frame: 160 x 128 becomes
  // 320 x 256 in a 320 x 240 view, and the bottom 16 rows are dropped.
  const int rows = std::min(picture.height, getHeight());
  const std::uint8_t* rgb = picture.rgb;
  for (int index = 0; index < picture.width * rows; ++index) {
    pixels_[index] = FXRGB(rgb[0], rgb[1], rgb[2]);
    rgb += kRgbBytesPerPixel;
  }
  shownImage_ = std::make_unique<FXImage>(app_, pixels_.data(), IMAGE_KEEP, picture.width, rows);
  shownImage_->create();
  setImage(shownImage_.get());
  app_->forceRefresh();
}
