#pragma once

#include <memory>

#include "server/OvAudioServer.h"
#include "server/OvCameraTask.h"
#include "server/OvServerBase.h"
#include "server/OvVideoServer.h"
#include "server/library/OvConfig.h"

/// The settings of zulserver. Once a file is parsed it starts the services that they ask for, and
/// owns them; a service that is there already is left as it is.
class OvMediaConfig : public OvConfig {
public:
  /// The services register their data with `server`, whose loop must end before this object does.
  explicit OvMediaConfig(OvServerBase* server);

  /// False, with a list of the sizes and nothing started, for an unknown "videoSize". A device that
  /// cannot be opened is no failure: its data are not served.
  bool onFileParsed() override;

private:
  static constexpr std::size_t kVideoSizeLength = 128;

  bool startVideo();
  void startAudio();

  bool video_ = true;
  bool videoInverted_ = false;
  char videoSize_[kVideoSizeLength] = "medium";
  bool audio_ = true;
  int videoChannel_ = 0;
  int windowsFGType_ = OvCameraTask::GrabberPXC200;

  OvServerBase* server_;
  std::unique_ptr<OvCameraTask> camera_;
  std::unique_ptr<OvVideoServer> videoServer_;
  std::unique_ptr<OvAudioServer> audioServer_;
};
