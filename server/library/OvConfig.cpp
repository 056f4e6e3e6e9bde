#include "server/library/OvConfig.h"

#include "core/ConfigLine.h"
#include "core/Format.h"
#include "core/OvLog.h"
#include "core/OvUtil.h"

namespace {

constexpr const char* kBrokenArguments = "OvConfig set up wrong (parseArgumentParser broken).";

class ServerLine : public ConfigLine {
public:
  using ConfigLine::ConfigLine;

private:
  std::string doubleText(double value) const override { return formatText("%.10f", value); }

  void reportWrongArgument(const OvArgBase& param) const override {
    const char* name = param.getName();
    const char* given = arguments().getArg(0);
    if (param.getKind() == OvConfigArg::Kind::Int) {
      OvLog::log(OvLog::Terse,
                 "OvConfig: parameter '%s' is an integer parameterbut was given non-integer "
                 "argument of '%s'",
                 name, given);
      setErrorText(formatText(
          "%s is an integer parameter but was given non-integer argument of '%s'", name, given));
      return;
    }
    const char* type = param.getKind() == OvConfigArg::Kind::Double ? "double" : "bool";
    const std::string complaint =
        formatText("is a %s parameter but was given non-%s argument of '%s'", type, type, given);
    OvLog::log(OvLog::Terse, "OvConfig: parameter '%s' %s", name, complaint.c_str());
    setErrorText(formatText("%s %s", name, complaint.c_str()));
  }
};

std::string priorityNote(const OvConfigArg& param) {
  return formatText("Priority: %s", OvPriority::getPriorityName(param.getConfigPriority()));
}

/// Moves the keyword at `index`, and the value after it if there is one, out of `arguments`.
OvArgumentBuilder takeSetting(OvArgumentParser& arguments, unsigned int index,
                              const std::string& keyword) {
  OvArgumentBuilder setting;
  setting.setExtraText(keyword.c_str());
  if (index + 1 < arguments.getArgCount()) {
    setting.Add(arguments.getArg(index + 1));
    arguments.removeArg(index + 1);
  }
  arguments.removeArg(index);
  return setting;
}

}  // namespace

OvConfig::OvConfig(const char* baseDirectory, bool noBlankLinesBetweenParams, bool ignoreBounds)
    : OvConfigBase(baseDirectory, noBlankLinesBetweenParams), ignoreBounds_(ignoreBounds) {}

bool OvConfig::addParam(const OvConfigArg& param, const char* sectionName, int priority) {
  OvConfigArg& stored = storeParam(param, sectionName, &parseFunctor_);
  stored.setConfigPriority(priority);
  stored.setIgnoreBounds(ignoreBounds_);
  return true;
}

bool OvConfig::parseArgument(OvArgumentBuilder* arguments, char* errorBuffer,
                             std::size_t errorBufferSize) {
  ServerLine line(*arguments, errorBuffer, errorBufferSize);
  return assignToAll(arguments->getExtraText(), line);
}

bool OvConfig::parseFile(const char* fileName, bool continueOnError, bool noMessageWhenMissing,
                         char* errorBuffer, std::size_t errorBufferSize) {
  errorText_.front() = '\0';
  lastFileName_ = fileName;
  if (!parser().parseFile(fileName, continueOnError, noMessageWhenMissing)) {
    if (errorText_.front() != '\0') {
      copyText(errorBuffer, errorBufferSize, errorText_.data());
    }
    return false;
  }
  if (argumentParser_ != nullptr &&
      !parseArgumentParser(argumentParser_, continueOnError, errorBuffer, errorBufferSize)) {
    return false;
  }
  return announceParsedFile(continueOnError);
}

bool OvConfig::parseArgumentParser(OvArgumentParser* arguments, bool /*continueOnError*/,
                                   char* errorBuffer, std::size_t errorBufferSize) {
  unsigned int index = 0;
  while (index < arguments->getArgCount()) {
    const char* argument = arguments->getArg(index);
    if (argument == nullptr) {
      OvLog::logString(OvLog::Terse, kBrokenArguments);
      copyText(errorBuffer, errorBufferSize, kBrokenArguments);
      return false;
    }
    const std::optional<std::string> keyword = keywordOf(argument);
    if (!keyword) {
      ++index;
      continue;
    }
    OvArgumentBuilder setting = takeSetting(*arguments, index, *keyword);
    if (!parseArgument(&setting, errorBuffer, errorBufferSize)) {
      return false;
    }
    // A functor may have added parameters that earlier arguments name.
    index = 0;
  }
  return true;
}

bool OvConfig::writeFile(const char* fileName, bool append, std::set<std::string>* alreadyWritten,
                         bool writePriorities) const {
  std::set<std::string> writtenNow;
  return writeSections(fileName, append, alreadyWritten != nullptr ? alreadyWritten : &writtenNow,
                       writePriorities ? priorityNote : nullptr);
}

std::optional<std::string> OvConfig::keywordOf(const char* argument) {
  const char* bareForm = argument[0] == '-' ? argument + 1 : "";
  for (const OvConfigArg* param : settableParams()) {
    for (const char* form : {argument, bareForm}) {
      if (*form != '\0' && OvUtil::compareStringsNoCase(param->getName(), form) == 0) {
        return form;
      }
    }
  }
  return std::nullopt;
}
