#pragma once

#include <cstdint>
#include <vector>

#include "core/OvFunctor.h"
#include "net/OvNetPacket.h"
#include "server/LatestFrame.h"
#include "server/OvCameraTask.h"
#include "server/OvServerBase.h"
#include "server/OvServerClient.h"

/// Serves the camera's newest frame as the data "videoSize" and "sendVideo". A frame is compressed
/// for each request, never for each capture. Until the first capture it is black.
class OvVideoServer {
public:
  /// Registers both data, unless `server` is null or the camera is not open. The camera must
  /// outlive this object, and this object the server's loop.
  OvVideoServer(OvServerBase* server, OvCameraTask* camera);
  virtual ~OvVideoServer();
  OvVideoServer(const OvVideoServer&) = delete;
  OvVideoServer& operator=(const OvVideoServer&) = delete;

  /// In the camera's thread: keeps a copy of its image, unless the capture failed.
  void frameCallback();

  // In the server's loop.

  /// Replies by TCP with the width and the height, 16 bits each.
  void handleVideoSize(OvServerClient* client, OvNetPacket* request);

  /// Replies by UDP with the width, the height and a JPEG stream. The request's byte is the
  /// quality, 1 to 100; anything else means 90. A frame that fits a packet at no quality gets no
  /// reply.
  void handleSendVideo(OvServerClient* client, OvNetPacket* request);

private:
  using Handler = OvFunctor2C<OvVideoServer, OvServerClient*, OvNetPacket*>;

  /// Compresses the newest frame into jpegBuffer_, and returns the length; 0 when it does not fit.
  int compressToFit(int quality);
  void writeSize(OvNetPacket& reply) const;

  OvCameraTask* camera_;
  const std::uint16_t width_;
  const std::uint16_t height_;
  LatestFrame frameCopy_;
  std::vector<unsigned char> jpegBuffer_;

  OvFunctorC<OvVideoServer> frameCallback_{this, &OvVideoServer::frameCallback};
  Handler videoSizeHandler_{this, &OvVideoServer::handleVideoSize};
  Handler sendVideoHandler_{this, &OvVideoServer::handleSendVideo};
};
