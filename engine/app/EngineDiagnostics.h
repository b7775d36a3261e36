#pragma once
// Crash reporting in the engine: the crash folder under Saved and the
// reporter's installation, at their place in the start-up order.

#include <string>

namespace zorv::app {

// Nothing here can stop start-up; the reporter logs what it found.
void StartEngineCrashReporting(const std::string& savedDirectory);

}  // namespace zorv::app
