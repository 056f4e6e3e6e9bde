#include "core/OvArgumentBuilderBase.h"

#include <iterator>
#include <string_view>

#include "core/Format.h"
#include "core/OvLog.h"
#include "core/OvUtil.h"
#include "core/Words.h"

namespace {

constexpr std::size_t kLongestText = 2047;

bool opensQuote(const std::string& word) {
  return word.size() > 1 && word.front() == '"' && word.back() != '"';
}

}  // namespace

void OvArgumentBuilderBase::removeArg(unsigned int index) {
  if (index >= getArgCount()) {
    OvLog::log(
        OvLog::Terse,
        "OvArgumentBuilder::removeArg: %d is greater than the number of arguments which is %d",
        index, getArgCount());
    return;
  }
  removed_.splice(removed_.end(), arguments_, std::next(arguments_.begin(), index));
}

void OvArgumentBuilderBase::mergeQuotedArgs() {
  for (auto first = arguments_.begin(); first != arguments_.end(); ++first) {
    if (!opensQuote(*first)) {
      continue;
    }
    std::string merged = *first;
    auto end = std::next(first);
    for (; end != arguments_.end() && merged.back() != '"'; ++end) {
      merged += ' ' + *end;
    }
    const auto replacement = arguments_.insert(first, merged);
    removed_.splice(removed_.end(), arguments_, first, end);
    first = replacement;
  }
}

std::vector<const char*> OvArgumentBuilderBase::getArgList() const {
  std::vector<const char*> list;
  list.reserve(arguments_.size());
  for (const std::string& argument : arguments_) {
    list.push_back(argument.c_str());
  }
  return list;
}

const char* OvArgumentBuilderBase::getArg(unsigned int index) const {
  return index < getArgCount() ? std::next(arguments_.begin(), index)->c_str() : nullptr;
}

void OvArgumentBuilderBase::log() const {
  OvLog::log(OvLog::Terse, "Num arguments: %d", getArgCount());
  for (unsigned int index = 0; index < getArgCount(); ++index) {
    OvLog::log(OvLog::Terse, "Arg %d: %s", index, getArg(index));
  }
}

bool OvArgumentBuilderBase::argIsBool(unsigned int index) const {
  return argAsBool(index) || argEquals(index, "false") || argEquals(index, "0");
}

bool OvArgumentBuilderBase::argAsBool(unsigned int index) const {
  return argEquals(index, "true") || argEquals(index, "1");
}

void OvArgumentBuilderBase::appendWords(const char* text) {
  for (const std::string& word : wordsThatFit(text)) {
    arguments_.push_back(word);
    extendFullString(word);
  }
}

void OvArgumentBuilderBase::insertWords(const char* text, unsigned int position) {
  const std::vector<std::string> words = wordsThatFit(text);
  if (words.empty()) {
    return;
  }
  arguments_.insert(std::next(arguments_.begin(), position), words.begin(), words.end());
  fullString_.clear();
  for (const std::string& argument : arguments_) {
    extendFullString(argument);
  }
}

std::vector<std::string> OvArgumentBuilderBase::wordsThatFit(const char* text) const {
  std::vector<std::string> words =
      splitIntoWords(std::string_view(orEmpty(text)).substr(0, kLongestText));
  if (words.empty()) {
    OvLog::log(OvLog::Verbose, "All white space add for argument builder.");
  }
  const unsigned int mostArguments = capacity_ > 0 ? capacity_ - 1 : 0;
  while (arguments_.size() + words.size() > mostArguments) {
    logDroppedWord(mostArguments);
    words.pop_back();
  }
  return words;
}

void OvArgumentBuilderBase::extendFullString(const std::string& word) {
  if (!fullString_.empty()) {
    fullString_ += ' ';
  }
  fullString_ += word;
}

bool OvArgumentBuilderBase::argEquals(unsigned int index, const char* text) const {
  const char* argument = getArg(index);
  return argument != nullptr && OvUtil::compareStringsNoCase(argument, text) == 0;
}
