// Measures the real programs against their goals and prints one table. A miss is a result, and no
// failure: the exit code is 1 only when something could not be measured.

#include <cstdlib>
#include <iostream>
#include <thread>

#include "bench/Measurements.h"
#include "bench/Timing.h"
#include "bench/Viewer.h"
#include "core/Format.h"
#include "tests/support/CapturedOutput.h"

namespace {

/// The references hold only if the server compresses the very same picture.
void waitForPhotograph() {
  const RgbPicture& picture = photograph();
  const Bytes expected =
      u16Field(picture.width) + u16Field(picture.height) + picture.toJpeg(kQuality);
  Viewer viewer;
  require(eventually([&] { return viewer.fetchFrame().data == expected; }),
          "zulserver does not serve the picture");
}

void measureServer(Table& table) {
  const TempDirectory directory;
  PulseAudio robot;
  PulseAudio::Environment environment = robot.alsaEnvironment();
  environment.push_back("ZUL_STANDIN_IMAGE=" +
                        directory.write("photograph.ppm", photograph().toPpm()));
  ServerProcess server("video true\naudio true\n", environment);
  require(server.waitUntilServing(), "zulserver does not start; is its port in use?");
  waitForPhotograph();
  require(Viewer().names().back() == "audioPlay", "zulserver serves no sound");

  const pid_t pid = server.process().pid();
  measureIdleServer(table, pid);
  // Before anything else has grown the server's heap, in which a leak could hide.
  measureRounds(table, pid);
  measureRoundTrips(table);
  measureCrowd(table);
  measureListening(table, robot);
}

void printConditions() {
  const RgbPicture& picture = photograph();
  double load = 0;
  getloadavg(&load, 1);
  std::cout << formatText("%u cores, load %.1f. The picture: %d x %d, %zu bytes at quality %d.\n",
                          std::thread::hardware_concurrency(), load, picture.width, picture.height,
                          picture.toJpeg(kQuality).size(), kQuality)
            << std::endl;
}

}  // namespace

int main() {
  printConditions();
  Table table;
  int exitCode = EXIT_SUCCESS;
  try {
    // The library logs to standard output, which is for the table.
    const CapturedOutput log;
    measureCodec(table);
    measureRobotCycle(table);
    measureServer(table);
  } catch (const std::exception& error) {
    std::cerr << "Cannot measure: " << error.what() << "\n";
    exitCode = EXIT_FAILURE;
  }
  table.print(std::cout);
  return exitCode;
}
