/*
 * Sends lines through OvLog with different outputs and levels and compares what reaches the
 * captured output or a file. The log's settings are static and shared by the tests, so a test that
 * needs a certain output or level calls init first. Each init reports its settings as a line of
 * its own, which tests take away before checking later lines.
 */
#include <gmock/gmock.h>

#include <string>
#include <thread>
#include <vector>

#include "core/OvLog.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/TempDirectory.h"

using testing::EndsWith;

namespace {

TEST(Log, WritesUpToNormalAtFirstAndCutsLongLines) {
  CapturedOutput output;
  OvLog::log(OvLog::Terse, "terse %d", 1);
  // logString does no formatting, so the percent sign comes out as it is.
  OvLog::logString(OvLog::Normal, "100%s");
  OvLog::log(OvLog::Verbose, "hidden");
  EXPECT_EQ(output.take(), "terse 1\n100%s\n");

  OvLog::logString(OvLog::Terse, std::string(5000, 'x').c_str());
  EXPECT_EQ(output.take(), std::string(2047, 'x') + "\n");
}

TEST(Log, WritesToAFileWithTheTimeAndACopy) {
  const TempDirectory directory;
  const std::string path = directory.write("log", "old contents\n");
  CapturedOutput output;

  ASSERT_TRUE(OvLog::init(OvLog::File, OvLog::Verbose, path.c_str(), true, true));
  EXPECT_EQ(output.take(),
            "OvLog::init:  File(" + path + ")\t Verbose\t Logging Time\t Also printing\n");
  OvLog::log(OvLog::Verbose, "line");

  const std::string line = directory.read("log");
  // The 25 characters are a 19-character time stamp, a space, "line" and a newline. The exact size
  // also proves that the old contents are gone and that the report of init did not go into the
  // file.
  ASSERT_EQ(line.size(), 25U) << line;
  // The digits of the time vary, so just its two colons and the text after it are compared.
  EXPECT_EQ(line.substr(13, 1) + line.substr(16, 1) + line.substr(19), ":: line\n");
  EXPECT_EQ(output.take(), line);
  OvLog::closeFile();
}

TEST(Log, FallsBackToStandardOutputWhenTheFileCannotBeMade) {
  const TempDirectory directory;
  const std::string path = directory.pathOf("missing/log");
  CapturedOutput output;
  // Starts from another stream, so that the fallback to standard output is a real change. The line
  // at Normal below also shows that the failed init did not put its Terse level into force.
  OvLog::init(OvLog::StdErr, OvLog::Normal);

  EXPECT_FALSE(OvLog::init(OvLog::File, OvLog::Terse, path.c_str()));
  OvLog::log(OvLog::Normal, "still heard");
  EXPECT_THAT(output.text(), EndsWith("OvLog::init: Could not open file " + path +
                                      " for logging.\nstill heard\n"));
}

TEST(Log, NoOutputSilencesAStreamChosenEarlier) {
  CapturedOutput output;
  OvLog::init(OvLog::StdOut, OvLog::Normal);
  output.take();

  OvLog::init(OvLog::NoOutput, OvLog::Normal);
  OvLog::log(OvLog::Terse, "hidden");
  EXPECT_EQ(output.take(),
            "OvLog::init:  BadType\t Normal\t Not logging time\t Not also printing\n");

  // The extra copy works without a main output, and the line appears once.
  OvLog::init(OvLog::NoOutput, OvLog::Normal, nullptr, false, /*alsoPrint=*/true);
  output.take();
  OvLog::log(OvLog::Terse, "once");
  EXPECT_EQ(output.take(), "once\n");
}

TEST(Log, KeepsTheLinesOfSeveralThreadsWhole) {
  CapturedOutput output;
  std::vector<std::thread> threads;
  for (const char letter : {'a', 'b', 'c'}) {
    threads.emplace_back([letter] {
      for (int line = 0; line < 100; ++line) {
        // 1500 letters stay below the cut at 2047. A line broken up by another thread would not
        // match, and the count would fall short of 100.
        OvLog::logString(OvLog::Terse, std::string(1500, letter).c_str());
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (const char letter : {'a', 'b', 'c'}) {
    EXPECT_EQ(countOf(output.text(), std::string(1500, letter) + "\n"), 100);
  }
}

}  // namespace
