#include <gmock/gmock.h>

#include <algorithm>
#include <string>

#include "server/library/OvConfig.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Lambdas.h"
#include "tests/support/TempDirectory.h"

namespace {

using testing::HasSubstr;

class Config : public testing::Test {
protected:
  Config() { config.addParsedCallback(&countParse); }

  bool parse(const std::string& contents, bool continueOnError = false) {
    directory.write("in", contents);
    error[0] = '\0';
    return config.parseFile("in", continueOnError, false, error, sizeof error);
  }

  std::string written(bool withPriorities = false) {
    EXPECT_TRUE(config.writeFile("out", false, nullptr, withPriorities));
    return withPlainLineEnds(directory.read("out"));
  }

  void addOneOfEachType() {
    config.addParam(OvConfigArg("speed", &speed, "", 0, 10));
    config.addParam(OvConfigArg("scale", &scale, "", -1e7, 1e7));
    config.addParam(OvConfigArg("flag", &flag));
    config.addParam(OvConfigArg("name", name, "", sizeof name));
    config.addParam(OvConfigArg("unit", &refuse, nullptr));
  }

  int speed = 1;
  double scale = 1;
  bool flag = true;
  char name[8] = "medium";
  RetLambda1<bool, OvArgumentBuilder*> refuse{[](OvArgumentBuilder*) { return false; }};

  int parses = 0;
  RetLambda<bool> countParse{[this] { return ++parses > 0; }};
  char error[100] = "";

  TempDirectory directory;
  OvConfig config{directory.pathOf("").c_str()};
  CapturedOutput output;
};

TEST_F(Config, WritesTheServersDefaultsFile) {
  bool inverted = false;
  int zero = 0;
  config.addParam(OvConfigArg("video", &flag, "True to serve video"));
  config.addParam(
      OvConfigArg("videoInverted", &inverted, "True to flip over the image (for vinnalys)"));
  config.addParam(OvConfigArg("videoSize", name,
                              "The name of size to use, postage is 80x60, small is 160 x 120, "
                              "medium is 320 x 240, large is 640 x 480",
                              sizeof name));
  config.addParam(OvConfigArg("audio", &flag, "True to serve audio"));
  config.addParam(OvConfigArg("videoChannel", &zero, "Video channel to use"));
  config.addParam(OvConfigArg("windowsFGType", &zero,
                              "Type of framegrabber to use in Windows:  0 = PXC, 1 = SX11"));

  EXPECT_EQ(written(), R"(video true               ; True to serve video

videoInverted false      ; True to flip over the image (for vinnalys)

videoSize medium         ; The name of size to use, postage is 80x60, small is
                         ; 160 x 120, medium is 320 x 240, large is 640 x 480

audio true               ; True to serve audio

videoChannel 0           ; Video channel to use

windowsFGType 0          ; Type of framegrabber to use in Windows: 0 = PXC, 1 =
                         ; SX11

)");
}

TEST_F(Config, WritesEachNameOnceAndPrioritiesWhenAsked) {
  config.addParam(OvConfigArg("speed", &speed, "Top speed"), "", OvPriority::Important);
  config.addParam(OvConfigArg("flag", &flag));
  config.addParam(OvConfigArg("unit", &refuse, nullptr, "Units"));
  config.addParam(OvConfigArg("speed", &speed, "Again"), "More");
  config.addParam(OvConfigArg("A remark"), "More", OvPriority::Trivial);
  config.addParam(OvConfigArg(""), "More");
  config.addParam(OvConfigArg("Another"), "More", 7);

  EXPECT_EQ(written(/*withPriorities=*/true), R"(speed 1                  ; Top speed
                         ; Priority: Important

flag true                ;
                         ; Priority: Normal

;  Units

; More
;  A remark
;  Priority: Trivial


;  Another
;  Priority: Unknown

)");
}

TEST_F(Config, ReadsBackWhatItWrote) {
  addOneOfEachType();
  speed = 7;
  scale = -2.5e6;
  const std::string file = written();
  ASSERT_TRUE(parse("speed +2\nscale 1E-1\nflag 0\nname a  b\nflag\n"));
  EXPECT_EQ(std::tuple(speed, scale, flag, std::string(name)), std::tuple(2, 0.1, false, "a b"));
  ASSERT_TRUE(parse(file));
  EXPECT_EQ(std::tuple(speed, scale, flag, std::string(name)),
            std::tuple(7, -2.5e6, true, "medium"));
  EXPECT_EQ(parses, 2);
}

TEST_F(Config, ARefusedValueIsLoggedExplainedAndLeavesTheOldOne) {
  addOneOfEachType();
  const std::string before = written();
  const struct {
    const char* line;
    const char* logged;
    const char* error;
  } cases[] = {
      {"speed two",
       "OvConfig: parameter 'speed' is an integer parameterbut was given non-integer argument of "
       "'two'",
       "speed is an integer parameter but was given non-integer argument of 'two'"},
      {"speed -1", "OvConfigArg of speed: setInt value -1 below range [0, 10]",
       "speed value of -1 is below minimum of 0."},
      {"speed 4294967301", "above range", "speed value of 2147483647 is above maximum of 10."},
      {"scale 1,5",
       "OvConfig: parameter 'scale' is a double parameter but was given non-double argument of "
       "'1,5'",
       "scale is a double parameter but was given non-double argument of '1,5'"},
      {"scale 2e7", "above range", "scale value of 2e+07 is above maximum of 1e+07."},
      {"scale -2e7", "below range", "scale value of -2e+07 is below minimum of -1e+07."},
      {"flag yes",
       "OvConfig: parameter 'flag' is a bool parameter but was given non-bool argument of 'yes'",
       "flag is a bool parameter but was given non-bool argument of 'yes'"},
      {"name enormous", "setString called with argument 8 long, when max length is 8.", ""},
      {"unit 1  2", "## Last error on line 1", "unit could not be set to '1 2'."},
  };
  for (const auto& row : cases) {
    EXPECT_FALSE(parse(row.line)) << row.line;
    EXPECT_THAT(output.take(), HasSubstr(row.logged));
    EXPECT_STREQ(error, row.error);
  }

  EXPECT_FALSE(parse("flag " + std::string(5000, 'x')));
  EXPECT_EQ(std::string(error).size(), sizeof error - 1);
  EXPECT_EQ(written(), before);
}

TEST_F(Config, RunsNoCallbackAfterAFailedFileEvenWhenToldToContinue) {
  addOneOfEachType();
  EXPECT_FALSE(config.parseFile("missing", /*continueOnError=*/true));
  EXPECT_FALSE(parse("speed two\nspeed 2\n", /*continueOnError=*/true));
  EXPECT_EQ(speed, 2);
  EXPECT_EQ(parses, 0);
}

TEST_F(Config, CanIgnoreBounds) {
  OvConfig lenient(nullptr, false, /*ignoreBounds=*/true);
  lenient.addParam(OvConfigArg("x", &speed, "", 0, 10));
  lenient.addParam(OvConfigArg("x", &scale, "", 60, 70));
  OvArgumentBuilder line;
  line.setExtraText("x");
  line.Add("50");
  EXPECT_TRUE(lenient.parseArgument(&line));
  EXPECT_EQ(std::pair(speed, scale), std::pair(50, 50.0));
}

TEST_F(Config, AppliesArgumentsOverTheFileAndLeavesTheOthers) {
  addOneOfEachType();
  OvArgumentBuilder words;
  words.Add("program -SPEED 3 - other name %s -flag");
  OvArgumentParser arguments(&words);
  config.setArgumentParser(&arguments);

  EXPECT_TRUE(parse("speed 2\nscale 2\n"));
  EXPECT_EQ(std::tuple(speed, scale, std::string(name)), std::tuple(3, 2, "%s"));
  EXPECT_THAT(words.getArgList(),
              testing::ElementsAre(std::string("program"), std::string("-"), std::string("other")));

  words.Add("-speed 11");
  EXPECT_FALSE(parse(""));
  EXPECT_STREQ(error, "speed value of 11 is above maximum of 10.");
  EXPECT_EQ(parses, 1);
}

TEST_F(Config, RefusesAnArgumentVectorWithAHole) {
  char* argv[] = {nullptr};
  int argc = 1;
  OvArgumentParser arguments(&argc, argv);
  EXPECT_FALSE(config.parseArgumentParser(&arguments, false, error, sizeof error));
  EXPECT_STREQ(error, "OvConfig set up wrong (parseArgumentParser broken).");
}

TEST_F(Config, WritesIntoABaseDirectoryThatEndsInABackslashOnAnySystem) {
  config.addParam(OvConfigArg("speed", &speed));
  config.setBaseDirectory(directory.path().c_str());
  EXPECT_EQ(config.getBaseDirectory(), directory.path() + "\\");
  EXPECT_THAT(written(), HasSubstr("speed 1"));
}

TEST_F(Config, ReportsAFullDisk) {
  addOneOfEachType();
  EXPECT_FALSE(config.writeFile("/dev/full"));
}

TEST(ConfigArg, StoresIntegersInTheWidthOfItsVariable) {
  CapturedOutput output;
  unsigned char bytes[2] = {};
  short shorts[2] = {};
  OvConfigArg byteArg("byte", &bytes[0]);
  OvConfigArg shortArg("short", &shorts[0]);
  EXPECT_TRUE(byteArg.setInt(255) && shortArg.setInt(-2));
  EXPECT_FALSE(byteArg.setInt(256));
  EXPECT_EQ(std::pair(byteArg.getInt(), shortArg.getInt()), std::pair(255, -2));
  EXPECT_EQ(bytes[1] | shorts[1], 0);

  char error[50];
  bool flag = false;
  EXPECT_FALSE(OvConfigArg("x", static_cast<int*>(nullptr)).setInt(1, error, sizeof error));
  EXPECT_STREQ(error, "x pointer is NULL.");
  EXPECT_FALSE(OvConfigArg("x", &flag).setInt(1, error, sizeof error));
  EXPECT_STREQ(error, "x int is bad type (0).");
}

TEST(ConfigArg, KeepsItsOwnTextWhenGivenNoLength) {
  char start[] = "abc";
  const OvConfigArg original("text", start, "", 0);
  OvConfigArg copy = original;
  EXPECT_TRUE(copy.setString("a much longer text"));
  EXPECT_STREQ(copy.getString(), "a much longer text");
  EXPECT_STREQ(original.getString(), "abc");
  EXPECT_STREQ(start, "abc");
}

}  // namespace
