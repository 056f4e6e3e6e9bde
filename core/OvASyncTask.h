#pragma once

#include "core/OvFunctor.h"
#include "core/OvThread.h"

/// An activity with a loop and a lock of its own: derive from it, and loop in `runThread` for as
/// long as `isRunning`.
class OvASyncTask : public OvThread {
public:
  OvASyncTask();

  virtual void* runThread(void* argument) = 0;

  /// Runs the task in the calling thread, until it ends.
  virtual void run();

  /// Starts the task in a joinable thread at lowered priority.
  virtual void runInNewThread();

  /// Starts the task in a new thread; the result is that of OvThread::create.
  virtual int create(bool joinable, bool lowerPriority);

  virtual void* runInCallingThread(void* argument = nullptr);

private:
  /// Does nothing: a task runs no body but its own.
  int create(OvFunctor* body, bool joinable, bool lowerPriority) override;

  OvRetFunctor1C<void*, OvASyncTask, void*> threadFunctor_;
};
