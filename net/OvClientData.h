#pragma once

#include <string>
#include <utility>

#include "core/CallbackList.h"
#include "core/OvFunctor.h"
#include "net/OvNetPacket.h"

/// One entry of the server's list of named data, with the client's handlers for its replies.
class OvClientData {
public:
  using Handler = OvFunctor1<OvNetPacket*>;

  OvClientData(std::string name, std::string description, int command, Handler* functor = nullptr)
      : name_(std::move(name)), description_(std::move(description)), command_(command) {
    if (functor != nullptr) {
      addFunctor(functor);
    }
  }
  virtual ~OvClientData() = default;

  const char* getName() const { return name_.c_str(); }
  const char* getDescription() const { return description_.c_str(); }

  /// The data's number.
  int getCommand() const { return command_; }

  /// The handlers, which are borrowed, in the order of their adding.
  const CallbackList<Handler>& getFunctorList() const { return functors_; }
  void addFunctor(Handler* functor) { functors_.pushBack(functor); }

  /// Removes every occurrence.
  void remFunctor(const Handler* functor) { functors_.remove(functor); }

private:
  std::string name_;
  std::string description_;
  int command_;
  CallbackList<Handler> functors_;
};
