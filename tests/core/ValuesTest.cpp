// Time stamps, angles, poses, and the text and file helpers.

#include <gmock/gmock.h>

#include <climits>
#include <cmath>
#include <string>

#include "core/OvMathUtil.h"
#include "core/OvPose.h"
#include "core/OvTime.h"
#include "core/OvUtil.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Lambdas.h"
#include "tests/support/TempDirectory.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// A new OvTime holds the current time, so both parts are set.
OvTime stamp(int seconds, int milliseconds) {
  OvTime time;
  time.setSec(seconds);
  time.setMSec(milliseconds);
  return time;
}

TEST(Time, AddingCarriesAndStopsAtZero) {
  const struct {
    OvTime start;
    int added, seconds, milliseconds;
    bool complains;
  } cases[] = {
      {stamp(1, 1), 999, 2, 0, false},
      {stamp(1, 0), -1000, 0, 0, false},
      {stamp(1, 0), -1500, 0, 0, true},
      {stamp(1'800'000'000, 0), INT_MIN, 1'797'852'516, 352, false},
  };
  CapturedOutput log;
  // Each row is copied because addMsec changes its start.
  for (auto row : cases) {
    row.start.addMsec(row.added);
    EXPECT_EQ(row.start.getSec(), row.seconds) << row.added;
    EXPECT_EQ(row.start.getMSec(), row.milliseconds) << row.added;
    EXPECT_EQ(countOf(log.take(), "would result in a negative time."), row.complains ? 1 : 0);
  }
}

TEST(Time, DifferencesAreSignedAndWrap) {
  EXPECT_EQ(stamp(1'800'000'000, 900).mSecUntil(stamp(1'800'000'002, 100)), 1200);
  EXPECT_EQ(stamp(5, 0).mSecUntil(stamp(3, 999)), -1001);
  // The difference of 4,294,967,301 ms is 5 more than 2 to the power of 32, so it wraps to 5.
  EXPECT_EQ(stamp(0, 0).mSecUntil(stamp(4'294'967, 301)), 5);
  // The seconds differ by 4,294,967,295, which is -1 in 32 bits; times 1000 that gives -1000.
  EXPECT_EQ(stamp(INT_MIN, 0).mSecUntil(stamp(INT_MAX, 0)), -1000);
  EXPECT_TRUE(stamp(1, 0).isBefore(stamp(1, 1)));
  EXPECT_FALSE(stamp(1, 0).isBefore(stamp(1, 0)));
}

TEST(Time, FollowsTheClock) {
  OvTime time;
  time.addMsec(100'000);
  const int ahead = time.mSecFromNow();
  EXPECT_GT(ahead, 0);
  OvUtil::sleep(60);
  // Half of the 60 ms slept is enough to pass, which leaves room for a coarse clock.
  EXPECT_LE(time.mSecFromNow(), ahead - 30);
  EXPECT_LT(time.secSince(), 0);
}

TEST(Math, KeepsAnglesInTheHalfOpenTurn) {
  const std::pair<double, double> cases[] = {
      {180, 180},  {-180, 180},  {360, 0},    {-360, 0},   {540, 180},
      {-540, 180}, {720.5, 0.5}, {190, -170}, {-190, 170}, {3.6e12 + 10, 10}};
  for (const auto& [angle, normalized] : cases) {
    EXPECT_EQ(OvMathUtil::normalizeAngle(angle), normalized) << angle;
  }
  // The range runs upwards from the second argument to the third and may cross 180. Both ends are
  // excluded, so equal ends leave nothing between them.
  EXPECT_TRUE(OvMathUtil::isAngleBetween(180, 170, -170));
  EXPECT_TRUE(OvMathUtil::isAngleBetween(365, -10, 10));
  EXPECT_FALSE(OvMathUtil::isAngleBetween(0, 170, -170));
  EXPECT_FALSE(OvMathUtil::isAngleBetween(10, -10, 10));
  EXPECT_FALSE(OvMathUtil::isAngleBetween(0, 30, 30));
}

TEST(Math, RoundsHalvesDownAndSaturates) {
  // A half goes towards minus infinity: 2.5 gives 2 and -0.5 gives -1. Values outside the range of
  // int are clamped and NaN gives 0, because converting them directly is undefined in C++.
  const std::pair<double, int> cases[] = {
      {0.5, 0},         {0.51, 1},           {2.5, 2},         {-0.5, -1}, {1e12, INT_MAX},
      {-1e12, INT_MIN}, {HUGE_VAL, INT_MAX}, {std::nan(""), 0}};
  for (const auto& [value, rounded] : cases) {
    EXPECT_EQ(OvMathUtil::roundToInt(value), rounded) << value;
  }
}

TEST(Pose, OnlySettersNormaliseTheHeading) {
  OvPose pose(0, 0, 270);
  EXPECT_EQ(pose.getTh(), 270);
  pose.setPose(OvPose(1, 1, 270));
  EXPECT_EQ(pose.getTh(), -90);

  EXPECT_DOUBLE_EQ(pose.distanceTo(OvPose(4, 5)), 5);
  EXPECT_DOUBLE_EQ(pose.squaredDistanceTo(OvPose(4, 5)), 25);
  // The result is the direction from one position to the other. The target's heading of 45 plays
  // no part, nor is the pose's own -90 subtracted, which would give 0.
  EXPECT_DOUBLE_EQ(pose.angleTo(OvPose(1, -1000, 45)), -90);

  CapturedOutput log;
  OvPose(1234.4, -5.6, 12.34).log();
  EXPECT_EQ(log.text(), "1234 -6 12.3\n");
}

TEST(Util, SplitsPaths) {
  const struct {
    std::string path, directory, fileName;
    bool hasSeparator;
  } cases[] = {
      {"dir/sub\\file", "dir/sub", "file", true},
      {"a/\\b", "a", "b", true},
      {"/file", "", "file", true},
      {"dir/", "dir", "", true},
      {"file", "", "file", false},
      {"", "", "", false},
  };
  for (const auto& row : cases) {
    // The old text shows that an empty part is really written and not just left out.
    std::string part = "old";
    EXPECT_EQ(OvUtil::fileNamePart(row.path, part), row.hasSeparator) << row.path;
    EXPECT_EQ(part, row.fileName);
    part = "old";
    EXPECT_EQ(OvUtil::directoryPart(row.path, part), !row.path.empty()) << row.path;
    EXPECT_EQ(part, row.directory);
  }
}

TEST(Util, StripsOnePairOfQuotes) {
  const std::pair<const char*, const char*> cases[] = {
      {"\"abc\"", "abc"}, {"\"", "\""}, {"\"\"", ""}, {"\"a", "\"a"}, {"\"\"a\"\"", "\"a\""}};
  char text[6];
  for (const auto& [quoted, stripped] : cases) {
    EXPECT_TRUE(OvUtil::stripQuotes(text, quoted, sizeof text));
    EXPECT_STREQ(text, stripped);
  }

  CapturedOutput log;
  // Six letters and the terminator need 7 bytes. The copy is refused whole, so the text of the
  // last row remains.
  EXPECT_FALSE(OvUtil::stripQuotes(text, "abcdef", sizeof text));
  EXPECT_STREQ(text, "\"a\"");
  EXPECT_THAT(log.text(), HasSubstr("fit copy its 6 should be 7"));
}

TEST(Util, CutsTextsThatDoNotFit) {
  char text[6];
  OvUtil::backslashSpaces(text, "a b c", sizeof text);
  // The buffer has room for a fifth character, but an escaped space needs two, so the text ends
  // before it rather than with a lone backslash.
  EXPECT_STREQ(text, "a\\ b");

  std::string received;
  Lambda1<const char*> receiver([&](const char* message) { received = message; });
  OvUtil::formatToFunctor(&receiver, "%d%s", 1, std::string(5000, 'x').c_str());
  EXPECT_EQ(received, "1" + std::string(2046, 'x'));
}

TEST(Util, SplitsWordsAndComparesWithoutCase) {
  std::list<std::string> words = {"kept"};
  OvUtil::splitWords(" a\tb\xE9 \r\n c", words);
  OvUtil::splitWords("  ", words);
  // Words are added behind those already in the list, and the byte 0xE9, negative where char is
  // signed, counts as part of a word.
  EXPECT_THAT(words, ElementsAre("kept", "a", "b\xE9", "c"));

  EXPECT_EQ(OvUtil::compareStringsNoCase("Video", std::string("vIDEO")), 0);
  EXPECT_LT(OvUtil::compareStringsNoCase("a", "B"), 0);
  EXPECT_GT(OvUtil::compareStringsNoCase("ab", "A"), 0);
  // With case respected, "a" (97) comes after "B" (66); without it the order is the reverse.
  EXPECT_GT(OvUtil::compareStrings("a", "B"), 0);
}

TEST(Util, ExaminesFiles) {
  const TempDirectory directory;
  const std::string lines = directory.write("lines", "first\r\nsecond\n");
  const std::string longLine = directory.write("long", std::string(2000, 'x'));
  const std::string missing = directory.pathOf("missing");

  EXPECT_EQ(OvUtil::firstLineOfFile(lines.c_str()), "first");
  // A first line longer than 1024 characters is cut there.
  EXPECT_EQ(OvUtil::firstLineOfFile(longLine.c_str()), std::string(1024, 'x'));
  EXPECT_EQ(OvUtil::firstLineOfFile(missing.c_str()), "");
  EXPECT_EQ(OvUtil::sizeOfFile(longLine), 2000);
  // A directory has no file size and gives -1, just as a missing file does.
  EXPECT_EQ(OvUtil::sizeOfFile(directory.path()), -1);
  EXPECT_EQ(OvUtil::sizeOfFile(missing), -1);
  EXPECT_TRUE(OvUtil::isFileReadable(lines.c_str()));
  EXPECT_FALSE(OvUtil::isFileReadable(missing.c_str()));
}

}  // namespace
