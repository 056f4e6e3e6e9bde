/*
 * Checks the parameter sets of the robot models: how one is chosen by subtype, which values it
 * starts from, and how it is read from and saved to a text file. The RobotParams fixture makes a
 * temporary install directory with a params folder, which is where saving puts its files. Text to
 * be parsed goes into a file beside that folder, so the folder holds saved files alone. Reading
 * changes just the entries that the text names.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Orvo.h"
#include "robot/OvRobotModels.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/TempDirectory.h"

namespace {

using testing::HasSubstr;

// Puts a disc's x, y and heading into one string, so that a mismatch shows all three at once.
std::string sonarOf(const OvRobotParams& params, int number) {
  return formatText("%d %d %d", params.getSonarX(number), params.getSonarY(number),
                    params.getSonarTh(number));
}

class RobotParams : public testing::Test {
protected:
  // The install directory is a global setting, so it has to point at this test's folder before
  // anything is saved. The params folder is made here because saving does not create it.
  RobotParams() {
    std::filesystem::create_directory(directory.pathOf("params"));
    Orvo::setInstallDirectory(directory.path().c_str());
  }

  bool parse(OvRobotParams& params, const std::string& text) {
    return params.parseFile(directory.write("input.p", text).c_str());
  }

  TempDirectory directory;
};

TEST(RobotModels, AreChosenByTheirExactSubtype) {
  for (const char* subtype :
       {"rusko", "kelva",  "morvi", "morvi+", "tanse", "zaren", "bolin", "velsu",  "halko",
        "fenri", "fenri+", "mirva", "lumic",  "soben", "dralo", "nobra", "nobra+", "tirel",
        "wendo", "jorva",  "gasko", "culem",  "braxi", "ostel", "hurla"}) {
    const auto params = OvRobotModel::create(subtype);
    ASSERT_NE(params, nullptr) << subtype;
    EXPECT_STREQ(params->getSubclass(), subtype);
    EXPECT_STREQ(params->getClass(), "Galvart");
  }
  // The temporary pointer lives until the end of the full expression, which is as long as the cast
  // result is used.
  EXPECT_NE(dynamic_cast<OvRobotFenriPlus*>(OvRobotModel::create("fenri+").get()), nullptr);
  // Case counts, and neither a prefix nor an added plus sign finds a near match.
  for (const char* unknown : {"", "Kelva", "kelva+", "kelv"}) {
    EXPECT_EQ(OvRobotModel::create(unknown), nullptr) << unknown;
  }
  // The constructor's argument does not become the subclass.
  EXPECT_STREQ(OvRobotGeneric("kelva").getSubclass(), "");
}

TEST(RobotModels, StartFromTheirOwnValuesOverTheDefaults) {
  const OvRobotKelva kelva;
  EXPECT_EQ(kelva.getRobotRadius(), 500);
  EXPECT_EQ(kelva.getMaxRVelocity(), 300);
  EXPECT_EQ(kelva.getMaxVelocity(), 1200);
  // The factors are compared exactly, so a model has to hold these very values without any
  // rounding on the way.
  EXPECT_EQ(kelva.getDistConvFactor(), 1.32);
  EXPECT_EQ(kelva.getRangeConvFactor(), 0.268);
  EXPECT_EQ(kelva.getDiffConvFactor(), 0.0034);
  EXPECT_EQ(kelva.getLaserX(), 160);
  EXPECT_EQ(kelva.getLaserY(), 7);
  EXPECT_EQ(kelva.getSwitchToBaudRate(), 38400);
  EXPECT_TRUE(kelva.getHasMoveCommand());

  const OvRobotTirel tirel;
  EXPECT_EQ(tirel.getRobotDiagonal(), 90);
  EXPECT_EQ(tirel.getAngleConvFactor(), 0.0061359);
  EXPECT_EQ(tirel.getVel2Divisor(), 4);
  EXPECT_EQ(tirel.getSwitchToBaudRate(), 0);
  EXPECT_FALSE(tirel.getHasMoveCommand());
  EXPECT_STREQ(tirel.getLaserPort(), "");

  const OvRobotGeneric generic;
  EXPECT_EQ(generic.getMaxVelocity(), 0);
  EXPECT_EQ(generic.getDiffConvFactor(), 0);
}

TEST(RobotModels, NumberTheirSonarDiscsThroughTheWholeLayout) {
  // Numbers start at 0 and run on through all groups of discs, so number 7 is the last of rusko's
  // 8. A number without a disc reads as zeros: hurla counts 32 but has nothing at 31, and ostel
  // has no discs.
  const struct {
    const char* subtype;
    int sonarNum;
    int number;
    const char* disc;
  } cases[] = {
      {"rusko", 8, 7, "-146 60 145"},     {"kelva", 16, 3, "240 25 10"},
      {"bolin", 16, 11, "-210 -25 -170"}, {"soben", 24, 8, "50 130 90"},
      {"soben", 24, 16, "-115 -130 -90"}, {"nobra", 32, 31, "-195 130 90"},
      {"braxi", 7, 6, "100 -100 -90"},    {"hurla", 32, 7, "0 0 -180"},
      {"hurla", 32, 30, "-298 278 90"},   {"hurla", 32, 31, "0 0 0"},
      {"ostel", 0, 0, "0 0 0"},
  };
  for (const auto& [subtype, sonarNum, number, disc] : cases) {
    const auto params = OvRobotModel::create(subtype);
    EXPECT_EQ(params->getSonarNum(), sonarNum) << subtype;
    EXPECT_EQ(sonarOf(*params, number), disc) << subtype;
  }
}

TEST_F(RobotParams, TakeFromAFileOnlyWhatItSets) {
  OvRobotSoben soben;
  // Keywords match in any case, and text after a semicolon is ignored. Unit 40 is stored although
  // the count is 4.
  ASSERT_TRUE(parse(soben,
                    "TableSensingIR false\nvelconvfactor 2.5\nSonarNum 4\n"
                    "SonarUnit 2 10 -20 30\nSonarUnit 40 1 2 3 ; beyond the count\n"));
  EXPECT_FALSE(soben.getTableSensingIR());
  EXPECT_EQ(soben.getVelConvFactor(), 2.5);
  EXPECT_EQ(soben.getSonarNum(), 4);
  EXPECT_EQ(sonarOf(soben, 2), "10 -20 30");
  EXPECT_EQ(sonarOf(soben, 40), "1 2 3");

  // A smaller count does not erase the layout: disc 8 still has the position its model gave it.
  EXPECT_TRUE(soben.getFrontBumpers());
  EXPECT_EQ(sonarOf(soben, 8), "50 130 90");
}

TEST_F(RobotParams, RefuseASonarLineThatIsNotFourIntegers) {
  OvRobotParams params;
  CapturedOutput log;
  // In turn: too few numbers, a word, a fraction, and one number too many.
  for (const std::string numbers : {"2 10 -20", "2 10 x 30", "2 10 20 3.5", "2 10 20 30 40"}) {
    EXPECT_FALSE(parse(params, "SonarUnit " + numbers + "\n")) << numbers;
    EXPECT_THAT(log.take(), HasSubstr("OvRobotParams: SonarUnit parameters invalid\n"));
    // A refused line must change nothing, not even the coordinates that were read before the bad
    // one.
    EXPECT_EQ(sonarOf(params, 2), "0 0 0");
  }
}

TEST_F(RobotParams, SaveAFileThatReadsBackTheSame) {
  OvRobotHurla hurla;
  ASSERT_TRUE(hurla.save());
  // Saving again must replace the file. Appending would double the number of sonar lines counted
  // below.
  ASSERT_TRUE(hurla.save());
  EXPECT_EQ(hurla.getBaseDirectory(), directory.pathOf("params/"));

  const std::string saved = directory.read("params/hurla.p");
  EXPECT_THAT(saved, testing::StartsWith(";  Robot parameter file\n"
                                         "\n"
                                         "; General settings\n"
                                         "Class Galvart            ; general type of robot\n"
                                         "Subclass hurla           ; specific type of robot\n"));
  EXPECT_THAT(saved, HasSubstr("\nSonarUnit 9 320 -96 -15\nSonarUnit 10 300 -153 -25\n"));
  // One less than the sonar count of 32, because number 31 has no disc to write.
  EXPECT_EQ(countOf(saved, "\nSonarUnit "), 31);
  EXPECT_THAT(
      saved,
      HasSubstr("\n; Movement control parameters\n"
                ";  if these are 0 the parameters from robot flash will be used, otherwise these\n"
                ";  values will be used\n"
                "SettableVelMaxes true    ; if TransVelMax and RotVelMax can be set\n"));

  // The generic set takes its subclass from the text, so it saves under the name hurla.p too. The
  // first file is removed beforehand, so what is compared can only be the copy's own output.
  OvRobotGeneric copy;
  ASSERT_TRUE(parse(copy, saved));
  std::filesystem::remove(directory.pathOf("params/hurla.p"));
  ASSERT_TRUE(copy.save());
  EXPECT_EQ(directory.read("params/hurla.p"), saved);
}

TEST_F(RobotParams, SaveNowhereButInTheirDirectory) {
  OvRobotParams params;
  ASSERT_TRUE(params.save());
  // Without a subclass the file name is just the extension. Removing it leaves the folder empty
  // for the check further down.
  EXPECT_TRUE(std::filesystem::remove(directory.pathOf("params/.p")));

  CapturedOutput log;
  // A parent path, an absolute path and a backslash are accepted by the parser and refused when
  // saving, since the subclass becomes the file name.
  for (const std::string& subclass :
       {std::string("../escaped"), directory.pathOf("escaped"), std::string("..\\escaped")}) {
    ASSERT_TRUE(parse(params, "Subclass " + subclass + "\n"));
    EXPECT_FALSE(params.save()) << subclass;
    EXPECT_THAT(log.take(), HasSubstr("'" + subclass + "' is not a plain file name"));
  }
  EXPECT_FALSE(std::filesystem::exists(directory.pathOf("escaped.p")));
  EXPECT_TRUE(std::filesystem::is_empty(directory.pathOf("params")));

  // Works because the folder is empty; this call does not remove a directory with contents.
  std::filesystem::remove(directory.pathOf("params"));
  EXPECT_FALSE(OvRobotKelva().save()) << "the directory is missing";
}

}  // namespace
