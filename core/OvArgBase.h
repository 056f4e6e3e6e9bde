#pragma once

#include <climits>
#include <cstddef>
#include <limits>
#include <list>
#include <optional>
#include <string>

#include "core/ConfigSeam.h"

/// What the builds' configuration parameters, `OvArg` and `OvConfigArg`, have in common.
///
/// A parameter holds no value: it points at its owner's variable or callbacks, which must outlive
/// it and its copies. A setter that refuses logs why, leaves the variable alone, and puts a text
/// for the user into the error buffer when there is one. Not thread-safe.
class OvArgBase {
public:
  /// The builds number these differently: see their `getType`.
  enum class Kind { Invalid, Int, Double, String, Bool, Pose, Functor, DescriptionHolder };

  using Lines = std::list<OvArgumentBuilder*>;
  using GetFunctor = OvRetFunctor<const Lines*>;

  /// As a bound, this and the limits of int mean none.
  static constexpr double kInfinity = std::numeric_limits<double>::infinity();

  /// An invalid parameter.
  OvArgBase() = default;

  OvArgBase(const char* name, double* storage, const char* description = "",
            double minimum = -kInfinity, double maximum = kInfinity);
  OvArgBase(const char* name, bool* storage, const char* description = "");

  /// `maxLength` is the size of `storage`.
  OvArgBase(const char* name, char* storage, const char* description, std::size_t maxLength);

  /// A keyword that may stand on any number of lines: `setFunctor` takes each line that is read,
  /// and `getFunctor` lends the lines to write.
  OvArgBase(const char* name, LineHandler* setFunctor, GetFunctor* getFunctor,
            const char* description = "");

  /// A description holder: a comment for written files.
  explicit OvArgBase(const char* description);

  virtual ~OvArgBase() = default;

  Kind getKind() const { return kind_; }
  const char* getName() const { return name_.c_str(); }
  const char* getDescription() const { return description_.c_str(); }
  int getMinInt() const { return target_.minInt; }
  int getMaxInt() const { return target_.maxInt; }
  double getMinDouble() const { return target_.minDouble; }
  double getMaxDouble() const { return target_.maxDouble; }

  /// Without storage of their type these give 0, false or null.
  virtual int getInt() const = 0;
  double getDouble() const;
  bool getBool() const;
  virtual const char* getString() const { return target_.stringStorage; }
  const Lines* getArgsWithFunctor() const;

  /// The value as a keyword file has it; empty for a kind that has no single value.
  virtual std::string valueText() const;

  bool setInt(int value, char* errorBuffer = nullptr, std::size_t errorBufferSize = 0);
  bool setDouble(double value, char* errorBuffer = nullptr, std::size_t errorBufferSize = 0);
  bool setBool(bool value, char* errorBuffer = nullptr, std::size_t errorBufferSize = 0);
  bool setString(const char* text, char* errorBuffer = nullptr, std::size_t errorBufferSize = 0);
  bool setArgWithFunctor(OvArgumentBuilder* line, char* errorBuffer = nullptr,
                         std::size_t errorBufferSize = 0);

protected:
  /// Why a setter refused: for the log, and for the user. Both follow the parameter's name.
  struct Refusal {
    std::string logText;
    std::string errorText;
  };
  /// Empty when the value was stored.
  using Outcome = std::optional<Refusal>;

  OvArgBase(Kind kind, const char* name, const char* description);

  /// An int parameter, whose storage the derived class keeps.
  OvArgBase(const char* name, const char* description, int minimum, int maximum);

  OvArgBase(const OvArgBase&) = default;
  OvArgBase& operator=(const OvArgBase&) = default;

  /// Forgets storage, bounds and functors.
  void clearTarget() { target_ = {}; }

  static Refusal noStorage(const char* setter, const char* pointer = "pointer");

  /// Tells of a refusal. True when there was none.
  bool report(const Outcome& outcome, char* errorBuffer = nullptr,
              std::size_t errorBufferSize = 0) const;

  virtual Outcome storeString(const char* text);

private:
  struct Target {
    int minInt = INT_MIN;
    int maxInt = INT_MAX;
    double* doubleStorage = nullptr;
    double minDouble = -kInfinity;
    double maxDouble = kInfinity;
    bool* boolStorage = nullptr;
    char* stringStorage = nullptr;
    std::size_t maxLength = 0;
    LineHandler* setFunctor = nullptr;
    GetFunctor* getFunctor = nullptr;
  };

  virtual const char* className() const = 0;
  virtual bool checksBounds() const { return true; }
  virtual Outcome storeInt(int value) = 0;

  Outcome checkRange(int value) const;
  Outcome checkRange(double value) const;

  Kind kind_ = Kind::Invalid;
  std::string name_;
  std::string description_;
  Target target_;
};
