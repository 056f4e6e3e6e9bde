#include "core/ConfigWriter.h"

#include <utility>

#include "core/Format.h"
#include "core/OvLog.h"
#include "core/Words.h"

namespace {

using Kind = OvArgBase::Kind;

constexpr std::size_t kValueWidth = 25;
constexpr std::size_t kLongestLine = 79;
constexpr const char* kCommentPrefix = "; ";

/// `text`, written so that it reads back as the same words. A blank after a backslash would be read
/// as an escaped one, in the backslash's place; a tab parts the words as well, and is no escape.
std::string keepingBackslashes(std::string text) {
  for (std::size_t at = text.find("\\ "); at != std::string::npos; at = text.find("\\ ", at + 2)) {
    text[at + 1] = '\t';
  }
  return text;
}

/// `setting`, up to and with the ';' that starts its comment.
std::string padded(std::string setting) {
  setting = keepingBackslashes(std::move(setting));
  // So would the padding after a final backslash.
  if (!setting.empty() && setting.back() == '\\') {
    setting += '\t';
  }
  setting.append(setting.size() < kValueWidth ? kValueWidth - setting.size() : 1, ' ');
  return setting + ';';
}

std::string settingOf(const OvArgBase& param) {
  if (param.getKind() == Kind::Invalid) {
    OvLog::log(OvLog::Terse, "OvConfig no argument type");
    return param.getName();
  }
  return formatText("%s %s", param.getName(), param.valueText().c_str());
}

std::string boundsText(int minimum, int maximum) {
  if (minimum != INT_MIN && maximum != INT_MAX) {
    return formatText(" range [%d, %d], ", minimum, maximum);
  }
  if (minimum != INT_MIN) {
    return formatText(" minumum %d, ", minimum);
  }
  return maximum != INT_MAX ? formatText(" maximum %d, ", maximum) : "";
}

std::string boundsText(double minimum, double maximum) {
  if (minimum != -OvArgBase::kInfinity && maximum != OvArgBase::kInfinity) {
    return formatText(" range [%g, %g], ", minimum, maximum);
  }
  if (minimum != -OvArgBase::kInfinity) {
    return formatText(" minimum %g, ", minimum);
  }
  return maximum != OvArgBase::kInfinity ? formatText(" Maximum %g, ", maximum) : "";
}

/// Empty for a parameter that is no number, as it has no bounds.
std::string boundsOf(const OvArgBase& param) {
  return param.getKind() == Kind::Int ? boundsText(param.getMinInt(), param.getMaxInt())
                                      : boundsText(param.getMinDouble(), param.getMaxDouble());
}

}  // namespace

ConfigWriter::ConfigWriter(bool blankLinesBetweenParams, std::set<std::string>* alreadyWritten)
    : blankLinesBetweenParams_(blankLinesBetweenParams), alreadyWritten_(alreadyWritten) {}

ConfigWriter::~ConfigWriter() {
  if (file_ != nullptr) {
    std::fclose(file_);
  }
}

bool ConfigWriter::open(const std::string& path, bool append) {
  path_ = path;
  file_ = openPath(path, append ? "a" : "w");
  if (file_ == nullptr) {
    OvLog::log(OvLog::Terse, "OvConfig: Cannot open file '%s' for writing", path.c_str());
  }
  return file_ != nullptr;
}

void ConfigWriter::beginSection(const char* name, const char* comment) {
  if (!std::exchange(isFirstSection_, false)) {
    writeLine("");
  }
  if (*name != '\0') {
    writeLine(formatText("; %s", name));
  }
  writeCommentBlock(comment);
}

void ConfigWriter::writeParam(const OvArgBase& param, const std::string& note) {
  const char* description = param.getDescription();
  if (param.getKind() == Kind::DescriptionHolder) {
    if (*description == '\0') {
      writeLine("");
    } else {
      writeDescribed(kCommentPrefix, kCommentPrefix, description, note);
    }
    return;
  }
  if (isRepeat(param)) {
    return;
  }
  if (param.getKind() == Kind::Functor) {
    writeFunctorParam(param);
  } else {
    writeDescribed(padded(settingOf(param)) + boundsOf(param), padded(""), description, note);
  }
}

bool ConfigWriter::close() {
  const bool written = std::ferror(file_) == 0;
  const bool closed = std::fclose(std::exchange(file_, nullptr)) == 0;
  if (!written || !closed) {
    OvLog::log(OvLog::Terse, "OvConfig: Could not write file '%s'", path_.c_str());
  }
  return written && closed;
}

bool ConfigWriter::isRepeat(const OvArgBase& param) {
  return alreadyWritten_ != nullptr && !alreadyWritten_->insert(param.getName()).second;
}

void ConfigWriter::writeFunctorParam(const OvArgBase& param) {
  writeCommentBlock(param.getDescription());
  if (const OvArgBase::Lines* lines = param.getArgsWithFunctor()) {
    for (const OvArgumentBuilder* line : *lines) {
      writeLine(
          keepingBackslashes(formatText("%s %s", param.getName(), asBase(*line).getFullString())));
    }
  }
}

void ConfigWriter::writeDescribed(const std::string& start, const std::string& prefix,
                                  const char* description, const std::string& note) {
  writeWrapped(start, prefix, description);
  if (!note.empty()) {
    writeLine(prefix + ' ' + note);
  }
  if (blankLinesBetweenParams_) {
    writeLine("");
  }
}

void ConfigWriter::writeCommentBlock(const char* comment) {
  if (*comment != '\0') {
    writeWrapped(kCommentPrefix, kCommentPrefix, comment);
  }
}

void ConfigWriter::writeWrapped(std::string line, const std::string& prefix, const char* text) {
  for (const std::string& word : splitIntoWords(text)) {
    if (line.size() + 1 + word.size() > kLongestLine) {
      writeLine(line);
      line = prefix;
    }
    line += ' ' + word;
  }
  writeLine(line);
}

void ConfigWriter::writeLine(const std::string& line) {
  std::fprintf(file_, "%s\n", line.c_str());
}
