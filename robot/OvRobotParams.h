#pragma once

#include <list>
#include <map>
#include <string>

#include "core/OvArgumentBuilder.h"
#include "core/OvConfig.h"
#include "core/OvFunctor.h"

/// The fixed data of one kind of robot. Every value is a keyword of a parameter file, which
/// `parseFile` reads over the built-in values; a written file describes each and gives its unit.
/// Not thread-safe: the robot's lock guards its parameters.
class OvRobotParams : public OvConfig {
public:
  static constexpr unsigned int kTextSize = 1024;

  /// The value of each keyword, as it is for a robot of no known model.
  struct Values {
    char className[kTextSize] = "Galvart";
    char subclass[kTextSize] = "";
    double robotRadius = 250;
    double robotDiagonal = 120;
    double robotWidth = 400;
    double robotLength = 500;
    bool holonomic = true;
    int maxRVelocity = 0;
    int maxVelocity = 0;
    bool hasMoveCommand = true;
    bool requestIOPackets = false;
    bool requestEncoderPackets = false;
    int switchToBaudRate = 38400;

    double angleConvFactor = 0.001534;
    double distConvFactor = 0;
    double velConvFactor = 1;
    double rangeConvFactor = 0;
    double diffConvFactor = 0;
    double vel2Divisor = 20;
    double gyroScaler = 1.626;

    bool tableSensingIR = false;
    bool newTableSensingIR = false;
    bool frontBumpers = false;
    int numFrontBumpers = 5;
    bool rearBumpers = false;
    int numRearBumpers = 5;

    int sonarNum = 0;

    bool laserPossessed = false;
    char laserPort[kTextSize] = "COM3";
    bool laserFlipped = false;
    bool laserPowerControlled = true;
    int laserX = 0;
    int laserY = 0;

    bool settableVelMaxes = true;
    int transVelMax = 0;
    int rotVelMax = 0;
    bool settableAccsDecs = true;
    int transAccel = 0;
    int transDecel = 0;
    int rotAccel = 0;
    int rotDecel = 0;
  };

  OvRobotParams();

  /// Where parameter files are kept: "params/" under the install directory.
  static std::string getParamsDirectory();

  /// Whether `name`, with ".p" added, stays inside that directory: it holds no path separator.
  static bool isPlainFileName(const std::string& name);

  /// Writes the file named after the subclass into the parameter directory, which becomes the base
  /// directory. False, with a log line, when it cannot, or when that is no plain file name.
  bool save();

  const char* getClass() const { return values_.className; }
  const char* getSubclass() const { return values_.subclass; }
  double getRobotRadius() const { return values_.robotRadius; }
  double getRobotDiagonal() const { return values_.robotDiagonal; }
  double getRobotWidth() const { return values_.robotWidth; }
  double getRobotLength() const { return values_.robotLength; }
  bool getHolonomic() const { return values_.holonomic; }
  int getMaxRVelocity() const { return values_.maxRVelocity; }
  int getMaxVelocity() const { return values_.maxVelocity; }
  bool getHasMoveCommand() const { return values_.hasMoveCommand; }
  bool getRequestIOPackets() const { return values_.requestIOPackets; }
  bool getRequestEncoderPackets() const { return values_.requestEncoderPackets; }
  int getSwitchToBaudRate() const { return values_.switchToBaudRate; }

  double getAngleConvFactor() const { return values_.angleConvFactor; }
  double getDistConvFactor() const { return values_.distConvFactor; }
  double getVelConvFactor() const { return values_.velConvFactor; }
  double getRangeConvFactor() const { return values_.rangeConvFactor; }
  double getDiffConvFactor() const { return values_.diffConvFactor; }
  double getVel2Divisor() const { return values_.vel2Divisor; }
  double getGyroScaler() const { return values_.gyroScaler; }

  bool getTableSensingIR() const { return values_.tableSensingIR; }
  bool getNewTableSensingIR() const { return values_.newTableSensingIR; }
  bool getFrontBumpers() const { return values_.frontBumpers; }
  int getNumFrontBumpers() const { return values_.numFrontBumpers; }
  bool getRearBumpers() const { return values_.rearBumpers; }
  int getNumRearBumpers() const { return values_.numRearBumpers; }

  int getSonarNum() const { return values_.sonarNum; }

  bool getLaserPossessed() const { return values_.laserPossessed; }
  const char* getLaserPort() const { return values_.laserPort; }
  bool getLaserFlipped() const { return values_.laserFlipped; }
  bool getLaserPowerControlled() const { return values_.laserPowerControlled; }
  int getLaserX() const { return values_.laserX; }
  int getLaserY() const { return values_.laserY; }

  bool getSettableVelMaxes() const { return values_.settableVelMaxes; }
  int getTransVelMax() const { return values_.transVelMax; }
  int getRotVelMax() const { return values_.rotVelMax; }
  bool getSettableAccsDecs() const { return values_.settableAccsDecs; }
  int getTransAccel() const { return values_.transAccel; }
  int getTransDecel() const { return values_.transDecel; }
  int getRotAccel() const { return values_.rotAccel; }
  int getRotDecel() const { return values_.rotDecel; }

  /// Where a sonar disc sits (mm) and faces (degrees); 0 for a number that has no unit.
  int getSonarX(int number) const { return getSonarUnit(number).x; }
  int getSonarY(int number) const { return getSonarUnit(number).y; }
  int getSonarTh(int number) const { return getSonarUnit(number).heading; }

  /// Adds or replaces a unit. The units and `getSonarNum` are independent of each other.
  void setSonarUnit(int number, int x, int y, int heading);

  /// Reads the four integers of a "SonarUnit" line. False, with a log line, for anything else.
  bool parseSonarUnit(OvArgumentBuilder* arguments);

  /// The "SonarUnit" lines for a written file; valid until the next call.
  const std::list<OvArgumentBuilder*>* getSonarUnitLines();

protected:
  Values values_;

private:
  struct SonarUnit {
    int x = 0;
    int y = 0;
    int heading = 0;
  };

  void addGeneralSettings();
  void addConversionFactors();
  void addAccessories();
  void addSonarParameters();
  void addLaserParameters();
  void addMovementParameters();

  SonarUnit getSonarUnit(int number) const;

  std::map<int, SonarUnit> sonarUnits_;
  std::list<OvArgumentBuilder> sonarUnitLines_;
  std::list<OvArgumentBuilder*> sonarUnitLinePointers_;
  OvRetFunctor1C<bool, OvRobotParams, OvArgumentBuilder*> parseSonarUnit_;
  OvRetFunctorC<const std::list<OvArgumentBuilder*>*, OvRobotParams> getSonarUnitLines_;
};
