/*
 * Ties named entries of a parameter file to the fields of values_, so that one set of tables
 * describes the whole file. The constructor registers the tables section by section, and their
 * entries point into this very object. Sonar units have no field of their own: parseSonarUnit
 * collects them in sonarUnits_, and getSonarUnitLines turns that collection back into lines. save
 * puts the file where OvRobot::selectParams looks for it, under the subclass's name.
 */
#include "robot/OvRobotParams.h"

#include <initializer_list>

#include "core/Orvo.h"
#include "core/OvLog.h"

namespace {

// Registers the entries in the order of the list, all under the same section.
void addParams(OvConfig& config, const char* section, std::initializer_list<OvArg> params) {
  for (const OvArg& param : params) {
    config.addParam(param, section);
  }
}

bool holdsOnlyInts(const OvArgumentBuilder& arguments, unsigned int count) {
  for (unsigned int index = 0; index < count; ++index) {
    if (!arguments.argIsInt(index)) {
      return false;
    }
  }
  // Extra arguments fail too: with a count of 4, five integers pass the loop but not this
  // comparison.
  return arguments.getArgCount() == count;
}

}  // namespace

OvRobotParams::OvRobotParams()
    : OvConfig(nullptr, /*noBlankLinesBetweenParams=*/true),
      parseSonarUnit_(this, &OvRobotParams::parseSonarUnit),
      getSonarUnitLines_(this, &OvRobotParams::getSonarUnitLines) {
  // All members are built by now, so the tables may take the addresses of the fields and of the
  // two functors bound above.
  addComment("Robot parameter file", "");
  addGeneralSettings();
  addConversionFactors();
  addAccessories();
  addSonarParameters();
  addLaserParameters();
  addMovementParameters();
}

// Text entries pass the character array with its size, kTextSize, while numbers and flags pass the
// address of a field. A new text field needs the size as well. Subclass also serves as the file
// name in save.
void OvRobotParams::addGeneralSettings() {
  addParams(
      *this, "General settings",
      {
          OvArg("Class", values_.className, "general type of robot", kTextSize),
          OvArg("Subclass", values_.subclass, "specific type of robot", kTextSize),
          OvArg("RobotRadius", &values_.robotRadius, "radius in mm"),
          OvArg("RobotDiagonal", &values_.robotDiagonal, "half-height to diagonal of octagon"),
          OvArg("RobotWidth", &values_.robotWidth, "width in mm"),
          OvArg("RobotLength", &values_.robotLength, "length in mm"),
          OvArg("Holonomic", &values_.holonomic, "turns in own radius"),
          OvArg("MaxRVelocity", &values_.maxRVelocity, "absolute maximum degrees / sec"),
          OvArg("MaxVelocity", &values_.maxVelocity, "absolute maximum mm / sec"),
          OvArg("HasMoveCommand", &values_.hasMoveCommand, "has built in move command"),
          OvArg("RequestIOPackets", &values_.requestIOPackets, "automatically request IO packets"),
          OvArg("RequestEncoderPackets", &values_.requestEncoderPackets,
                "automatically request encoder packets"),
          OvArg("SwitchToBaudRate", &values_.switchToBaudRate,
                "switch to this baud if non-0 and supported on robot"),
      });
}

// The factors multiply a raw reading to get the unit named in the comment. With 2PI/4096 radians
// per angular unit, a reading of 1024 comes to 1024 * 2PI / 4096 = PI/2, a quarter turn.
void OvRobotParams::addConversionFactors() {
  addParams(
      *this, "Conversion factors",
      {
          OvArg("AngleConvFactor", &values_.angleConvFactor, "radians per angular unit (2PI/4096)"),
          OvArg("DistConvFactor", &values_.distConvFactor, "multiplier to mm from robot units"),
          OvArg("VelConvFactor", &values_.velConvFactor, "multiplier to mm/sec from robot units"),
          OvArg("RangeConvFactor", &values_.rangeConvFactor, "multiplier to mm from sonar units"),
          OvArg("DiffConvFactor", &values_.diffConvFactor,
                "ratio of angular velocity to wheel velocity"),
          OvArg("Vel2Divisor", &values_.vel2Divisor, "divisor for VEL2 commands"),
          OvArg("GyroScaler", &values_.gyroScaler, "Scaling factor for gyro readings"),
      });
}

// A bumper flag and its number are independent entries, and nothing here compares them, so a file
// has to set both to match.
void OvRobotParams::addAccessories() {
  addParams(
      *this, "Accessories the robot has",
      {
          OvArg("TableSensingIR", &values_.tableSensingIR,
                "if robot has upwards facing table sensing IR"),
          OvArg("NewTableSensingIR", &values_.newTableSensingIR,
                "if table sensing IR are sent in IO packet"),
          OvArg("FrontBumpers", &values_.frontBumpers, "if robot has a front bump ring"),
          OvArg("NumFrontBumpers", &values_.numFrontBumpers,
                "number of front bumpers on the robot"),
          OvArg("RearBumpers", &values_.rearBumpers, "if the robot has a rear bump ring"),
          OvArg("NumRearBumpers", &values_.numRearBumpers, "number of rear bumpers on the robot"),
      });
}

// SonarUnit may occur once per sonar, so it is handled by a pair of functors instead of a field.
// SonarNum is not counted from those lines: OvRobot::applyParams asks for units 0 to SonarNum - 1,
// so a file must keep the two in step.
void OvRobotParams::addSonarParameters() {
  addParams(*this, "Sonar parameters",
            {
                OvArg("SonarNum", &values_.sonarNum, "number of sonar on the robot"),
                OvArg("SonarUnit", &parseSonarUnit_, &getSonarUnitLines_,
                      "SonarUnit <sonarNumber> <x position, mm> <y position, mm> <heading of disc, "
                      "degrees>"),
            });
}

void OvRobotParams::addLaserParameters() {
  addParams(
      *this, "Laser parameters",
      {
          OvArg("LaserPossessed", &values_.laserPossessed, "if there is a laser on the robot"),
          OvArg("LaserPort", values_.laserPort, "port the laser is on", kTextSize),
          OvArg("LaserFlipped", &values_.laserFlipped, "if the laser is upside-down or not"),
          OvArg("LaserPowerControlled", &values_.laserPowerControlled,
                "if the power to the laser is controlled by serial"),
          OvArg("LaserX", &values_.laserX, "x location of laser, mm"),
          OvArg("LaserY", &values_.laserY, "y location of laser, mm"),
      });
}

void OvRobotParams::addMovementParameters() {
  // One constant serves both calls below, because the comment and the entries must name the same
  // section to end up together.
  const char* const section = "Movement control parameters";
  // Tells whoever edits the file what 0 means; no value is replaced here.
  setSectionComment(section,
                    "if these are 0 the parameters from robot flash will be used, otherwise these "
                    "values will be used");
  addParams(*this, section,
            {
                OvArg("SettableVelMaxes", &values_.settableVelMaxes,
                      "if TransVelMax and RotVelMax can be set"),
                OvArg("TransVelMax", &values_.transVelMax,
                      "maximum desired translational velocity for the robot"),
                OvArg("RotVelMax", &values_.rotVelMax,
                      "maximum desired rotational velocity for the robot"),
                OvArg("SettableAccsDecs", &values_.settableAccsDecs,
                      "if the accel and decel parameters can be set"),
                OvArg("TransAccel", &values_.transAccel, "translational acceleration"),
                OvArg("TransDecel", &values_.transDecel, "translational deceleration"),
                OvArg("RotAccel", &values_.rotAccel, "rotational acceleration"),
                OvArg("RotDecel", &values_.rotDecel, "rotational deceleration"),
            });
}

std::string OvRobotParams::getParamsDirectory() {
  // No separator is put before "params/", so the install directory must end in one: "/opt/robot/"
  // gives "/opt/robot/params/". The result ends in a slash, and callers append a file name
  // directly.
  return formatText("%sparams/", Orvo::getInstallDirectory());
}

// Both kinds of slash are refused on every platform. A name of two dots passes, but the callers
// append ".p", which makes it an ordinary file name.
bool OvRobotParams::isPlainFileName(const std::string& name) {
  return name.find_first_of("/\\") == std::string::npos;
}

bool OvRobotParams::save() {
  // The subclass can come from a parsed file and becomes part of a path here, so it is held to the
  // same rule as the names that a robot reports.
  if (!isPlainFileName(getSubclass())) {
    OvLog::log(OvLog::Terse,
               "OvRobotParams::save: Subclass '%s' is not a plain file name, not saving.",
               getSubclass());
    return false;
  }
  // Must come before writeFile, which gets a bare file name. A subclass "abc" is written as
  // "abc.p" in the parameter directory, the path that parseParamsNamed builds for a robot
  // reporting "abc".
  setBaseDirectory(getParamsDirectory().c_str());
  return writeFile(formatText("%s.p", getSubclass()).c_str());
}

// A second unit with the same number overwrites the first, so a file parsed later can move a
// single sonar and leave the others alone. SonarNum is not adjusted.
void OvRobotParams::setSonarUnit(int number, int x, int y, int heading) {
  sonarUnits_[number] = {x, y, heading};
}

// An unknown number yields a default unit. It is not added to the map, so asking for it does not
// put a line into a saved file.
OvRobotParams::SonarUnit OvRobotParams::getSonarUnit(int number) const {
  const auto found = sonarUnits_.find(number);
  return found != sonarUnits_.end() ? found->second : SonarUnit();
}

// Checks all four arguments before storing any, so a bad line leaves sonarUnits_ as it was.
bool OvRobotParams::parseSonarUnit(OvArgumentBuilder* arguments) {
  // The last enumerator is the number of arguments, so one added before it also raises the count
  // that is checked.
  enum Argument : unsigned int { kNumber, kX, kY, kHeading, kArgumentCount };
  if (!holdsOnlyInts(*arguments, kArgumentCount)) {
    OvLog::log(OvLog::Terse, "OvRobotParams: SonarUnit parameters invalid");
    return false;
  }
  setSonarUnit(arguments->argAsInt(kNumber), arguments->argAsInt(kX), arguments->argAsInt(kY),
               arguments->argAsInt(kHeading));
  return true;
}

// The list and the lines it points to belong to this object and last until the next call, which
// rebuilds both. sonarUnitLines_ must be a container that keeps its elements in place as it grows,
// since their addresses are taken while lines are still being added.
const std::list<OvArgumentBuilder*>* OvRobotParams::getSonarUnitLines() {
  // The pointers go first, so that the list at no time points to destroyed lines.
  sonarUnitLinePointers_.clear();
  sonarUnitLines_.clear();
  for (const auto& [number, unit] : sonarUnits_) {
    OvArgumentBuilder& line = sonarUnitLines_.emplace_back();
    // The order must match the enum in parseSonarUnit, so that a written line can be read back:
    // unit 3 at x 100, y -50 and heading 90 becomes "3 100 -50 90".
    line.Add("%d %d %d %d", number, unit.x, unit.y, unit.heading);
    sonarUnitLinePointers_.push_back(&line);
  }
  return &sonarUnitLinePointers_;
}
