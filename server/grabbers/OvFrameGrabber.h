#pragma once

#include <string>
#include <vector>

/// The driver of a frame-grabber board. Not thread-safe, and there is one of a kind at a time.
/// Drivers print their failures on standard error, past the logger.
class OvFrameGrabber {
public:
  virtual ~OvFrameGrabber() = default;
  OvFrameGrabber(const OvFrameGrabber&) = delete;
  OvFrameGrabber& operator=(const OvFrameGrabber&) = delete;

  /// Loads the board's library and sets the board up. True when frames can be captured.
  virtual bool open() = 0;

  /// Releases the board and its library, also after an `open` that failed half way.
  virtual void close() = 0;

  /// Waits for a frame. A failure leaves the image as it was.
  virtual bool capture() = 0;

  /// The last frame as packed RGB, in the requested size and orientation; black before the first.
  /// The next capture overwrites it.
  virtual unsigned char* getImage() = 0;

  /// Picture parameters run from 0 to 1, and other values are limited to that. False for a name
  /// that the driver does not have, and while it is not open.
  virtual bool setParameter(const char* name, float value) = 0;
  virtual bool getParameter(const char* name, float* value) = 0;

  const std::vector<const char*>& getParameterNames() const { return parameterNames_; }

protected:
  /// `driverName` is for messages. The texts are borrowed.
  OvFrameGrabber(const char* driverName, std::vector<const char*> parameterNames);

  /// Both print `message` as a line; `fail` gives false.
  static void report(const std::string& message);
  static bool fail(const std::string& message);

  static float limitToUnitRange(float value);

  /// These report an unknown parameter, and give false.
  bool cannotSet(const char* name, float value) const;
  bool cannotGet(const char* name) const;

private:
  const char* driverName_;
  std::vector<const char*> parameterNames_;
};
