/*
 * Ends the process by its shutdown signal when teardown stalls. A background thread polls for the
 * first signal, then measures the time since the progress counter last moved. MarkShutdownProgress
 * restarts that grace period, and a completed shutdown or StopShutdownWatchdog ends the watch.
 * Setting the activity text alone does not count as progress.
 */
#include "platform/ShutdownWatchdog.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/ShutdownSignal.h"

namespace zorv::platform {
namespace {

using Clock = std::chrono::steady_clock;

struct Watchdog {
    std::mutex mutex;
    std::condition_variable wake;
    std::thread thread;
    bool stopping = false;
    double graceSeconds = 5.0;
    ShutdownWatchdogReport report;
    std::atomic<uint64_t> progress{0};
    // Separate from `mutex`, which the thread already holds when it calls ShutdownActivity for the
    // report.
    std::mutex activityMutex;
    std::string activity;
};

// Never destroyed: a program that ends without its teardown must not meet a
// running thread in a static destructor.
Watchdog& State() {
    static Watchdog* watchdog = new Watchdog;
    return *watchdog;
}

// The status a shell shows for a program the signal ended, whether or not
// the default action can still be had.
[[noreturn]] void EndBySignal(int signal) {
    // Restoring the default action and unblocking the signal lets kill end the process as the
    // signal would. If that has not happened after 200 ms, _exit gives 128 plus the signal, 143
    // for SIGTERM.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    kill(getpid(), signal);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    _exit(128 + signal);
}

void Run(Watchdog& w) {
    // Polling is needed because a signal handler may not notify a condition variable.
    constexpr auto kPoll = std::chrono::milliseconds(50);
    std::unique_lock lock(w.mutex);
    // Until the first signal.
    while (!w.stopping && ShutdownSignalNumber() == 0) w.wake.wait_for(lock, kPoll);
    uint64_t seen = w.progress.load();
    Clock::time_point since = Clock::now();
    while (!w.stopping) {
        w.wake.wait_for(lock, kPoll);
        if (w.stopping || IsShutdownComplete()) return;
        if (const uint64_t now = w.progress.load(); now != seen) {
            seen = now;
            since = Clock::now();
            continue;
        }
        if (std::chrono::duration<double>(Clock::now() - since).count() < w.graceSeconds) continue;
        const int signal = ShutdownSignalNumber();
        // Runs with `mutex` held, so the report must not start or stop the watchdog.
        if (w.report) w.report(signal, w.graceSeconds, ShutdownActivity());
        EndBySignal(signal);
    }
}

}  // namespace

void StartShutdownWatchdog(double graceSeconds, ShutdownWatchdogReport report) {
    Watchdog& w = State();
    std::lock_guard lock(w.mutex);
    w.graceSeconds = graceSeconds;
    w.report = std::move(report);
    w.stopping = false;
    // While a thread is joinable, even one that has returned, a further call only replaces the
    // settings; a new thread needs StopShutdownWatchdog first.
    if (!w.thread.joinable()) w.thread = std::thread([&w] { Run(w); });
}

void StopShutdownWatchdog() {
    Watchdog& w = State();
    {
        std::lock_guard lock(w.mutex);
        w.stopping = true;
    }
    w.wake.notify_all();
    // Joined outside the lock, since the thread must retake `mutex` to leave its wait.
    if (w.thread.joinable()) w.thread.join();
}

void SetShutdownActivity(std::string_view activity) {
    Watchdog& w = State();
    std::lock_guard lock(w.activityMutex);
    w.activity.assign(activity);
}

std::string ShutdownActivity() {
    Watchdog& w = State();
    std::lock_guard lock(w.activityMutex);
    return w.activity;
}

void MarkShutdownProgress(std::string_view activity) {
    SetShutdownActivity(activity);
    State().progress.fetch_add(1);
}

// Saves the old text before replacing it, so nested scopes restore correctly when they end in
// reverse order.
ScopedShutdownActivity::ScopedShutdownActivity(std::string_view activity) : m_previous(ShutdownActivity()) {
    SetShutdownActivity(activity);
}

ScopedShutdownActivity::~ScopedShutdownActivity() { SetShutdownActivity(m_previous); }

}  // namespace zorv::platform
