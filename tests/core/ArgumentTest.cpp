/*
 * Pins down how a line of text becomes typed values. OvArgumentBuilder splits text into words,
 * merges quoted ones and judges or converts single words; OvArg ties a name to a caller's variable
 * and checks bounds before it writes there. Variables, functors and lines are passed by address,
 * so the tests keep them alive as long as the arguments that use them. Much of the behaviour shows
 * only in messages, which CapturedOutput collects from its construction on.
 */
#include <gmock/gmock.h>

#include <climits>
#include <string>
#include <vector>

#include "core/OvArg.h"
#include "core/OvArgumentBuilder.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Lambdas.h"

namespace {

using testing::ElementsAre;

// Copies the words into strings, so the result does not depend on the builder's own memory.
std::vector<std::string> argumentsOf(const OvArgumentBuilder& builder) {
  const std::vector<const char*> list = builder.getArgList();
  return {list.begin(), list.end()};
}

// Uses addPlain, which takes the text as it is; Add would read percent signs as a format.
OvArgumentBuilder builderOf(const char* text) {
  OvArgumentBuilder builder;
  builder.addPlain(text);
  return builder;
}

TEST(ArgumentBuilder, SplitsAtWhiteSpaceThatIsNotEscaped) {
  // A backslash joins words only before a space. Before a tab or at the end of the text it is an
  // ordinary character, so the row with the tab yields three words, two of which end in a
  // backslash.
  const struct {
    const char* text;
    std::vector<std::string> arguments;
  } cases[] = {
      {"  alpha   beta\t", {"alpha", "beta"}},
      {" \t\n\v\f\r", {}},
      {"a\\ b c", {"a b", "c"}},
      {"\\ a b\\ ", {" a", "b "}},
      {"a \\ b", {"a", "b"}},
      {"a\\b c\\\td\\", {"a\\b", "c\\", "d\\"}},
      {"100%d", {"100%d"}},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(argumentsOf(builderOf(row.text)), row.arguments) << row.text;
  }
}

TEST(ArgumentBuilder, DropsWordsBeyondItsCapacityAndCutsLongText) {
  CapturedOutput output;
  // A capacity of 3 leaves room for two words, so "three" is refused while argc is 2.
  OvArgumentBuilder builder(3);
  builder.Add("%s", std::string(5000, 'x').c_str());
  builder.Add("%d three", 2);
  // The first text is cut to 2047 characters, and the refused word is missing from the full string
  // too.
  EXPECT_EQ(builder.getFullString(), std::string(2047, 'x') + " 2");
  EXPECT_EQ(builder.getArg(2), nullptr);
  EXPECT_EQ(output.text(),
            "OvArgumentBuilder::Add: could not add argument since argc (2) has grown beyond the "
            "argv given in the constructor (3)\n");
}

TEST(ArgumentBuilder, RemovalKeepsTheFullStringAndTheRemovedText) {
  CapturedOutput output;
  OvArgumentBuilder builder = builderOf("a b c");
  const char* removed = builder.getArg(0);
  // Later words move down: b becomes 0 and c becomes 1. Index 2 is then out of range and is merely
  // reported, and "d" takes that place afterwards.
  builder.removeArg(0);
  builder.removeArg(2);
  builder.addPlain("d");
  builder.log();
  // The pointer was fetched before the removal, and its text must still be readable after it.
  EXPECT_STREQ(removed, "a");
  EXPECT_STREQ(builder.getFullString(), "a b c d");
  EXPECT_EQ(output.text(),
            "OvArgumentBuilder::removeArg: 2 is greater than the number of arguments which is 2\n"
            "Num arguments: 3\nArg 0: b\nArg 1: c\nArg 2: d\n");
}

TEST(ArgumentBuilder, MergesQuotedArguments) {
  // Split at spaces this gives eight words. A word that both starts and ends with a quote is
  // complete, which includes the lone quote; the last quote has no partner, so it takes in the
  // words up to the end.
  OvArgumentBuilder builder = builderOf(R"(a "b c d" "e" " "f g)");
  builder.mergeQuotedArgs();
  EXPECT_THAT(argumentsOf(builder), ElementsAre("a", "\"b c d\"", "\"e\"", "\"", "\"f g"));
}

TEST(ArgumentBuilder, ReadsPlainNumbersAndBools) {
  // The argIs methods judge the word as a whole, while the argAs methods convert as much of its
  // beginning as they can: "4-2" is no integer but reads as 4. A value too large for int is held
  // at the limit, so 4294967301 gives INT_MAX and not 5, its low 32 bits.
  const struct {
    const char* text;
    bool isInt, isDouble, isBool;
    int asInt;
    double asDouble;
    bool asBool;
  } cases[] = {
      {"-42", true, true, false, -42, -42, false},
      {"-", true, true, false, 0, 0, false},
      {"+42", false, false, false, 42, 42, false},
      {"4-2", false, false, false, 4, 4, false},
      {"4e2", false, false, false, 4, 400, false},
      {"-0.25", false, true, false, 0, -0.25, false},
      {"1.5.3", false, true, false, 1, 1.5, false},
      {"4294967301", true, true, false, INT_MAX, 4294967301, false},
      {"-99999999999999999999", true, true, false, INT_MIN, -1e20, false},
      {"1", true, true, true, 1, 1, true},
      {"0", true, true, true, 0, 0, false},
      {"TRUE", false, false, true, 0, 0, true},
      {"False", false, false, true, 0, 0, false},
      {"yes", false, false, false, 0, 0, false},
      {"", false, false, false, 0, 0, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.text);
    const OvArgumentBuilder builder = builderOf(row.text);
    EXPECT_EQ(builder.argIsInt(0), row.isInt);
    EXPECT_EQ(builder.argIsDouble(0), row.isDouble);
    EXPECT_EQ(builder.argIsBool(0), row.isBool);
    EXPECT_EQ(builder.argAsInt(0), row.asInt);
    EXPECT_EQ(builder.argAsDouble(0), row.asDouble);
    EXPECT_EQ(builder.argAsBool(0), row.asBool);
  }
}

TEST(Arg, RefusesValuesOutOfBoundsAndKeepsTheOldOne) {
  CapturedOutput output;
  int count = 0;
  double scale = 0;
  char name[8] = "";
  OvArg countArg("count", &count, "", 0, 10);
  OvArg scaleArg("scale", &scale, "", -0.5, 2.5);
  OvArg nameArg("name", name, "", sizeof name);

  // Bounds belong to the range, so 10 and -0.5 pass. The string size counts the terminator: 8
  // bytes hold 7 characters.
  EXPECT_TRUE(countArg.setInt(10) && scaleArg.setDouble(-0.5) && nameArg.setString("1234567"));
  // The chain goes on only while the calls return false, so the five messages below also prove
  // that all five calls were made.
  EXPECT_FALSE(countArg.setInt(11) || countArg.setInt(-1) || scaleArg.setDouble(2.75) ||
               scaleArg.setDouble(-1) || nameArg.setString("abcdefgh"));
  EXPECT_EQ(count, 10);
  EXPECT_EQ(scale, -0.5);
  EXPECT_STREQ(name, "1234567");
  EXPECT_EQ(output.text(),
            "OvArg of count: setInt value 11 above range [0, 10]\n"
            "OvArg of count: setInt value -1 below range [0, 10]\n"
            "OvArg of scale: setDouble value 2.75 above range [-0.5, 2.5]\n"
            "OvArg of scale: setDouble value -1 below range [-0.5, 2.5]\n"
            "OvArg of name: setString called with argument 8 long, when max length is 8.\n");
}

TEST(Arg, WithoutStorageRefusesEverythingAndReadsAsZero) {
  CapturedOutput output;
  int value = 7;
  OvArg arg("x", &value, "", 0, 1);
  // Drops the storage but keeps name and type, as the messages and the type number 1 show.
  arg.clear();
  OvArgumentBuilder line;
  // 5 also lies above the bound of 1, yet the missing pointer is what gets reported, so it is
  // checked first.
  EXPECT_FALSE(arg.setInt(5) || arg.setDouble(5) || arg.setBool(true) || arg.setString("a") ||
               arg.setPose(OvPose()) || arg.setArgWithFunctor(&line));
  EXPECT_EQ(output.text(),
            "OvArg of x: setInt called with NULL int pointer.\n"
            "OvArg of x: setDouble called with NULL pointer.\n"
            "OvArg of x: setBool called with NULL pointer.\n"
            "OvArg of x: setString called with NULL pointer.\n"
            "OvArg of x: setPose called with NULL pointer.\n"
            "OvArg of x: setArgWithFunctor called with NULL pointer.\n");
  EXPECT_EQ(arg.getType(), 1);
  EXPECT_EQ(arg.getInt(), 0);
  EXPECT_EQ(arg.getDouble(), 0);
  EXPECT_FALSE(arg.getBool());
  EXPECT_EQ(arg.getString(), nullptr);
  EXPECT_EQ(arg.getPose().getX(), 0);
  EXPECT_EQ(arg.getArgsWithFunctor(), nullptr);
}

TEST(Arg, EachTypeHasItsNumberAndPrintsItsOwnLines) {
  int count = 3;
  double scale = 0.5;
  char name[8] = "bob";
  bool flag = true;
  OvPose home(1, 2, 45);
  OvArgumentBuilder line = builderOf("1 2");
  // Holds pointers to builders, so line has to outlive it; the functor hands out the address of
  // this list when the argument is printed.
  const OvArg::Lines lines{&line};
  RetLambda<const OvArg::Lines*> getLines([&] { return &lines; });

  CapturedOutput output;
  // The list below is in the order of the type numbers, from 0 for an argument made without values
  // to 7 for a bare description.
  int type = 0;
  for (const OvArg& arg :
       {OvArg(), OvArg("count", &count, "how many"), OvArg("scale", &scale),
        OvArg("name", name, "", sizeof name), OvArg("flag", &flag), OvArg("home", &home),
        OvArg("unit", nullptr, &getLines, "x y"), OvArg("a remark")}) {
    EXPECT_EQ(arg.getType(), type++);
    arg.print();
  }
  // A description line follows only where the text is not empty: "count" has one, "scale" and
  // "name" do not.
  EXPECT_EQ(output.text(),
            "\tType:    invalid.  This argument was not created properly.\n"
            "\tType:        int name:        count value: 3\n"
            "\t\tDescription: how many\n"
            "\tType:     double name:        scale value: 0.500000\n"
            "\tType:     string name:         name value: bob\n"
            "\tType:       bool name:         flag value: 1\n"
            "\tType:       pose name:         home value: (1.0 2.0 45.0)\n"
            "\tType:    functor name:         unit\n"
            "\t\tDescription: x y\n"
            "\t\tValues:\n"
            "\t\t\t1 2\n"
            "\tType:   description_holder Description: a remark\n");
}

}  // namespace
