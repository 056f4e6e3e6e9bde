/*
 * The registry's handle type, root keys, result codes and calls, as far as a caller needs them to
 * ask for a key and be told that there is none.
 */
#pragma once

#include "platform/win32/Types.h"

// The registry is empty: no key can be opened.

using HKEY = struct RegistryKey*;

// Macros, because a `reinterpret_cast` cannot initialise a constant expression. The roots are mere
// distinct numbers and must not be dereferenced.
#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(1))
#define HKEY_CURRENT_CONFIG (reinterpret_cast<HKEY>(2))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(3))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(4))
#define HKEY_USERS (reinterpret_cast<HKEY>(5))

inline constexpr DWORD KEY_READ = 0x20019;

inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;

extern "C" {

// `key` is written unconditionally, so it must not be null.
LONG RegOpenKeyExA(HKEY root, const char* path, DWORD options, DWORD access, HKEY* key);

LONG RegQueryInfoKeyA(HKEY key, char* keyClass, DWORD* keyClassLength, DWORD* reserved,
                      DWORD* subkeyCount, DWORD* longestSubkey, DWORD* longestClass,
                      DWORD* valueCount, DWORD* longestName, DWORD* longestData,
                      DWORD* securityLength, void* lastWriteTime);

LONG RegEnumValueA(HKEY key, DWORD index, char* name, DWORD* nameLength, DWORD* reserved,
                   DWORD* type, BYTE* data, DWORD* dataLength);

LONG RegCloseKey(HKEY key);

}  // extern "C"
