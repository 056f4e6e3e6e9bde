#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <vector>

#include "tests/server/fakes/FakeBoardCalls.h"
#include "tests/support/Boards.h"
#include "tests/support/Pictures.h"

/// A board that the test controls, which drivers find for as long as the object lives. Unlike a
/// stand-in it accepts anything, notes every call, and fails on demand. Any thread may call it.
class FakeBoard : public FakeBoardCalls {
public:
  /// Each call since the last time, as its name followed by its arguments.
  std::vector<std::string> takeCalls();

  /// Calls that start with this text fail from now on. Empty: none does.
  void failCall(const std::string& call);

protected:
  /// File names in the folder of the fake libraries.
  explicit FakeBoard(const std::vector<std::string>& libraries);
  ~FakeBoard() = default;

  /// False when the call is to fail.
  bool note(const std::string& call);

  std::mutex mutex_;

private:
  std::list<LoadedBoardLibrary> libraries_;
  std::vector<std::string> calls_;
  std::string failing_;
};

/// A failing call gives 7.
class FakeSx11 final : public FakeBoard {
public:
  explicit FakeSx11(const std::string& library = "sx11.dll") : FakeBoard({library}) {}

  /// What later acquires leave in the frame memory: these very bytes, or the picture in the board's
  /// order.
  void deliver(const Bytes& frame);
  void show(const RgbPicture& picture);

  /// Waits until an acquire that starts after this call has been dealt with by its caller.
  [[nodiscard]] bool waitForCapture() const;

  std::uint16_t bitsPerPixel = 24;
  std::function<void()> onAcquire = [] {};
  std::array<std::uint32_t, 44> mode{};  ///< the last one given

private:
  int initSystem(Word* system) override;
  int getHFG(Word* handle, Word board) override;
  int allocBuffer(const std::uint32_t* newMode, Word* buffer, int count) override;
  int setMode(Word handle, const std::uint32_t* newMode) override;
  int acquire(Word handle, Word buffer, float timeout) override;
  void closeSystem() override;
  int resultOf(const std::string& call) { return note(call) ? 0 : 7; }

  std::array<std::uint32_t, 4> imageInfo_{};
  Bytes memory_;
  Bytes nextFrame_;
  std::atomic<int> acquires_{0};
};

/// Table entries are noted by their offset, as in "0x08 -1". The grabber's handle is 11, the
/// frame's 22. The pixel at (x, y) has the bytes x, y, 30 and 99, as far as a byte holds them.
class FakePxc200 final : public FakeBoard {
public:
  explicit FakePxc200(const std::vector<std::string>& libraries = {"pxc2_95.dll", "frame_32.dll"});

  int videoType = 0;

private:
  struct Entries;

  bool openLibrary(const char* library, Word* table, int size) override;
  void closeLibrary(const char* library) override;

  int frameWidth_ = 0;
};
