/*
 * Files callbacks under a selector, which combines message type and id, and invokes them when a
 * widget's `handle` passes that selector in. Callbacks with and without arguments have separate
 * tables but draw new ids from one counter.
 */
#include "client/SelectorRegistry.h"

#include <map>

#include "core/Immortal.h"

namespace {

/// Far above the ids that the toolkit's own classes use.
constexpr int kFirstMessageId = 16001;

struct Registry {
  std::map<FXSelector, OvFunctor*> plain;
  std::map<FXSelector, SelectorFunctor3*> withArguments;
  int nextId = kFirstMessageId;
};

template <typename Functor>
int enter(std::map<FXSelector, Functor*>& callbacks, Functor* callback, int type, int id) {
  if (id == kNewMessageId) {
    id = immortal<Registry>().nextId++;
  }
  // Type and id together form the key, so one id can serve several message types; filing under an
  // existing key replaces its callback.
  callbacks[FXSEL(type, id)] = callback;
  return id;
}

}  // namespace

int registerSelectorFunctor(OvFunctor* callback, int messageType, int messageId) {
  return enter(immortal<Registry>().plain, callback, messageType, messageId);
}

int registerSelectorFunctor3(SelectorFunctor3* callback, int messageType, int messageId) {
  return enter(immortal<Registry>().withArguments, callback, messageType, messageId);
}

bool dispatchSelectorFunctor(FXObject* sender, FXSelector selector, void* data) {
  const Registry& registry = immortal<Registry>();
  if (const auto found = registry.plain.find(selector); found != registry.plain.end()) {
    found->second->invoke();
    return true;
  }
  if (const auto found = registry.withArguments.find(selector);
      found != registry.withArguments.end()) {
    found->second->invoke(sender, selector, data);
    return true;
  }
  return false;
}
