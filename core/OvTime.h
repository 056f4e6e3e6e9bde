#pragma once

#include <cstdint>

/// A time stamp: of the wall clock in the client's build, of the time since the system started in
/// the server's. Only differences mean anything; they are exact up to 24.8 days either way.
class OvTime {
public:
  /// Stamps the current time.
  OvTime() { setToNow(); }

  void setToNow();

  /// Positive when `other` is later.
  int mSecUntil(OvTime other) const;

  /// Positive for a stamp in the past.
  int mSecSince() const { return mSecUntil(OvTime()); }
  int secSince() const { return mSecSince() / 1000; }

  /// Positive for a stamp in the future.
  int mSecFromNow() const { return OvTime().mSecUntil(*this); }

  /// Moves the stamp forward or back. One that would become negative becomes zero, with a log line.
  void addMsec(int milliseconds);

  bool isAt(OvTime other) const { return mSecUntil(other) == 0; }
  bool isBefore(OvTime other) const { return mSecUntil(other) > 0; }

  int getSec() const { return seconds_; }
  int getMSec() const { return milliseconds_; }
  void setSec(int seconds) { seconds_ = seconds; }
  void setMSec(int milliseconds) { milliseconds_ = milliseconds; }

private:
  std::int32_t seconds_ = 0;
  std::int32_t milliseconds_ = 0;
};
