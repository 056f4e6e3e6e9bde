#include "tests/server/fakes/FakeBoards.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/Format.h"
#include "platform/boards/BoardApi.h"
#include "tests/support/Wait.h"

FakeBoard::FakeBoard(const std::vector<std::string>& libraries) {
  for (const std::string& name : libraries) {
    libraries_.emplace_back(FAKES_DIRECTORY "/" + name)
        .find<void(FakeBoardCalls*)>("sendCallsTo")(this);
  }
}

std::vector<std::string> FakeBoard::takeCalls() {
  const std::lock_guard guard(mutex_);
  return std::exchange(calls_, {});
}

void FakeBoard::failCall(const std::string& call) {
  const std::lock_guard guard(mutex_);
  failing_ = call;
}

bool FakeBoard::note(const std::string& call) {
  const std::lock_guard guard(mutex_);
  calls_.push_back(call);
  return failing_.empty() || call.rfind(failing_, 0) != 0;
}

void FakeSx11::deliver(const Bytes& frame) {
  const std::lock_guard guard(mutex_);
  nextFrame_ = frame;
}

void FakeSx11::show(const RgbPicture& picture) {
  Bytes frame;
  for (int y = picture.height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width; ++x) {
      const Rgb pixel = picture.at(x, y);
      frame.insert(frame.end(), pixel.rbegin(), pixel.rend());
    }
  }
  deliver(frame);
}

bool FakeSx11::waitForCapture() const {
  return eventually([this, before = acquires_.load()] { return acquires_ >= before + 2; });
}

int FakeSx11::initSystem(Word* system) {
  system[1] = 11;
  return resultOf("InitSystem");
}

int FakeSx11::getHFG(Word* handle, Word board) {
  *handle = 22;
  return resultOf(formatText("GetHFG %d", int(board)));
}

int FakeSx11::allocBuffer(const std::uint32_t* newMode, Word* buffer, int count) {
  std::copy_n(newMode, mode.size(), mode.begin());
  memory_ = Bytes(mode[5] * mode[9] * bitsPerPixel / 8);
  imageInfo_ = {0, 0, 0, std::uint32_t(bitsPerPixel) << 16};
  buffer[0] = 33;
  buffer[2] = reinterpret_cast<Word>(imageInfo_.data());
  buffer[3] = reinterpret_cast<Word>(memory_.data());
  return resultOf(formatText("AllocBuffer %d", count));
}

int FakeSx11::setMode(Word handle, const std::uint32_t* newMode) {
  std::copy_n(newMode, mode.size(), mode.begin());
  return resultOf(formatText("SetMode %d, image %ux%u", int(handle), imageInfo_[1], imageInfo_[2]));
}

int FakeSx11::acquire(Word handle, Word buffer, float timeout) {
  ++acquires_;
  onAcquire();
  {
    const std::lock_guard guard(mutex_);
    std::copy(nextFrame_.begin(), nextFrame_.end(), memory_.begin());
  }
  return resultOf(formatText("Acquire %d %d %g", int(handle), int(buffer), timeout));
}

void FakeSx11::closeSystem() {
  note("CloseSystem");
}

/// The tables hold plain functions, which reach the board through `current`.
struct FakePxc200::Entries {
  static inline FakePxc200* current = nullptr;

  template <typename... Arguments>
  static bool note(int offset, Arguments... arguments) {
    return current->note(
        (formatText("0x%02X", offset) + ... + formatText(" %g", double(arguments))));
  }

  template <int Offset, typename... Arguments>
  static void BOARD_CALL plain(Arguments... arguments) {
    note(Offset, arguments...);
  }

  /// The level is the entry's offset in thousandths.
  template <int Offset>
  static float BOARD_CALL getLevel(Word grabber) {
    note(Offset, grabber);
    return Offset / 1000.0F;
  }

  static Word BOARD_CALL allocateGrabber(int board) { return note(0x08, board) ? 11 : 0; }

  static Word BOARD_CALL allocateFrame(std::int16_t width, std::int16_t height,
                                       std::uint16_t type) {
    current->frameWidth_ = width;
    return note(0x4C, width, height, type) ? 22 : 0;
  }

  static std::int16_t BOARD_CALL getVideoType(Word grabber) {
    note(0x60, grabber);
    return current->videoType;
  }

  static void BOARD_CALL readRow(Word frame, std::uint8_t* destination, int row) {
    note(0x2C, frame, row);
    for (int x = 0; x < current->frameWidth_; ++x) {
      for (const int byte : {x, row, 30, 99}) {
        *destination++ = byte;
      }
    }
  }

  template <typename Function>
  static void put(Word* table, int offset, Function* function) {
    table[offset / 4] = reinterpret_cast<Word>(function);
  }

  template <typename... Arguments>
  struct Taking {
    template <int... Offsets>
    static void at(Word* table) {
      (put(table, Offsets, &plain<Offsets, Word, Arguments...>), ...);
    }
  };

  static void fillGrabberTable(Word* table) {
    put(table, 0x08, allocateGrabber);
    put(table, 0x4C, allocateFrame);
    put(table, 0x60, getVideoType);
    put(table, 0xB8, &getLevel<0xB8>);
    put(table, 0xBC, &getLevel<0xBC>);
    put(table, 0xCC, &getLevel<0xCC>);
    Taking<>::at<0x0C>(table);
    Taking<Word, int>::at<0x34>(table);
    Taking<std::int16_t>::at<0x64, 0x68, 0x6C, 0x70, 0x74, 0x78>(table);
    Taking<std::int16_t, int>::at<0xA8>(table);
    Taking<float, int>::at<0xB0, 0xB4, 0xC4>(table);
  }

  static void fillFrameTable(Word* table) {
    put(table, 0x2C, readRow);
    Taking<>::at<0x18>(table);
  }
};

FakePxc200::FakePxc200(const std::vector<std::string>& libraries) : FakeBoard(libraries) {
  Entries::current = this;
}

bool FakePxc200::openLibrary(const char* library, Word* table, int size) {
  if (std::strcmp(library, "frame_32") == 0) {
    Entries::fillFrameTable(table);
  } else {
    Entries::fillGrabberTable(table);
  }
  // The size is noted as it is in a 32-bit program.
  return note(formatText("Open %s %d", library, int(size / sizeof(Word) * 4)));
}

void FakePxc200::closeLibrary(const char* library) {
  note(formatText("Close %s", library));
}
