/*
 * Splits a text file into lines, and each line into a keyword and the rest. `parseFile` opens the
 * path and `parseLines` feeds `parseLine`, which strips comments and passes over blank lines;
 * `handleKeywordLine` then looks up the first word in `handlers_` and runs what it finds. A
 * refusal travels back as false along the same path. The line number is shared by the log messages
 * and starts again with each file.
 */
#include "core/OvFileParser.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/Format.h"
#include "core/OvLog.h"
#include "core/OvUtil.h"
#include "core/Words.h"

namespace {

constexpr int kLineBufferSize = 10000;
constexpr std::size_t kLongestKeyword = 511;

// Cuts at the first ';', '#' or newline and drops every '\r', so "max 5 # top\r\n" becomes "max 5
// " with its trailing space.
std::string withoutCommentAndLineEnd(const char* line) {
  std::string text(line, std::strcspn(line, ";#\n"));
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

}  // namespace

bool OvFileParser::LessNoCase::operator()(const std::string& a, const std::string& b) const {
  return OvUtil::compareStringsNoCase(a, b) < 0;
}

bool OvFileParser::addHandler(const char* keyword, LineHandler* handler) {
  if (keyword == nullptr) {
    // The null keyword has a slot of its own, since a std::string key cannot be made from null.
    if (unknownLineHandler_ != nullptr) {
      OvLog::log(OvLog::Verbose, "There is already a functor to handle unhandled lines");
      return false;
    }
    unknownLineHandler_ = handler;
    return true;
  }
  if (!handlers_.emplace(keyword, handler).second) {
    OvLog::log(OvLog::Verbose, "There is already a functor to handle keyword '%s'", keyword);
    return false;
  }
  OvLog::log(OvLog::Verbose, "keyword '%s' handler added", keyword);
  return true;
}

bool OvFileParser::removeHandler(const char* keyword) {
  if (handlers_.erase(keyword) == 0) {
    OvLog::log(OvLog::Normal, "There is no keyword '%s' to remove.", keyword);
    return false;
  }
  OvLog::log(OvLog::Verbose, "keyword '%s' removed", keyword);
  return true;
}

bool OvFileParser::removeHandlerFunctor(const LineHandler* handler) {
  const std::size_t countBefore = handlers_.size();
  for (auto entry = handlers_.begin(); entry != handlers_.end();) {
    if (entry->second == handler) {
      OvLog::log(OvLog::Verbose, "Functor for keyword '%s' removed.", entry->first.c_str());
      // `erase` returns the next entry; stepping on from the erased one would be invalid.
      entry = handlers_.erase(entry);
    } else {
      ++entry;
    }
  }
  return handlers_.size() < countBefore;
}

LineHandler* OvFileParser::getHandler(const char* keyword) const {
  const auto entry = handlers_.find(keyword);
  if (entry == handlers_.end()) {
    OvLog::log(OvLog::Normal, "There is no keyword handler for '%s'", keyword);
    return nullptr;
  }
  return entry->second;
}

void OvFileParser::setBaseDirectory(const char* directory) {
  baseDirectory_ = orEmpty(directory);
}

bool OvFileParser::parseLine(const char* line) {
  // Counted before the tests for blank lines, so that the numbers in messages match the file.
  ++lineNumber_;
  const std::string text = withoutCommentAndLineEnd(line);
  if (text.empty()) {
    OvLog::log(OvLog::Verbose, "line %d: empty line", lineNumber_);
    return true;
  }
  const std::size_t start = text.find_first_not_of(kWhiteSpace);
  if (start == std::string::npos) {
    OvLog::log(OvLog::Verbose, "line %d: just white space at start of line", lineNumber_);
    return true;
  }
  return handleKeywordLine(text.substr(start));
}

bool OvFileParser::handleKeywordLine(const std::string& line) {
  // Without white space the search gives npos and the minimum is 511. For "stop", `substr` still
  // takes the 4 letters, and the next search, from 511, finds nothing, so the handler gets null
  // arguments.
  const std::size_t keywordLength = std::min(line.find_first_of(kWhiteSpace), kLongestKeyword);
  const std::string keyword = inLowerCase(line.substr(0, keywordLength));

  if (const auto entry = handlers_.find(keyword); entry != handlers_.end()) {
    const std::size_t start = line.find_first_not_of(kWhiteSpace, keywordLength);
    // Points into `line`, so it is valid only during this call.
    const char* arguments = start != std::string::npos ? &line[start] : nullptr;
    return invokeWithWords(*entry->second, arguments, keyword.c_str());
  }
  if (unknownLineHandler_ != nullptr) {
    return invokeWithWords(*unknownLineHandler_, line.c_str(), keyword.c_str());
  }
  OvLog::log(OvLog::Verbose, "line %d: unknown keyword '%s' line '%s', continuing", lineNumber_,
             keyword.c_str(), line.c_str());
  return true;
}

bool OvFileParser::parseFile(const char* fileName, bool continueOnError,
                             bool noMessageWhenMissing) {
  const std::string path = fullName(baseDirectory_, fileName);
  OvLog::log(OvLog::Verbose, "Opening file %s from fileName given %s", path.c_str(), fileName);

  if (FILE* file = openPath(path, "r")) {
    const bool accepted = parseLines(file, path, continueOnError);
    // A directory, for one, opens and then fails to read.
    const bool readable = std::ferror(file) == 0;
    // `ferror` has to be asked before this, as the stream is gone afterwards.
    std::fclose(file);
    if (readable) {
      return accepted;
    }
  }
  if (!noMessageWhenMissing) {
    OvLog::log(OvLog::Terse, "OvFileParser::parseFile: Could not open file %s to parse file.",
               path.c_str());
  }
  return false;
}

bool OvFileParser::parseLines(FILE* file, const std::string& path, bool continueOnError) {
  resetLineNumber();
  bool accepted = true;
  std::array<char, kLineBufferSize> line{};
  // `accepted` is tested first, so no line is read after a refusal that ends the parse. Once false
  // it stays false, even when later lines are accepted.
  while ((accepted || continueOnError) &&
         std::fgets(line.data(), kLineBufferSize, file) != nullptr) {
    if (!parseLine(line.data())) {
      OvLog::log(OvLog::Terse, "## Last error on line %d of file '%s'", lineNumber_, path.c_str());
      accepted = false;
    }
  }
  return accepted;
}

std::string OvFileParser::fullName(const std::string& baseDirectory, const char* fileName) {
  // `fileName` must not be null; an empty one gives the base directory itself. With "cfg/" and
  // "a.txt" the result is "cfg/a.txt".
  const bool isAbsolute = fileName[0] == '/' || fileName[0] == '\\';
  return isAbsolute ? fileName : baseDirectory + fileName;
}
