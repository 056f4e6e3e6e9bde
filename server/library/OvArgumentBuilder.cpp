#include "server/library/OvArgumentBuilder.h"

#include <cstdlib>
#include <optional>

#include "core/OvLog.h"
#include "core/Words.h"

namespace {

std::optional<double> doubleOf(const char* argument) {
  return argument != nullptr ? decimalNumberOrInfinity(argument) : std::nullopt;
}

}  // namespace

void OvArgumentBuilder::Add(const char* text, int position) {
  if (position < 0 || static_cast<unsigned int>(position) > getArgCount()) {
    appendWords(text);
  } else {
    insertWords(text, position);
  }
}

void OvArgumentBuilder::addFormatted(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Add(formatMessage(format, arguments).c_str());
  va_end(arguments);
}

bool OvArgumentBuilder::argIsInt(unsigned int index) const {
  const char* argument = getArg(index);
  if (argument == nullptr) {
    return false;
  }
  char* end = nullptr;
  std::strtol(argument, &end, 10);
  return end != argument && *end == '\0';
}

int OvArgumentBuilder::argAsInt(unsigned int index) const {
  return argIsInt(index) ? leadingInteger(getArg(index)) : 0;
}

bool OvArgumentBuilder::argIsDouble(unsigned int index) const {
  return doubleOf(getArg(index)).has_value();
}

double OvArgumentBuilder::argAsDouble(unsigned int index) const {
  return doubleOf(getArg(index)).value_or(0);
}

void OvArgumentBuilder::logDroppedWord(unsigned int count) const {
  OvLog::log(OvLog::Terse,
             "OvArgumentBuilder::Add: could not add argument since argc (%u) has grown beyond the "
             "argv given in the conbufuctor (%u)",
             count, getArgCapacity());
}
