/*
 * Walks the actions from the highest priority down, averages the wishes of each priority in a
 * fresh desire, and merges that into the result. Since the merge fills only free strength, this
 * order is what gives the higher priority its precedence.
 */
#include "robot/OvPriorityResolver.h"

#include <algorithm>
#include <vector>

#include "robot/OvRobot.h"

namespace {

using Entry = OvResolver::ActionMap::value_type;

// The entry is looked up by value before its action is touched, because an action taken off the
// list during this pass may no longer exist.
bool isDue(const Entry& entry, const OvResolver::ActionMap& actions) {
  const auto [first, last] = actions.equal_range(entry.first);
  const bool isStillListed = std::find(first, last, entry) != last;
  return isStillListed && entry.second != nullptr && entry.second->isActive();
}

}  // namespace

OvPriorityResolver::OvPriorityResolver()
    : OvResolver("OvPriorityResolver",
                 "Resolves strictly by using priority, the highest priority action to act is the "
                 "one that gets to go.  Does no mixing of any variety.") {}

OvActionDesired* OvPriorityResolver::resolve(ActionMap* actions, OvRobot* robot) {
  if (actions == nullptr) {
    return nullptr;
  }
  result_.reset();

  // A copy, since an action may take itself or another off the list.
  const std::vector<Entry> entries(actions->rbegin(), actions->rend());
  for (auto entry = entries.begin(); entry != entries.end();) {
    OvActionDesired level;
    level.startAverage();
    for (const int priority = entry->first; entry != entries.end() && entry->first == priority;
         ++entry) {
      if (isDue(*entry, *actions)) {
        fireInto(level, *entry->second, robot);
      }
    }
    // Wishes for 100 and 300 at strength 0.5 each become 200 at full strength, which leaves
    // nothing for lower priorities.
    level.endAverage();
    result_.merge(&level);
  }
  return &result_;
}

void OvPriorityResolver::fireInto(OvActionDesired& level, OvAction& action, OvRobot* robot) {
  // The action sees what higher priorities decided, but gets a copy, so it cannot alter the result
  // directly.
  OvActionDesired decided = result_;
  OvActionDesired* wish = action.fire(&decided);
  // Must come before the averaging, which passes over a heading that is still global.
  if (wish != nullptr && robot != nullptr) {
    wish->makeHeadingRelative(robot->getTh());
  }
  level.addAverage(wish);
}
