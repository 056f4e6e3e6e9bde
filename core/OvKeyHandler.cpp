#include "core/OvKeyHandler.h"

#include <cstdio>
#include <optional>

#include "core/OvLog.h"
#include "core/OvUtil.h"

namespace {

constexpr int kNoKey = -1;
constexpr int kEscapeByte = 0x1B;

/// A read that takes longer is waiting for a key.
constexpr int kLongestReadMs = 1000;

/// The keys that arrive as ESC and two more bytes.
constexpr struct {
  char second;
  char third;
  OvKeyHandler::Key key;
} kSequences[] = {
    {'[', 'A', OvKeyHandler::KeyUp},    {'[', 'B', OvKeyHandler::KeyDown},
    {'[', 'C', OvKeyHandler::KeyRight}, {'[', 'D', OvKeyHandler::KeyLeft},
    {'O', 'P', OvKeyHandler::KeyF1},    {'O', 'Q', OvKeyHandler::KeyF2},
    {'O', 'R', OvKeyHandler::KeyF3},    {'O', 'S', OvKeyHandler::KeyF4},
};

/// The next byte, signed, so that 0xFF is kNoKey like the end of input.
int readByte() {
  const int byte = std::getchar();
  if (byte == EOF) {
    // An idle terminal reads as the end of input, which would stick to the stream.
    std::clearerr(stdin);
    return kNoKey;
  }
  return static_cast<signed char>(byte);
}

/// The key whose ESC has just been read; nothing for a sequence that is not known.
std::optional<int> readAfterEscape() {
  const int second = readByte();
  if (second == kNoKey) {
    return OvKeyHandler::KeyEscape;
  }
  if (second != '[' && second != 'O') {
    return second;
  }
  const int third = readByte();
  for (const auto& sequence : kSequences) {
    if (sequence.second == second && sequence.third == third) {
      return sequence.key;
    }
  }
  return std::nullopt;
}

int keyOfByte(int byte) {
  switch (byte) {
    case '\0':
      return kNoKey;
    case ' ':
      return OvKeyHandler::KeySpace;
    case '\t':
      return OvKeyHandler::KeyTab;
    case '\n':
      return OvKeyHandler::KeyEnter;
    case '\b':
      return OvKeyHandler::KeyBackspace;
    default:
      return byte;
  }
}

}  // namespace

OvKeyHandler::OvKeyHandler(bool blocking) : blocking_(blocking) {
  takeTerminal(blocking);
}

OvKeyHandler::~OvKeyHandler() {
  restoreTerminal();
}

void OvKeyHandler::restoreTerminal() {
  restored_ = true;
  // On the restored terminal, a read that another thread has begun would wait for a whole line.
  for (int waitedMs = 0; polling_ && waitedMs < kLongestReadMs; ++waitedMs) {
    OvUtil::sleep(1);
  }
  giveTerminalBack();
}

bool OvKeyHandler::bindKey(int key, OvFunctor* functor) {
  if (!bindings_.emplace(key, functor).second) {
    OvLog::log(OvLog::Normal, "There is already a key to handle '%c' which is number %d 0x%x", key,
               key, key);
    return false;
  }
  return true;
}

bool OvKeyHandler::unbindKey(int key) {
  if (bindings_.erase(key) == 0) {
    return false;
  }
  OvLog::log(OvLog::Verbose, "keyhandler %p removed key '%c' number '%d'", static_cast<void*>(this),
             key, key);
  return true;
}

bool OvKeyHandler::unbindFunctor(const OvFunctor* functor) {
  const std::size_t before = bindings_.size();
  for (auto binding = bindings_.begin(); binding != bindings_.end();) {
    binding = binding->second == functor ? bindings_.erase(binding) : std::next(binding);
  }
  if (bindings_.size() == before) {
    return false;
  }
  OvLog::log(OvLog::Verbose, "keyhandler %p removed functor %p", static_cast<void*>(this),
             static_cast<const void*>(functor));
  return true;
}

void OvKeyHandler::pollKeys() {
  while (true) {
    polling_ = !blocking_;
    const int key = restored_ ? kNoKey : readKey();
    polling_ = false;
    if (key == kNoKey) {
      return;
    }
    const auto binding = bindings_.find(key);
    if (binding != bindings_.end() && binding->second != nullptr) {
      binding->second->invoke();
    }
  }
}

int OvKeyHandler::readKey() {
  while (true) {
    const int byte = readByte();
    if (byte != kEscapeByte) {
      return keyOfByte(byte);
    }
    if (const std::optional<int> key = readAfterEscape()) {
      return *key;
    }
  }
}
