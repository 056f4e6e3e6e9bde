// The linker puts fakes in place of the calls that a test cannot steer: see CMakeLists.txt.

#include <gtest/gtest.h>

#include <thread>

#include "core/OvCondition.h"
#include "core/OvSerialConnection.h"
#include "core/OvTime.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/Wait.h"

namespace {

DWORD uptime = 0;
bool pulsesArrive = false;

struct {
  bool readable = true;
  bool writable = true;
  DCB settings{};
} port;

}  // namespace

// Windows programs call through a pointer named __imp_<call>, which the linker is told to take
// from here. 32-bit Windows decorates C names with an underscore, and those of its own calls also
// with the bytes of their arguments.
#if defined(_WIN32) && !defined(_WIN64)
#define WRAPPED_IMPORT(call, argumentBytes) "___wrap__imp__" #call "@" #argumentBytes
#else
#define WRAPPED_IMPORT(call, argumentBytes) "__wrap___imp_" #call
#endif

#define FAKE(Result, call, argumentBytes, parameters)                                  \
  extern "C" {                                                                         \
  Result WINAPI __wrap_##call parameters;                                              \
  auto* importOf_##call __asm__(WRAPPED_IMPORT(call, argumentBytes)) = &__wrap_##call; \
  }                                                                                    \
  Result WINAPI __wrap_##call parameters

FAKE(DWORD, timeGetTime, 0, ()) {
  return uptime;
}

FAKE(BOOL, PulseEvent, 4, (HANDLE event)) {
  return pulsesArrive && SetEvent(event);
}

FAKE(BOOL, GetCommState, 8, (HANDLE, DCB* settings)) {
  *settings = port.settings;
  return port.readable;
}

FAKE(BOOL, SetCommState, 8, (HANDLE, DCB* settings)) {
  port.settings = *settings;
  return port.writable;
}

namespace {

TEST(ServerTime, StampsTheUptimeTakenAsSigned) {
  uptime = 12'345;
  EXPECT_EQ(OvTime().getSec(), 12);
  EXPECT_EQ(OvTime().getMSec(), 345);

  uptime = 0x80000000;
  EXPECT_EQ(OvTime().getSec(), -2'147'483);
  EXPECT_EQ(OvTime().getMSec(), -648);
}

TEST(ServerTime, KeepsDifferencesRightWhereTheCounterWraps) {
  CapturedOutput log;
  // Just before 2^31, just after it, and just before 2^32.
  for (const DWORD start : {0x7FFFFFF0U, 0x80000010U, 0xFFFFFFF0U}) {
    SCOPED_TRACE(start);
    uptime = start;
    const OvTime stamp;
    OvTime deadline;
    deadline.addMsec(3000);
    OvTime earlier;
    earlier.addMsec(-100);

    uptime += 2500;
    EXPECT_EQ(stamp.mSecSince(), 2500);
    EXPECT_EQ(stamp.secSince(), 2);
    EXPECT_EQ(earlier.mSecSince(), 2600);
    EXPECT_EQ(deadline.mSecFromNow(), 500);
    EXPECT_TRUE(stamp.isBefore(OvTime()));
    EXPECT_FALSE(OvTime().isBefore(stamp));

    uptime += 500;
    EXPECT_TRUE(deadline.isAt(OvTime()));
  }
  EXPECT_EQ(log.text(), "");
}

TEST(ServerCondition, WakesAWaiterThatAnEarlierBroadcastMissed) {
  CapturedOutput log;
  OvCondition condition;
  EXPECT_EQ(condition.broadcast(), 0);

  std::thread waiter([&] { EXPECT_EQ(condition.wait(), 0); });
  EXPECT_TRUE(eventually([&] { return condition.broadcast() == 1; }));
  EXPECT_EQ(log.text(),
            "OvCondition::broadcast: Unknown error while trying to broadcast the condition.\n");

  pulsesArrive = true;
  EXPECT_EQ(condition.broadcast(), 0);
  waiter.join();
}

TEST(ServerSerialConnection, SetsAnyRateOnAnOpenPortOnly) {
  struct Connection : OvSerialConnection {
    void markOpen() { status_ = StatusOpen; }
  } connection;
  CapturedOutput log;

  EXPECT_TRUE(connection.setBaud(4800));
  EXPECT_EQ(connection.getBaud(), 4800);
  EXPECT_EQ(port.settings.BaudRate, 0U);

  connection.markOpen();
  EXPECT_TRUE(connection.setBaud(600));
  EXPECT_EQ(port.settings.BaudRate, 600U);

  port.writable = false;
  EXPECT_FALSE(connection.setBaud(1200));
  port.readable = false;
  EXPECT_FALSE(connection.setBaud(1200));
  EXPECT_EQ(log.text(),
            "OvSerialConnection::setBaud: Could not set port Data.\n"
            "OvSerialConnection::setBaud: Could not get port Data.\n");
}

}  // namespace
