#pragma once
// The standard natives of verse: integer and float arithmetic, number text,
// string operations and Print. Every input has a defined result; a string
// result past kMaxStringBytes throws NativeError, which the machine reports.

#include <functional>
#include <string>

#include "verse/VerseNativeRegistry.h"

namespace zorv::verse {

using PrintSink = std::function<void(const std::string&)>;

// Registers the 24 natives in their fixed order; a second call adds nothing.
void RegisterStandardLibrary(NativeRegistry& registry, PrintSink sink);

}  // namespace zorv::verse
