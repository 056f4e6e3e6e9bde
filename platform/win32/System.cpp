/*
 * Small system services, each mapped straight to a Linux or C library call or answered with a
 * fixed result. They share no state and can be called in any order.
 */
#include "platform/win32/System.h"

#include <sys/random.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

// A screen no wider than the capture would halve every PXC200 picture.
constexpr int kScreenWidth = 1024;

// Negative once it is an NTSTATUS, as failures are.
constexpr auto kStatusUnsuccessful = static_cast<NTSTATUS>(0xC0000001);

}  // namespace

DWORD timeGetTime() {
  using namespace std::chrono;
  // This clock goes on while the computer is suspended. The cast below keeps the low 32 bits, so
  // 4294967301 ms reads as 5; unsigned differences stay right across one wrap.
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const auto uptime = seconds(now.tv_sec) + nanoseconds(now.tv_nsec);
  return static_cast<DWORD>(duration_cast<milliseconds>(uptime).count());
}

MMRESULT timeBeginPeriod(UINT /*milliseconds*/) {
  return 0;
}

void Sleep(DWORD milliseconds) {
  // A sleep of no length need not let another thread run.
  if (milliseconds == 0) {
    std::this_thread::yield();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

int GetSystemMetrics(int metric) {
  return metric == SM_CXSCREEN ? kScreenWidth : 0;
}

HGLOBAL GlobalAlloc(UINT /*flags*/, SIZE_T size) {
  // The flags have no effect, and the block's contents are not cleared.
  return std::malloc(size);
}

void* GlobalLock(HGLOBAL block) {
  return block;
}

BOOL GlobalUnlock(HGLOBAL /*block*/) {
  return TRUE;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  std::free(block);
  return nullptr;
}

NTSTATUS BCryptGenRandom(void* /*algorithm*/, BYTE* buffer, ULONG size, ULONG /*flags*/) {
  return getentropy(buffer, size) == 0 ? 0 : kStatusUnsuccessful;
}

BOOL GetCommState(HANDLE /*port*/, DCB* /*settings*/) {
  return FALSE;
}

BOOL SetCommState(HANDLE /*port*/, DCB* /*settings*/) {
  return FALSE;
}
