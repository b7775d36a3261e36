#pragma once
// What a registry refused. Most registries are filled from static objects
// before any log exists, so a refusal is kept here as well as logged:
// start-up reports every one it finds and stops, rather than run without
// what a module, route, variable, kind or window would have added.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::core {

struct RegistrationRefusal {
    std::string line;     // names the refused registration and the one that holds its place
    bool logged = false;  // a log was running when it was refused, so it already holds the line
};

// "engine/app/audio/AudioModule.cpp:97" for a registration's source place:
// the path from the tree's top folder, however the build named the file.
std::string RegisteredAt(std::string_view file, uint32_t line);

// Logs the line at Error when a log is running, and keeps it either way.
void RefuseRegistration(std::string line);

// The refusals kept since the last call; `dropped` (when given) counts those
// past the kept bound.
std::vector<RegistrationRefusal> TakeRegistrationRefusals(size_t* dropped = nullptr);

// Start-up's check: logs each refusal no log held yet, then one line that
// start-up stops; true when nothing was refused.
bool ReportRegistrationRefusals();

}  // namespace zorv::core
