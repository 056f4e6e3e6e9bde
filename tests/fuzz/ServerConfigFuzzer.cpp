// Configuration text into the server's build: into parameters of every type, and as ZULconfig.txt,
// with the services that this starts.

#include "server/OvMediaConfig.h"
#include "server/library/OvConfig.h"
#include "tests/fuzz/ConfigText.h"
#include "tests/fuzz/FakeTime.h"
#include "tests/support/Boards.h"

namespace {

class EveryType : public OvConfig {
public:
  EveryType() {
    addParam(OvConfigArg("int", &int_));
    addParam(OvConfigArg("short", &short_, "bounded", -5, 500));
    addParam(OvConfigArg("word", &word_));
    addParam(OvConfigArg("byte", &byte_));
    addParam(OvConfigArg("double", &double_));
    addParam(OvConfigArg("share", &share_, "bounded", -1.0 / 3, 2.0 / 3));
    addParam(OvConfigArg("bool", &bool_));
    addParam(OvConfigArg("a comment"), "more");
    addParam(OvConfigArg("text", text_, "short", sizeof text_), "more");
    addParam(OvConfigArg("prose", text_, "of any length", 0), "more");
    addParam(OvConfigArg("line", &lines_.set, &lines_.get), "more");
  }

private:
  int int_ = 0;
  short short_ = 0;
  unsigned short word_ = 0;
  unsigned char byte_ = 0;
  double double_ = 0;
  double share_ = 0;
  bool bool_ = false;
  char text_[16] = "";
  KeptLines lines_;
};

void startServices(const std::string& path) {
  static const LoadedBoardLibrary boards[] = {LoadedBoardLibrary(BOARDS_DIRECTORY "/sx11.dll"),
                                              LoadedBoardLibrary(BOARDS_DIRECTORY "/frame_32.dll"),
                                              LoadedBoardLibrary(BOARDS_DIRECTORY "/pxc2_95.dll")};
  OvServerBase server;
  OvMediaConfig config(&server);
  char error[32];
  config.parseFile(path.c_str(), false, false, error, sizeof error);
  writtenText(config);
}

}  // namespace

void fuzz(const Bytes& input) {
  const std::string path = writeScratch("given", input);
  requireRoundTrip<EveryType>("given");

  // Opening a board is slow, and most text would only open the default one again.
  if (std::string(input.begin(), input.end()).find("videoSize") != std::string::npos) {
    startServices(path);
  }
}

std::vector<Bytes> makeSeeds() {
  return {
      bytesOfText("int -12\nShort 7 ; a comment\r\nword 65535\nbyte 0x10\n# another\n\n"
                  "  double 1.5\nshare 0.666667\nbool true\ntext two  words\nprose and more\n"
                  "line false 8 3.25\n"),
      bytesOfText("video true\nvideoInverted true\nvideoSize postage\naudio false\n"
                  "videoChannel 1\nwindowsFGType 1\n"),
      bytesOfText("videoSize postage\nvideoChannel 2\nwindowsFGType 0\n"),
  };
}

// OvASyncTask::create: in place of a thread, a service gets the time to capture one frame.
extern "C" int __wrap__ZN11OvASyncTask6createEbb(OvASyncTask* task, bool /*joinable*/,
                                                 bool /*lowerPriority*/) {
  runUntilSlept(*task, 2);
  return 0;
}
