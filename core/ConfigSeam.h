#pragma once

#include <cstdio>
#include <string>

#include "core/OvArgumentBuilderBase.h"
#include "core/OvFunctor.h"

// What the shared configuration code needs of the build it is compiled for. Each build has its own
// OvArgumentBuilder, which that code knows by name only, and its own ConfigSeam.cpp.

class OvArgumentBuilder;

/// Takes one line of a keyword file; false refuses it. The builder is gone after the call.
using LineHandler = OvRetFunctor1<bool, OvArgumentBuilder*>;

/// Invokes `handler` with a builder of the words of `text`, which is null when there are none.
bool invokeWithWords(LineHandler& handler, const char* text, const char* extraText);

const OvArgumentBuilderBase& asBase(const OvArgumentBuilder& builder);

/// fopen, for a path with the build's separators.
FILE* openPath(const std::string& path, const char* mode);
