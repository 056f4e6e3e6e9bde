#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "core/OvArgBase.h"
#include "server/library/OvPriority.h"

/// One named parameter of an `OvConfig`, in the server's build. See OvArgBase for the contract.
class OvConfigArg : public OvArgBase {
  using IntStorage = std::variant<int*, short*, unsigned short*, unsigned char*>;

public:
  enum Type : int {
    TypeInvalid,
    TypeInt,
    TypeDouble,
    TypeString,
    TypeBool,
    TypeFunctor,
    TypeDescriptionHolder,
  };

  /// Doubles, bools, functors and description holders.
  using OvArgBase::OvArgBase;

  OvConfigArg() = default;

  /// `Integer` is int, short, unsigned short or unsigned char. The bounds default to its limits.
  template <typename Integer,
            typename = std::enable_if_t<std::is_constructible_v<IntStorage, Integer*>>>
  OvConfigArg(const char* name, Integer* storage, const char* description = "",
              int minimum = std::numeric_limits<Integer>::min(),
              int maximum = std::numeric_limits<Integer>::max())
      : OvArgBase(name, description, minimum, maximum), intStorage_(storage) {}

  /// `maxLength` is the size of `storage`. With 0 the parameter keeps a text of its own, of any
  /// length, which starts as a copy of `storage` and is read with `getString`.
  OvConfigArg(const char* name, char* storage, const char* description, std::size_t maxLength);

  /// Makes it an invalid parameter without a name.
  void clear() { *this = OvConfigArg(); }

  Type getType() const;
  int getInt() const override;
  const char* getString() const override;

  /// Infinities are "INF" and "-INF", the only spellings that are read.
  std::string valueText() const override;

  /// An OvPriority.
  int getConfigPriority() const { return priority_; }
  void setConfigPriority(int priority) { priority_ = priority; }

  /// Lets `setInt` and `setDouble` store values that are out of range.
  void setIgnoreBounds(bool ignoreBounds) { ignoreBounds_ = ignoreBounds; }

private:
  const char* className() const override { return "OvConfigArg"; }
  bool checksBounds() const override { return !ignoreBounds_; }
  Outcome storeInt(int value) override;
  Outcome storeString(const char* text) override;

  IntStorage intStorage_;
  std::optional<std::string> ownText_;
  int priority_ = OvPriority::Normal;
  bool ignoreBounds_ = false;
};
