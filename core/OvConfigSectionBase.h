#pragma once

#include <list>
#include <string>

/// A named group of parameters, which it holds by value. Each build calls its own
/// `OvConfigSection`.
template <typename Param>
class OvConfigSectionBase {
public:
  const char* getName() const { return name_.c_str(); }
  void setName(const char* name) { name_ = name; }

  const char* getComment() const { return comment_.c_str(); }
  void setComment(const char* comment) { comment_ = comment; }

  std::list<Param>& getParams() { return params_; }
  const std::list<Param>& getParams() const { return params_; }

private:
  std::string name_;
  std::string comment_;
  std::list<Param> params_;
};
