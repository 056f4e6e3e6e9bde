#pragma once

#include <functional>
#include <map>

#include "core/OvFunctor.h"

/// The borrowed callbacks that a configuration runs after each file: the highest priority first,
/// and equal ones in the order of adding. One that is removed during a run is not called any more.
class ParsedCallbacks {
public:
  void add(OvRetFunctor<bool>* callback, int priority) { callbacks_.emplace(priority, callback); }

  /// Removes every occurrence.
  void remove(const OvRetFunctor<bool>* callback);

  /// False when a callback returned false, which ends the run unless `continueOnError` is set.
  bool invokeAll(bool continueOnError) const;

private:
  std::multimap<int, OvRetFunctor<bool>*, std::greater<>> callbacks_;
};
