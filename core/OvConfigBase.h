#pragma once

#include <functional>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "core/ConfigWriter.h"
#include "core/OvConfigSectionBase.h"
#include "core/OvFileParser.h"
#include "core/OvLog.h"
#include "core/OvUtil.h"
#include "core/ParsedCallbacks.h"

/// What both builds of `OvConfig` have in common: parameters in sections, read from and written to
/// keyword files. Sections only arrange the written file: a line sets every parameter of its name,
/// wherever it is. Names match in any letter case. Not thread-safe.
template <typename Param>
class OvConfigBase {
public:
  using Section = OvConfigSectionBase<Param>;

  virtual ~OvConfigBase() = default;
  OvConfigBase(const OvConfigBase&) = delete;
  OvConfigBase& operator=(const OvConfigBase&) = delete;

  /// Makes the section when there is none.
  void setSectionComment(const char* sectionName, const char* comment) {
    findOrAddSection(sectionName).setComment(comment);
  }

  /// In the order in which they were made.
  std::list<Section>& getSections() { return sections_; }
  const std::list<Section>& getSections() const { return sections_; }

  /// The place of relative file names; null or empty means "./". Writing adds a missing separator
  /// and parsing does not, so `directory` had better end in one.
  void setBaseDirectory(const char* directory) {
    parser_.setBaseDirectory(directory);
    baseDirectory_ = directory != nullptr && *directory != '\0' ? directory : "./";
    OvUtil::ensureTrailingSlash(baseDirectory_);
  }
  const char* getBaseDirectory() const { return baseDirectory_.c_str(); }

  /// Borrows `callback` to run it after each parsed file, where false fails the parse. The highest
  /// priority runs first, and equal ones in the order of adding.
  void addParsedCallback(OvRetFunctor<bool>* callback, int priority = 0) {
    parsedCallbacks_.add(callback, priority);
  }
  void removeParsedCallback(const OvRetFunctor<bool>* callback) {
    parsedCallbacks_.remove(callback);
  }

  /// Runs after those callbacks; false fails the parse.
  virtual bool onFileParsed() { return true; }

protected:
  OvConfigBase(const char* baseDirectory, bool noBlankLinesBetweenParams)
      : noBlankLinesBetweenParams_(noBlankLinesBetweenParams) {
    setBaseDirectory(baseDirectory);
  }

  OvFileParser& parser() { return parser_; }

  /// Returns the section's copy of `param`. Lines with its name go to `handler` from now on.
  Param& storeParam(const Param& param, const char* sectionName, LineHandler* handler) {
    Section& section = findOrAddSection(sectionName);
    if (!parser_.addHandler(param.getName(), handler)) {
      OvLog::log(OvLog::Verbose,
                 "Could not add parameter '%s' to file parser, probably already there.",
                 param.getName());
    }
    section.getParams().push_back(param);
    OvLog::log(OvLog::Verbose, "Added parameter '%s'", param.getName());
    return section.getParams().back();
  }

  /// All but the description holders, in the order of the file.
  std::vector<Param*> settableParams() {
    std::vector<Param*> params;
    for (Section& section : sections_) {
      for (Param& param : section.getParams()) {
        if (param.getKind() != Param::Kind::DescriptionHolder) {
          params.push_back(&param);
        }
      }
    }
    return params;
  }

  /// Calls `line.assignTo` for every parameter called `keyword`. False when any of them refused.
  template <typename Line>
  bool assignToAll(const std::string& keyword, Line& line) {
    bool accepted = true;
    for (Param* param : settableParams()) {
      if (OvUtil::compareStringsNoCase(param->getName(), keyword) == 0) {
        accepted = line.assignTo(*param) && accepted;
      }
    }
    return accepted;
  }

  /// Runs the parsed-file callbacks, then `onFileParsed`. False when any of them failed.
  bool announceParsedFile(bool continueOnError) {
    const bool accepted = parsedCallbacks_.invokeAll(continueOnError);
    return (accepted || continueOnError) && onFileParsed() && accepted;
  }

  /// See ConfigWriter for `alreadyWritten` and the notes.
  bool writeSections(const char* fileName, bool append, std::set<std::string>* alreadyWritten,
                     const std::function<std::string(const Param&)>& noteOn = {}) const {
    ConfigWriter writer(!noBlankLinesBetweenParams_, alreadyWritten);
    if (!writer.open(OvFileParser::fullName(baseDirectory_, fileName), append)) {
      return false;
    }
    for (const Section& section : sections_) {
      writer.beginSection(section.getName(), section.getComment());
      for (const Param& param : section.getParams()) {
        writer.writeParam(param, noteOn ? noteOn(param) : "");
      }
    }
    return writer.close();
  }

private:
  Section& findOrAddSection(const char* name) {
    for (Section& section : sections_) {
      if (OvUtil::compareStringsNoCase(section.getName(), name) == 0) {
        return section;
      }
    }
    OvLog::log(OvLog::Verbose, "Making new section '%s'", name);
    sections_.emplace_back().setName(name);
    return sections_.back();
  }

  const bool noBlankLinesBetweenParams_;
  std::string baseDirectory_;
  OvFileParser parser_;
  std::list<Section> sections_;
  ParsedCallbacks parsedCallbacks_;
};
