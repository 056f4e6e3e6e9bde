#pragma once

#include <cstdint>

/// Where a fake vendor library sends the calls that it gets: to an object of the test. Records and
/// tables arrive as bare words, so that the drivers' own declarations of them are put to the test.
class FakeBoardCalls {
public:
  using Word = std::uintptr_t;

  virtual int initSystem(Word* /*system*/) { return 1; }
  virtual int getHFG(Word* /*handle*/, Word /*board*/) { return 1; }
  virtual int allocBuffer(const std::uint32_t* /*mode*/, Word* /*buffer*/, int /*count*/) {
    return 1;
  }
  virtual int setMode(Word /*handle*/, const std::uint32_t* /*mode*/) { return 1; }
  virtual int acquire(Word /*handle*/, Word /*buffer*/, float /*timeout*/) { return 1; }
  virtual void closeSystem() {}

  virtual bool openLibrary(const char* /*library*/, Word* /*table*/, int /*size*/) { return false; }
  virtual void closeLibrary(const char* /*library*/) {}

protected:
  ~FakeBoardCalls() = default;
};
