#pragma once

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "core/OvDeviceConnection.h"
#include "core/OvPose.h"

/// Plays back a recorded robot log in place of a robot. What is written to it is dropped.
///
/// A log is a text file. Its first line begins "// Tolmera log file". The second is either
/// "// Robot position", and the third then holds x, y and heading; or "// Robot name", and the
/// third then holds name, type and subtype; or it is skipped. Every further line is one whole
/// packet, its bytes written as decimal numbers.
class OvLogFileConnection : public OvDeviceConnection {
public:
  enum OpenResult : int {
    OpenSuccess,
    OpenFileNotFound,
    OpenNotLogFile,
  };

  /// Null means "robot.log".
  void setLogFile(const char* name);

  /// Null until one is set.
  const char* getLogFile() const { return logFile_ ? logFile_->c_str() : nullptr; }

  /// Both start the log from its first line and return an OpenResult.
  int openLogFile();
  int open(const char* name = nullptr);

  /// What the header said; the name is cut to 99 characters, the other two to 19.
  const char* getRobotName() const { return robotName_.c_str(); }
  const char* getRobotType() const { return robotType_.c_str(); }
  const char* getRobotSubtype() const { return robotSubtype_.c_str(); }

  /// Where the recording started. A number that the header lacks counts as 0.
  bool hasRobotPosition() const { return hasPosition_; }
  OvPose getRobotPosition() const { return position_; }

  /// The bytes of the next line, as far as they fit; it never waits. Every second call gives 0, so
  /// that a robot, which reads until nothing comes, takes one packet a cycle. At the end of the
  /// file it closes the connection and gives -1.
  int read(char* buffer, unsigned int size, unsigned int msWait = 0) override;

  bool openConnection() override { return openLogFile() == OpenSuccess; }
  bool close() override;
  int getStatus() override { return status_; }
  int write(const char* /*data*/, unsigned int size) override { return static_cast<int>(size); }
  const char* getOpenErrorText(int code) override;
  OvTime getReceiveTime(int /*index*/) override { return OvTime(); }
  bool hasReceiveTimes() override { return false; }

private:
  struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
  };

  int failOpen(OpenResult result);
  void readRobotHeader();

  /// Empty at the end of the file. A longer line comes in pieces.
  std::string readHeaderLine();

  std::optional<std::string> logFile_;
  std::unique_ptr<FILE, FileCloser> file_;
  std::atomic<int> status_{StatusNeverOpened};  ///< a read may close while another thread sends
  bool pausesNextRead_ = false;

  std::string robotName_ = "random";
  std::string robotType_ = "rusko";
  std::string robotSubtype_ = "rusko";
  bool hasPosition_ = false;
  OvPose position_;
};
