#include "core/OvCondition.h"
#include "core/OvLog.h"

bool OvCondition::createNative() {
  native_.event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  return native_.event != nullptr;
}

void OvCondition::destroyNative() {
  CloseHandle(native_.event);
}

int OvCondition::broadcastNative() {
  int result = 0;
  for (int waiters = native_.waiters; waiters > 0; --waiters) {
    if (!PulseEvent(native_.event)) {
      OvLog::log(OvLog::Terse,
                 "OvCondition::broadcast: Unknown error while trying to broadcast the condition.");
      result = StatusFailed;
    }
  }
  return result;
}

int OvCondition::waitNative() {
  // A waiter counts itself out. Were that left to `broadcast`, one that was counted but not yet
  // waiting would miss every later broadcast too.
  ++native_.waiters;
  const DWORD result = WaitForSingleObject(native_.event, INFINITE);
  --native_.waiters;
  if (result != WAIT_OBJECT_0) {
    OvLog::logUnlocked(OvLog::Terse, "OvCondition::wait: Failed to lock due to an unknown error");
    return StatusFailed;
  }
  return 0;
}
