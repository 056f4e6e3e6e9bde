#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Win32.h"
#include "server/library/Orvo.h"

namespace {

constexpr char kInstallKey[] = "HKLM\\SOFTWARE\\Brenmoor Robotics\\Orvo";

/// Runs Windows' own reg.exe, as an installer or an administrator would, and gives its exit code.
DWORD runReg(std::string arguments) {
  std::string commandLine = "reg.exe " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return GetLastError();
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

/// The install directory in both views of the machine's registry: that of 32-bit programs and that
/// of 64-bit ones. Gone with the object.
class InstallKeys {
public:
  InstallKeys(const char* for32Bits, const char* for64Bits) {
    set("/reg:32", for32Bits);
    set("/reg:64", for64Bits);
  }
  ~InstallKeys() {
    for (const char* view : {"/reg:32", "/reg:64"}) {
      runReg("delete \"HKLM\\SOFTWARE\\Brenmoor Robotics\" /f " + std::string(view));
    }
  }

private:
  static void set(const char* view, const char* directory) {
    EXPECT_EQ(runReg("add \"" + std::string(kInstallKey) + "\" /v \"Install Directory\" /d " +
                     directory + " /f " + view),
              0U)
        << view;
  }
};

TEST(Orvo, FindsTheInstallDirectoryInTheRegistrysViewOfItsOwnWidth) {
  // A 32-bit installer writes where the 32-bit program reads, which is not where a 64-bit one does.
  const InstallKeys keys("D:\\Orvo32", "D:\\Orvo64");
  _putenv("ORVO=");

  Orvo::init(Orvo::SignalsNone, /*initSockets=*/false);
  EXPECT_STREQ(Orvo::getInstallDirectory(), sizeof(void*) == 4 ? "D:\\Orvo32\\" : "D:\\Orvo64\\");
}

}  // namespace
