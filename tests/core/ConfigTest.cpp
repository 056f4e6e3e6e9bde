/*
 * Tests OvConfig as a reader and writer of parameter files. Parameters are bound to variables of
 * the fixture or the test, parse puts text into a file and lets the configuration read it, and
 * written returns what the configuration writes from the current variables. Several tests join the
 * two: they write, overwrite the variables, parse the written text and compare. Parameters have to
 * be added before either step. Refusals are checked through the captured output and through
 * variables that must not have changed.
 */
#include <gmock/gmock.h>

#include <cfloat>
#include <cstring>
#include <random>
#include <string>

#include "core/OvConfig.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Lambdas.h"
#include "tests/support/TempDirectory.h"

namespace {

using testing::HasSubstr;
using testing::IsEmpty;

// Records when the hook for a parsed file runs, and lets a test decide whether the hook accepts.
// The callbacks of one test add to the same trace, so it shows their order relative to the hook.
struct TracingConfig : OvConfig {
  using OvConfig::OvConfig;

  bool onFileParsed() override {
    trace += "parsed";
    return acceptsFile;
  }

  std::string trace;
  bool acceptsFile = true;
};

class Config : public testing::Test {
protected:
  // Replaces the file "in" on each call. The configuration finds it by its bare name because its
  // base directory is the temporary one.
  bool parse(const std::string& contents, bool continueOnError = false) {
    directory.write("in", contents);
    return config.parseFile("in", continueOnError);
  }

  // Writes to another file than parse reads, so a round trip has to pass the text on itself.
  std::string written() {
    EXPECT_TRUE(config.writeFile("out"));
    return directory.read("out");
  }

  void addOneOfEachType() {
    config.addParam(OvArg("speed", &speed, "", 0, 10));
    config.addParam(OvArg("scale", &scale));
    config.addParam(OvArg("flag", &flag));
    config.addParam(OvArg("home", &home));
    config.addParam(OvArg("name", name, "", sizeof name));
    // A parameter without a variable: its lines go to the functor, and it is given nothing to
    // write them from.
    config.addParam(OvArg("unit", &addUnit, nullptr));
  }

  int speed = 1;
  double scale = 1;
  bool flag = false;
  OvPose home{1, 1, 1};
  char name[8] = "old";
  std::string units;
  // Notes the line's words without the keyword, then accepts the line only if the first word is an
  // integer. A false result makes the parse fail.
  RetLambda1<bool, OvArgumentBuilder*> addUnit{[this](OvArgumentBuilder* line) {
    units += std::string(line->getFullString()) + ",";
    return line->argIsInt(0);
  }};

  // Must stand before config, whose initializer asks it for a path. The variables and the functor
  // above are likewise destroyed after config, which refers to them.
  TempDirectory directory;
  TracingConfig config{directory.pathOf("").c_str()};
  CapturedOutput output;
};

TEST_F(Config, SetsEveryTypeFromAFile) {
  addOneOfEachType();
  EXPECT_TRUE(
      parse("SPEED 5 ignored\nscale -2.5\nflag TRUE\nhome 100 200 270 x\nname a   b\n"
            "unit 1 2\nunit 3\nspeed\nhome\nunknown 1\n"));
  EXPECT_EQ(speed, 5);
  EXPECT_EQ(scale, -2.5);
  EXPECT_TRUE(flag);
  EXPECT_EQ(std::tuple(home.getX(), home.getY(), home.getTh()), std::tuple(100, 200, 270));
  EXPECT_STREQ(name, "a b");
  EXPECT_EQ(units, "1 2,3,");

  EXPECT_TRUE(parse("home 3 4"));
  // The angle left out becomes 0; the 270 from the first file does not stay.
  EXPECT_EQ(std::tuple(home.getX(), home.getY(), home.getTh()), std::tuple(3, 4, 0));
  EXPECT_THAT(output.text(), IsEmpty());
}

TEST_F(Config, ARefusedValueIsReportedAndLeavesTheOldOne) {
  addOneOfEachType();
  // Taken before the bad lines and compared after them, so one check covers the old values of all
  // the parameters.
  const std::string before = written();
  // Both huge integers would wrap to 5, which lies within [0, 10]. They must be held at the limits
  // of int instead, so that the range check refuses them.
  const struct {
    std::string line;
    const char* message;
  } cases[] = {
      {"speed 2.5", "'speed' is an integer argument but was given non-integer argument of '2.5'"},
      {"speed 11", "setInt value 11 above range [0, 10]"},
      {"speed 4294967301", "setInt value 2147483647 above range"},
      {"speed -4294967291", "setInt value -2147483648 below range"},
      {"scale 1e", "'scale' is a double argument but was given non-double argument of '1e'"},
      {"scale +1", "non-double argument"},
      {"scale 1e999", "non-double argument"},
      {"scale nan", "non-double argument"},
      {"scale 0x10", "non-double argument"},
      {"flag yes", "'flag' is a bool argument but was given non-bool argument of 'yes'"},
      {"home 5", "'home' is a pose argument but was given argument of '5'"},
      {"home 5 6 x", "Pose arguments should be in syntax of 'keyword x y th'"},
      {"name " + std::string(5000, 'x'), "argument 2047 long, when max length is 8."},
      {"unit x", "## Last error on line 1"},
  };
  for (const auto& row : cases) {
    EXPECT_FALSE(parse(row.line)) << row.line;
    EXPECT_THAT(output.take(), HasSubstr(row.message));
  }
  EXPECT_EQ(written(), before);
}

TEST_F(Config, SurvivesBinaryJunkAndStillReadsTheLinesAfterIt) {
  addOneOfEachType();
  // A fixed seed, so a failure can be repeated with the same bytes.
  std::mt19937 random(1);
  std::string junk;
  // 300 pieces of up to 299 random bytes. Most follow a known keyword, so the junk reaches the
  // conversions of the values and not just the search for the keyword.
  for (int round = 0; round < 50; ++round) {
    for (const char* start : {"\n", "\nspeed ", "\nscale ", "\nhome ", "\nname ", "\nunit "}) {
      junk += start;
      for (auto count = random() % 300; count > 0; --count) {
        junk += static_cast<char>(random());
      }
    }
  }
  // The junk makes the parse fail as a whole, but with continueOnError the last line must still
  // take effect.
  EXPECT_FALSE(parse(junk + "\nspeed 7\n", /*continueOnError=*/true));
  EXPECT_EQ(speed, 7);
  output.take();
}

TEST_F(Config, OneLineSetsItsParametersInEverySection) {
  int narrow = 0;
  int wide = 0;
  config.addParam(OvArg("speed", &narrow, "", 0, 10), "General");
  config.addParam(OvArg("Speed", &wide), "Other");
  config.addParam(OvArg("flag", &flag), "general");
  // Section names ignore case, so "General" and "general" count as one.
  EXPECT_EQ(config.getSections().size(), 2U);

  EXPECT_TRUE(parse("speed 5"));
  EXPECT_EQ(std::pair(narrow, wide), std::pair(5, 5));
  // The line fails because narrow refuses 50, yet the parameter in the other section still
  // receives it.
  EXPECT_FALSE(parse("speed 50"));
  EXPECT_EQ(std::pair(narrow, wide), std::pair(5, 50));
}

TEST_F(Config, RunsCallbacksByPriorityAndThenItsOwnHook) {
  bool secondAccepts = true;
  const auto note = [&](const char* text, bool result) {
    config.trace += text;
    return result;
  };
  RetLambda<bool> removed([&] { return note("removed ", true); });
  RetLambda<bool> first([&] {
    // Removes a callback of lower priority while the callbacks are being run. It must not be
    // called afterwards, so "removed" appears in no trace.
    config.removeParsedCallback(&removed);
    return note("1 ", true);
  });
  RetLambda<bool> second([&] { return note("2 ", secondAccepts); });
  RetLambda<bool> third([&] { return note("3 ", true); });
  // The higher priority runs first, and equal ones in the order of adding: first with 20, then
  // second, removed and third with 10.
  config.addParsedCallback(&second, 10);
  config.addParsedCallback(&removed, 10);
  config.addParsedCallback(&third, 10);
  config.addParsedCallback(&first, 20);
  config.addParam(OvArg("speed", &speed));

  // A refusal makes the result false in every row. Without continueOnError it also ends the run: a
  // bad line stops it before the callbacks, and a refusing callback stops it before the next one
  // and the hook.
  const struct {
    const char* file;
    bool secondAccepts, hookAccepts, continueOnError, result;
    const char* trace;
  } cases[] = {
      {"speed 1", true, true, false, true, "1 2 3 parsed"},
      {"speed 1", true, false, false, false, "1 2 3 parsed"},
      {"speed 1", false, true, false, false, "1 2 "},
      {"speed 1", false, true, true, false, "1 2 3 parsed"},
      {"speed x", true, true, false, false, ""},
      {"speed x", true, true, true, false, "1 2 3 parsed"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(&row - cases);
    config.trace.clear();
    secondAccepts = row.secondAccepts;
    config.acceptsFile = row.hookAccepts;
    EXPECT_EQ(parse(row.file, row.continueOnError), row.result);
    EXPECT_EQ(config.trace, row.trace);
  }
}

TEST_F(Config, WritesValuesWithTheirBoundsAndDescriptions) {
  OvArgumentBuilder unit;
  unit.addPlain("3 240");
  // The same builder twice, so the parameter is written as two lines below a single description.
  const OvArg::Lines lines{&unit, &unit};
  RetLambda<const OvArg::Lines*> getUnits([&] { return &lines; });
  config.addParam(OvArg("speed", &speed, "Top speed", 0, 10));
  config.addParam(OvArg("unit", &addUnit, &getUnits, "One per disc"));
  config.addComment("");
  config.addComment("Bounds  on one side");
  config.addParam(OvArg("a", &speed, "", 1));
  // INT_MIN as lower bound means that there is none, so only the maximum is written; -kInfinity
  // does the same for a double.
  config.addParam(OvArg("b", &speed, "", INT_MIN, 9));
  config.addParam(OvArg("c", &scale, "", 0.5));
  config.addParam(OvArg("d", &scale, "", -OvArg::kInfinity, 2.5));
  config.addParam(OvArg("e", &scale, "", 0.5, 2.5));
  // The comment starts at column 25. This name with its value takes 24 characters and is padded by
  // one space; the next takes 25, so its comment moves on by one.
  config.addParam(OvArg("twentyFourWide____", &home, "padded"));
  config.addParam(OvArg("twentyFiveWide_______", name, "not padded", sizeof name));

  EXPECT_EQ(written(),
            "speed 1                  ; range [0, 10],  Top speed\n\n"
            ";  One per disc\n"
            "unit 3 240\n"
            "unit 3 240\n"
            "\n"
            ";  Bounds on one side\n\n"
            "a 1                      ; minumum 1, \n\n"
            "b 1                      ; maximum 9, \n\n"
            "c 1                      ; minimum 0.5, \n\n"
            "d 1                      ; Maximum 2.5, \n\n"
            "e 1                      ; range [0.5, 2.5], \n\n"
            "twentyFourWide____ 1 1 1 ; padded\n\n"
            "twentyFiveWide_______ old ; not padded\n\n");
}

TEST_F(Config, WrapsCommentsAt79Characters) {
  OvConfig compact(directory.path().c_str(), /*noBlankLinesBetweenParams=*/true);
  const char* section = "Movement control parameters";
  compact.addComment("Robot parameter file");
  compact.setSectionComment(section,
                            "if these are 0 the parameters from robot flash will be used, "
                            "otherwise these values will be used");
  // Column 25, two characters for "; " and 52 of text make exactly 79, which still fits. The
  // plural in the next parameter makes 80, so its last word moves to a new line.
  compact.addParam(
      OvArg("TransVelMax", &speed, "maximum desired translational velocity for the robot"),
      section);
  compact.addParam(OvArg("flag", &flag, "maximum desired translational velocity for the robots"),
                   section);

  ASSERT_TRUE(compact.writeFile("out"));
  EXPECT_EQ(directory.read("out"), R"(;  Robot parameter file

; Movement control parameters
;  if these are 0 the parameters from robot flash will be used, otherwise these
;  values will be used
TransVelMax 1            ; maximum desired translational velocity for the robot
flag false               ; maximum desired translational velocity for the
                         ; robots
)");
}

TEST_F(Config, AppendsOnlyWhatWasNotWrittenBefore) {
  config.addComment("note", "A");
  config.addParam(OvArg("speed", &speed), "A");
  std::set<std::string> alreadyWritten;
  ASSERT_TRUE(config.writeFile("out", /*append=*/false, &alreadyWritten));
  // The set filled by the first call already names "speed", so the second leaves the parameter out
  // but repeats the section's title and comment.
  ASSERT_TRUE(config.writeFile("out", /*append=*/true, &alreadyWritten));
  EXPECT_EQ(directory.read("out"),
            "; A\n;  note\n\nspeed 1                  ;\n\n"
            "; A\n;  note\n\n");
}

TEST_F(Config, ReadsBackEveryFiniteNumberThatItWrites) {
  addOneOfEachType();
  // The values need few digits, so the written text can hold them exactly. They range from the
  // smallest positive double to a huge one, and the minus sign below turns each around.
  for (const double value : {1e6, -2.5e-7, 1.23456e300, DBL_TRUE_MIN, 0.0}) {
    scale = value;
    home = OvPose(value, -value, value);
    const std::string file = written();
    // Changes the variables after writing, so the comparison cannot pass on values that the parse
    // did not set.
    scale = 1;
    home = OvPose(1, 1, 1);
    EXPECT_TRUE(parse(file)) << file;
    EXPECT_EQ(std::tuple(scale, home.getX(), home.getY(), home.getTh()),
              std::tuple(value, value, -value, value));
  }
}

TEST_F(Config, ReadsBackAValueAtItsBoundThatWritingRounded) {
  // Written with six digits, 2/3 becomes 0.666667, slightly above the bound. Reading it must give
  // the bound itself, while 0.666668 is truly outside and stays refused.
  const double bound = 2.0 / 3;
  config.addParam(OvArg("scale", &scale, "", -bound, bound));
  for (const double value : {bound, -bound}) {
    scale = value;
    const std::string file = written();
    scale = 0;
    EXPECT_TRUE(parse(file)) << file;
    EXPECT_EQ(scale, value);
  }
  EXPECT_FALSE(parse("scale 0.666668"));
}

TEST_F(Config, ReadsBackWordsThatEndInABackslash) {
  OvArgumentBuilder unit;
  // Makes three words, two of them ending in a backslash. A plain space written after such a word
  // would read back as an escaped one and join it to the next.
  unit.addPlain("3 disc\\\t240\\");
  const OvArg::Lines lines{&unit};
  RetLambda<const OvArg::Lines*> getUnits([&] { return &lines; });
  config.addParam(OvArg("unit", &addUnit, &getUnits));
  config.addParam(OvArg("name", name, "", sizeof name));
  // The longest text has 6 characters, within the 7 that name can hold.
  for (const char* text : {"C:\\a\\", "a\\ b", "a\\ \\ b"}) {
    std::strcpy(name, text);
    const std::string file = written();
    // Emptied together with units, so both results must come from the file.
    name[0] = '\0';
    units.clear();
    EXPECT_TRUE(parse(file)) << file;
    EXPECT_STREQ(name, text) << file;
    EXPECT_EQ(units, "3 disc\\ 240\\,") << file;
  }
}

TEST_F(Config, WritesALongStringInFull) {
  std::string text(1023, 'x');
  // The size counts the terminator, so all 1023 characters fit. The value leaves no room beside
  // it, and the description goes to a line of its own.
  config.addParam(OvArg("text", text.data(), "long", text.size() + 1));
  EXPECT_EQ(written(), "text " + text + " ;\n                         ; long\n\n");
}

TEST_F(Config, ReportsAFileThatCannotBeOpenedOrWritten) {
  addOneOfEachType();
  EXPECT_FALSE(config.writeFile("missing/out"));
  EXPECT_EQ(output.take(),
            "OvConfig: Cannot open file '" + directory.pathOf("missing/out") + "' for writing\n");
  // On Linux this device can be opened, but writing to it fails for lack of space. The error
  // therefore shows only once the text is written out, unlike the missing directory above.
  EXPECT_FALSE(config.writeFile("/dev/full"));
  EXPECT_EQ(output.take(), "OvConfig: Could not write file '/dev/full'\n");
}

TEST_F(Config, HasADefaultBaseDirectoryAndNamesForLevels) {
  config.setBaseDirectory("");
  EXPECT_STREQ(config.getBaseDirectory(), "./");
  EXPECT_STREQ(OvConfig::getLevelText(2), "Normal");
  // Levels past either end of the range give a fixed text.
  EXPECT_STREQ(OvConfig::getLevelText(5), "Unknown");
  EXPECT_STREQ(OvConfig::getLevelText(-1), "Unknown");
}

}  // namespace
