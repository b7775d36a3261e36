#pragma once
// Which build is running: version, configuration, platform, compiler and date.
// The texts are fixed when the program is built.

#include <string>

namespace zorv::core::BuildInfo {

// "1.7.0"; the same static buffer on every call.
const char* GetVersion();
// "Development": core is built once for every program.
const char* GetConfiguration();
const char* GetPlatform();
// Compiler name and version; the same static buffer on every call.
const char* GetCompiler();
// "Mmm dd yyyy hh:mm:ss" of the compilation of this file.
const char* GetBuildDate();
// "ZorvEngine <version> (<configuration>) [<build date>]".
std::string GetFullVersion();
// Seven lines without a final line feed, framed by forty '='.
std::string GetBanner();

}  // namespace zorv::core::BuildInfo
