#include "server/OvCameraTask.h"

#include <mutex>

#include "SoundUtil/PackedRgb.h"
#include "core/OvLog.h"
#include "core/OvTime.h"
#include "core/OvUtil.h"
#include "server/grabbers/OvFrameGrabberPXC200.h"
#include "server/grabbers/OvFrameGrabberSX11.h"

namespace {

constexpr const char* kBoardName = "0";
constexpr unsigned int kStartDelayMs = 1000;

std::unique_ptr<OvFrameGrabber> makeGrabber(int type, int width, int height, bool inverted,
                                            int channel) {
  switch (type) {
    case OvCameraTask::GrabberPXC200:
      return std::make_unique<OvFrameGrabberPXC200>(kBoardName, width, height, inverted, channel);
    case OvCameraTask::GrabberSX11:
      return std::make_unique<OvFrameGrabberSX11>(kBoardName, width, height, inverted, channel);
    default:
      return nullptr;
  }
}

std::vector<unsigned char> solidRed(int width, int height) {
  constexpr unsigned char kFull = 255;
  std::vector<unsigned char> image(packedRgbSize(width, height));
  for (std::size_t red = 0; red < image.size(); red += kRgbBytesPerPixel) {
    image[red] = kFull;
  }
  return image;
}

}  // namespace

OvCameraTask::OvCameraTask(int width, int height, bool inverted, int channel, int grabberType)
    : width_(width),
      height_(height),
      grabber_(makeGrabber(grabberType, width, height, inverted, channel)) {
  if (!grabber_) {
    OvLog::log(OvLog::Terse, "Illegal Windows framegrabber type");
    return;
  }
  open_ = grabber_->open();
  if (open_) {
    OvLog::log(OvLog::Terse, "Opened framegrabber");
  } else {
    failureImage_ = solidRed(width, height);
    image_ = failureImage_.data();
    OvLog::log(OvLog::Terse, "Could not open framegrabber");
  }
}

OvCameraTask::~OvCameraTask() {
  stopAndWait();
  if (open_) {
    grabber_->close();
  }
}

void OvCameraTask::runInNewThread() {
  create(/*joinable=*/false, /*lowerPriority=*/true);
}

void* OvCameraTask::runThread(void* /*argument*/) {
  OvUtil::sleep(kStartDelayMs);
  while (open_ && isRunningLocked()) {
    const OvTime captureTime;
    captureFrame();
    const int remaining = period - captureTime.mSecSince();
    if (remaining > 0) {
      OvUtil::sleep(remaining);
    }
  }
  return nullptr;
}

void OvCameraTask::captureFrame() {
  const std::lock_guard guard(*this);
  image_ = grabber_->capture() ? grabber_->getImage() : nullptr;
  callbacks_.invokeAll();
}

void OvCameraTask::addCallback(OvFunctor* callback) {
  const std::lock_guard guard(*this);
  callbacks_.pushFront(callback);
}

void OvCameraTask::remCallback(OvFunctor* callback) {
  const std::lock_guard guard(*this);
  callbacks_.remove(callback);
}
