#pragma once

#include <fx.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/VideoDecoder.h"
#include "core/OvFunctor.h"
#include "core/OvMutex.h"
#include "core/OvTime.h"
#include "net/OvNetPacket.h"

class OvClientBase;
class OvFXApp;
class OvFXMenubar;

/// The picture area: it asks the server for one camera frame after the other and shows each at the
/// chosen size. It is black until the first frame; a reply that cannot be shown changes nothing.
///
/// Requests and replies are handled in the client's thread, everything else in the GUI thread.
/// Lock order: the client's lock, then the window's.
class OvFXVideoWindow : public FXImageView {
  FXDECLARE(OvFXVideoWindow)

public:
  /// From 80 x 60 to 1280 x 960, each twice as wide as the one before.
  enum Size : int { POSTAGE, SMALL, MEDIUM, LARGE, LUDICROUS };

  static constexpr int kDefaultRequestIntervalMs = 10;

  /// `client` must outlive the window.
  OvFXVideoWindow(OvFXApp* app, FXComposite* parent, OvClientBase* client, Size size = MEDIUM,
                  FXuint options = LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT);

  /// Takes the client's lock, so the client's thread may still be running.
  ~OvFXVideoWindow() override;

  /// Starts asking for frames. Call it once, after the client has connected, and before the
  /// client's thread starts or with its lock held.
  void start();

  /// Resizes the view and, once started, the main window. The picture follows with the next frame.
  void setSize(Size size);
  Size getSize() const { return size_; }

  /// Adds a menu with a command for each size.
  void addSizeMenu(OvFXMenubar* menubar);

  /// The least time between showing a frame and asking for the next. Any thread may call these.
  void setMinRequestInterval(int milliseconds) { minRequestIntervalMs_ = milliseconds; }
  int getMinRequestInterval() const { return minRequestIntervalMs_; }

  /// In the client's thread: keeps the reply for `guiUpdate`, in place of one not yet shown.
  void jpegHandler(OvNetPacket* reply);

  /// In the client's thread: asks for the next frame when that is due.
  void netCycleCallback();

  /// On every pass of the GUI loop: shows the newest reply.
  void guiUpdate();

private:
  using SizeCommand = OvFunctor1C<OvFXVideoWindow, Size>;

  OvFXVideoWindow() = default;

  /// Notes a request as outstanding when one is due.
  bool claimRequest();
  bool takeNewReply();
  void showPicture(const VideoDecoder::Picture& picture);

  OvFXApp* app_ = nullptr;
  OvClientBase* client_ = nullptr;
  std::atomic<bool> started_{false};
  std::atomic<int> minRequestIntervalMs_{kDefaultRequestIntervalMs};
  OvNetPacket requestPacket_;  ///< guarded by the client's lock

  OvMutex mutex_;  ///< guards this group
  std::vector<std::uint8_t> newReply_;
  bool newFrame_ = false;
  bool waiting_ = false;
  OvTime lastRequest_;
  OvTime lastFrame_;

  Size size_ = MEDIUM;
  std::vector<std::uint8_t> takenReply_;
  VideoDecoder decoder_;
  std::vector<FXColor> pixels_ = std::vector<FXColor>(VideoDecoder::kMaxPixels);
  std::unique_ptr<FXImage> shownImage_;  ///< over `pixels_`

  std::vector<std::unique_ptr<SizeCommand>> sizeCommands_;
  OvFunctor1C<OvFXVideoWindow, OvNetPacket*> jpegHandlerFunctor_{this,
                                                                 &OvFXVideoWindow::jpegHandler};
  OvFunctorC<OvFXVideoWindow> netCycleFunctor_{this, &OvFXVideoWindow::netCycleCallback};
  OvFunctorC<OvFXVideoWindow> guiUpdateFunctor_{this, &OvFXVideoWindow::guiUpdate};
};
