#include "core/OvArgumentBuilder.h"

#include <cstdlib>
#include <string_view>

#include "core/OvLog.h"
#include "core/Words.h"

namespace {

bool isSignedRunOf(const char* characters, const char* argument) {
  if (argument == nullptr) {
    return false;
  }
  const std::size_t signLength = argument[0] == '-' ? 1 : 0;
  return std::string_view(argument).find_first_not_of(characters, signLength) ==
         std::string_view::npos;
}

}  // namespace

void OvArgumentBuilder::Add(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  addPlain(formatMessage(format, arguments).c_str());
  va_end(arguments);
}

bool OvArgumentBuilder::argIsInt(unsigned int index) const {
  return isSignedRunOf("0123456789", getArg(index));
}

bool OvArgumentBuilder::argIsDouble(unsigned int index) const {
  return isSignedRunOf("0123456789.", getArg(index));
}

int OvArgumentBuilder::argAsInt(unsigned int index) const {
  return index < getArgCount() ? leadingInteger(getArg(index)) : 0;
}

double OvArgumentBuilder::argAsDouble(unsigned int index) const {
  return index < getArgCount() ? std::strtod(getArg(index), nullptr) : 0;
}

void OvArgumentBuilder::logDroppedWord(unsigned int count) const {
  OvLog::log(OvLog::Terse,
             "OvArgumentBuilder::Add: could not add argument since argc (%u) has grown beyond the "
             "argv given in the constructor (%u)",
             count, getArgCapacity());
}
