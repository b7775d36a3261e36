#pragma once
// Process-wide shutdown signalling: SIGINT, SIGTERM and SIGHUP set a flag that
// the main loop polls; the engine's teardown sets a second flag when it is done.
// Both flags are lock-free atomics, so the signal handler may touch them.

namespace zorv::platform {

// Installs the handlers for SIGINT, SIGTERM and SIGHUP (once per process;
// later calls do nothing). The handlers only set the shutdown-signal flag.
void InstallShutdownSignalHandlers();

bool IsShutdownSignalled();
void ClearShutdownSignal();
// The first signal that asked for the shutdown; 0 before one came. Never cleared.
int ShutdownSignalNumber();

// Set by the engine's teardown just before the logger stops.
void SetShutdownComplete();
bool IsShutdownComplete();

}  // namespace zorv::platform
