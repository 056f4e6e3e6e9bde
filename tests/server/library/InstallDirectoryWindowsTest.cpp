#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Win32.h"
#include "server/library/Orvo.h"

namespace {

TEST(Orvo, FindsTheInstallDirectoryInTheRegistry) {
  // A key of its own stands in for the machine's in this process, so that no other test sees it.
  HKEY machine = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\OrvoInitTest", &machine), ERROR_SUCCESS);
  const char directory[] = "D:\\Orvo";
  ASSERT_EQ(RegSetKeyValueA(machine, "SOFTWARE\\Brenmoor Robotics\\Orvo", "Install Directory",
                            REG_SZ, directory, sizeof directory),
            ERROR_SUCCESS);
  ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine), ERROR_SUCCESS);
  _putenv("ORVO=");

  Orvo::init(Orvo::SignalsNone, /*initSockets=*/false);
  EXPECT_STREQ(Orvo::getInstallDirectory(), "D:\\Orvo\\");
  RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\OrvoInitTest");
}

}  // namespace
