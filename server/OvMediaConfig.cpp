#include "server/OvMediaConfig.h"

#include <cstdio>
#include <cstring>

#include "core/OvLog.h"

namespace {

constexpr int kCapturePeriodMs = 50;
constexpr int kSoundDeviceNumber = 0;
constexpr const char* kSoundDeviceName = "/dev/audio";

struct VideoSize {
  const char* name;
  int width;
  int height;
};

constexpr VideoSize kVideoSizes[] = {
    {"postage", 80, 60},
    {"small", 160, 120},
    {"medium", 320, 240},
    {"large", 640, 480},
};

const VideoSize* findVideoSize(const char* name) {
  for (const VideoSize& size : kVideoSizes) {
    if (std::strcmp(size.name, name) == 0) {
      return &size;
    }
  }
  return nullptr;
}

void printVideoSizes() {
  std::puts("Video size must be one of the following:");
  for (const VideoSize& size : kVideoSizes) {
    std::printf("%-15s %dx%d pixels\n", size.name, size.width, size.height);
  }
}

}  // namespace

OvMediaConfig::OvMediaConfig(OvServerBase* server) : server_(server) {
  addParam(OvConfigArg("video", &video_, "True to serve video"));
  addParam(
      OvConfigArg("videoInverted", &videoInverted_, "True to flip over the image (for vinnalys)"));
  addParam(OvConfigArg("videoSize", videoSize_,
                       "The name of size to use, postage is 80x60, small is 160 x 120, "
                       "medium is 320 x 240, large is 640 x 480",
                       sizeof videoSize_));
  addParam(OvConfigArg("audio", &audio_, "True to serve audio"));
  addParam(OvConfigArg("videoChannel", &videoChannel_, "Video channel to use"));
  addParam(OvConfigArg("windowsFGType", &windowsFGType_,
                       "Type of framegrabber to use in Windows:  0 = PXC, 1 = SX11"));
}

bool OvMediaConfig::onFileParsed() {
  if (!video_ && !audio_) {
    OvLog::log(OvLog::Terse, "No audio or video to be served since both are set to false.");
  }
  // The data are numbered in the order in which they are registered.
  if (video_ && !camera_ && !startVideo()) {
    return false;
  }
  if (audio_ && !audioServer_) {
    startAudio();
  }
  return true;
}

bool OvMediaConfig::startVideo() {
  const VideoSize* size = findVideoSize(videoSize_);
  if (size == nullptr) {
    printVideoSizes();
    return false;
  }
  camera_ = std::make_unique<OvCameraTask>(size->width, size->height, videoInverted_, videoChannel_,
                                           windowsFGType_);
  camera_->period = kCapturePeriodMs;
  videoServer_ = std::make_unique<OvVideoServer>(server_, camera_.get());
  camera_->runInNewThread();
  return true;
}

void OvMediaConfig::startAudio() {
  audioServer_ = std::make_unique<OvAudioServer>(server_, kSoundDeviceNumber, kSoundDeviceName,
                                                 kSoundDeviceNumber, kSoundDeviceName);
  audioServer_->runInNewThread();
}
