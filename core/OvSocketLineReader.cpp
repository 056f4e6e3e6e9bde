#include <string_view>

#include "core/OvLog.h"
#include "core/OvSocket.h"

namespace {

constexpr std::string_view kLineEnd = "\n\r";
constexpr std::size_t kLongestWrittenLine = 509;

bool isTelnetByte(char byte) {
  return static_cast<unsigned char>(byte) >= 0x80;
}

}  // namespace

int OvSocket::writeLine(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string line = formatMessage(format, arguments).substr(0, kLongestWrittenLine);
  va_end(arguments);
  line += kLineEnd;
  return write(line.data(), line.size());
}

const char* OvSocket::readString() {
  for (int index = line_.linePosition; index < LineReader::kSize; ++index) {
    char& byte = line_.lineBuffer[index];
    const int count = read(&byte, 1);
    if (count == 0) {
      return nullptr;
    }
    if (count < 0) {
      if (!isWouldBlock(lastError())) {
        printLastError("Error in reading from network");
        return nullptr;
      }
      line_.linePosition = index;
      echoPendingInput();
      return "";
    }
    if (index == 0 && isTelnetByte(byte)) {
      line_.sawTelnetBytes = true;
    }
    if (byte == '\n' || byte == '\r') {
      return finishLine(index);
    }
  }
  OvLog::log(OvLog::Normal, "Some trouble in OvSocket::readString");
  line_.linePosition = 0;
  line_.echoPosition = 0;
  return nullptr;
}

const char* OvSocket::finishLine(int length) {
  char* const text = line_.lineBuffer;
  text[length] = '\0';
  line_.newlinePending = line_.newlinePending || length > 0;
  line_.linePosition = 0;
  line_.echoPosition = 0;
  echoPendingInput();

  // A negotiation is a run of telnet bytes and the option byte after it.
  int start = 0;
  while (start < length &&
         (isTelnetByte(text[start]) || (start > 0 && isTelnetByte(text[start - 1])))) {
    ++start;
  }
  return text + start;
}

void OvSocket::echoPendingInput() {
  if (line_.echoedSomething && line_.newlinePending) {
    write(kLineEnd.data(), kLineEnd.size());
    line_.newlinePending = false;
  }
  // A telnet client shows what is typed by itself.
  if (line_.echoPosition == line_.linePosition || line_.sawTelnetBytes) {
    return;
  }
  line_.echoedSomething = true;
  write(line_.lineBuffer + line_.echoPosition, line_.linePosition - line_.echoPosition);
  line_.echoPosition = line_.linePosition;
}
