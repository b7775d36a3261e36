#pragma once
// The one engine main every program runs: parse the command line, resolve the
// workspace, then run exactly one commandlet or one engine life.

#include "app/engine/EngineOptions.h"

namespace zorv::app {

// The process exit code.
int RunEngineMain(int argc, char** argv);

}  // namespace zorv::app
