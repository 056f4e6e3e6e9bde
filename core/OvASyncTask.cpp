#include "core/OvASyncTask.h"

OvASyncTask::OvASyncTask()
    : OvThread(/*blockAllSignals=*/true), threadFunctor_(this, &OvASyncTask::runThread, nullptr) {}

void OvASyncTask::run() {
  runInCallingThread(nullptr);
}

void OvASyncTask::runInNewThread() {
  create(/*joinable=*/true, /*lowerPriority=*/true);
}

int OvASyncTask::create(bool joinable, bool lowerPriority) {
  return OvThread::create(&threadFunctor_, joinable, lowerPriority);
}

int OvASyncTask::create(OvFunctor* /*body*/, bool /*joinable*/, bool /*lowerPriority*/) {
  return 0;
}

void* OvASyncTask::runInCallingThread(void* argument) {
  return runHere(threadFunctor_, argument);
}
