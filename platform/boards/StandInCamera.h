#pragma once

#include <chrono>
#include <optional>

#include "platform/boards/Picture.h"

/// What a stand-in board sees: the binary PPM file that ZUL_STANDIN_IMAGE names, or else the moving
/// test picture.
class StandInCamera {
public:
  /// Nothing, after a complaint, when the file cannot be read. Both sides must be positive.
  static std::optional<StandInCamera> create(int width, int height);

  /// The view at this moment, valid until the next call.
  const Picture& look();

private:
  StandInCamera(Picture still, bool moving);

  Picture still_;
  Picture view_;
  bool moving_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
