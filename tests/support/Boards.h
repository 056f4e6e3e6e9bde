#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/Win32.h"

/// Keeps a library loaded from its path. Meanwhile a driver that asks for its bare name gets it.
class LoadedBoardLibrary {
public:
  explicit LoadedBoardLibrary(const std::string& path) : library_(LoadLibraryA(path.c_str())) {
    if (library_ == nullptr) {
      throw std::runtime_error("cannot load " + path);
    }
  }
  ~LoadedBoardLibrary() { FreeLibrary(library_); }
  LoadedBoardLibrary(const LoadedBoardLibrary&) = delete;
  LoadedBoardLibrary& operator=(const LoadedBoardLibrary&) = delete;

  template <typename Function>
  Function* find(const char* name) const {
    return reinterpret_cast<Function*>(
        reinterpret_cast<void (*)()>(GetProcAddress(library_, name)));
  }

private:
  HMODULE library_;
};

/// The SX11's mode record for 160 by 120 on channel 0, ten words to a line.
// clang-format off
inline constexpr std::array<std::uint32_t, 44> kSmallSx11Mode = {
    2,  1, 0, 2,   0,   160, 160, 124,      0x3F800000, 120,
    22, 1, 0, 216, 254, 180, 0,   1,        1,          0,
    0,  0, 0, 0,   0,   0,   0,   1,        104,        93,
    0,  0, 0, 0,   1,   3,   0,   0xFFFFFF, 0,          0,
    0,  0, 0, 0};
// clang-format on
