#include <gmock/gmock.h>

#include <climits>
#include <cmath>
#include <string>

#include "server/library/OvArgumentBuilder.h"
#include "server/library/OvArgumentParser.h"
#include "tests/support/CapturedOutput.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StrEq;

TEST(ArgumentBuilder, InsertsAtAPositionInsideTheListAndOtherwiseAppends) {
  const struct {
    int position;
    const char* fullString;
    const char* secondArgument;
  } cases[] = {
      {0, "b %d x y", "%d"}, {1, "x b %d y", "b"},  {2, "x y b %d", "y"},
      {3, "x y b %d", "y"},  {-1, "x y b %d", "y"},
  };
  for (const auto& row : cases) {
    OvArgumentBuilder builder;
    builder.addFormatted("%c %s", 'x', "y");
    builder.Add("b %d", row.position);
    EXPECT_STREQ(builder.getFullString(), row.fullString) << row.position;
    EXPECT_STREQ(builder.getArg(1), row.secondArgument) << row.position;
  }
}

TEST(ArgumentBuilder, DropsInsertedWordsBeyondItsCapacity) {
  CapturedOutput output;
  OvArgumentBuilder builder(3);
  builder.Add("x");
  builder.Add("a b", 0);
  EXPECT_STREQ(builder.getFullString(), "a x");
  EXPECT_THAT(output.text(),
              HasSubstr("argc (2) has grown beyond the argv given in the conbufuctor (3)"));
}

TEST(ArgumentBuilder, TakesOnlyWholeDecimalNumbersAndLimitsIntegersTo32Bits) {
  const struct {
    const char* text;
    bool isInt, isDouble;
    int asInt;
    double asDouble;
  } cases[] = {
      {"-42", true, true, -42, -42},
      {"+42", true, true, 42, 42},
      {"\\ 42", true, true, 42, 42},
      {"4294967301", true, true, INT_MAX, 4294967301},
      {"-99999999999", true, true, INT_MIN, -99999999999},
      {"4.5", false, true, 0, 4.5},
      {"-2.5E-1", false, true, 0, -0.25},
      {"INF", false, true, 0, HUGE_VAL},
      {"-INF", false, true, 0, -HUGE_VAL},
      {"inf", false, false, 0, 0},
      {"NAN", false, false, 0, 0},
      {"0x10", false, false, 0, 0},
      {"42q", false, false, 0, 0},
      {"1.2.3", false, false, 0, 0},
      {"1,5", false, false, 0, 0},
      {"-", false, false, 0, 0},
      {"", false, false, 0, 0},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.text);
    OvArgumentBuilder builder;
    builder.Add(row.text);
    EXPECT_EQ(builder.argIsInt(0), row.isInt);
    EXPECT_EQ(builder.argIsDouble(0), row.isDouble);
    EXPECT_EQ(builder.argAsInt(0), row.asInt);
    EXPECT_EQ(builder.argAsDouble(0), row.asDouble);
  }
}

TEST(ArgumentParser, RemovesFromTheCallersOwnVector) {
  CapturedOutput output;
  char a[] = "a";
  char b[] = "b";
  char c[] = "c";
  char* argv[] = {a, b, c};
  int argc = 3;
  OvArgumentParser parser(&argc, argv);
  parser.removeArg(0);
  parser.removeArg(2);

  EXPECT_THAT(std::vector(argv, argv + argc), ElementsAre(StrEq("b"), StrEq("c")));
  EXPECT_STREQ(parser.getArg(1), "c");
  EXPECT_EQ(parser.getArg(2), nullptr);
  EXPECT_THAT(
      output.text(),
      HasSubstr(
          "OvArgumentParser::removeArg: 2 is greater than the number of arguments which is 2"));
}

}  // namespace
