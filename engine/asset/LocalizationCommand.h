#pragma once
// The console command "loc": the active locale with each table's
// completeness, the known locales, switching the locale and looking keys up.

#include <string>
#include <vector>

namespace zorv::asset {

std::string RunLocalizationCommand(const std::vector<std::string>& args);
// Registers "loc" with the process-wide console.
void RegisterLocalizationCommand();

}  // namespace zorv::asset
