// Configuration text into the client's build: into parameters of every type, and as a robot's
// parameter file.

#include "core/OvConfig.h"
#include "robot/OvRobot.h"
#include "robot/OvRobotModels.h"
#include "tests/fuzz/ConfigText.h"

namespace {

// Binds one parameter of each kind to its own members, so a round trip covers every kind of value
// in one file.
class EveryType : public OvConfig {
public:
  EveryType() {
    addParam(OvArg("int", &int_));
    addParam(OvArg("digit", &digit_, "bounded", 0, 9));
    addParam(OvArg("double", &double_));
    // Neither limit has an exact decimal form, so rounding can push a written value past it:
    // 0.666667 in the seed is already above 2/3.
    addParam(OvArg("share", &share_, "bounded", -1.0 / 3, 2.0 / 3));
    addParam(OvArg("bool", &bool_));
    addComment("a comment", "more");
    // The size includes the terminator, which leaves room for 15 characters.
    addParam(OvArg("text", text_, "short", sizeof text_), "more");
    addParam(OvArg("pose", &pose_), "more");
    addParam(OvArg("line", &lines_.set, &lines_.get), "more");
  }

private:
  int int_ = 0;
  int digit_ = 0;
  double double_ = 0;
  double share_ = 0;
  bool bool_ = false;
  char text_[16] = "";
  OvPose pose_;
  KeptLines lines_;
};

}  // namespace

void fuzz(const Bytes& input) {
  const std::string path = writeScratch("given", input);
  requireRoundTrip<EveryType>("given");
  requireRoundTrip<OvRobotParams>("given");

  // Has no connection and stays out of the library's list, so only the file acts on it.
  OvRobot robot(nullptr, /*addToLibraryList=*/false);
  robot.loadParamFile(path.c_str());
}

// The last seed is what the parameters write themselves, so mutation also starts from a complete
// file.
std::vector<Bytes> makeSeeds() {
  return {
      bytesOfText("int -12\nDigit 7 ; a comment\r\ndouble 1.5e-7\n# another\n\n  share 0.666667\n"
                  "bool true\ntext two  words\npose 1 -2.5 90\nline false 0x10 3.25\n"),
      bytesOfText("Subclass mine\nRobotRadius 200.5\nHolonomic false\nMaxVelocity 900\n"
                  "SonarNum 2\nSonarUnit 1 100 -50 90\nLaserPort /dev/ttyS2\n"),
      bytesOfText(writtenText(OvRobotParams())),
  };
}
