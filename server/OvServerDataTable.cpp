#include "server/OvServerDataTable.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "net/OvCommands.h"

const OvServerData* OvServerDataTable::add(OvServerData data) {
  const std::lock_guard guard(mutex_);
  if (std::any_of(entries_.begin(), entries_.end(),
                  [&](const OvServerData& entry) { return entry.name == data.name; })) {
    return nullptr;
  }
  data.number = kFirstDataNumber + static_cast<int>(entries_.size());
  return &entries_.emplace_back(std::move(data));
}

const OvServerData* OvServerDataTable::find(int number) const {
  const std::lock_guard guard(mutex_);
  const int index = number - kFirstDataNumber;
  return index >= 0 && index < static_cast<int>(entries_.size()) ? &entries_[index] : nullptr;
}

std::vector<const OvServerData*> OvServerDataTable::entries() const {
  const std::lock_guard guard(mutex_);
  std::vector<const OvServerData*> all;
  all.reserve(entries_.size());
  for (const OvServerData& entry : entries_) {
    all.push_back(&entry);
  }
  return all;
}
