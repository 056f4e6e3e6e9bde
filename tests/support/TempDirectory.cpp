/*
 * Gives a test a scratch folder with a random name, plus whole-file reads and writes of paths
 * below it; the folder exists exactly as long as the object.
 */
#include "tests/support/TempDirectory.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

TempDirectory::TempDirectory() {
  std::random_device random;
  // A name that is already taken makes create_directory return false, and another is drawn.
  do {
    path_ = (fs::temp_directory_path() / ("orvo-" + std::to_string(random()))).generic_string();
  } while (!fs::create_directory(path_));
}

TempDirectory::~TempDirectory() {
  // With an error code remove_all does not throw, which a destructor must not do.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string TempDirectory::write(const std::string& name, const std::string& contents) const {
  const std::string path = pathOf(name);
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << contents;
  return path;
}

std::string TempDirectory::read(const std::string& name) const {
  std::ostringstream contents;
  contents << std::ifstream(pathOf(name)).rdbuf();
  return contents.str();
}
