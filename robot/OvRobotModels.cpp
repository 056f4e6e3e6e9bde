/*
 * Keeps the fixed data of the robot models in one table and builds parameter sets from it.
 * OvRobotModel::create looks up a row by its subtype and calls the creator stored there, which
 * makes an object of that model's class. The constructor takes the Id as an index into the same
 * table, copies the columns, lets the row's function change further values and then numbers the
 * sonar discs. Rows must therefore stand in the order of the Ids, which is checked at compile
 * time.
 */
#include "robot/OvRobotModels.h"

#include <cstddef>

#include "core/Format.h"

namespace {

using Values = OvRobotParams::Values;

/// Where a sonar disc sits (mm) and faces (degrees).
struct Disc {
  int x;
  int y;
  int heading;
};

/// Discs that are numbered one after another.
struct DiscRun {
  // An empty run: begin and end are both null, so a loop over it does nothing. Layouts with fewer
  // than four runs rely on this.
  constexpr DiscRun() = default;
  // Takes the length from the array itself, so that a run cannot disagree with its discs.
  template <std::size_t Count>
  constexpr DiscRun(const Disc (&discs)[Count]) : first(discs), count(Count) {}

  const Disc* begin() const { return first; }
  const Disc* end() const { return first + count; }

  // Points into one of the constant arrays below and owns nothing.
  const Disc* first = nullptr;
  std::size_t count = 0;
};

// clang-format off
constexpr Disc kDiscsA[] = {
    {73, 105, 90},   {130, 78, 41},   {154, 30, 15},     {154, -30, -15},
    {130, -78, -41}, {73, -105, -90}, {-146, -60, -145}, {-146, 60, 145}};

constexpr Disc kDiscsB[] = {
    {145, 130, 90},    {185, 115, 50},     {220, 80, 30},     {240, 25, 10},
    {240, -25, -10},   {220, -80, -30},    {185, -115, -50},  {145, -130, -90},
    {-145, -130, -90}, {-185, -115, -130}, {-220, -80, -150}, {-240, -25, -170},
    {-240, 25, 170},   {-220, 80, 150},    {-185, 115, 130},  {-145, 130, 90}};

// Used by three layouts, so moving a disc here moves it on every model with kSonarC, kSonarD or
// kSonarE.
constexpr Disc kFrontArc[] = {
    {115, 130, 90},  {155, 115, 50},  {190, 80, 30},    {210, 25, 10},
    {210, -25, -10}, {190, -80, -30}, {155, -115, -50}, {115, -130, -90}};

// The same arc as kFrontArc, shifted back by 65 mm: 115 becomes 50 and 210 becomes 145.
constexpr Disc kSecondFrontArc[] = {
    {50, 130, 90},   {90, 115, 50},   {125, 80, 30},   {145, 25, 10},
    {145, -25, -10}, {125, -80, -30}, {90, -115, -50}, {50, -130, -90}};

// Mirrors kFrontArc to the back and starts on the side where that one ends, so that the numbers go
// on around the robot.
constexpr Disc kRearArc[] = {
    {-115, -130, -90}, {-155, -115, -130}, {-190, -80, -150}, {-210, -25, -170},
    {-210, 25, 170},   {-190, 80, 150},    {-155, 115, 130},  {-115, 130, 90}};

// The same arc as kRearArc, another 80 mm further back: -115 becomes -195.
constexpr Disc kSecondRearArc[] = {
    {-195, -130, -90}, {-235, -115, -130}, {-270, -80, -150}, {-290, -25, -170},
    {-290, 25, 170},   {-270, 80, 150},    {-235, 115, 130},  {-195, 130, 90}};

constexpr Disc kDiscsF[] = {
    {100, 100, 90},  {120, 80, 30},   {130, 40, 15}, {130, 0, 0},
    {130, -40, -15}, {120, -80, -30}, {100, -100, -90}};

// Four groups of seven, each with room for an eighth that has no place on the robot.
constexpr Disc kDiscsG[] = {
    {152, 278, 90},     {200, 267, 65},     {241, 238, 45},     {274, 200, 35},
    {300, 153, 25},     {320, 96, 15},      {332, 33, 5},       {0, 0, -180},
    {332, -33, -5},     {320, -96, -15},    {300, -153, -25},   {274, -200, -35},
    {241, -238, -45},   {200, -267, -65},   {152, -278, -90},   {0, 0, -180},
    {-298, -278, -90},  {-347, -267, -115}, {-388, -238, -135}, {-420, -200, -145},
    {-447, -153, -155}, {-467, -96, -165},  {-478, -33, -175},  {0, 0, -180},
    {-478, 33, 175},    {-467, 96, 165},    {-447, 153, 155},   {-420, 200, 145},
    {-388, 238, 135},   {-347, 267, 115},   {-298, 278, 90}};
// clang-format on

struct SonarLayout {
  // Written by hand and not derived from the runs, so it has to be changed together with them.
  int sonarNum;
  // Discs are numbered through all runs in this order, so exchanging two runs renumbers their
  // discs.
  DiscRun runs[4];
};

constexpr SonarLayout kNoSonar{0, {}};
constexpr SonarLayout kSonarA{8, {kDiscsA}};
constexpr SonarLayout kSonarB{16, {kDiscsB}};
// The front arc gets the numbers 0 to 7 and the rear arc 8 to 15.
constexpr SonarLayout kSonarC{16, {kFrontArc, kRearArc}};
// The second front arc comes in between, so here the rear arc has the numbers 16 to 23.
constexpr SonarLayout kSonarD{24, {kFrontArc, kSecondFrontArc, kRearArc}};
constexpr SonarLayout kSonarE{32, {kFrontArc, kSecondFrontArc, kRearArc, kSecondRearArc}};
constexpr SonarLayout kSonarF{7, {kDiscsF}};
// The count includes the empty place at the end of the last group. kDiscsG lists 31 entries, so
// the constructor sets the units 0 to 30 and leaves number 31 as it was.
constexpr SonarLayout kSonarG{32, {kDiscsG}};

// What only a few models change, and so has no column in the table.

void setLaserPort(Values& values, const char* port) {
  // The size is that of the array in the values, so a longer port name cannot be written past its
  // end.
  copyText(values.laserPort, sizeof values.laserPort, port);
}

// Shared by asBraxi and asOstel.
void setBasicController(Values& values) {
  values.hasMoveCommand = false;
  // Zero makes OvRobot::switchBaud skip its stage, so the connection stays at the rate it was
  // opened with.
  values.switchToBaudRate = 0;
  values.numFrontBumpers = 0;
  values.numRearBumpers = 0;
  values.settableAccsDecs = false;
}

// Lets a row without special values still name a function, because the constructor calls it
// without a test for null.
void asUsual(Values& /*values*/) {}

void asMirva(Values& values) {
  setLaserPort(values, "");
}

void asRusko(Values& values) {
  setLaserPort(values, "");
  values.velConvFactor = 0.6154;
}

void asDralo(Values& values) {
  values.frontBumpers = true;
  values.rearBumpers = true;
}

// These functions build on one another: this one adds to asDralo, and asNobra adds to this one. A
// change to an inner function reaches all the models that build on it.
void asSoben(Values& values) {
  asDralo(values);
  values.tableSensingIR = true;
}

void asNobra(Values& values) {
  asSoben(values);
  values.newTableSensingIR = true;
  values.requestIOPackets = true;
}

// Also the base for asTirel, and so for five more rows of the table.
void asBraxi(Values& values) {
  setBasicController(values);
  setLaserPort(values, "");
  values.angleConvFactor = 0.0061359;
  values.velConvFactor = 2.5332;
  values.vel2Divisor = 4;
  // Large enough to count as an override in OvRobot::applyLimits, so this and the next value win
  // over what the controller reports.
  values.transVelMax = 400;
  values.rotVelMax = 100;
}

void asTirel(Values& values) {
  asBraxi(values);
  // Comes after asBraxi, so a value set here would also win over one set there.
  values.robotDiagonal = 90;
}

void asOstel(Values& values) {
  setBasicController(values);
  values.velConvFactor = 0.6154;
  values.laserPossessed = true;
  values.laserPowerControlled = false;
  values.settableVelMaxes = false;
}

void asHurla(Values& values) {
  // Only for the two bumper flags; the number of front bumpers is set separately below.
  asDralo(values);
  setLaserPort(values, "COM2");
  values.robotDiagonal = 400;
  values.numFrontBumpers = 7;
  values.laserFlipped = true;
}

struct ModelClass {
  OvRobotModel::Id id;
  std::unique_ptr<OvRobotParams> (*create)();
};

// Takes the Id and the creator from the same class, so a row cannot combine the Id of one model
// with the class of another. The lambda captures nothing and can therefore be stored as a plain
// function pointer.
template <typename Class>
constexpr ModelClass kOf{
    Class::kId, []() -> std::unique_ptr<OvRobotParams> { return std::make_unique<Class>(); }};

struct Model {
  ModelClass modelClass;
  // The key that create searches for, and also the subclass that the finished parameters carry.
  const char* subclass;
  // Only a reference, so that several rows can share one layout; the layouts are constants that
  // outlive every use.
  const SonarLayout& sonar;
  double robotRadius;
  int maxRVelocity;
  int maxVelocity;
  double distConvFactor;
  double rangeConvFactor;
  double diffConvFactor;
  int laserX;
  int laserY;
  // For values without a column. It runs after the columns are copied and may replace them.
  void (*setFurtherValues)(Values&);
};

// clang-format off
constexpr Model kModels[] = {
    //                                              top speeds conversion factors          laser
    // class                subtype   sonar  radius rot  trans dist     range   diff       x    y
    {kOf<OvRobotRusko>,     "rusko",  kSonarA,  180, 300, 1000, 0.5083,  1,      0.011,     0,   0, asRusko},
    {kOf<OvRobotKelva>,     "kelva",  kSonarB,  500, 300, 1200, 1.32,    0.268,  0.0034,    160, 7, asUsual},
    {kOf<OvRobotMorvi>,     "morvi",  kSonarB,  500, 300, 1200, 1.32,    1,      0.0034,    160, 7, asUsual},
    {kOf<OvRobotMorviPlus>, "morvi+", kSonarB,  500, 300, 1200, 0.465,   1,      0.0034,    160, 7, asUsual},
    {kOf<OvRobotTanse>,     "tanse",  kSonarB,  500, 300, 1200, 1.136,   0.268,  0.0032,    160, 7, asUsual},
    {kOf<OvRobotZaren>,     "zaren",  kSonarB,  500, 300, 1200, 0.465,   1,      0.0034,    160, 7, asUsual},
    {kOf<OvRobotBolin>,     "bolin",  kSonarC,  250, 500, 2200, 0.84,    0.268,  0.0056,    17,  8, asUsual},
    {kOf<OvRobotVelsu>,     "velsu",  kSonarC,  250, 500, 2200, 0.969,   0.268,  0.0056,    17,  8, asUsual},
    {kOf<OvRobotHalko>,     "halko",  kSonarC,  250, 500, 2200, 0.485,   0.268,  0.006,     17,  8, asUsual},
    {kOf<OvRobotFenri>,     "fenri",  kSonarC,  250, 500, 2200, 0.485,   1,      0.0056,    18,  0, asUsual},
    {kOf<OvRobotFenriPlus>, "fenri+", kSonarC,  250, 500, 2200, 0.485,   1,      0.0056,    18,  0, asUsual},
    {kOf<OvRobotMirva>,     "mirva",  kSonarC,  250, 500, 2200, 0.826,   0.268,  0.0057,    0,   0, asMirva},
    {kOf<OvRobotLumic>,     "lumic",  kSonarC,  250, 500, 2200, 0.485,   1,      0.0056,    18,  0, asUsual},
    {kOf<OvRobotSoben>,     "soben",  kSonarD,  300, 500, 2200, 0.485,   0.268,  0.006,     16,  1, asSoben},
    {kOf<OvRobotDralo>,     "dralo",  kSonarD,  300, 500, 2200, 0.424,   0.268,  0.0056,    17,  8, asDralo},
    {kOf<OvRobotNobra>,     "nobra",  kSonarE,  340, 500, 2200, 0.485,   1,      0.006,     21,  0, asNobra},
    {kOf<OvRobotNobraPlus>, "nobra+", kSonarE,  340, 500, 2200, 0.485,   1,      0.006,     21,  0, asNobra},
    {kOf<OvRobotTirel>,     "tirel",  kSonarF,  220, 100, 400,  0.05066, 0.1734, 1.0 / 300, 0,   0, asTirel},
    {kOf<OvRobotWendo>,     "wendo",  kSonarF,  220, 100, 400,  0.05066, 0.1734, 1.0 / 300, 0,   0, asTirel},
    {kOf<OvRobotJorva>,     "jorva",  kSonarF,  220, 100, 400,  0.05066, 0.1734, 1.0 / 300, 0,   0, asTirel},
    {kOf<OvRobotGasko>,     "gasko",  kSonarF,  220, 100, 400,  0.05066, 0.1734, 1.0 / 300, 0,   0, asTirel},
    {kOf<OvRobotCulem>,     "culem",  kSonarF,  220, 100, 400,  0.05066, 0.1734, 1.0 / 300, 0,   0, asTirel},
    {kOf<OvRobotBraxi>,     "braxi",  kSonarF,  330, 100, 500,  0.07,    0.1734, 1.0 / 300, 0,   0, asBraxi},
    {kOf<OvRobotOstel>,     "ostel",  kNoSonar, 180, 0,   0,    6.77,    1,      0.011,     312, 0, asOstel},
    {kOf<OvRobotHurla>,     "hurla",  kSonarG,  550, 360, 2000, 0.5813,  1,      0.00373,   251, 0, asHurla},
};
// clang-format on

constexpr bool isInOrderOfIds() {
  int id = 0;
  for (const Model& model : kModels) {
    // The first row must have Id 0, the next Id 1 and so on; two exchanged rows already fail here.
    if (model.modelClass.id != id++) {
      return false;
    }
  }
  // Catches rows that are missing at the end, which the loop alone would not notice.
  return id == OvRobotModel::kModelCount;
}
static_assert(isInOrderOfIds(), "a model's Id is the index of its row");

}  // namespace

// The Id is used as an index without a check, so it must be one of the models and not kModelCount.
OvRobotModel::OvRobotModel(Id id) {
  const Model& model = kModels[id];
  copyText(values_.subclass, sizeof values_.subclass, model.subclass);
  values_.robotRadius = model.robotRadius;
  values_.maxRVelocity = model.maxRVelocity;
  values_.maxVelocity = model.maxVelocity;
  values_.distConvFactor = model.distConvFactor;
  values_.rangeConvFactor = model.rangeConvFactor;
  values_.diffConvFactor = model.diffConvFactor;
  values_.laserX = model.laserX;
  values_.laserY = model.laserY;
  // Has to follow the columns, or they would overwrite what the function sets.
  model.setFurtherValues(values_);

  values_.sonarNum = model.sonar.sonarNum;
  // Runs on from one run to the next and does not start again at zero.
  int number = 0;
  for (const DiscRun& run : model.sonar.runs) {
    for (const Disc& disc : run) {
      setSonarUnit(number++, disc.x, disc.y, disc.heading);
    }
  }
}

std::unique_ptr<OvRobotParams> OvRobotModel::create(const std::string& subtype) {
  for (const Model& model : kModels) {
    // The match is exact, including case and a trailing plus sign: "morvi" and "morvi+" are
    // different models.
    if (subtype == model.subclass) {
      return model.modelClass.create();
    }
  }
  // A subtype that is not in the table is no error here; the caller has to test for null.
  return nullptr;
}
