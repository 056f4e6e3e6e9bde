#pragma once

#include <list>
#include <string>
#include <vector>

#include "core/Format.h"

/// What both builds of `OvArgumentBuilder` have in common: text split into words, each of them one
/// argument. The text of an argument stays valid as long as the builder, even after its removal.
/// Not thread-safe.
class OvArgumentBuilderBase {
public:
  static constexpr unsigned int kDefaultCapacity = 512;

  /// Holds at most `capacity` - 1 arguments. Further words are logged and dropped.
  explicit OvArgumentBuilderBase(unsigned int capacity = kDefaultCapacity) : capacity_(capacity) {}
  virtual ~OvArgumentBuilderBase() = default;

  /// Leaves the full string as it is. A bad index is logged and changes nothing.
  void removeArg(unsigned int index);

  /// Joins the arguments from an opening double quote to the closing one, or to the end. The
  /// quotes stay.
  void mergeQuotedArgs();

  unsigned int getArgCount() const { return static_cast<unsigned int>(arguments_.size()); }
  unsigned int getArgCapacity() const { return capacity_; }
  std::vector<const char*> getArgList() const;

  /// Null when there is no such argument.
  const char* getArg(unsigned int index) const;

  /// The words that were added, with single blanks between them.
  const char* getFullString() const { return fullString_.c_str(); }

  /// Free for the caller's use; the file parser puts the line's keyword here.
  const char* getExtraText() const { return extraText_.c_str(); }
  void setExtraText(const char* text) { extraText_ = orEmpty(text); }

  void log() const;

  // All of these give false or 0 when there is no such argument.

  /// "true" and "1", "false" and "0", in any letter case.
  bool argIsBool(unsigned int index) const;
  bool argAsBool(unsigned int index) const;

  /// The builds differ in what they take for a number. An integer stops at the 32-bit limits.
  virtual bool argIsInt(unsigned int index) const = 0;
  virtual int argAsInt(unsigned int index) const = 0;
  virtual bool argIsDouble(unsigned int index) const = 0;
  virtual double argAsDouble(unsigned int index) const = 0;

protected:
  OvArgumentBuilderBase(const OvArgumentBuilderBase&) = default;
  OvArgumentBuilderBase& operator=(const OvArgumentBuilderBase&) = default;

  /// Both take the words of the first 2047 characters. `position` is at most the count.
  void appendWords(const char* text);
  void insertWords(const char* text, unsigned int position);

private:
  virtual void logDroppedWord(unsigned int count) const = 0;

  std::vector<std::string> wordsThatFit(const char* text) const;
  void extendFullString(const std::string& word);
  bool argEquals(unsigned int index, const char* text) const;

  unsigned int capacity_;
  // Lists, as their entries never move.
  std::list<std::string> arguments_;
  std::list<std::string> removed_;
  std::string fullString_;
  std::string extraText_;
};
