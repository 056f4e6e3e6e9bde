#include "core/ConfigSeam.h"

#include "core/OvArgumentBuilder.h"

bool invokeWithWords(LineHandler& handler, const char* text, const char* extraText) {
  OvArgumentBuilder builder;
  builder.setExtraText(extraText);
  if (text != nullptr) {
    builder.addPlain(text);
  }
  return handler.invokeWithResult(&builder);
}

const OvArgumentBuilderBase& asBase(const OvArgumentBuilder& builder) {
  return builder;
}

FILE* openPath(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}
