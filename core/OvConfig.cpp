/*
 * Turns keyword lines into parameter values and back into files. The parser splits a line and
 * calls `parseFunctor_`, which runs `parseArgument`; that wraps the words in a `ClientLine` and
 * offers it to each stored parameter of that name. `ClientLine` narrows what counts as a double
 * and handles poses that come with words. Parameters have to be added before a file is parsed,
 * since adding is what gives a name its handler.
 */
#include "core/OvConfig.h"

#include <array>
#include <cmath>

#include "core/ConfigLine.h"
#include "core/Format.h"
#include "core/OvLog.h"
#include "core/Words.h"

namespace {

constexpr std::array kLevelNames = {"UltraTerse", "Terse", "Normal", "Verbose", "UltraVerbose"};

class ClientLine : public ConfigLine {
public:
  using ConfigLine::ConfigLine;

  bool assignTo(OvArg& param) {
    const bool hasPose = param.getType() == OvArg::TypePose && arguments().getArgCount() > 0;
    return hasPose ? assignPose(param) : ConfigLine::assignTo(param);
  }

private:
  // The builder knows no exponents, but written files have them in large and small numbers.
  bool isDouble(unsigned int index) const override {
    const char* text = arguments().getArg(index);
    // Null has to be tested before the first character is read. A leading plus is refused whatever
    // the builder thinks of it, so "+5" is no double.
    if (text == nullptr || text[0] == '+') {
      return false;
    }
    // The finite test applies to both ways in, so a word whose value comes out infinite or NaN is
    // refused.
    return (arguments().argIsDouble(index) || decimalNumber(text).has_value()) &&
           std::isfinite(arguments().argAsDouble(index));
  }

  // Keeps six significant digits: 0.00001 becomes 1e-05 and 1234567 becomes 1.23457e+06.
  std::string doubleText(double value) const override { return formatText("%g", value); }

  void reportWrongArgument(const OvArgBase& param) const override {
    const char* name = param.getName();
    const char* given = arguments().getArg(0);
    if (param.getKind() == OvArg::Kind::Int) {
      OvLog::log(OvLog::Terse,
                 "OvConfig: parameter '%s' is an integer argument but was given non-integer "
                 "argument of '%s'",
                 name, given);
    } else if (param.getKind() == OvArg::Kind::Double) {
      OvLog::log(OvLog::Terse,
                 "OvConfig: parameter '%s' is a double argument but was given non-double argument "
                 "of '%s'",
                 name, given);
    } else {
      OvLog::log(
          OvLog::Terse,
          "OvConfig: parameter '%s' is a bool argument but was given non-bool argument of '%s'",
          name, given);
    }
  }

  bool assignPose(OvArg& param) {
    const OvArgumentBuilderBase& words = arguments();
    // A third word is the heading and must be a number too; words after it are not looked at.
    const bool hasHeading = words.getArgCount() > 2;
    if (!isDouble(0) || !isDouble(1) || (hasHeading && !isDouble(2))) {
      OvLog::log(OvLog::Terse,
                 "OvConfig: parameter '%s' is a pose argument but was given argument of '%s'",
                 param.getName(), words.getFullString());
      OvLog::log(OvLog::Terse, "OvConfig: Pose arguments should be in syntax of 'keyword x y th'");
      return false;
    }
    const OvPose pose(words.argAsDouble(0), words.argAsDouble(1), words.argAsDouble(2));
    if (!param.setPose(pose)) {
      return false;
    }
    OvLog::log(OvLog::Verbose, "Set parameter '%s' to (%g, %g, %g)", param.getName(), pose.getX(),
               pose.getY(), pose.getTh());
    return true;
  }
};

}  // namespace

OvConfig::OvConfig(const char* baseDirectory, bool noBlankLinesBetweenParams)
    : OvConfigBase(baseDirectory, noBlankLinesBetweenParams) {}

bool OvConfig::addParam(const OvArg& param, const char* sectionName) {
  // All parameters share one handler. A repeated name is stored again while the parser keeps its
  // first entry, and `parseArgument` then sets both.
  storeParam(param, sectionName, &parseFunctor_);
  return true;
}

bool OvConfig::addComment(const char* comment, const char* sectionName) {
  return addParam(OvArg(comment), sectionName);
}

bool OvConfig::parseArgument(OvArgumentBuilder* arguments) {
  ClientLine line(*arguments);
  return assignToAll(arguments->getExtraText(), line);
}

bool OvConfig::parseFile(const char* fileName, bool continueOnError, bool noMessageWhenMissing) {
  const bool parsed = parser().parseFile(fileName, continueOnError, noMessageWhenMissing);
  // After a failed parse the callbacks still run if `continueOnError` is set, but the last operand
  // keeps the result false. Otherwise they are skipped.
  return (parsed || continueOnError) && announceParsedFile(continueOnError) && parsed;
}

bool OvConfig::writeFile(const char* fileName, bool append,
                         std::set<std::string>* alreadyWritten) const {
  return writeSections(fileName, append, alreadyWritten);
}

const char* OvConfig::getLevelText(int level) {
  // A negative level wraps to a huge index, so -1 fails the single range test and gives "Unknown".
  const auto index = static_cast<std::size_t>(level);
  return index < kLevelNames.size() ? kLevelNames[index] : "Unknown";
}
