#include "core/OvCondition.h"

#include "core/OvLog.h"

OvCondition::OvCondition() : initFailed_(!createNative()) {
  if (initFailed_) {
    OvLog::log(OvLog::Terse,
               "OvCondition::OvCondition: Unknown error trying to create the condition.");
  }
}

OvCondition::~OvCondition() {
  if (!initFailed_) {
    destroyNative();
  }
}

int OvCondition::broadcast() {
  if (initFailed_) {
    OvLog::log(OvLog::Terse,
               "OvCondition::broadcast: Initialization of condition failed, failed to broadcast");
    return StatusFailedInit;
  }
  return broadcastNative();
}

int OvCondition::wait() {
  return canWait() ? waitNative() : StatusFailedInit;
}

bool OvCondition::canWait() const {
  if (initFailed_) {
    OvLog::log(OvLog::Terse,
               "OvCondition::wait: Initialization of condition failed, failed to wait");
  }
  return !initFailed_;
}

const char* OvCondition::errorString(int code) {
  switch (code) {
    case StatusFailed:
      return "General failure";
    case StatusFailedDestroy:
      return "Another thread is waiting on this condition so it can not be destroyed";
    case StatusFailedInit:
      return "Failed to initialize thread. Requested action is imposesible";
    case StatusMutexFailedInit:
      return "The underlying mutex failed to init";
    case StatusMutexFailed:
      return "The underlying mutex failed in some fashion";
    default:
      return nullptr;
  }
}
