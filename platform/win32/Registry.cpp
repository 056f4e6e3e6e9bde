/*
 * Answers for a registry without keys: opening one nulls the caller's handle and reports it
 * missing, and the other calls refuse whatever handle they get, leaving their outputs untouched.
 */
#include "platform/win32/Registry.h"

LONG RegOpenKeyExA(HKEY, const char*, DWORD, DWORD, HKEY* key) {
  *key = nullptr;
  return ERROR_FILE_NOT_FOUND;
}

LONG RegQueryInfoKeyA(HKEY, char*, DWORD*, DWORD*, DWORD*, DWORD*, DWORD*, DWORD*, DWORD*, DWORD*,
                      DWORD*, void*) {
  return ERROR_INVALID_HANDLE;
}

LONG RegEnumValueA(HKEY, DWORD, char*, DWORD*, DWORD*, DWORD*, BYTE*, DWORD*) {
  return ERROR_INVALID_HANDLE;
}

LONG RegCloseKey(HKEY) {
  return ERROR_INVALID_HANDLE;
}
