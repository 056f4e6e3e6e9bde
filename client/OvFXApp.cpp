#include "client/OvFXApp.h"

#include <cstdarg>
#include <mutex>
#include <string>

#include "client/OvFXUtil.h"
#include "client/SelectorRegistry.h"
#include "core/Orvo.h"
#include "core/OvLog.h"
#include "core/OvTime.h"
#include "core/OvUtil.h"

namespace {

constexpr int kDefaultUpdateTimeMs = 250;
constexpr FXuint kWatchPeriodMs = 100;

const OvFXApp::FXMapEntry kMessageMap[] = {
    FXMAPFUNC(SEL_TIMEOUT, FXApp::ID_QUIT, OvFXApp::onCmdQuit),
    FXMAPFUNC(SEL_SIGNAL, FXApp::ID_QUIT, OvFXApp::onCmdQuit),
    FXMAPFUNC(SEL_CHORE, FXApp::ID_QUIT, OvFXApp::onCmdQuit),
    FXMAPFUNC(SEL_COMMAND, FXApp::ID_QUIT, OvFXApp::onCmdQuit),
    FXMAPFUNC(SEL_TIMEOUT, OvFXApp::ID_WATCH_LIBRARY, OvFXApp::onWatchLibrary),
};

/// A label takes '&' for the mark of a hot key and a tab for the end of its text.
FXString asLabelText(const std::string& text) {
  return FXString(text.c_str()).substitute("&", "&&").substitute('\t', ' ');
}

}  // namespace

ORVO_FXIMPLEMENT(OvFXApp, FXApp, kMessageMap, ARRAYNUMBER(kMessageMap))

void* OvFXAppLoop::runThread(void* /*argument*/) {
  if (app_ == nullptr) {
    return nullptr;
  }
  while (isRunning() && !app_->isEndRequested()) {
    OvTime nextPass;
    {
      std::lock_guard guard(*this);
      nextPass.addMsec(app_->getUpdateTime());
      app_->runOnce();
    }
    if (const int waitMs = nextPass.mSecFromNow(); waitMs > 0) {
      OvUtil::sleep(waitMs);
    }
  }
  app_->exit(0);
  app_->stopRequested_ = false;
  setRunning(false);
  return nullptr;
}

OvFXApp::OvFXApp() : OvFXApp("Application", "FoxDefault", kDefaultUpdateTimeMs) {}

OvFXApp::OvFXApp(const FXString& name, const FXString& vendor, int updateTimeMs)
    : FXApp(name, vendor), updateTimeMs_(updateTimeMs) {
  addTimeout(this, ID_WATCH_LIBRARY, kWatchPeriodMs);
}

OvFXApp::~OvFXApp() {
  loop_.stopAndWait();
  // The base class would delete them only after the task tree that they take their tasks out of.
  while (FXWindow* window = getRootWindow()->getFirst()) {
    delete window;
  }
}

OvSyncTask* OvFXApp::addGuiUpdateTask(const char* name, int position, OvFunctor* functor) {
  return guiTasks_.addLeaf(name, position, functor);
}

void OvFXApp::remGuiUpdateTask(const char* name) {
  delete guiTasks_.findChild(name);
}

void OvFXApp::remGuiUpdateTask(OvFunctor* functor) {
  delete guiTasks_.findChild(functor);
}

void OvFXApp::run() {
  if (claimLoop()) {
    loop_.runInCallingThread();
  }
}

void OvFXApp::runInNewThread() {
  if (claimLoop()) {
    loop_.runInNewThread();
  }
}

bool OvFXApp::claimLoop() {
  if (loop_.isRunning()) {
    OvLog::log(OvLog::Terse, "The OvFXApp is already running, cannot run it again.");
    return false;
  }
  loop_.setRunning(true);
  return true;
}

void OvFXApp::runOnce() {
  guiTasks_.run();
  dispatchPendingEvents();
}

void OvFXApp::dispatchPendingEvents() {
  // The toolkit's idle work counts as a pending event, and a blocking call goes on from there to
  // wait for a real one.
  while (peekEvent()) {
    runOneEvent(/*blocking=*/false);
  }
}

void OvFXApp::requestStop() {
  stopRequested_ = true;
  loop_.requestStop();
}

bool OvFXApp::isEndRequested() const {
  return quit_ || stopRequested_ || !Orvo::isRunning();
}

void OvFXApp::errorMessage(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const std::string text = formatMessage(format, arguments);
  va_end(arguments);

  create();
  dispatchPendingEvents();
  if (FXMainWindow* owner = OvFXUtil::findMainWindow(this)) {
    FXMessageBox::error(owner, MBOX_OK, "Error", "%s", asLabelText(text).text());
  } else {
    FXMessageBox::error(this, MBOX_OK, "Error", "%s", asLabelText(text).text());
  }
  OvLog::logString(OvLog::Terse, text.c_str());
  Orvo::shutdown();
}

long OvFXApp::onCmdQuit(FXObject* /*sender*/, FXSelector /*selector*/, void* /*data*/) {
  quit_ = true;
  return 1;
}

// A modal dialog runs the toolkit's loop, which knows nothing of the library's signal thread.
long OvFXApp::onWatchLibrary(FXObject* /*sender*/, FXSelector /*selector*/, void* /*data*/) {
  if (!Orvo::isRunning()) {
    stop();
  }
  addTimeout(this, ID_WATCH_LIBRARY, kWatchPeriodMs);
  return 0;  // Anything else has the toolkit update every widget.
}
