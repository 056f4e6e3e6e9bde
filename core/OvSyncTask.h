#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>

#include "core/OvFunctor.h"

/// A node of a named tree of tasks that one thread runs once per cycle: the node's callback, then
/// its children from the highest priority down, the newest first among equals.
///
/// A node owns its children; callbacks and state variables are borrowed. To take a task out of its
/// tree, delete it, which a running callback may do to any node, its own included.
/// Not thread-safe.
class OvSyncTask {
public:
  /// The last three switch a node off, with everything below it. Any other number runs.
  enum State : int { INIT, RESUME, ACTIVE, SUSPEND, SUCCESS, FAILURE };

  /// With `state`, the node keeps its state there. It takes over the warning callbacks of
  /// `parent`, but only `addBranch` and `addLeaf` make a node a child.
  explicit OvSyncTask(const char* name, OvFunctor* functor = nullptr, int* state = nullptr,
                      OvSyncTask* parent = nullptr);
  virtual ~OvSyncTask();
  OvSyncTask(const OvSyncTask&) = delete;
  OvSyncTask& operator=(const OvSyncTask&) = delete;

  /// Both return the new child.
  OvSyncTask* addBranch(const char* name, int priority, int* state = nullptr);
  OvSyncTask* addLeaf(const char* name, int priority, OvFunctor* functor, int* state = nullptr);

  /// Takes `child` out of the tree and leaves it to the caller to delete.
  void removeChild(OvSyncTask* child);

  /// The matching direct child of the lowest priority, or null.
  OvSyncTask* findChild(const char* name);
  OvSyncTask* findChild(const OvFunctor* functor);

  /// The first match among this node and all below it, lowest priorities first, or null.
  OvSyncTask* findTask(const char* name);
  OvSyncTask* findTask(const OvFunctor* functor);

  void run();

  /// Has `invoke` call each callback, for an owner who must do something around them.
  void run(const std::function<void(OvFunctor&)>& invoke);

  /// Logs this node, indented by `depth` tabs, and all below it in running order.
  void logTree(int depth = 0) const;

  int getState() const { return *state_; }
  void setState(int state) { *state_ = state; }
  std::string getName() const { return name_; }
  OvFunctor* getFunctor() const { return functor_; }
  bool isDeleting() const { return *deleting_; }

  /// When both are set, a callback that takes more milliseconds than the first allows is reported
  /// unless the second says to skip that. They apply to this node and all below it.
  void setWarningTimeCallback(OvRetFunctor<unsigned int>* callback);
  void setSkipWarningCallback(OvRetFunctor<bool>* callback);
  OvRetFunctor<unsigned int>* getWarningTimeCallback() const { return warningTime_; }
  OvRetFunctor<bool>* getSkipWarningCallback() const { return skipWarning_; }

private:
  struct Child {
    int priority;
    std::unique_ptr<OvSyncTask> task;
  };

  template <typename Matches>
  OvSyncTask* find(Matches matches, bool anyDepth);
  void warnIfSlow(int elapsedMs) const;

  std::string name_;
  OvFunctor* functor_;
  int ownState_ = INIT;
  int* state_;
  OvSyncTask* parent_;
  std::list<Child> children_;                               ///< in running order
  std::list<Child>::iterator nextChild_ = children_.end();  ///< of the `run` under way
  std::shared_ptr<bool> deleting_ = std::make_shared<bool>(false);
  OvRetFunctor<unsigned int>* warningTime_ = nullptr;
  OvRetFunctor<bool>* skipWarning_ = nullptr;
};
