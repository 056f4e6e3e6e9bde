#pragma once

#include <fx.h>

#include "core/OvFunctor.h"

// A process-wide table from toolkit messages to callback objects, so that a widget can call any
// object without a message map of its own. For the GUI thread only.
//
// Callbacks are borrowed and entries stay for good: once a callback is gone, nothing may send its
// message any more.

/// Takes the sender, the selector and the data of a message.
using SelectorFunctor3 = OvFunctor3<FXObject*, unsigned int, void*>;

/// In place of a message id: hand out a new one, from 16001 upwards.
inline constexpr int kNewMessageId = 0;

/// Binds `callback` to a message, in place of any earlier one, and returns the message's id.
int registerSelectorFunctor(OvFunctor* callback, int messageType, int messageId = kNewMessageId);
int registerSelectorFunctor3(SelectorFunctor3* callback, int messageType,
                             int messageId = kNewMessageId);

/// Invokes what is bound to `selector`, the callback without arguments when there are both kinds.
/// False when nothing is.
bool dispatchSelectorFunctor(FXObject* sender, FXSelector selector, void* data);

/// FXIMPLEMENT, with a `handle` that asks the registry before the message map and the base class.
#define ORVO_FXIMPLEMENT(Class, Base, messageMap, messageCount)                                \
  FXObject* Class::manufacture() {                                                             \
    return new (Class);                                                                        \
  }                                                                                            \
  const FXMetaClass Class::metaClass(#Class, Class::manufacture, &Base::metaClass, messageMap, \
                                     messageCount, sizeof(Class::FXMapEntry));                 \
  long Class::handle(FXObject* sender, FXSelector sel, void* ptr) {                            \
    if (dispatchSelectorFunctor(sender, sel, ptr)) {                                           \
      return 1;                                                                                \
    }                                                                                          \
    const auto* entry = static_cast<const FXMapEntry*>(metaClass.search(sel));                 \
    return entry != nullptr ? (this->*entry->func)(sender, sel, ptr)                           \
                            : Base::handle(sender, sel, ptr);                                  \
  }
