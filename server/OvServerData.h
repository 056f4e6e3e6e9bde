#pragma once

#include <string>

#include "core/OvFunctor.h"
#include "net/OvNetPacket.h"

class OvServerClient;

/// One named data that the server offers.
struct OvServerData {
  /// Runs in the server's loop, with the client that asked and its request, positioned on the
  /// argument. It keeps neither, and sends any number of replies through the client.
  using Handler = OvFunctor2<OvServerClient*, OvNetPacket*>;

  std::string name;
  std::string description;
  std::string argumentDescription;
  std::string returnDescription;
  int number = 0;
  Handler* functor = nullptr;  ///< borrowed; may be null
};
