#include "server/OvVideoServer.h"

#include <algorithm>

#include "SoundUtil/Jpeg.h"

namespace {

constexpr int kLowestQuality = 1;
constexpr int kHighestQuality = 100;
constexpr int kDefaultQuality = 90;
constexpr int kQualityStep = 3;

/// What is left of a packet after the width and the height.
constexpr int kLargestJpeg = OvNetPacket::kMaxDataLength - 2 * sizeof(std::uint16_t);

}  // namespace

OvVideoServer::OvVideoServer(OvServerBase* server, OvCameraTask* camera)
    : camera_(camera),
      width_(camera->getWidth()),
      height_(camera->getHeight()),
      frameCopy_(packedRgbSize(width_, height_)),
      jpegBuffer_(packedRgbSize(width_, height_)) {
  if (server != nullptr && camera_->isOpen()) {
    server->addData("videoSize", "gets the width and height of the video data", &videoSizeHandler_,
                    "none", "uByte2: width, uByte2: height");
    server->addData("sendVideo", "gets video from the robot's camera", &sendVideoHandler_,
                    "uByte: quality (0 - 100)",
                    "out: uByte2: width, uByte2: height, (len - readLen)*uByte: jpegData");
  }
  camera_->addCallback(&frameCallback_);
}

OvVideoServer::~OvVideoServer() {
  camera_->remCallback(&frameCallback_);
}

void OvVideoServer::frameCallback() {
  if (const unsigned char* image = camera_->getImage()) {
    frameCopy_.store(image);
  }
}

void OvVideoServer::handleVideoSize(OvServerClient* client, OvNetPacket* /*request*/) {
  OvNetPacket reply;
  writeSize(reply);
  client->sendPacketTcp(&reply);
}

void OvVideoServer::handleSendVideo(OvServerClient* client, OvNetPacket* request) {
  const int asked = request->readUInt8();
  if (!camera_->isOpen()) {
    return;
  }
  const bool isQuality = asked >= kLowestQuality && asked <= kHighestQuality;
  const int length = compressToFit(isQuality ? asked : kDefaultQuality);
  if (length == 0) {
    return;
  }
  OvNetPacket reply;
  writeSize(reply);
  reply.writeData(jpegBuffer_.data(), length);
  client->sendPacketUdp(&reply);
}

int OvVideoServer::compressToFit(int quality) {
  const unsigned char* frame = frameCopy_.newest();
  // A reply is one datagram, so a busy picture gives up quality until it fits.
  while (true) {
    const int length = compressJpegToMemory(jpegBuffer_.data(), frame, width_, height_, quality);
    if (length > 0 && length <= kLargestJpeg) {
      return length;
    }
    if (quality == kLowestQuality) {
      return 0;
    }
    quality = std::max(quality - kQualityStep, kLowestQuality);
  }
}

void OvVideoServer::writeSize(OvNetPacket& reply) const {
  reply.writeUInt16(width_);
  reply.writeUInt16(height_);
}
