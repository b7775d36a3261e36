/*
 * Points the crash reporter at the Crashes folder under Saved, then installs it.
 */
#include "app/EngineDiagnostics.h"

#include "diagnostics/CrashReporter.h"

namespace zorv::app {

void StartEngineCrashReporting(const std::string& savedDirectory) {
    core::CrashReporter::SetCrashDirectory(savedDirectory + "/Crashes");
    (void)core::CrashReporter::Install();
}

}  // namespace zorv::app
