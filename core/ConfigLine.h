#pragma once

#include <cstddef>
#include <string>

#include "core/OvArgBase.h"

/// One keyword line on its way into the parameters of that name. Each build's configuration
/// derives its own, to say what differs.
class ConfigLine {
public:
  /// Borrows both; `errorBuffer` may be null.
  explicit ConfigLine(OvArgumentBuilder& arguments, char* errorBuffer = nullptr,
                      std::size_t errorBufferSize = 0);
  virtual ~ConfigLine() = default;
  ConfigLine(const ConfigLine&) = delete;
  ConfigLine& operator=(const ConfigLine&) = delete;

  /// False when the value is refused. A line without a value changes nothing and is accepted.
  bool assignTo(OvArgBase& param);

protected:
  const OvArgumentBuilderBase& arguments() const { return asBase(builder_); }
  void setErrorText(const std::string& text) const;

private:
  virtual bool isDouble(unsigned int index) const { return arguments().argIsDouble(index); }

  /// How the log shows a double.
  virtual std::string doubleText(double value) const = 0;

  /// The first argument is not the int, double or bool that `param` needs.
  virtual void reportWrongArgument(const OvArgBase& param) const = 0;

  bool fitsKind(OvArgBase::Kind kind) const;
  bool assignInt(OvArgBase& param);
  bool assignDouble(OvArgBase& param);
  bool assignBool(OvArgBase& param);
  bool assignString(OvArgBase& param);
  bool assignWithFunctor(OvArgBase& param);

  OvArgumentBuilder& builder_;
  char* errorBuffer_;
  std::size_t errorBufferSize_;
};
