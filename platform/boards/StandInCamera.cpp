/*
 * Chooses the picture once, in create, and gives it out through look. A picture from a file is
 * scaled to the board's size and then stays as it is; the test picture gets its moving things
 * painted anew at each look.
 */
#include "platform/boards/StandInCamera.h"

#include <cstdlib>
#include <utility>

#include "platform/boards/StandIn.h"
#include "platform/boards/TestScene.h"

std::optional<StandInCamera> StandInCamera::create(int width, int height) {
  const char* path = std::getenv("ZUL_STANDIN_IMAGE");
  if (path == nullptr || *path == '\0') {
    Picture landscape(width, height);
    paintLandscape(landscape);
    return StandInCamera(std::move(landscape), true);
  }

  const std::optional<Picture> image = Picture::readPpm(path);
  require(image.has_value(), "ZUL_STANDIN_IMAGE must name a binary PPM file");
  if (!image) {
    return std::nullopt;
  }
  return StandInCamera(image->scaledTo(width, height), false);
}

StandInCamera::StandInCamera(Picture still, bool moving)
    : still_(std::move(still)), view_(still_), moving_(moving) {}

const Picture& StandInCamera::look() {
  if (moving_) {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
    // Starts again from the still picture, or the clouds and the rover would leave trails.
    view_ = still_;
    paintMovingThings(view_, elapsed.count());
  }
  return view_;
}
