#pragma once

#include <memory>
#include <string>

#include "robot/OvRobotParams.h"

/// The parameters of a robot of no known model. The name is not used.
class OvRobotGeneric : public OvRobotParams {
public:
  explicit OvRobotGeneric(const char* /*name*/ = "") {}
};

/// Parameters that start from the built-in values of a known model.
class OvRobotModel : public OvRobotParams {
public:
  enum Id : int {
    kRusko,
    kKelva,
    kMorvi,
    kMorviPlus,
    kTanse,
    kZaren,
    kBolin,
    kVelsu,
    kHalko,
    kFenri,
    kFenriPlus,
    kMirva,
    kLumic,
    kSoben,
    kDralo,
    kNobra,
    kNobraPlus,
    kTirel,
    kWendo,
    kJorva,
    kGasko,
    kCulem,
    kBraxi,
    kOstel,
    kHurla,
    kModelCount,
  };

  /// A new object of the model's class below; null when no model has exactly this subtype.
  static std::unique_ptr<OvRobotParams> create(const std::string& subtype);

protected:
  explicit OvRobotModel(Id id);
};

/// The class of one model. The name is not used.
template <OvRobotModel::Id Model>
class OvRobotOfModel : public OvRobotModel {
public:
  static constexpr Id kId = Model;
  explicit OvRobotOfModel(const char* /*name*/ = "") : OvRobotModel(kId) {}
};

using OvRobotRusko = OvRobotOfModel<OvRobotModel::kRusko>;
using OvRobotKelva = OvRobotOfModel<OvRobotModel::kKelva>;
using OvRobotMorvi = OvRobotOfModel<OvRobotModel::kMorvi>;
using OvRobotMorviPlus = OvRobotOfModel<OvRobotModel::kMorviPlus>;
using OvRobotTanse = OvRobotOfModel<OvRobotModel::kTanse>;
using OvRobotZaren = OvRobotOfModel<OvRobotModel::kZaren>;
using OvRobotBolin = OvRobotOfModel<OvRobotModel::kBolin>;
using OvRobotVelsu = OvRobotOfModel<OvRobotModel::kVelsu>;
using OvRobotHalko = OvRobotOfModel<OvRobotModel::kHalko>;
using OvRobotFenri = OvRobotOfModel<OvRobotModel::kFenri>;
using OvRobotFenriPlus = OvRobotOfModel<OvRobotModel::kFenriPlus>;
using OvRobotMirva = OvRobotOfModel<OvRobotModel::kMirva>;
using OvRobotLumic = OvRobotOfModel<OvRobotModel::kLumic>;
using OvRobotSoben = OvRobotOfModel<OvRobotModel::kSoben>;
using OvRobotDralo = OvRobotOfModel<OvRobotModel::kDralo>;
using OvRobotNobra = OvRobotOfModel<OvRobotModel::kNobra>;
using OvRobotNobraPlus = OvRobotOfModel<OvRobotModel::kNobraPlus>;
using OvRobotTirel = OvRobotOfModel<OvRobotModel::kTirel>;
using OvRobotWendo = OvRobotOfModel<OvRobotModel::kWendo>;
using OvRobotJorva = OvRobotOfModel<OvRobotModel::kJorva>;
using OvRobotGasko = OvRobotOfModel<OvRobotModel::kGasko>;
using OvRobotCulem = OvRobotOfModel<OvRobotModel::kCulem>;
using OvRobotBraxi = OvRobotOfModel<OvRobotModel::kBraxi>;
using OvRobotOstel = OvRobotOfModel<OvRobotModel::kOstel>;
using OvRobotHurla = OvRobotOfModel<OvRobotModel::kHurla>;
