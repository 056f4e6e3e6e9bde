#pragma once

#include "core/OvArgBase.h"
#include "core/OvPose.h"

/// One named parameter of an `OvConfig`, in the client's build. See OvArgBase for the contract.
class OvArg : public OvArgBase {
public:
  enum Type : int {
    TypeInvalid,
    TypeInt,
    TypeDouble,
    TypeString,
    TypeBool,
    TypePose,
    TypeFunctor,
    TypeDescriptionHolder,
  };

  /// Doubles, bools, strings, functors and description holders.
  using OvArgBase::OvArgBase;

  OvArg() = default;
  OvArg(const char* name, int* storage, const char* description = "", int minimum = INT_MIN,
        int maximum = INT_MAX);
  OvArg(const char* name, OvPose* storage, const char* description = "");

  /// Forgets storage, bounds and functors. Type, name and description stay.
  void clear();

  Type getType() const;
  int getInt() const override { return intStorage_ != nullptr ? *intStorage_ : 0; }
  OvPose getPose() const { return poseStorage_ != nullptr ? *poseStorage_ : OvPose(); }
  std::string valueText() const override;

  /// Stores the heading as it is.
  bool setPose(const OvPose& pose);

  /// Logs type, name, value and description.
  void print() const;

private:
  const char* className() const override { return "OvArg"; }
  Outcome storeInt(int value) override;

  std::string headline() const;

  int* intStorage_ = nullptr;
  OvPose* poseStorage_ = nullptr;
};
