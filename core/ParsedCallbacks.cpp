#include "core/ParsedCallbacks.h"

#include <algorithm>
#include <iterator>

void ParsedCallbacks::remove(const OvRetFunctor<bool>* callback) {
  for (auto entry = callbacks_.begin(); entry != callbacks_.end();) {
    entry = entry->second == callback ? callbacks_.erase(entry) : std::next(entry);
  }
}

bool ParsedCallbacks::invokeAll(bool continueOnError) const {
  bool accepted = true;
  const auto atStart = callbacks_;
  for (const auto& entry : atStart) {
    const bool stillListed =
        std::find(callbacks_.begin(), callbacks_.end(), entry) != callbacks_.end();
    if (stillListed && (accepted || continueOnError)) {
      accepted = entry.second->invokeWithResult() && accepted;
    }
  }
  return accepted;
}
