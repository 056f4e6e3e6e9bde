#include "core/OvSyncTask.h"

#include <algorithm>

#include "core/OvLog.h"
#include "core/OvTime.h"

namespace {

std::string describeState(int state) {
  switch (state) {
    case OvSyncTask::INIT:
      return "INIT, running)";
    case OvSyncTask::RESUME:
      return "RESUME, running)";
    case OvSyncTask::ACTIVE:
      return "ACTIVE, running)";
    case OvSyncTask::SUSPEND:
      return "SUSPEND, NOT running)";
    case OvSyncTask::SUCCESS:
      return "SUCCESS, NOT running)";
    case OvSyncTask::FAILURE:
      return "FAILURE, NOT running)";
    default:
      return std::to_string(state) + ", running)";
  }
}

auto hasName(const char* name) {
  return [name](const OvSyncTask& task) { return task.getName() == name; };
}

auto hasFunctor(const OvFunctor* functor) {
  return [functor](const OvSyncTask& task) { return task.getFunctor() == functor; };
}

}  // namespace

OvSyncTask::OvSyncTask(const char* name, OvFunctor* functor, int* state, OvSyncTask* parent)
    : name_(name),
      functor_(functor),
      state_(state != nullptr ? state : &ownState_),
      parent_(parent) {
  setState(INIT);
  if (parent != nullptr) {
    warningTime_ = parent->warningTime_;
    skipWarning_ = parent->skipWarning_;
  }
}

OvSyncTask::~OvSyncTask() {
  *deleting_ = true;
  if (parent_ != nullptr && !parent_->isDeleting()) {
    parent_->removeChild(this);
  }
  // The children look at this node as they go, so they must go before its members.
  children_.clear();
}

OvSyncTask* OvSyncTask::addBranch(const char* name, int priority, int* state) {
  return addLeaf(name, priority, nullptr, state);
}

OvSyncTask* OvSyncTask::addLeaf(const char* name, int priority, OvFunctor* functor, int* state) {
  const auto before = std::find_if(children_.begin(), children_.end(),
                                   [&](const Child& child) { return child.priority <= priority; });
  Child child{priority, std::make_unique<OvSyncTask>(name, functor, state, this)};
  return children_.insert(before, std::move(child))->task.get();
}

void OvSyncTask::removeChild(OvSyncTask* child) {
  const auto found = std::find_if(children_.begin(), children_.end(),
                                  [&](const Child& entry) { return entry.task.get() == child; });
  if (found == children_.end()) {
    return;
  }
  if (nextChild_ == found) {
    ++nextChild_;
  }
  found->task.release()->parent_ = nullptr;
  children_.erase(found);
}

template <typename Matches>
OvSyncTask* OvSyncTask::find(Matches matches, bool anyDepth) {
  if (anyDepth && matches(*this)) {
    return this;
  }
  for (auto child = children_.rbegin(); child != children_.rend(); ++child) {
    if (matches(*child->task)) {
      return child->task.get();
    }
    if (OvSyncTask* const below = anyDepth ? child->task->find(matches, true) : nullptr) {
      return below;
    }
  }
  return nullptr;
}

OvSyncTask* OvSyncTask::findChild(const char* name) {
  return find(hasName(name), /*anyDepth=*/false);
}

OvSyncTask* OvSyncTask::findChild(const OvFunctor* functor) {
  return find(hasFunctor(functor), /*anyDepth=*/false);
}

OvSyncTask* OvSyncTask::findTask(const char* name) {
  return find(hasName(name), /*anyDepth=*/true);
}

OvSyncTask* OvSyncTask::findTask(const OvFunctor* functor) {
  return find(hasFunctor(functor), /*anyDepth=*/true);
}

void OvSyncTask::run() {
  run([](OvFunctor& functor) { functor.invoke(); });
}

void OvSyncTask::run(const std::function<void(OvFunctor&)>& invoke) {
  const int state = getState();
  if (state == SUSPEND || state == SUCCESS || state == FAILURE) {
    return;
  }

  // Any callback may delete this node.
  const std::shared_ptr<const bool> deleted = deleting_;
  if (functor_ != nullptr) {
    const OvTime start;
    invoke(*functor_);
    if (*deleted) {
      return;
    }
    warnIfSlow(start.mSecSince());
  }

  nextChild_ = children_.begin();
  while (!*deleted && nextChild_ != children_.end()) {
    (nextChild_++)->task->run(invoke);
  }
}

void OvSyncTask::warnIfSlow(int elapsedMs) const {
  if (warningTime_ == nullptr || skipWarning_ == nullptr || skipWarning_->invokeWithResult()) {
    return;
  }
  const auto budgetMs = static_cast<int>(warningTime_->invokeWithResult());
  if (elapsedMs > budgetMs) {
    OvLog::log(OvLog::Normal,
               "Warning: Task '%s' took %d ms to run (longer than the %d warning time)",
               name_.c_str(), elapsedMs, budgetMs);
  }
}

void OvSyncTask::logTree(int depth) const {
  const std::string indent(std::max(depth, 0), '\t');
  OvLog::logString(OvLog::Terse, (indent + name_ + " (" + describeState(getState())).c_str());
  for (const Child& child : children_) {
    child.task->logTree(depth + 1);
  }
}

void OvSyncTask::setWarningTimeCallback(OvRetFunctor<unsigned int>* callback) {
  warningTime_ = callback;
  for (const Child& child : children_) {
    child.task->setWarningTimeCallback(callback);
  }
}

void OvSyncTask::setSkipWarningCallback(OvRetFunctor<bool>* callback) {
  skipWarning_ = callback;
  for (const Child& child : children_) {
    child.task->setSkipWarningCallback(callback);
  }
}
