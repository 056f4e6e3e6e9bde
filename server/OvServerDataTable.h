#pragma once

#include <deque>
#include <vector>

#include "core/OvMutex.h"
#include "server/OvServerData.h"

/// The server's named data, numbered in the order of their adding. Any thread may add while the
/// loop reads; an entry never changes or moves afterwards.
class OvServerDataTable {
public:
  /// Gives `data` the next number. Null, and nothing is added, when its name is taken.
  const OvServerData* add(OvServerData data);

  /// Null for a number that was not given out.
  const OvServerData* find(int number) const;

  /// In ascending number.
  std::vector<const OvServerData*> entries() const;

private:
  mutable OvMutex mutex_;
  std::deque<OvServerData> entries_;
};
