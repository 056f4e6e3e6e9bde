#pragma once

#include <optional>

#include "platform/Win32.h"
#include "platform/boards/ImagenationApi.h"
#include "server/grabbers/FrameConverter.h"
#include "server/grabbers/OvFrameGrabber.h"

/// The driver of Imagenation PXC200 boards, over the vendor's pxc2_95.dll (or pxc_nt.dll) and
/// frame_32.dll. Its parameters are "brightness", "contrast" and "saturation".
class OvFrameGrabberPXC200 final : public OvFrameGrabber {
public:
  struct Size {
    int width;
    int height;
  };

  /// `inverted` turns the image by 180 degrees.
  OvFrameGrabberPXC200(const char* boardName, int width, int height, bool inverted, int channel);
  ~OvFrameGrabberPXC200() override;

  /// Takes 2.5 s, in which the board locks on to its input.
  bool open() override;
  void close() override;
  bool capture() override;
  unsigned char* getImage() override { return converter_.image(); }
  bool setParameter(const char* name, float value) override;
  bool getParameter(const char* name, float* value) override;

  /// What the board is asked to capture: no more than its video type has, and half of that on a
  /// screen that is no wider. Frames are scaled up again to `requested`. Nothing for an unknown
  /// type.
  static std::optional<Size> captureSizeFor(Size requested, int videoType, int screenWidth);

private:
  // The steps of `open`. Each reports its own failure.
  bool loadLibraries();
  bool allocateGrabber();
  bool setCaptureSize();
  bool allocateFrame();
  bool allocateScratch();

  void release();

  FrameConverter converter_;
  int channel_;
  bool open_ = false;

  ImagenationGrabberTable grabberTable_{};
  ImagenationFrameTable frameTable_{};
  BoardSlot grabber_ = 0;
  BoardSlot frame_ = 0;
  Size captureSize_{};

  HGLOBAL scratchBlock_ = nullptr;
  unsigned char* scratch_ = nullptr;  ///< the locked block: one frame as the board delivers it
};
