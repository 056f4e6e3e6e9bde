#pragma once

#include <fx.h>

#include <atomic>

#include "core/Format.h"
#include "core/OvASyncTask.h"
#include "core/OvFunctor.h"
#include "core/OvSyncTask.h"

class OvFXApp;

/// The task that runs an application's passes, one per update period. It holds its own lock
/// except while it sleeps between them.
class OvFXAppLoop : public OvASyncTask {
public:
  explicit OvFXAppLoop(OvFXApp* app = nullptr) : app_(app) {}

  void* runThread(void* argument) override;

private:
  OvFXApp* app_;
};

/// A FOX application that runs a loop of its own in place of the toolkit's: each pass runs the GUI
/// update tasks and then dispatches the events that have arrived.
///
/// Call `Orvo::init` first. When the library stops running, as it does on a signal, the loop ends
/// and so does any modal dialog. Only `requestStop` and `isRunning` are for other threads.
class OvFXApp : public FXApp {
  FXDECLARE(OvFXApp)

public:
  enum { ID_WATCH_LIBRARY = FXApp::ID_LAST, ID_LAST };

  OvFXApp(const FXString& name, const FXString& vendor, int updateTimeMs);

  /// Deletes the windows that are left.
  ~OvFXApp() override;

  /// Runs `functor`, which is borrowed, on every pass; higher positions run first.
  OvSyncTask* addGuiUpdateTask(const char* name, int position, OvFunctor* functor);
  void remGuiUpdateTask(const char* name);
  void remGuiUpdateTask(OvFunctor* functor);
  OvSyncTask* getGuiTasks() { return &guiTasks_; }

  /// The milliseconds from the start of one pass to the start of the next.
  void setUpdateTime(int milliseconds) { updateTimeMs_ = milliseconds; }
  int getUpdateTime() const { return updateTimeMs_; }

  /// Runs passes in the calling thread until a quit message, `requestStop` or a signal, any of
  /// which may have come before.
  void run();

  /// The same in a new thread, which is the GUI thread from then on.
  void runInNewThread();

  void runOnce();

  /// The second half of a pass. Never waits for an event.
  void dispatchPendingEvents();

  /// Ends the loop after its current pass, or the next loop before its first.
  void requestStop();

  bool isRunning() const { return loop_.isRunning(); }

  /// Whether a quit message has come.
  bool getQuit() const { return quit_; }

  /// Whether a quit message, `requestStop` or a signal has asked for the end.
  bool isEndRequested() const;

  /// For a fatal error: shows the text in a modal box, logs it and shuts the library down. The
  /// caller ends the program.
  void errorMessage(const char* format, ...) ORVO_PRINTF(2, 3);

  long onCmdQuit(FXObject* sender, FXSelector selector, void* data);
  long onWatchLibrary(FXObject* sender, FXSelector selector, void* data);

private:
  friend class OvFXAppLoop;

  OvFXApp();

  /// Marks the loop as running; false when it was already.
  bool claimLoop();

  OvFXAppLoop loop_{this};
  OvSyncTask guiTasks_{"GUI Update Tasks"};
  int updateTimeMs_;
  bool quit_ = false;

  /// Kept apart from the loop's running flag, which starting the loop sets again.
  std::atomic<bool> stopRequested_{false};
};
