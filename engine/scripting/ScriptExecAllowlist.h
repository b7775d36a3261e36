#pragma once
// The console commands a script may run through zorv.exec: ones that only
// report. Scripts arrive in paks and content packs, so nothing that writes
// files, mounts content, runs code or ends the program is on it.

#include <string_view>

namespace zorv::scripting {

bool IsScriptExecAllowed(std::string_view commandName);

}  // namespace zorv::scripting
