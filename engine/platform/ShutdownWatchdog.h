#pragma once
// After the first shutdown signal, a program whose orderly shutdown stops
// moving for a grace period is ended: one report of what it was doing, then
// the signal's own exit status. The main thread names its activity as it goes.

#include <functional>
#include <string>
#include <string_view>

namespace zorv::platform {

// What the watchdog hands its report: the signal, the grace and the activity last named.
using ShutdownWatchdogReport = std::function<void(int signal, double graceSeconds, const std::string& activity)>;

// Starts the watchdog thread (once; a later call only takes the new grace
// and report). `report` runs on that thread and must flush what it writes.
void StartShutdownWatchdog(double graceSeconds, ShutdownWatchdogReport report);
// Ends the thread; the teardown calls it once it is done.
void StopShutdownWatchdog();

// The main thread's current activity, shown in the report. Cheap enough for
// every frame phase; before a signal it changes nothing else.
void SetShutdownActivity(std::string_view activity);
std::string ShutdownActivity();
// The orderly shutdown moved on to `activity`: the grace starts again.
void MarkShutdownProgress(std::string_view activity);

// Names an activity for a scope and restores the one before it after.
class ScopedShutdownActivity {
public:
    explicit ScopedShutdownActivity(std::string_view activity);
    ~ScopedShutdownActivity();
    ScopedShutdownActivity(const ScopedShutdownActivity&) = delete;
    ScopedShutdownActivity& operator=(const ScopedShutdownActivity&) = delete;

private:
    std::string m_previous;
};

}  // namespace zorv::platform
