#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/CallbackList.h"
#include "core/OvFunctor.h"
#include "core/OvKeyHandler.h"
#include "core/OvListedRobot.h"
#include "core/OvMovingAverage.h"
#include "core/OvSyncTask.h"
#include "robot/MotionControl.h"
#include "robot/Odometry.h"
#include "robot/OvInterpolation.h"
#include "robot/OvRangeSensor.h"
#include "robot/OvResolver.h"
#include "robot/OvRobotConfigPacketReader.h"
#include "robot/OvRobotPacketReceiver.h"
#include "robot/OvRobotPacketSender.h"
#include "robot/OvSensorReading.h"
#include "robot/OvSyncLoop.h"
#include "robot/RateCounter.h"
#include "robot/RobotEvents.h"
#include "robot/RobotLock.h"

class OvRobotParams;
class OvSerialConnection;

/// One robot, controlled over a device connection; docs/robot.md shows how to use it. Lengths are
/// in millimetres, angles in degrees, and times in milliseconds unless they are per second.
///
/// Each cycle reads the controller's packets, and then, with the robot locked, runs the sensor
/// tasks, resolves the actions, sends the motion commands and runs the user tasks.
///
/// One lock guards the robot. Tasks, actions, packet handlers and all callbacks but the run-exit
/// ones are called with it held; any other code holds it around its calls, except those marked
/// "any thread". Whatever is handed in by pointer is borrowed, and must be taken out again or
/// outlive the robot.
///
/// The server's build has `stopCycle` and `disconnect` only.
class OvRobot final : public OvListedRobot {
public:
  using PacketHandler = OvRetFunctor1<bool, OvRobotPacket*>;

  enum ConnectResult : int { kConnectInProgress, kConnectSucceeded, kConnectFailed };

  enum WaitResult : int {
    WaitConnected,
    WaitFailedConnect,
    WaitRunExit,
    WaitTimedOut,
    WaitInterrupted,  ///< not returned on this platform: a signal does not end a wait
    WaitFailed,       ///< nor is this
  };

  /// Signals stop only the robots in the library's list.
  explicit OvRobot(const char* name = nullptr, bool addToLibraryList = true,
                   bool doStandardSetup = true);

  /// Stops, disconnects, and waits for the cycle and for threads that are waiting for the robot or
  /// stopping it. Any thread, but of the robot's tasks and callbacks only the run-exit ones.
  ~OvRobot();

  OvRobot(const OvRobot&) = delete;
  OvRobot& operator=(const OvRobot&) = delete;

  /// The results are those of OvMutex. The holder may lock again, and unlocks as often.
  int lock() { return mutex_.lock(); }
  int unlock() { return mutex_.unlock(); }

  /// Null makes a name from the robot's place in the library's list.
  void setName(const char* name);
  const char* getName() const override { return robotName_.c_str(); }
  OvRobot* asRobot() override { return this; }

  /// The standard set-up is the two operations after it, and an OvPriorityResolver. While the cycle
  /// does not run.
  void initStandardParts();
  void addStandardPacketHandlers();
  void buildSyncTaskTree();

  /// Forgets what belongs to one connection, as every connect does first. That includes the motion
  /// requests, the override and resend times and the configuration packet reader, but not the pose.
  void reset();

  // The cycle

  /// Run the cycle until it is stopped, in this thread or in a new one; refused, with a log line,
  /// while it runs. They first wait for a stopped cycle to end, letting go of the lock. Any thread.
  void run(bool stopWhenDisconnected = false);
  void runInNewThread(bool stopWhenDisconnected = false);

  /// Any thread.
  bool isRunning() const { return syncLoop_.isRunning(); }

  /// Ends the cycle after its present pass, ends a blocking connect after its present step,
  /// restores the key handler's terminal and wakes all waiters. With `doDisconnect` the robot is
  /// disconnected on return; and for a caller that does not hold the lock, and is not the cycle
  /// itself, the last pass is over by then. Any thread.
  void stopCycle(bool doDisconnect = true) override;

  /// One pass by hand, in place of the cycle.
  void loopOnce();

  /// Goes up by one with every pass.
  unsigned int getCounter() const { return cycleCounter_; }

  /// The planned length of a pass.
  void setCycleTime(unsigned int milliseconds) { cycleTime_ = milliseconds; }
  unsigned int getCycleTime() const { return cycleTime_; }

  /// A pass or a task that takes longer is logged; 0 switches that off.
  void setCycleWarningTime(unsigned int milliseconds) { cycleWarningTime_ = milliseconds; }
  unsigned int getCycleWarningTime() const { return cycleWarningTime_; }
  void setNoTimeWarningThisCycle(bool noWarning) { noTimeWarningThisCycle_ = noWarning; }
  bool getNoTimeWarningThisCycle() const { return noTimeWarningThisCycle_; }

  /// A chained cycle that is connected does not sleep: each motor packet starts a pass.
  void setCycleChained(bool chained) { cycleChained_ = chained; }
  bool isCycleChained() const { return cycleChained_; }

  /// The bodies of the standard tasks, in running order. The first is entered without the lock.
  void packetHandler();
  void robotLocker() { lock(); }
  void actionHandler();
  void stateReflector();
  void robotUnlocker() { unlock(); }

  // Tasks

  /// Higher priorities run first. False without a task tree. A task may remove itself.
  bool addUserTask(const char* name, int priority, OvFunctor* functor, int* state = nullptr);
  void remUserTask(const char* name);
  void remUserTask(const OvFunctor* functor);
  bool addSensorInterpTask(const char* name, int priority, OvFunctor* functor,
                           int* state = nullptr);
  void remSensorInterpTask(const char* name);
  void remSensorInterpTask(const OvFunctor* functor);

  /// Null when there is none.
  OvSyncTask* findUserTask(const char* name);
  OvSyncTask* findUserTask(const OvFunctor* functor);
  OvSyncTask* findTask(const char* name);
  OvSyncTask* findTask(const OvFunctor* functor);

  void logUserTasks() const;
  void logAllTasks() const;

  /// A task that is added before "Robot Locker" or after "Robot Unlocker" runs without the lock,
  /// and so may still be running when another thread has removed it.
  OvSyncTask* getSyncTaskRoot() const { return syncTaskRoot_.get(); }

  // The connection

  void setDeviceConnection(OvDeviceConnection* connection);
  OvDeviceConnection* getDeviceConnection() const { return deviceConnection_; }

  /// Disconnects, then opens the device and connects, holding the lock throughout. A stop that
  /// is under way goes first; one that comes later ends it, also while it waits. Any thread.
  bool blockingConnect();

  /// Has the cycle connect, one step a pass. False when it does not run or is connected already.
  bool startConnect();

  /// One step of the connect that is under way; a ConnectResult.
  int connectStep();

  /// Closes the controller and then the device, which takes a second; it also ends a connect that
  /// is settling. False when either could not be closed; true when there was no connection.
  bool disconnect();

  /// Any thread.
  bool isConnected() const { return connected_; }

  /// The turning points of a connection; each runs its callbacks. The robot calls them itself.
  void beginSettling();
  void completeConnection();
  void failConnection();
  void dropConnection();

  /// How long a connection settles, after the handshake, before it counts as connected.
  void setSettlingTime(int milliseconds);
  int getSettlingTime() const { return settlingTime_; }

  /// How many cycle times a connect step may spend on clearing the line.
  void setConnectWaitCycles(int cycles) { connectWaitCycles_ = cycles; }
  int getConnectWaitCycles() const { return connectWaitCycles_; }

  /// The silence after which the connection is dropped; 0 or less means never.
  void setNoPacketTimeout(int milliseconds);
  int getNoPacketTimeout() const { return noPacketTimeout_; }
  OvTime getLastPacketTime() const { return lastPacketTime_; }

  /// What the controller or the log file said when it was connected.
  const char* getReportedName() const { return reportedName_.c_str(); }
  const char* getReportedType() const { return reportedType_.c_str(); }
  const char* getReportedSubtype() const { return reportedSubtype_.c_str(); }

  /// Every connect replaces both.
  OvRobotParams* getRobotParams() const { return params_.get(); }
  OvRobotConfigPacketReader* getConfigPacketReader() const { return configPacketReader_.get(); }

  /// Takes the reported model's parameters, reads the files named after its subtype and its name
  /// over them, applies them, and asks for the packets that they call for.
  void selectParams();

  /// Takes over the sonar positions, at most 128, and the absolute maxima.
  void applyParams();

  /// Replaces the parameters by generic ones, even when it fails, and reads the file over them.
  bool loadParamFile(const char* fileName);

  // Callbacks. `position` is kListFront or kListBack; any other is refused with a log line. The
  // removers take out every occurrence, and a callback may remove itself.

  /// Handlers are offered each packet in turn, until one returns true.
  void addPacketHandler(PacketHandler* handler, int position = kListBack);
  void remPacketHandler(const PacketHandler* handler) { packetHandlers_.remove(handler); }

  void addSettlingCB(OvFunctor* callback, int position = kListBack);
  void remSettlingCB(const OvFunctor* callback) { settlingCallbacks_.remove(callback); }
  void addConnectCallback(OvFunctor* callback, int position = kListBack);
  void remConnectCallback(const OvFunctor* callback) { connectCallbacks_.remove(callback); }
  void addFailedCallback(OvFunctor* callback, int position = kListBack);
  void remFailedCallback(const OvFunctor* callback) { failedCallbacks_.remove(callback); }
  void addDisconnectNormallyCB(OvFunctor* callback, int position = kListBack);
  void remDisconnectNormallyCB(const OvFunctor* callback) { disconnectCallbacks_.remove(callback); }
  void addDisconnectOnErrorCB(OvFunctor* callback, int position = kListBack);
  void remDisconnectOnErrorCB(const OvFunctor* callback) { dropCallbacks_.remove(callback); }

  /// These run in the cycle's thread when it has ended, without the lock, from a copy of the list.
  void addRunExitCB(OvFunctor* callback, int position = kListBack);
  void remRunExitCB(const OvFunctor* callback) { runExitCallbacks_.remove(callback); }
  std::unique_ptr<std::list<OvFunctor*>> copyRunExitCallbacks() const;

  // Waits: any thread, without the lock. They return a WaitResult; a limit of 0 means none.

  /// Also gives WaitConnected when `stopCycle` wakes it.
  int waitForConnect(unsigned int milliseconds = 0);

  /// A failure counts until the next connect starts.
  int waitForConnectOrFailure(unsigned int milliseconds = 0);

  /// A cycle that has been told to stop is awaited until its last pass is over.
  int waitForRunExit(unsigned int milliseconds = 0);

  void wakeConnectWaiters();
  void wakeConnectOrFailureWaiters();
  void wakeRunExitWaiters();
  void wakeAllWaiters();

  // Packets and commands

  /// Offers a packet to the handlers and says whether one took it. One that reports a reset of the
  /// controller drops the connection instead. Any thread.
  bool dispatchPacket(OvRobotPacket* packet);

  /// The standard handlers.
  bool readMotorPacket(OvRobotPacket* packet);
  bool readEncoderPacket(OvRobotPacket* packet);
  bool readIOPacket(OvRobotPacket* packet);

  /// See OvRobotPacketSender. An integer argument is cut to 16 bits.
  bool sendCommand(std::uint8_t command);
  bool sendCommandInt(std::uint8_t command, int argument);
  bool sendCommandTwoBytes(std::uint8_t command, std::int8_t high, std::int8_t low);
  bool sendCommandString(std::uint8_t command, const char* text);
  bool sendCommandData(std::uint8_t command, const char* data, int count);

  void enableMotors();
  void disableMotors();
  void requestEncoderPackets();
  void stopEncoderPackets();
  void requestIOPackets();
  void stopIOPackets();

  // Direct motion requests. Each stands until another replaces it, overrides the actions, and is
  // sent by the next pass. What is sent saturates at 32767 either way.

  void setVel(double velocity) { motion_.setVel(velocity); }
  void move(double distance) { motion_.move(distance); }

  /// These three cancel wheel velocities.
  void setRotVel(double velocity) { motion_.setRotVel(velocity); }
  void setHeading(double heading) { motion_.setHeading(heading); }
  void setDeltaHeading(double delta) { setHeading(OvMathUtil::addAngles(getTh(), delta)); }

  /// The velocities of the wheels. It replaces the rotation request too.
  void setVel2(double left, double right) { motion_.setVel2(left, right); }

  /// Requests a standstill, and sends it at once.
  void stop() { motion_.stop(); }

  /// Hands the motion back to the actions.
  void clearDirectCommands() { motion_.clearDirectCommands(); }
  bool hasDirectCommands() const { return motion_.hasDirectCommands(); }

  /// True within `delta` of the goal, or when there is none. 0 means 40 mm, or 3 degrees.
  bool isMoveDone(double delta = 0) const { return motion_.isMoveDone(delta, *params_); }
  bool isHeadingDone(double delta = 0) const { return motion_.isHeadingDone(delta); }

  /// How long a direct request overrides the actions; 0, as after every connect, means for ever.
  void setDirectOverrideTime(int milliseconds) { motion_.setDirectOverrideTime(milliseconds); }
  int getDirectOverrideTime() const { return motion_.getDirectOverrideTime(); }

  /// When unchanged commands, or else a keep-alive, are sent again; 500 after every connect.
  void setCommandResendTime(int milliseconds) { motion_.setCommandResendTime(milliseconds); }
  int getCommandResendTime() const { return motion_.getCommandResendTime(); }

  // Motion limits: 0 until a connect sets them from the controller and the parameters.

  /// A value above the absolute maximum is refused with a log line.
  void setTransVelMax(double velocity);
  void setRotVelMax(double velocity);
  double getTransVelMax() const { return transLimits_.velMax; }
  double getRotVelMax() const { return rotLimits_.velMax; }

  /// False for a negative value. They lower the present maximum where it is higher.
  bool setAbsoluteMaxTransVel(double velocity);
  bool setAbsoluteMaxRotVel(double velocity);
  double getAbsoluteMaxTransVel() const { return absoluteMaxTransVel_; }
  double getAbsoluteMaxRotVel() const { return absoluteMaxRotVel_; }

  /// A deceleration is stored without its sign.
  void setTransAccel(double acceleration) { transLimits_.accel = acceleration; }
  void setTransDecel(double deceleration);
  void setRotAccel(double acceleration) { rotLimits_.accel = acceleration; }
  void setRotDecel(double deceleration);
  double getTransAccel() const { return transLimits_.accel; }
  double getTransDecel() const { return transLimits_.decel; }
  double getRotAccel() const { return rotLimits_.accel; }
  double getRotDecel() const { return rotLimits_.decel; }

  bool hasSettableVelMaxes() const;
  bool hasSettableAccsDecs() const;

  // Actions. When they stop wishing, the last velocities that they asked for are kept up.

  /// False, with a log line, for null.
  bool addAction(OvAction* action, int priority);

  /// Remove the match of the lowest priority; false when there is none.
  bool remAction(const char* name);
  bool remAction(const OvAction* action);

  /// The match of the highest priority, or null.
  OvAction* findAction(const char* name) const;

  OvResolver::ActionMap* getActionMap() { return &actions_; }
  void deactivateActions();
  void logActions() const;

  OvResolver* getResolver() const { return resolver_; }
  void setResolver(OvResolver* resolver);

  // Where the robot is

  /// In global coordinates. It carries on across connections.
  OvPose getPose() const { return odometry_.getGlobalPose(); }
  double getTh() const { return odometry_.getGlobalPose().getTh(); }

  /// The global poses of this connection's last 100 motor packets.
  OvInterpolation* getPoseHistory() { return &poseHistory_; }

  /// The odometry in the controller's own frame, without and with the heading correction.
  OvPoseWithTime getRawPose() const { return odometry_.getRawPose(); }
  OvPoseWithTime getEncoderPose() const { return odometry_.getEncoderPose(); }

  /// Declare that the robot is at `pose`, or that the global pose `from` is really `to`. The stored
  /// readings move with the robot. `flag` goes to the range devices.
  void setCurrentPose(const OvPose& pose, bool flag = true);
  void setCurrentPose(const OvPose& to, const OvPose& from, bool flag = true);

  /// Moves every stored reading.
  void applyTransform(const OvTransform& transform, bool flag = true);

  /// From the encoder pose to the global one. Setting it moves the robot but no reading.
  OvTransform getEncoderTransform() const { return odometry_.getEncoderTransform(); }
  void setEncoderTransform(const OvPose& deadReconPose, const OvPose& globalPose);
  void setEncoderTransform(const OvPose& globalPose);

  /// Redefines the encoder pose; the global pose stays.
  void setDeadReconPose(const OvPose& pose) { odometry_.setEncoderPose(pose); }

  OvTransform getLocalToGlobalTransform() const { return OvTransform(OvPose(), getPose()); }
  OvTransform getGlobalToLocalTransform() const { return OvTransform(getPose(), OvPose()); }

  /// It is given the step of each motor packet, and returns the true change of heading. May be
  /// null.
  void setHeadingCorrectionCallback(Odometry::HeadingCorrection* callback);
  Odometry::HeadingCorrection* getHeadingCorrectionCallback() const;

  // What the controller last reported

  double getVel() const { return motor_.vel; }
  double getRotVel() const { return motor_.rotVel; }
  double getLeftVel() const { return motor_.leftVel; }
  double getRightVel() const { return motor_.rightVel; }
  int getLeftEncoder() const { return leftEncoder_; }
  int getRightEncoder() const { return rightEncoder_; }
  double getCompass() const { return motor_.compass; }

  /// The heading that the controller is turning to, relative to the present one.
  double getControlHeading() const { return motor_.controlHeading; }

  /// In volts: the last value, and the average of the last 20.
  double getBatteryVoltage() const { return motor_.batteryVoltage; }
  double getBatteryAverage() const { return batteryAverage_.getAverage(); }

  /// As they came. The first holds the stall and bumper bits.
  int getStallValue() const { return motor_.stallValue; }
  unsigned int getFlags() const { return motor_.flags; }
  int getMotorExtraWord() const { return motor_.extraWord; }
  std::int8_t getMotorExtraByte1() const { return motor_.extraByte1; }
  std::int8_t getMotorDigitalInputs() const { return motor_.digitalInputs; }
  std::int8_t getMotorExtraByte3() const { return motor_.extraByte3; }

  /// From the last IO packet; 0 for an index beyond the count. At most 128 analog values are kept.
  int getAnalogInput(int index) const;
  std::uint8_t getDigitalInput(int index) const;
  std::uint8_t getDigitalOutput(int index) const;
  int getAnalogInputCount() const { return static_cast<int>(analogInputs_.size()); }
  int getDigitalInputCount() const { return static_cast<int>(digitalInputs_.size()); }
  int getDigitalOutputCount() const { return static_cast<int>(digitalOutputs_.size()); }
  OvTime getLastIOPacketTime() const { return lastIOPacketTime_; }

  /// False on a robot without these sensors.
  bool isTableIRTriggered1() const;
  bool isTableIRTriggered2() const;
  bool isTableIRTriggered3() const;
  bool isTableIRTriggered4() const;

  /// How many came in the last whole second.
  int getMotorPacketCount() const { return motorPackets_.perSecond(); }
  int getSonarReadingCount() const { return sonarUpdates_.perSecond(); }

  // Sonar

  /// One more than the highest number that is known.
  int getNumSonar() const { return numSonar_; }

  /// Null, -1 and false for a number that is not known. New means from the present pass.
  OvSensorReading* getSonarReading(int number);
  int getSonarRange(int number) const;
  bool isSonarNew(int number) const;

  /// Among the discs that face strictly between the two angles, counter-clockwise; -1 for none.
  int getClosestSonarNumber(double startAngle, double endAngle) const;
  int getClosestSonarRange(double startAngle, double endAngle) const;

  /// Stores a range. A number that is not known gets a sensor at the robot's centre.
  void updateSonarReading(std::int8_t number, int range, OvTime time);

  // Range devices, newest first

  void addRangeDevice(OvRangeSensor* device);
  void remRangeDevice(const char* name);
  void remRangeDevice(const OvRangeSensor* device);
  OvRangeSensor* findRangeDevice(const char* name) const;
  bool hasRangeDevice(const OvRangeSensor* device) const;
  std::list<OvRangeSensor*>* getRangeDeviceList() { return &rangeDevices_; }

  /// The least distance that any device gives, with that reading's angle or pose. Without devices
  /// they give -1 and store nothing.
  double closestCurrentReadingPolar(double startAngle, double endAngle,
                                    double* angle = nullptr) const;
  double closestCumulativeReadingPolar(double startAngle, double endAngle,
                                       double* angle = nullptr) const;
  double closestCurrentReadingBox(double x1, double y1, double x2, double y2,
                                  OvPose* pose = nullptr) const;
  double closestCumulativeReadingBox(double x1, double y1, double x2, double y2,
                                     OvPose* pose = nullptr) const;

  // The keyboard

  /// Has every pass poll `handler` in place of an earlier one; null polls none.
  void attachKeyHandler(OvKeyHandler* handler, bool exitOnEscape = true);
  OvKeyHandler* getKeyHandler() const { return keyHandler_; }

  /// Stops, disconnects and shuts the library down; it does not end the process. In the cycle's own
  /// thread the shutdown follows when the cycle has ended.
  void exitOnEscape();

private:
  friend class OvSyncLoop;

  static constexpr const char* kSensorInterpBranch = "Sensor Interp";
  static constexpr const char* kUserTaskBranch = "User Tasks";
  static constexpr double kAssumedBatteryVolts = 13;
  static constexpr int kBatteryAverageWindow = 20;
  static constexpr std::size_t kPoseHistorySize = 100;

  /// A sync state has the number of the command that it sends and of the reply that it expects.
  enum ConnectState : int { kStart = -1, kSync0, kSync1, kSync2, kConfig, kBaudSwitch, kSettle };

  struct Handshake {
    int connectState = kStart;
    int noPacketCount = 0;
    int syncAttempts = 0;
    OvTime configRequestStart;
    bool baudSwitched = false;
    int baudBeforeSwitch = 0;
    OvTime baudSwitchStart;
    OvTime settlingStart;
  };

  struct MotorState {
    double leftVel = 0;
    double rightVel = 0;
    double vel = 0;
    double rotVel = 0;
    double batteryVoltage = kAssumedBatteryVolts;
    int stallValue = 0;
    double controlHeading = 0;
    unsigned int flags = 0;
    double compass = 0;
    int extraWord = 0;
    std::int8_t extraByte1 = 0;
    std::int8_t digitalInputs = 0;
    std::int8_t extraByte3 = 0;
  };

  // OvRobotCycle.cpp
  bool prepareRun(bool stopWhenDisconnected);
  void runTasks();
  void finishRun();
  bool skipsTimeWarnings() const { return noTimeWarningThisCycle_ || cycleWarningTime_ == 0; }
  std::optional<std::uint8_t> dispatchNextPacket(int msWait);
  bool dispatchWaitingPackets(OvTime start);
  void awaitMotorPacket(OvTime start);
  bool offerToHandlers(OvRobotPacket* packet);

  // OvRobotStop.cpp
  bool canAwaitCycle() const;
  void awaitStoppedRun(OvSyncLoop::RunId run);
  void disconnectIfAsked();
  void markDisconnected();
  bool closeDevice();
  void restoreBaud();
  OvSerialConnection* serialConnection() const;

  // OvRobotConnect.cpp
  ConnectResult startHandshake(OvTime deadline);
  ConnectResult syncStep(OvTime deadline);
  void closePreviousConnection(OvTime deadline);
  bool handleMissingReply();
  void closeAtEveryRate(OvSerialConnection& port);
  void openController(OvRobotPacket& identity);
  bool awaitConfig();
  void applyLimits();
  bool switchBaud();
  void beginBaudSwitch(OvSerialConnection& port);
  ConnectResult settle();
  ConnectResult failWith(const char* message);
  std::optional<std::uint8_t> dropWaitingPackets();

  // The other sources
  bool parseParamsNamed(const std::string& name);
  OvSyncTask* findBranch(const char* name) const;
  void readSonarReadings(OvRobotPacket& packet);
  const OvSensorReading* findSonar(int number) const;
  void moveWithReadings(const OvPose& deadReconPose, const OvPose& globalPose, bool flag);
  bool isTableIRTriggered(int ioPacketBit, int motorPacketBit) const;

  // What is atomic is also used without the lock: by the waits, by `stopCycle`, and by the cycle
  // before it locks and after it unlocks.
  RobotLock mutex_;
  RobotEvents events_;
  std::string robotName_;

  CallbackList<PacketHandler> packetHandlers_;
  CallbackList<OvFunctor> settlingCallbacks_;
  CallbackList<OvFunctor> connectCallbacks_;
  CallbackList<OvFunctor> failedCallbacks_;
  CallbackList<OvFunctor> disconnectCallbacks_;
  CallbackList<OvFunctor> dropCallbacks_;
  CallbackList<OvFunctor> runExitCallbacks_;

  /// The cycle waits for packets without the robot's lock, but with this one, so that the device is
  /// not closed, replaced or read by a new connect meanwhile. It is taken after the robot's lock.
  std::recursive_mutex readMutex_;
  OvDeviceConnection* deviceConnection_ = nullptr;
  OvRobotPacketSender sender_;
  OvRobotPacketReceiver receiver_;           ///< the cycle's, while connected
  OvRobotPacketReceiver handshakeReceiver_;  ///< apart, as the cycle may still hold a packet
  unsigned int connectionNumber_ = 0;        ///< changed under both locks

  std::atomic<bool> connected_{false};
  bool settling_ = false;
  std::atomic<bool> blockingConnectRunning_{false};
  std::atomic<bool> asyncConnectRunning_{false};
  std::atomic<bool> connectFailed_{false};
  Handshake handshake_;
  int settlingTime_ = 0;
  int connectWaitCycles_ = 2;
  int noPacketTimeout_ = 8000;
  OvTime lastPacketTime_;
  std::string reportedName_;
  std::string reportedType_;
  std::string reportedSubtype_;
  std::unique_ptr<OvRobotParams> params_;
  std::unique_ptr<OvRobotConfigPacketReader> configPacketReader_;

  Odometry odometry_;
  OvInterpolation poseHistory_{kPoseHistorySize};
  MotorState motor_;
  OvMovingAverage batteryAverage_{kBatteryAverageWindow};
  int leftEncoder_ = 0;
  int rightEncoder_ = 0;
  std::vector<std::uint8_t> digitalInputs_;
  std::vector<std::uint8_t> digitalOutputs_;
  std::vector<std::uint16_t> analogInputs_;
  OvTime lastIOPacketTime_;
  RateCounter motorPackets_;
  RateCounter sonarUpdates_;
  std::map<int, OvSensorReading> sonarReadings_;
  int numSonar_ = 0;
  std::list<OvRangeSensor*> rangeDevices_;

  MotionControl motion_{sender_, odometry_};
  MotionLimits transLimits_;
  MotionLimits rotLimits_;
  double absoluteMaxTransVel_ = 0;
  double absoluteMaxRotVel_ = 0;
  OvResolver::ActionMap actions_;
  std::unique_ptr<OvResolver> ownResolver_;
  OvResolver* resolver_ = nullptr;
  OvActionDesired actionDesired_;

  OvKeyHandler* keyHandler_ = nullptr;
  std::atomic<OvKeyHandler*> unrestoredKeyHandler_{nullptr};
  OvFunctorC<OvKeyHandler> keyHandlerTask_{nullptr, &OvKeyHandler::pollKeys};
  OvFunctorC<OvRobot> escapeCallback_{this, &OvRobot::exitOnEscape};

  using StandardHandler = OvRetFunctor1C<bool, OvRobot, OvRobotPacket*>;
  StandardHandler motorHandler_{this, &OvRobot::readMotorPacket};
  StandardHandler encoderHandler_{this, &OvRobot::readEncoderPacket};
  StandardHandler ioHandler_{this, &OvRobot::readIOPacket};
  OvFunctorC<OvRobot> packetTask_{this, &OvRobot::packetHandler};
  OvFunctorC<OvRobot> lockerTask_{this, &OvRobot::robotLocker};
  OvFunctorC<OvRobot> actionTask_{this, &OvRobot::actionHandler};
  OvFunctorC<OvRobot> reflectorTask_{this, &OvRobot::stateReflector};
  OvFunctorC<OvRobot> unlockerTask_{this, &OvRobot::robotUnlocker};
  OvRetFunctorC<unsigned int, OvRobot> warningTimeCallback_{this, &OvRobot::getCycleWarningTime};
  OvRetFunctorC<bool, OvRobot> skipWarningCallback_{this, &OvRobot::skipsTimeWarnings};
  std::unique_ptr<OvSyncTask> syncTaskRoot_;

  std::atomic<unsigned int> cycleCounter_{1};
  std::atomic<unsigned int> cycleTime_{100};
  std::atomic<unsigned int> cycleWarningTime_{250};
  std::atomic<bool> cycleChained_{true};
  std::atomic<bool> noTimeWarningThisCycle_{false};
  std::atomic<bool> disconnectAsked_{false};
  std::atomic<unsigned int> stopsBegun_{0};
  std::atomic<unsigned int> stopsEnded_{0};
  bool shutdownAfterRun_ = false;
  OvSyncLoop syncLoop_;
};
