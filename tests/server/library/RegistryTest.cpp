// Windows only: on Linux the registry is empty.

#include <gtest/gtest.h>

#include <string>

#include "core/OvUtil.h"
#include "platform/Win32.h"
#include "tests/support/CapturedOutput.h"

namespace {

using namespace std::string_literals;

/// A real key, which goes with the object.
class Key {
public:
  // `path` is kept as a bare pointer for the destructor, so the text must outlive the object;
  // literals do.
  Key(HKEY root, const char* path) : root_(root), path_(path) {
    EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_VOLATILE, KEY_WRITE, nullptr,
                              &key_, nullptr),
              ERROR_SUCCESS);
  }
  ~Key() {
    // Windows removes a deleted key only once its last handle is closed.
    RegCloseKey(key_);
    RegDeleteKeyA(root_, path_);
  }

  /// Stores exactly `bytes`.
  void set(const char* name, const std::string& bytes, DWORD type = REG_SZ) {
    // The size is that of `bytes` alone, so a terminator is stored only if the caller includes it:
    // "abcd\0"s gives five bytes, "abcd" four.
    EXPECT_EQ(RegSetValueExA(key_, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                             bytes.size()),
              ERROR_SUCCESS);
  }

private:
  HKEY root_;
  const char* path_;
  HKEY key_ = nullptr;
};

/// The text, or "refused"; and nothing may be written beyond `size` bytes.
std::string read(int root, const char* path, const char* name, int size = 64) {
  // The extra last byte is a guard. With a size of 4 the buffer has five bytes, and the fifth must
  // still be '#' afterwards.
  std::string buffer(size + 1, '#');
  const bool found = OvUtil::getStringFromRegistry(root, path, name, buffer.data(), size);
  EXPECT_EQ(buffer.back(), '#');
  return found ? buffer.c_str() : "refused";
}

TEST(Registry, IsReadUnderEachRoot) {
  const struct {
    HKEY key;
    const char* path;
  } roots[] = {
      {HKEY_CLASSES_ROOT, "OrvoRoots"},    {HKEY_CURRENT_CONFIG, "OrvoRoots"},
      {HKEY_CURRENT_USER, "OrvoRoots"},    {HKEY_LOCAL_MACHINE, "SOFTWARE\\OrvoRoots"},
      {HKEY_USERS, ".Default\\OrvoRoots"},
  };
  // The index is also the root number passed to `read`, so the order of the rows matters: row 2 is
  // HKEY_CURRENT_USER, which the tests below use as 2.
  for (int root = 0; root < 5; ++root) {
    Key key(roots[root].key, roots[root].path);
    key.set("Value", "found\0"s);
    EXPECT_EQ(read(root, roots[root].path, "Value"), "found") << root;
  }
}

TEST(Registry, FindsAValueByItsExactName) {
  Key key(HKEY_CURRENT_USER, "OrvoNames");
  key.set("A", "a much longer text than the others\0"s);
  key.set("Install Directory", "C:\\robot\0"s);
  key.set("Z", "\0"s);

  EXPECT_EQ(read(2, "OrvoNames", "Install Directory"), "C:\\robot");
  EXPECT_EQ(read(2, "OrvoNames", "Z"), "");
  // Windows itself ignores case in value names, but this lookup must not. Nor may the beginning of
  // a name match.
  EXPECT_EQ(read(2, "OrvoNames", "install directory"), "refused");
  EXPECT_EQ(read(2, "OrvoNames", "Install"), "refused");
}

TEST(Registry, TerminatesTheTextWithinTheBufferOrRefuses) {
  CapturedOutput log;
  Key key(HKEY_CURRENT_USER, "OrvoSizes");
  key.set("Terminated", "abcd\0"s);
  // Binary, because a text value would be given its terminator on the way.
  key.set("Unterminated", "abcd", REG_BINARY);

  for (const char* name : {"Terminated", "Unterminated"}) {
    SCOPED_TRACE(name);
    // Four characters and their terminator need five bytes, so 5 is enough and 4 is not. As `take`
    // then returns just one message, the successful read has logged nothing.
    EXPECT_EQ(read(2, "OrvoSizes", name, 5), "abcd");
    EXPECT_EQ(read(2, "OrvoSizes", name, 4), "refused");
    EXPECT_EQ(log.take(),
              "OvUtil::getStringFromRegistry: str passed in not long enough for data.\n");
  }
}

}  // namespace
