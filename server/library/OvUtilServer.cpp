#include <cstring>
#include <optional>
#include <vector>

#include "core/OvLog.h"
#include "core/OvUtil.h"
#include "platform/Win32.h"

namespace {

/// Null unless `root` is a RegistryRoot.
HKEY rootKeyOf(int root) {
  switch (root) {
    case OvUtil::RegistryClassesRoot:
      return HKEY_CLASSES_ROOT;
    case OvUtil::RegistryCurrentConfig:
      return HKEY_CURRENT_CONFIG;
    case OvUtil::RegistryCurrentUser:
      return HKEY_CURRENT_USER;
    case OvUtil::RegistryLocalMachine:
      return HKEY_LOCAL_MACHINE;
    case OvUtil::RegistryUsers:
      return HKEY_USERS;
    default:
      return nullptr;
  }
}

/// The bytes of a value. The values are listed and compared because a look-up by name would ignore
/// letter case.
std::optional<std::string> findValue(HKEY key, const char* valueName) {
  constexpr DWORD kSpare = 2;
  DWORD count = 0;
  DWORD longestName = 0;
  DWORD longestData = 0;
  if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                       &longestName, &longestData, nullptr, nullptr) != ERROR_SUCCESS) {
    return std::nullopt;
  }

  std::vector<char> name(longestName + kSpare);
  std::vector<BYTE> data(longestData + kSpare);
  for (DWORD index = 0; index < count; ++index) {
    DWORD nameLength = name.size();
    DWORD dataLength = data.size();
    const LONG result = RegEnumValueA(key, index, name.data(), &nameLength, nullptr, nullptr,
                                      data.data(), &dataLength);
    if (result == ERROR_SUCCESS && std::strcmp(name.data(), valueName) == 0) {
      return std::string(data.begin(), data.begin() + dataLength);
    }
  }
  return std::nullopt;
}

}  // namespace

void OvUtil::sleep(unsigned int milliseconds) {
  Sleep(milliseconds);
}

void OvUtil::ensureTrailingSlash(std::string& path) {
  ensureSeparator(path, '\\');
}

void OvUtil::toNativeSlashes(std::string& path) {
  toBackslashes(path);
}

void OvUtil::lowerCaseCopy(char* destination, const char* source, unsigned int length) {
  copyInLowerCase(destination, source, length);
}

bool OvUtil::getStringFromRegistry(int root, const char* key, const char* valueName, char* dst,
                                   int dstLen) {
  const HKEY rootKey = rootKeyOf(root);
  if (rootKey == nullptr) {
    OvLog::log(OvLog::Terse, "OvUtil::getStringFromRegistry: Bad root key given.");
    return false;
  }

  HKEY opened = nullptr;
  if (RegOpenKeyExA(rootKey, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) {
    return false;
  }
  std::optional<std::string> value = findValue(opened, valueName);
  RegCloseKey(opened);
  if (!value) {
    return false;
  }

  // A value may have been stored without its terminator.
  if (value->empty() || value->back() != '\0') {
    value->push_back('\0');
  }
  if (dstLen < static_cast<int>(value->size())) {
    OvLog::log(OvLog::Terse,
               "OvUtil::getStringFromRegistry: str passed in not long enough for data.");
    return false;
  }
  copyText(dst, dstLen, value->c_str());
  return true;
}
