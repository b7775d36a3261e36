#pragma once
// The one engine main every program runs: parse the command line, resolve the
// workspace, then run exactly one commandlet or one engine life. It stands
// above the modules: the file kinds, the cookers and the project are its to name.

#include "app/engine/EngineOptions.h"

namespace zorv::app {

// The process exit code.
int RunEngineMain(int argc, char** argv);

}  // namespace zorv::app
