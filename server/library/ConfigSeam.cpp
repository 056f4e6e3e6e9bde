#include "core/ConfigSeam.h"

#include "core/OvUtil.h"
#include "server/library/OvArgumentBuilder.h"

bool invokeWithWords(LineHandler& handler, const char* text, const char* extraText) {
  OvArgumentBuilder builder;
  builder.setExtraText(extraText);
  if (text != nullptr) {
    builder.Add(text);
  }
  return handler.invokeWithResult(&builder);
}

const OvArgumentBuilderBase& asBase(const OvArgumentBuilder& builder) {
  return builder;
}

FILE* openPath(const std::string& path, const char* mode) {
  // This build's separator is '\', which only Windows takes for one. Linux and Windows take '/'.
  std::string portablePath = path;
  OvUtil::toForwardSlashes(portablePath);
  return std::fopen(portablePath.c_str(), mode);
}
