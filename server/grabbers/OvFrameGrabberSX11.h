#pragma once

#include <vector>

#include "platform/Win32.h"
#include "platform/boards/Sx11Api.h"
#include "server/grabbers/FrameConverter.h"
#include "server/grabbers/OvFrameGrabber.h"

/// The driver of SX11 boards, over the vendor's sx11.dll. Its parameters are "brightness",
/// "saturation", "contrast" and "hue".
class OvFrameGrabberSX11 final : public OvFrameGrabber {
public:
  /// `inverted` turns the image by 180 degrees. A channel outside 0..4 counts as 0.
  OvFrameGrabberSX11(const char* boardName, int width, int height, bool inverted, int channel);
  ~OvFrameGrabberSX11() override;

  bool open() override;
  void close() override;
  bool capture() override;
  unsigned char* getImage() override { return converter_.image(); }
  bool setParameter(const char* name, float value) override;
  bool getParameter(const char* name, float* value) override;

private:
  /// 0, or why the library cannot be used; it is then not loaded.
  int sx11LoadLibrary();
  bool sx11BindEntryPoints();
  void sx11FreeLibrary();

  /// Keeps a result of the library in lastError_, and says whether it means success.
  bool succeeded(int result);

  bool adoptBuffer();
  bool applyMode();

  FrameConverter converter_;
  int channel_;
  int lastError_ = 0;
  bool initialised_ = false;

  HMODULE library_ = nullptr;
  Sx11InitSystem* initSystem_ = nullptr;
  Sx11GetHFG* getHFG_ = nullptr;
  Sx11AllocBuffer* allocBuffer_ = nullptr;
  Sx11SetMode* setMode_ = nullptr;
  Sx11Acquire* acquire_ = nullptr;
  Sx11CloseSystem* closeSystem_ = nullptr;

  Sx11System system_{};
  BoardSlot boardHandle_ = 0;
  Sx11Mode mode_{};
  Sx11Buffer bufferRecord_{};

  /// The board's memory is read once, in order, which the conversion would not do.
  std::vector<unsigned char> rawCopy_;
};
