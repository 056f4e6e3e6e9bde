#include "core/OvSignalHandler.h"

const char* const OvSignalHandler::kAbortSignalName = "SIGABRT";

void* OvSignalHandler::runThread(void* /*argument*/) {
  return nullptr;
}
