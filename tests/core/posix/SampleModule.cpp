// A loadable module. Its argument is a text: it notes its calls there, and fails the one that the
// text starts with.

#include <string>

class OvRobot;

namespace {
std::string* notes;
}

extern "C" bool orvoInitModule(OvRobot* /*robot*/, void* argument) {
  notes = static_cast<std::string*>(argument);
  *notes += " init";
  return notes->rfind("init", 0) != 0;
}

extern "C" bool orvoExitModule() {
  *notes += " exit";
  return notes->rfind("exit", 0) != 0;
}
