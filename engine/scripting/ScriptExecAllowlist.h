#pragma once
// The console commands a script may run through zorv.exec: ones that only
// report, and saving and loading the game. Scripts arrive in paks and content
// packs, so nothing else that writes files, mounts content, runs code or ends
// the program is on it; save slots stay in the save folder, because the save
// service refuses slot names that could leave it (and deleting is not offered).

#include <string_view>

namespace zorv::scripting {

bool IsScriptExecAllowed(std::string_view commandName);

}  // namespace zorv::scripting
