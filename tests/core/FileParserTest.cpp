/*
 * Feeds OvFileParser single lines and small files and checks which handler calls, return values
 * and messages come out. The fixture registers one recording handler for "Video"; each call it
 * receives becomes a string in calls, so a test compares whole call sequences. Files are written
 * to a temporary directory that is also the parser's base directory, and printed messages are read
 * back from output. Taking the output empties it, which lets one test check several messages in
 * turn.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "core/OvFileParser.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Lambdas.h"
#include "tests/support/TempDirectory.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class FileParser : public testing::Test {
protected:
  FileParser() { parser.addHandler("Video", &recorder); }

  /// Each call of the handler, as "keyword|argument|argument".
  std::vector<std::string> calls;
  // The extra text carries the keyword in lower case, however the line or the registration spelled
  // it. Returning false for "video|bad" is how a test makes the parser see a refused line.
  RetLambda1<bool, OvArgumentBuilder*> recorder{[this](OvArgumentBuilder* builder) {
    const OvArgumentBuilderBase& line = asBase(*builder);
    calls.emplace_back(line.getExtraText());
    for (const char* argument : line.getArgList()) {
      calls.back() += std::string("|") + argument;
    }
    return calls.back() != "video|bad";
  }};
  TempDirectory directory;
  // Declared after recorder and directory because it is built from the directory's path and holds
  // a pointer to the recorder; it is also destroyed before both.
  OvFileParser parser{directory.pathOf("").c_str()};
  CapturedOutput output;
};

TEST_F(FileParser, HandsTheWordsBeforeAnyCommentToTheKeywordsHandler) {
  const struct {
    const char* line;
    std::vector<std::string> calls;
  } cases[] = {
      {"VIDEO TRUE ; comment", {"video|TRUE"}},
      {" \t video  a\tb\r\n", {"video|a|b"}},
      {"vi\rdeo a\rb", {"video|ab"}},
      {"video b;c#d", {"video|b"}},
      {"video b#c;d", {"video|b"}},
      {"video a\nvideo b", {"video|a"}},
      {"video 100%s%n", {"video|100%s%n"}},
      {"video", {"video"}},
      {"video  \r\n", {"video"}},
      {"", {}},
      {"; video a", {}},
      {"  # video a", {}},
      {"videos a", {}},
  };
  for (const auto& row : cases) {
    // The parser and its handler live on across the rows, so the record must be emptied for each.
    calls.clear();
    EXPECT_TRUE(parser.parseLine(row.line)) << row.line;
    EXPECT_EQ(calls, row.calls) << row.line;
  }
  EXPECT_THAT(output.text(), IsEmpty());
}

TEST_F(FileParser, GivesUnknownLinesWholeToTheHandlerWithoutKeyword) {
  EXPECT_TRUE(parser.addHandler(nullptr, &recorder));
  EXPECT_FALSE(parser.addHandler(nullptr, &recorder));
  parser.parseLine("  Foo bar baz");
  // The handler gets the first word twice: in lower case as the extra text, and as written as the
  // first argument.
  EXPECT_THAT(calls, ElementsAre("foo|Foo|bar|baz"));
}

TEST_F(FileParser, KeepsOneHandlerForAKeywordUntilItIsRemoved) {
  RetLambda1<bool, OvArgumentBuilder*> other([](OvArgumentBuilder*) { return true; });
  EXPECT_FALSE(parser.addHandler("VIDEO", &other));
  EXPECT_EQ(parser.getHandler("video"), &recorder);

  parser.addHandler("audio", &recorder);
  parser.addHandler("size", &other);
  // Removal by functor covers each keyword the recorder serves, here "video" and "audio", so a
  // second removal finds nothing.
  EXPECT_TRUE(parser.removeHandlerFunctor(&recorder));
  EXPECT_FALSE(parser.removeHandlerFunctor(&recorder));
  EXPECT_EQ(parser.getHandler("audio"), nullptr);
  EXPECT_TRUE(parser.removeHandler("SIZE"));
  EXPECT_FALSE(parser.removeHandler("size"));
  EXPECT_THAT(output.text(), HasSubstr("There is no keyword handler for 'audio'"));
  EXPECT_THAT(output.text(), HasSubstr("There is no keyword 'size' to remove."));
}

TEST_F(FileParser, StopsAtARefusedLineUnlessToldToContinue) {
  // The blank second line calls no handler but still counts, which puts the refused line at number
  // 3.
  const std::string path = directory.write("f", "video 1\n\nvideo bad\nvideo 4");
  EXPECT_FALSE(parser.parseFile("f"));
  EXPECT_THAT(calls, ElementsAre("video|1", "video|bad"));
  EXPECT_EQ(parser.getLineNumber(), 3);
  EXPECT_THAT(output.take(), HasSubstr("## Last error on line 3 of file '" + path + "'"));

  calls.clear();
  // Continuing reaches "video 4", but the result stays false because one line was refused. Line
  // numbers start afresh for each file.
  EXPECT_FALSE(parser.parseFile("f", /*continueOnError=*/true));
  EXPECT_THAT(calls, ElementsAre("video|1", "video|bad", "video|4"));
  EXPECT_EQ(parser.getLineNumber(), 4);
}

TEST_F(FileParser, PutsTheBaseDirectoryAsItStandsBeforeRelativeNamesOnly) {
  // Base and name are joined without a separator: ".../conf" and "x.txt" give ".../confx.txt". A
  // base meant as a directory must therefore end in a separator.
  directory.write("confx.txt", "video 1\n");
  parser.setBaseDirectory(directory.pathOf("conf").c_str());
  EXPECT_TRUE(parser.parseFile("x.txt"));
  EXPECT_FALSE(parser.parseFile("/x.txt"));
  EXPECT_THAT(output.take(),
              HasSubstr("OvFileParser::parseFile: Could not open file /x.txt to parse file."));
  EXPECT_FALSE(parser.parseFile("y.txt", false, /*noMessageWhenMissing=*/true));
  EXPECT_THAT(output.text(), IsEmpty());
}

TEST_F(FileParser, DoesNotTakeADirectoryForAnEmptyFile) {
  // On Linux a directory can be opened for reading and only the read fails, so without a check of
  // its own it would look like a file with no lines.
  directory.write("folder/file", "");
  EXPECT_FALSE(parser.parseFile("folder"));
  EXPECT_THAT(output.text(), HasSubstr("Could not open file"));
}

TEST_F(FileParser, CutsOverlongLinesKeywordsAndArguments) {
  const std::string longestKeyword(511, 'k');
  parser.addHandler(longestKeyword.c_str(), &recorder);
  // "video " and 9993 letters make 9999 characters, the most taken as one line. The remaining
  // "video b" is parsed as a line of its own, so two lines in the file count as three. The two
  // letters beyond the 511 of the longest keyword become the first argument.
  directory.write("f", "video " + std::string(9993, 'a') + "video b\n" + longestKeyword + "kk c\n");
  EXPECT_TRUE(parser.parseFile("f"));
  EXPECT_THAT(calls,
              ElementsAre("video|" + std::string(2047, 'a'), "video|b", longestKeyword + "|kk|c"));
  EXPECT_EQ(parser.getLineNumber(), 3);
}

}  // namespace
