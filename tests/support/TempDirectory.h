#pragma once

#include <string>

/// A new, empty directory that is removed, with its contents, when the object goes.
class TempDirectory {
public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  /// Without a trailing separator.
  const std::string& path() const { return path_; }
  std::string pathOf(const std::string& name) const { return path_ + "/" + name; }

  /// Writes a file, making the directories above it, and returns its path.
  std::string write(const std::string& name, const std::string& contents) const;

  /// Empty when there is no such file.
  std::string read(const std::string& name) const;

private:
  std::string path_;
};
