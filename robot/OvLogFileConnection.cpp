/*
 * Replays a text log as if a device were sending it. Opening checks the first line, takes the
 * robot's details from the next ones and leaves the file at the first packet, so the header must
 * be read in exactly this order. Each read then turns a line into bytes, and the status decides
 * whether reading is allowed at all.
 */
#include "robot/OvLogFileConnection.h"

#include <sstream>
#include <string_view>

#include "core/OvLog.h"

namespace {

constexpr std::string_view kFirstLine = "// Tolmera log file";
constexpr std::string_view kPositionLine = "// Robot position";
constexpr std::string_view kNameLine = "// Robot name";

constexpr int kHeaderLineSize = 100;
constexpr int kPacketLineSize = 1000;
constexpr std::size_t kLongestName = 99;
constexpr std::size_t kLongestType = 19;
constexpr int kDigitsPerByte = 3;

bool startsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

bool isDigit(char character) {
  return character >= '0' && character <= '9';
}

/// Leaves `destination` alone when no word is left.
void takeWord(std::istream& words, std::size_t longest, std::string& destination) {
  // Keeping the old value on a missing word lets the defaults for name and type survive a short
  // header.
  if (std::string word; words >> word) {
    destination = word.substr(0, longest);
  }
}

/// Stores a byte for each group of up to three digits, and returns how many it stored.
int parseBytes(const char* line, char* buffer, unsigned int size) {
  // Whatever is not a digit only separates, so "250, 251 7" gives three bytes, and "1234" gives
  // 123 and 4. Numbers beyond `size` are lost, since their line has already been taken from the
  // file.
  unsigned int count = 0;
  while (*line != '\0' && count < size) {
    if (!isDigit(*line)) {
      ++line;
      continue;
    }
    int value = 0;
    for (int digits = 0; digits < kDigitsPerByte && isDigit(*line); ++digits, ++line) {
      value = value * 10 + (*line - '0');
    }
    buffer[count++] = static_cast<char>(value);
  }
  return static_cast<int>(count);
}

}  // namespace

void OvLogFileConnection::setLogFile(const char* name) {
  logFile_ = std::string(name != nullptr ? name : "robot.log");
}

// Without a name this goes back to the default file, even after `setLogFile`; `openLogFile` keeps
// the name that was set.
int OvLogFileConnection::open(const char* name) {
  setLogFile(name);
  return openLogFile();
}

int OvLogFileConnection::openLogFile() {
  hasPosition_ = false;
  // Replacing the pointer also closes a file left from an earlier open. With no name set it stays
  // null, which is reported as a file not found.
  file_.reset(logFile_ ? std::fopen(logFile_->c_str(), "r") : nullptr);
  if (!file_) {
    return failOpen(OpenFileNotFound);
  }
  if (!startsWith(readHeaderLine(), kFirstLine)) {
    return failOpen(OpenNotLogFile);
  }
  readRobotHeader();
  status_ = StatusOpen;
  return OpenSuccess;
}

int OvLogFileConnection::failOpen(OpenResult result) {
  file_.reset();
  status_ = StatusOpenFailed;
  return result;
}

void OvLogFileConnection::readRobotHeader() {
  std::string line = readHeaderLine();
  if (startsWith(line, kPositionLine)) {
    // `line` now holds the numbers, so the test for a name below looks at them and not at a
    // further line.
    line = readHeaderLine();
    int x = 0;
    int y = 0;
    int heading = 0;
    std::istringstream(line) >> x >> y >> heading;
    position_.setPose(x, y, heading);
    hasPosition_ = true;
  }
  if (startsWith(line, kNameLine)) {
    std::istringstream words(readHeaderLine());
    takeWord(words, kLongestName, robotName_);
    takeWord(words, kLongestType, robotType_);
    takeWord(words, kLongestType, robotSubtype_);
  }
}

std::string OvLogFileConnection::readHeaderLine() {
  char line[kHeaderLineSize];
  return std::fgets(line, sizeof line, file_.get()) != nullptr ? line : "";
}

int OvLogFileConnection::read(char* buffer, unsigned int size, unsigned int /*msWait*/) {
  if (getStatus() != StatusOpen) {
    OvLog::log(OvLog::Terse, "OvLogFileConnection::read: Attempt to use port that is not open.");
    return -1;
  }
  const bool pauses = pausesNextRead_;
  // Flipped only while the connection is open, so refused calls do not disturb the alternation of
  // packet and pause.
  pausesNextRead_ = !pauses;
  if (pauses) {
    return 0;
  }
  char line[kPacketLineSize];
  if (std::fgets(line, sizeof line, file_.get()) == nullptr) {
    // Closing here changes the status too, so a further read is refused before it can touch the
    // missing file.
    close();
    return -1;
  }
  return parseBytes(line, buffer, size);
}

bool OvLogFileConnection::close() {
  status_ = StatusClosed;
  file_.reset();
  return true;
}

const char* OvLogFileConnection::getOpenErrorText(int code) {
  switch (code) {
    case OpenFileNotFound:
      return "File not found.";
    case OpenNotLogFile:
      return "File is not a log file.";
    default:
      return "";
  }
}
