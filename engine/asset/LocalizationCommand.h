#pragma once
// The console command "loc": the active locale with each table's
// completeness, the known locales, switching the locale and looking keys up.

#include <functional>
#include <string>
#include <vector>

namespace zorv::asset {

// Registers "loc" with the process-wide console. `localeSet` runs after "set"
// has switched the locale, so visible text can follow.
void RegisterLocalizationCommand(std::function<void()> localeSet = {});

}  // namespace zorv::asset
